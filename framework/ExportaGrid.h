#pragma once
// Export of a grid to an XLSX or XLS file that the user chooses: the grid's visible columns and
// all its rows, every group and detail expanded, cells as values in their native formats.

#include "Table.h"

#include <QString>

#include <functional>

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

// ExportaGridExcel for any grid that the platform can turn into a table (ui::gridToTable, found
// by argument-dependent lookup in the grid's own namespace).
template <class Grid>
    requires requires(Grid& grid) { gridToTable(grid); }
void ExportaGridExcel(Grid& Grid_)
{
    ExportaTabelaExcel([&Grid_] { return gridToTable(Grid_); });
}

// The file name's extension with its dot, a to z in capitals (".XLSX"); empty when it has none.
QString ExtensaoMaiuscula(const QString& arquivo);

} // namespace framework
