#pragma once
// Export of a grid to an XLSX or XLS file that the user chooses: the grid's visible columns and
// all its rows, every group and detail expanded, cells as values in their native formats.

#include "spreadsheet/Table.h"

#include <QString>

#include <functional>

namespace ui {
class DataGrid;
}

namespace framework {

// The save dialog "Exportar dados do grid" (XLSX or XLS); a name typed without an extension gets
// ".xlsx", the extension of the filter offered first. An existing file is replaced only when the
// user confirms. Empty when the user cancels either question.
QString SelecionaArquivoExcel();

// What is exported: called once, after the user chose the file.
using TabelaDoGrid = std::function<spreadsheet::Table()>;

// Asks for the file (nothing happens when the user cancels), writes the table as XLSX or XLS by
// the file's extension in any letter case (any other raises "Extensão de arquivo não
// suportada!") and then tells "Exportação do grid concluída.". An export error goes to the caller
// without the completion message.
void ExportaTabelaExcel(const TabelaDoGrid& tabela);

// ExportaTabelaExcel of the grid's visible columns and all its rows (ui::gridToTable).
void ExportaGridExcel(ui::DataGrid& Grid);

// The file name's extension with its dot, a to z in capitals (".XLSX"); empty when it has none.
QString ExtensaoMaiuscula(const QString& arquivo);

} // namespace framework
