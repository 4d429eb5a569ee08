/*
 * Runs a grid export as one straight sequence: the user picks the file, its extension selects the
 * writer, the table is built and written, and a message reports success. The table comes in as a
 * callable that is invoked inside the writer's argument, so cancelling the dialog or typing an
 * unknown extension builds no table.
 */
#include "framework/ExportaGrid.h"

#include "spreadsheet/Export.h"
#include "ui/Dialogs.h"
#include "ui/GridExport.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace framework {

namespace {

constexpr const char* kNomePlanilha = "Dados";

std::string caminhoLocal(const QString& arquivo)
{
    return QFile::encodeName(arquivo).toStdString();
}

} // namespace

QString ExtensaoMaiuscula(const QString& arquivo)
{
    // A dot counts only after the last slash: "/tmp/v1.2/lista" has its last dot before the slash
    // and gives an empty result, while "/tmp/v1.2/lista.xlsx" gives ".XLSX".
    const qsizetype barra = arquivo.lastIndexOf(u'/');
    const qsizetype ponto = arquivo.lastIndexOf(u'.');
    if (ponto < 0 || ponto < barra)
        return {};
    QString extensao = arquivo.mid(ponto);
    for (QChar& c : extensao)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return extensao;
}

QString SelecionaArquivoExcel()
{
    ui::Dialogs& dialogs = ui::Dialogs::instance();
    const auto escolhido = dialogs.saveFileName(QStringLiteral("Exportar dados do grid"),
                                                QStringLiteral("Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"),
                                                QStringLiteral("xlsx"), {}, false);
    if (!escolhido || escolhido->isEmpty())
        return {};
    if (QFileInfo::exists(*escolhido)
        && dialogs.confirm(QStringLiteral("Arquivo já existe. Deseja substituí-lo?")) != ui::mrYes)
        return {};
    return *escolhido;
}

void ExportaTabelaExcel(const TabelaDoGrid& tabela)
{
    const QString arquivo = SelecionaArquivoExcel();
    if (arquivo.isEmpty())
        return;
    const QString extensao = ExtensaoMaiuscula(arquivo);
    if (extensao == u".XLS")
        spreadsheet::exportXls(tabela(), caminhoLocal(arquivo), kNomePlanilha);
    else if (extensao == u".XLSX")
        spreadsheet::exportXlsx(tabela(), caminhoLocal(arquivo), kNomePlanilha);
    else
        throw std::runtime_error("Extensão de arquivo não suportada!");
    ui::Dialogs::instance().information(QStringLiteral("Exportação do grid concluída."));
}

void ExportaGridExcel(ui::DataGrid& Grid)
{
    // The lambda holds a reference to Grid, which is valid because ExportaTabelaExcel calls it
    // before returning.
    ExportaTabelaExcel([&Grid] { return ui::gridToTable(Grid); });
}

} // namespace framework
