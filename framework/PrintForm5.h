#pragma once
// TF_Print_Form5: the base of the module's print and file-generation dialogs (the assessment
// book, the inconsistency lists, every declaration writer). A toolbar with preview, print and
// exit (export and send exist hidden and unbound), Enter as Tab (memos keep Enter), and a guard
// that ignores a click on preview or print while the previous preview or print still runs (it
// shows a dialog or processes window messages); the guard is reset when the action ends, also
// when it fails.
//
// Descendants write their actions in B_VisualizaClick / B_ImprimeClick (a file writer captions
// one of the buttons "&Gerar Arquivo" and hides the other), or bind other handlers to
// EventoVisualizaFilho / EventoImprimeFilho; the buttons themselves always run through the guard.
//
// The spreadsheet and PDF exports write through the module's own spreadsheet and report engines.

#include "framework/Preview.h"
#include "ui/Form.h"

#include <QString>

#include <functional>

class QToolBar;
class QToolButton;

namespace db {
class Query;
}

namespace ui {
class Translations;
}

namespace framework {

class TF_Print_Form5 : public ui::Form {
    Q_OBJECT
public:
    using Handler = std::function<void(QObject* sender)>;

    explicit TF_Print_Form5(QWidget* parent = nullptr, const QString& name = QStringLiteral("F_Print_Form5"));
    ~TF_Print_Form5() override;

    // Run by the application's form factory; descendants that extend it call it first.
    virtual void FormCreate();
    void formCreate() { FormCreate(); }

    virtual void FormShow() {}
    virtual void B_VisualizaClick(QObject* /*Sender*/) {}
    virtual void B_ImprimeClick(QObject* /*Sender*/) {}
    void B_SairClick() { close(); }
    void ToolButton6Click() { close(); }

    // The guarded actions the two buttons are bound to.
    void ExecutaVisualiza(QObject* Sender);
    void ExecutaImprime(QObject* Sender);
    bool botaoClicado() const { return BotaoClicado; }

    // Shows the report in a new preview (F_Preview), released afterwards also when showing fails.
    void Preview(QObject* Sender, const Relatorio& Report);

    // The query's rows into an XLSX workbook, sheet "Relatório": the fields' display names in the
    // first row, then one row per record (floats as numbers, integers as integers, dates as dates,
    // the rest as display text). Any failure is told to the user and goes no further.
    void exportar_excel2(db::Query& Q_Registro, const QString& caminho);
    // The report as a PDF file; an existing file is overwritten only when the user agrees.
    void exportar_pdf(const Relatorio& ppRelatorio, const QString& caminho);
    // The export dialog over the query and the report.
    void exportar_relatorio(db::Query* Q_Registro, const Relatorio& ppRelatorio, int NumeroTotalColunas);
    // Opens a spreadsheet file with the desktop's program for it.
    void AbreArquivoPlanilha(const QString& caminho);
    // Opens a file with the desktop's default program for its kind (the shell's "open"); false
    // when none could be started.
    static bool AbreComProgramaPadrao(const QString& caminho);

    // How files are opened; the desktop's file association when not set (tests replace it).
    using AbridorPlanilha = std::function<bool(const QString& caminho)>;
    static void defineAbridorPlanilha(AbridorPlanilha abridor);

    // A toolbar button shown or hidden (a tool bar shows its widgets through actions).
    void mostraBotao(QToolButton* botao, bool visivel);
    bool botaoVisivel(const QToolButton* botao) const;

    // Controls.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* B_Visualiza = nullptr;
    QToolButton* B_Imprime = nullptr;
    QToolButton* B_Exportar = nullptr;
    QToolButton* B_Envia = nullptr;
    QToolButton* B_Sair = nullptr;
    ui::Translations* siLang_F_Print_Form5 = nullptr;

    // The handlers the form definition binds to preview and print; FormCreate keeps them.
    Handler EventoVisualizaFilho;
    Handler EventoImprimeFilho;

    // For descendants; the base does not use them.
    db::Query* MainTable = nullptr;
    Relatorio ppRelatorio;
    int QuantidadeColunas = 0;
    int forma_exportar = 0;
    QString caminho;

private:
    void executa(const Handler& handler, QObject* sender);

    bool BotaoClicado = false;
};

} // namespace framework
