/*
 * Lets the user review the exit and entry items of an assessment period, with totals per UF and
 * CFOP and the CAT 66/2018 comparison with its C197/D197 adjustments. The constructor prepares the
 * queries and builds the pages, and the detail form's load callbacks then bind company and period
 * from its main row and open the data. An edited item row goes through post to aposPostNotas,
 * which undoes it or writes it and hands changed adjustment codes to the item tables. Marks stay
 * in the cached rows until a bulk change turns them into a stored list of item ids. The comparison
 * is read late, when its page is entered, and portariaPendente_ tells whether a finished run has
 * already left it to be read again.
 */
#include "assessment/RevisaoNotas.h"

#include "assessment/Consultas.h"
#include "base/DisplayFormat.h"
#include "base/ScopeExit.h"
#include "assessment/TF_ApuracaoIcmsIPI.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito.h"
#include "assessment/TF_Documentos_Inconsistentes.h"
#include "db/BlockRunner.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/ExportaGrid.h"
#include "framework/RotinasBanco.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DataGrid.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <map>
#include <set>
#include <stdexcept>

namespace assessment {
namespace {

// Masks handed to the grids and labels: kSoma goes to the footer sums, kValor to the cells of
// amount columns, the Float fields of the ordinance queries and the DIFAL total.
constexpr const char* kSoma = " ,0.00;- ,0.00";
constexpr const char* kValor = "#,0.00";

// The footer sums of both item grids, and those of one grid alone.
const std::set<QString>& somasNotas()
{
    // One set serves both grids because banda looks up just the columns it is adding, so a name
    // that a grid lacks has no effect there. Names must be upper case, as banda compares them with
    // campo.toUpper(). VALOR_DESONERACAO_ICMS and DESONERACAO_VALOR_ICMS are two different fields,
    // and the entries grid shows both.
    static const std::set<QString> s = {
        QStringLiteral("TOTAL_ITEM"),          QStringLiteral("VALOR_CONTABIL"),       QStringLiteral("BASE_CALCULO_ICMS"),
        QStringLiteral("VALOR_ICMS"),          QStringLiteral("VALOR_ICMS_ISENTAS"),   QStringLiteral("VALOR_ICMS_OUTRAS"),
        QStringLiteral("BASE_CALCULO_IPI"),    QStringLiteral("VLR_IPI_ITEM"),         QStringLiteral("VALOR_IPI_ISENTAS"),
        QStringLiteral("VALOR_IPI_OUTRAS"),    QStringLiteral("BASE_CALCULO_ICMS_ST"), QStringLiteral("VALOR_ICMS_ST"),
        QStringLiteral("BASE_CREDITO_PRESUMIDO"), QStringLiteral("VALOR_CREDITO_PRESUMIDO"),
        QStringLiteral("BASE_DESONERACAO_ICMS"), QStringLiteral("VALOR_DESONERACAO_ICMS"),
        // exits
        QStringLiteral("VR_ICMS_INTER_UF_REM_TOT"), QStringLiteral("VLR_ICMS_INTER_UF_DESTINO_TOT"),
        QStringLiteral("VLR_COMBATE_POBREZA_TOT"), QStringLiteral("VALOR_ESTORNO_DEBITO_INDEVIDO"),
        // entries
        QStringLiteral("VALOR_DIFAL"), QStringLiteral("DESONERACAO_VALOR_ICMS")};
    return s;
}

// The columns the user may edit while the assessment is open.
const char* const kCodigos[] = {"COD_AJUSTE_CREDITO_PRESUMIDO", "COD_AJUSTE_PRESUMIDO_APURACAO", "ID_HISTORICO_CRED_PRESUMIDO",
                                "DESCRICAO_HIST_CRED_PRESUMIDO", "COD_AJUSTE_ICMS_DESONERADO"};

// One grid column in the tables passed to banda. The titles are read as UTF-8 since they carry
// accents; the field names are read as Latin-1.
struct Col {
    const char* campo;
    const char* titulo; // nullptr: the field's name
};

// Adds a band and puts the listed columns in it, in list order, each 90 wide. A given formato goes
// on every column of the band, text columns included, so a band that mixes text and amounts has to
// be added without it.
void banda(ui::DataGrid* g, const QString& titulo, std::initializer_list<Col> colunas, const std::set<QString>& somas,
           const char* formato = nullptr)
{
    const int b = g->addBand(titulo);
    for (const Col& c : colunas) {
        const QString campo = QString::fromLatin1(c.campo);
        ui::GridColumn col(campo, c.titulo ? QString::fromUtf8(c.titulo) : QString(), 90);
        col.setBand(b);
        if (formato)
            col.setFormat(formato);
        // The sum depends on the field name alone, so adding a name to the set gives a footer
        // total to that field in each band built with the set.
        if (somas.count(campo.toUpper()))
            col.setSum(kSoma);
        g->addColumn(col);
    }
}

// Tells whether an edit really changed a value. Two blank values count as equal, so null against
// an empty text is no change, while blank against a code is one. Two filled values are compared by
// their text.
bool difere(const db::Value& a, const db::Value& b)
{
    if (a.isBlank() || b.isBlank())
        return a.isBlank() != b.isBlank();
    return a.toString() != b.toString();
}

// The updates, look-ups and package call made here directly go through this one named connection,
// so they share its transactions.
db::Connection& conexao()
{
    return db::Database::byName("Data_Base").connection();
}

// Makes a text-only tool button named `nome`, owned by `pai`, and appends it to `linha`. The order
// of the calls is therefore the order of the buttons on the bar.
QToolButton* botao(QWidget* pai, QHBoxLayout* linha, const char* nome, const QString& texto, const QString& dica = {})
{
    auto* b = ui::make<QToolButton>(pai, nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    linha->addWidget(b);
    return b;
}

} // namespace

// The order matters: queries get their SQL and events first, then the pages are built over them,
// and the tab and load handlers come last, when the widgets they touch exist. The object is a
// child of the detail form, so Qt deletes it together with the form.
RevisaoNotas::RevisaoNotas(TF_ApuracaoIcmsIPIDetalhe& detalhe) : QObject(&detalhe), detalhe_(detalhe)
{
    // A run ends by showing its CAT 66 comparison again.
    detalhe_.reabrePortariaCAT66 = [this] { reabrePortariaCAT66(); };
    // The last argument picks the side: true stands for exits and false for entries, here and in
    // the other methods that take `saida`.
    preparaNotas(Q_NotaSaidaICMS, Upd_NotasSaida, true);
    preparaNotas(Q_NotaEntradaICMS, Upd_NotasEntrada, false);
    // Each of these queries finds its SQL text by its own name, so renaming a query object also
    // means renaming its entry in the SQL store.
    for (db::Query* q : {&Q_UF_SAIDA, &Q_CFOP_SAIDA, &Q_UF_ENTRADA, &Q_CFOP_ENTRADA, &Qr_DebitoPortariaCAT,
                         &Qr_CreditoPortariaCAT, &Qr_DebitoPortariaC197D197, &Qr_CreditoPortariaC197D197}) {
        q->setSql(sql(q->name()));
        q->setReadOnly(true);
    }
    // Ties each side's pair of queries as master and detail: the comparison is the master, and its
    // current row decides which C197/D197 adjustments are shown.
    for (bool saida : {true, false}) {
        db::Query& cat = portaria(saida);
        // Binding in beforeOpen means that a plain close and open reads the period of the current
        // main row; the callers that reopen the comparison pass nothing.
        cat.beforeOpen = [this](db::Query& q) {
            db::Query& t = *detalhe_.MainTable;
            q.paramByName("CODIGO_EMPRESA").setValue(t.fieldByName("CODIGO_EMPRESA").value());
            q.paramByName("DATA_INICIAL").setValue(t.fieldByName("DATA_INICIAL").value());
            q.paramByName("DATA_FINAL").setValue(t.fieldByName("DATA_FINAL").value());
        };
        // Moving to another comparison row reopens the adjustments for it. The test skips that
        // while the controls are disabled, where a walk through the rows would run one query per
        // row.
        cat.afterScroll = [this, saida](db::Query& q) {
            if (!q.controlsDisabled())
                abreAjustes(saida);
        };
        // Without this the lower grid would go on showing the adjustments of a comparison row that
        // is no longer there.
        cat.afterClose = [this, saida](db::Query&) { ajustes(saida).close(); };
        // Takes its key from the current comparison row, so that query must be open and have rows
        // before this one is opened; abreAjustes checks both. Assessment, note, CST and CFOP
        // together select the adjustments.
        ajustes(saida).beforeOpen = [this, saida](db::Query& q) {
            db::Query& c = portaria(saida);
            q.paramByName("ID_APURACAO_ICMS").setValue(detalhe_.MainTable->fieldByName("ID_APURACAO_ICMS").value());
            q.paramByName("ID_NOTA_FISCAL").setValue(c.fieldByName("ID_NOTA_FISCAL").value());
            q.paramByName("CST").setValue(db::Value(c.fieldByName("CST_ICMS").asString()));
            q.paramByName("CFOP").setValue(c.fieldByName("CFOP").value());
        };
    }
    // Set after each open and on Float fields alone, so document numbers, codes and texts keep
    // their own form.
    for (db::Query* q : {&Qr_DebitoPortariaCAT, &Qr_CreditoPortariaCAT, &Qr_DebitoPortariaC197D197, &Qr_CreditoPortariaC197D197})
        q->afterOpen = [](db::Query& aberta) {
            for (db::Field* f : aberta.fields())
                if (f->dataType() == db::FieldType::Float)
                    f->setDisplayFormat(kValor);
        };

    // Both calls fill the member pointers of grids, buttons and tab pages that the handlers below
    // compare and use.
    montaSaidas(detalhe_.PageControlDebitos);
    montaEntradas(detalhe_.PageControlCreditos);

    // Connected after the pages were added, so the page changes that a tab widget signals while
    // its first tabs go in do not reach these handlers.
    ui::connectHandler(detalhe_.PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    ui::connectHandler(detalhe_.PageControlDebitos, &QTabWidget::currentChanged, this, [this] { pgDebitosChange(); });
    ui::connectHandler(detalhe_.PageControlCreditos, &QTabWidget::currentChanged, this, [this] { PageControlEntradasChange(); });

    ui::onClick(detalhe_.btnVisualizarDocInconsistencias, this, [this] { btnVisualizarDocInconsistenciasClick(); });

    // Items and summaries are registered under separate load stages, so the detail can run the two
    // at different moments. Both callbacks read the period from the main row when they run, not
    // now.
    detalhe_.registraCarga(TF_ApuracaoIcmsIPIDetalhe::Carga::Notas, [this] { abreNotas(); });
    detalhe_.registraCarga(TF_ApuracaoIcmsIPIDetalhe::Carga::Resumos, [this] { abreResumos(); });

    // F3 in an item grid on the history column opens the history look-up.
    auto f3 = detalhe_.onKeyPress;
    // Replaces the form's key handler but keeps the earlier one by value and passes on each key it
    // does not take. Returning true tells the form that the key was handled; dropping the final
    // call to f3 would silence the form's other shortcuts.
    detalhe_.onKeyPress = [this, f3](QWidget* alvo, QKeyEvent* e) {
        if (e->key() == Qt::Key_F3) {
            for (bool saida : {true, false}) {
                ui::DataGrid* g = saida ? cxGrid1DBBandedTableView1 : cxGridDBBandedTableView1;
                // The key may come from the grid itself or from a cell editor inside it, hence the
                // ancestor test. The column is found by field name because the two grids place it
                // at different positions.
                if ((alvo == g || g->isAncestorOf(alvo)) && g->currentIndex().column() == g->columnIndex(QStringLiteral("ID_HISTORICO_CRED_PRESUMIDO"))) {
                    pesquisaHistorico(saida ? "S" : "E");
                    return true;
                }
            }
        }
        return f3 ? f3(alvo, e) : false;
    };
}

RevisaoNotas::~RevisaoNotas() = default;

// "S" selects the exits and any other text the entries, so a misspelt type quietly works on the
// entries.
db::Query& RevisaoNotas::notas(const std::string& Tipo)
{
    return Tipo == "S" ? Q_NotaSaidaICMS : Q_NotaEntradaICMS;
}

// Follows the same rule as notas, so the two give a matching query and grid for one type.
ui::DataGrid* RevisaoNotas::grade(const std::string& Tipo)
{
    return Tipo == "S" ? cxGrid1DBBandedTableView1 : cxGridDBBandedTableView1;
}

// With cached updates a post leaves the change in memory and keeps the old values, which
// aposPostNotas needs to compare the row and to undo it before anything is written. Insert and
// delete get texts holding just an SQL comment, as the grids change existing rows.
void RevisaoNotas::preparaNotas(db::Query& q, db::UpdateSql& u, bool saida)
{
    q.setSql(sql(saida ? "Q_NotaSaidaICMS" : "Q_NotaEntradaICMS"));
    q.setCachedUpdates(true);
    u.setModifySql(sql("Upd_Notas_Modify"));
    u.setInsertSql("-- no rows are inserted here");
    u.setDeleteSql("-- no rows are deleted here");
    q.setUpdateObject(&u);
    // Both events carry the side with them, since one handler serves two queries.
    q.afterOpen = [this, saida](db::Query&) { aposAbrirNotas(saida); };
    q.afterPost = [this, saida](db::Query&) { aposPostNotas(saida); };
}

// --- Building the pages -------------------------------------------------------------------------

void RevisaoNotas::montaGradeNotas(ui::DataGrid* g, bool saida)
{
    // Builds either item grid from the same sequence of bands, with the bands or fields that
    // differ between the sides chosen by `saida`. Field names must match those of the side's
    // query, because cells, sums and the later look-ups by columnIndex all rest on them.
    const auto& s = somasNotas();
    g->setBandsVisible(true);
    // An untitled band at the left holds the mark and the hidden item id.
    const int marca = g->addBand(QString());
    // The two columns come in opposite order: the first grid column is ID_ITEM_NOTA in the exits
    // and SELECIONADO in the entries. Code that needs one of them should look it up by name rather
    // than by a fixed position. Of all the columns added here, the mark alone is editable from the
    // start; PageControl1Change opens the code columns later.
    if (saida) {
        g->addColumn(ui::GridColumn(QStringLiteral("ID_ITEM_NOTA")).setBand(marca).setVisible(false));
        g->addColumn(ui::GridColumn(QStringLiteral("SELECIONADO"), QStringLiteral(" "), 24).setBand(marca).setCheckBox().setEditable());
    } else {
        g->addColumn(ui::GridColumn(QStringLiteral("SELECIONADO"), QStringLiteral(" "), 24).setBand(marca).setCheckBox().setEditable());
        g->addColumn(ui::GridColumn(QStringLiteral("ID_ITEM_NOTA")).setBand(marca).setVisible(false));
    }
    // In the exits COD_SIT appears twice, here and as "Situação NFe" in the next band, while the
    // entries take the second one from SITUACAO. A look-up of COD_SIT by name in the exits grid
    // thus has two candidates.
    banda(g, QString(), {{"MODELO", "Modelo"}, {"COD_SIT", "Situação"}, {"REGISTRO_EFD", "Bloco SPED"}}, s);
    if (saida)
        banda(g, QStringLiteral("Nota Fiscal de Saída"),
              {{"ECF", nullptr}, {"CODIGO_EMPRESA", "Empresa"}, {"ESPECIE", "Espécie"}, {"SERIE", "Série"},
               {"DOCUMENTO", "Documento"}, {"DATA_EMISSAO", "Data Emissão"}, {"CATEGORIA", "Categoria"},
               {"COD_SIT", "Situação NFe"}, {"FORMA_EMISSAO", "Forma Emissão"}},
              s);
    else
        banda(g, QStringLiteral("Nota Fiscal de Entrada"),
              {{"ESPECIE", "Espécie"}, {"CODIGO_EMPRESA", "Empresa"}, {"SERIE", "Série"}, {"DOCUMENTO", "Documento"},
               {"DATA_EMISSAO", "Data Emissão"}, {"DATA_SAIDA_ENTRADA", "Data Entrada"}, {"CATEGORIA", "Categoria"},
               {"SITUACAO", "Situação NFe"}, {"FORMA_EMISSAO", "Forma Emissão"}},
              s);
    if (saida)
        banda(g, QStringLiteral("Participante"),
              {{"CPF_CNPJ", "CNPJ"}, {"RG_INSCRICAO", "IE"}, {"RAZAO_SOCIAL", "Razão Social"},
               {"CODIGO_MUNICIPIO", "Código Município"}, {"UF", nullptr}, {"TIPO_PESSOA", "Tipo Pessoa"},
               {"SUFRAMA", "Sufarma"}, {"DATA_VALIDADE_SUFRAMA", "Validade"}, {"SIMPLES_NACIONAL", "Simples Nac."},
               {"DESCRICAO_CONSUMIDOR_FINAL", "Consumidor Final"}},
              s);
    else {
        banda(g, QStringLiteral("Participante"),
              {{"CPF_CNPJ", "CNPJ"}, {"RG_INSCRICAO", "IE"}, {"RAZAO_SOCIAL", "Razão Social"},
               {"CODIGO_MUNICIPIO", "Código Município"}, {"UF", nullptr}, {"TIPO_PESSOA", "Tipo Pessoa"},
               {"SIMPLES_NACIONAL", "Simples Nac."}},
              s);
        banda(g, QStringLiteral("Dados Bem"),
              {{"CODIGO_BEM_INICIAL", "Código Bem"}, {"ID_CATEGORIA_BEM", "Código Categoria"},
               {"CATEGORIA_BEM", "Descrição Categoria"}},
              s);
    }
    banda(g, QString(),
          {{"NCM", nullptr}, {"CODIGO_PRODUTO", "Produto"}, {"DESCRICAO", "Descrição"}, {"QUANTIDADE", "Quantidade"},
           {"UNIDADE_MEDIDA", "Unidade"}, {"VALOR_UNITARIO", "Unitário"}, {"VALOR_DESCONTO", "Desconto"},
           {"DESPESAS_ACESSORIAS", "Desp. Acessorias"}, {"TOTAL_ITEM", "Total Produtos"},
           {"VALOR_CONTABIL", "Valor Contábil"}, {"CFOP", nullptr}, {"CONTA_CONTABIL", "Conta Contábil"}},
          s);
    // The entries carry one more column in this band, VALOR_DESONERACAO_ICMS, which aposAbrirNotas
    // hides when the period has no such value. The exits carry VALOR_ESTORNO_DEBITO_INDEVIDO,
    // hidden by the same method on a similar test.
    if (saida)
        banda(g, QStringLiteral("ICMS"),
              {{"CST_ICMS", "CST"}, {"BASE_CALCULO_ICMS", "Base Cálculo"}, {"ALIQUOTA_ICMS", "Alíquota"},
               {"ALIQUOTA_REDUCAO_ICMS", "Redução"}, {"VALOR_ICMS", "Valor Imposto"}, {"VALOR_ICMS_ISENTAS", "Isentas"},
               {"VALOR_ICMS_OUTRAS", "Outras"}, {"VALOR_ESTORNO_DEBITO_INDEVIDO", "Estorno Débito Indevido"}},
              s);
    else
        banda(g, QStringLiteral("ICMS"),
              {{"CST_ICMS", "CST"}, {"BASE_CALCULO_ICMS", "Base Cálculo"}, {"ALIQUOTA_ICMS", "Alíquota"},
               {"ALIQUOTA_REDUCAO_ICMS", "Redução"}, {"VALOR_ICMS", "Valor Imposto"},
               {"VALOR_DESONERACAO_ICMS", "Valor Desoneração"}, {"VALOR_ICMS_ISENTAS", "Isentas"},
               {"VALOR_ICMS_OUTRAS", "Outras"}},
              s);
    // The rate and value fields have different names on each side: ALIQUOTA_DESONERACAO_ICMS and
    // VALOR_DESONERACAO_ICMS in the exits, ALIQ_DESONERACAO_ICMS and DESONERACAO_VALOR_ICMS in the
    // entries. The adjustment code has the same name in both, so the editing and write-back code
    // can treat the sides alike.
    if (saida)
        banda(g, QStringLiteral("Desoneração ICMS"),
              {{"BASE_DESONERACAO_ICMS", "Base Cálculo"}, {"ALIQUOTA_DESONERACAO_ICMS", "Alíquota"},
               {"ALIQ_DESONERACAO_REDUCAO_ICMS", "Redução"}, {"VALOR_DESONERACAO_ICMS", "Valor Imposto"},
               {"MOTIVO_DESONERACAO_ICMS", "Motivo"}, {"COD_AJUSTE_ICMS_DESONERADO", "Código Ajuste Doc. Fiscal"}},
              s);
    else {
        banda(g, QStringLiteral("Desoneração ICMS"),
              {{"BASE_DESONERACAO_ICMS", "Base Cálculo"}, {"ALIQ_DESONERACAO_ICMS", "Alíquota"},
               {"ALIQ_DESONERACAO_REDUCAO_ICMS", "Redução"}, {"DESONERACAO_VALOR_ICMS", "Valor Imposto"},
               {"MOTIVO_DESONERACAO_ICMS", "Motivo"}, {"COD_AJUSTE_ICMS_DESONERADO", "Código Ajuste Doc. Fiscal"}},
              s);
        banda(g, QStringLiteral("Diferencial"), {{"DIFERENCIAL_ALIQUOTA_ICMS", "Alíquota"}, {"VALOR_DIFAL", "Valor"}}, s);
    }
    banda(g, QStringLiteral("IPI"),
          {{"CST_IPI", "CST"}, {"BASE_CALCULO_IPI", "Base Cálculo"}, {"ALIQUOTA_IPI", "Alíquota"},
           {"VLR_IPI_ITEM", "Valor Imposto"}, {"VALOR_IPI_ISENTAS", "Isentas"}, {"VALOR_IPI_OUTRAS", "Outras"}},
          s);
    banda(g, QStringLiteral("ST"),
          {{"BASE_CALCULO_ICMS_ST", "Base Cálculo"}, {"ALIQUOTA_ICMS_ST", "Alíquota"}, {"ALIQUOTA_REDUCAO_ST", "Redução"},
           {"VALOR_ICMS_ST", "Valor Imposto"}},
          s);
    if (saida)
        banda(g, QStringLiteral("DIFAL"),
              {{"BASE_CALCULO_ICMS_UF_DESTINO", "Base Cálculo"}, {"ALIQ_ICMS_INTERNA_UF_DESTINO", "Alíquota Interna"},
               {"ALIQ_INT_REDUCAO_DEST_DIFAL", "Redução"}, {"ALIQUOTA_ICMS_INTER", "Alíquota ICMS"},
               {"VR_ICMS_INTER_UF_REM_TOT", "Valor Remetente"}, {"VLR_ICMS_INTER_UF_DESTINO_TOT", "Valor Destinatário"},
               {"VLR_COMBATE_POBREZA_TOT", "Fundo Combate Pobreza"}},
              s);
    // Four of the five columns in kCodigos are in this band and the fifth is the relief code
    // above. Base, rate and value stay read-only here; they change when atualizaMarcadas reads the
    // stored item again.
    banda(g, QStringLiteral("Crédito Presumido / Crédito Outorgado"),
          {{"BASE_CREDITO_PRESUMIDO", "Base Cálculo"}, {"ALIQUOTA_CREDITO_PRESUMIDO", "Alíquota"},
           {"VALOR_CREDITO_PRESUMIDO", "Valor"}, {"COD_AJUSTE_CREDITO_PRESUMIDO", "Código Ajuste Doc. Fiscal"},
           {"COD_AJUSTE_PRESUMIDO_APURACAO", "Código Ajuste Apuração ICMS"}, {"ID_HISTORICO_CRED_PRESUMIDO", "Histórico"},
           {"DESCRICAO_HIST_CRED_PRESUMIDO", "Descrição"}},
          s);
    g->setDataSource(saida ? &DS_NotaSaidaICMS : &DS_NotaEntradaICMS);
}

namespace {

// Builds a read-only totals grid. The four summaries share its amount columns and differ in the
// grouping field `agrupa`, UF or CFOP, so their queries must return the same field names for the
// amounts.
ui::DataGrid* gradeResumo(QWidget* pai, const char* nome, const char* agrupa, db::DataSource* fonte)
{
    auto* g = ui::make<ui::DataGrid>(pai, nome);
    const std::set<QString> somas = {QStringLiteral("VALOR_TOTAL"),        QStringLiteral("BASE_CALC_ICMS"),
                                     QStringLiteral("VALOR_ICMS"),         QStringLiteral("VALOR_ICMS_ISENTAS"),
                                     QStringLiteral("VALOR_ICMS_OUTRAS"),  QStringLiteral("VLR_IPI_ITEM"),
                                     QStringLiteral("VALOR_ICMS_ST")};
    g->addColumn(ui::GridColumn(QString::fromLatin1(agrupa), QString(), 70));
    for (auto [campo, titulo] : {std::pair{"VALOR_TOTAL", "Valor Contábil"}, {"BASE_CALC_ICMS", "Base de Cálculo"},
                                 {"VALOR_ICMS", "Imposto Debitado"}, {"VALOR_ICMS_ISENTAS", "Isentas"},
                                 {"VALOR_ICMS_OUTRAS", "Outras"}, {"VLR_IPI_ITEM", "IPI"}, {"VALOR_ICMS_ST", "ICMS ST"}})
        g->addColumn(ui::GridColumn(QString::fromLatin1(campo), QString::fromUtf8(titulo), 110).setFormat(kValor).setSum(kSoma));
    g->setReadOnly(true);
    g->setDataSource(fonte);
    return g;
}

// Builds a titled panel with an export button above a grid. `grade` and `exporta` are references
// to the caller's members and are set here, so a click handler for the button can be connected
// just after this call.
QWidget* painelGrade(QWidget* pai, const QString& titulo, ui::DataGrid*& grade, QToolButton*& exporta,
                     const char* nomeBotao, std::function<ui::DataGrid*(QWidget*)> cria)
{
    auto* p = new QWidget(pai);
    auto* v = new QVBoxLayout(p);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(titulo, p));
    linha->addStretch(1);
    exporta = botao(p, linha, nomeBotao, QStringLiteral("Exportar"), QStringLiteral("Exportar"));
    v->addLayout(linha);
    // `cria` runs before painelGrade returns, which is why callers may hand it a lambda that
    // captures their local variables by reference.
    grade = cria(p);
    v->addWidget(grade, 1);
    return p;
}

} // namespace

// Adds the three exit pages in tab order: items, summary, CAT 66. The clicks are connected at the
// end because the export buttons do not exist until painelGrade and montaPortaria have made them.
void RevisaoNotas::montaSaidas(QTabWidget* paginas)
{
    TabS_NotasSaidas = ui::addTabSheet(paginas, "TabS_NotasSaidas", QStringLiteral("Notas Saídas"));
    auto* v = new QVBoxLayout(TabS_NotasSaidas);
    auto* barra = new QHBoxLayout;
    b_SelecionarTodosEtqOV = botao(TabS_NotasSaidas, barra, "b_SelecionarTodosEtqOV", QStringLiteral("Marcar todas"));
    b_DesmarcarTodosEtqOv = botao(TabS_NotasSaidas, barra, "b_DesmarcarTodosEtqOv", QStringLiteral("Desmarcar todas"));
    b_InverterSelecaoEtqOV = botao(TabS_NotasSaidas, barra, "b_InverterSelecaoEtqOV", QStringLiteral("Inverter"));
    SpdB_CreditoPresumido_Debito =
        botao(TabS_NotasSaidas, barra, "SpdB_CreditoPresumido_Debito", QStringLiteral("Crédito Presumido / Outorgado"),
              QStringLiteral("Alterar valores das colunas do grupo Crédito Presumido / Crédito Outorgado"));
    btnHistoricoSaida = botao(TabS_NotasSaidas, barra, "btnHistoricoSaida", QStringLiteral("Histórico..."),
                              QStringLiteral("Pesquisar o histórico do crédito presumido do item (F3)"));
    barra->addStretch(1);
    btnExportaExcel = botao(TabS_NotasSaidas, barra, "btnExportaExcel", QStringLiteral("Exportar"), QStringLiteral("Exportar"));
    v->addLayout(barra);
    // The grid is created before montaGradeNotas fills it, and the member pointer must be set by
    // then, since the handlers use it to find the grid of this side.
    cxGrid1DBBandedTableView1 = ui::make<ui::DataGrid>(TabS_NotasSaidas, "cxGrid1DBBandedTableView1");
    montaGradeNotas(cxGrid1DBBandedTableView1, true);
    v->addWidget(cxGrid1DBBandedTableView1, 1);

    TabS_ResumoSaidas = ui::addTabSheet(paginas, "TabS_ResumoSaidas", QStringLiteral("Resumo"));
    auto* r = new QVBoxLayout(TabS_ResumoSaidas);
    r->addWidget(painelGrade(TabS_ResumoSaidas, QStringLiteral("Demonstrativo de Saídas por Unidade de Federação"), Grd_UFSaida,
                             SpeedButton2, "SpeedButton2",
                             [this](QWidget* p) { return gradeResumo(p, "Grd_UFSaida", "UF", &DS_UF_SAIDA); }),
                 1);
    r->addWidget(painelGrade(TabS_ResumoSaidas, QStringLiteral("Demonstrativo de Saídas por CFOP"), Grd_CFOPSaida, SpeedButton1,
                             "SpeedButton1", [this](QWidget* p) { return gradeResumo(p, "Grd_CFOPSaida", "CFOP", &DS_CFOP_SAIDA); }),
                 1);
    TabS_DebitoPortariaCAT = montaPortaria(paginas, true);

    // The first argument is the action SelecionaNotas takes: 0 marks, 1 unmarks and 2 inverts.
    ui::onClick(b_SelecionarTodosEtqOV, this, [this] { SelecionaNotas(0, "S"); });
    ui::onClick(b_DesmarcarTodosEtqOv, this, [this] { SelecionaNotas(1, "S"); });
    ui::onClick(b_InverterSelecaoEtqOV, this, [this] { SelecionaNotas(2, "S"); });
    ui::onClick(SpdB_CreditoPresumido_Debito, this, [this] { SpdB_CreditoPresumido_DebitoClick(); });
    ui::onClick(btnHistoricoSaida, this, [this] { pesquisaHistorico("S"); });
    ui::onClick(btnExportaExcel, this, [this] { exporta(cxGrid1DBBandedTableView1, Q_NotaSaidaICMS); });
    ui::onClick(SpeedButton2, this, [this] { exporta(Grd_UFSaida, Q_UF_SAIDA); });
    ui::onClick(SpeedButton1, this, [this] { exporta(Grd_CFOPSaida, Q_CFOP_SAIDA); });
    // SpeedButton15 and SpeedButton9 come from montaPortaria, called above, so these two lines
    // cannot move before it.
    ui::onClick(SpeedButton15, this, [this] { exporta(Grd_DebitoPortariaCAT, Qr_DebitoPortariaCAT, true); });
    ui::onClick(SpeedButton9, this, [this] { exporta(Grd_DebitoPortariaC197D197, Qr_DebitoPortariaC197D197); });
}

// Mirrors montaSaidas for the entries and passes "E" to the shared methods. The one extra widget
// is the DIFAL total on the button bar.
void RevisaoNotas::montaEntradas(QTabWidget* paginas)
{
    TabS_NotasEntradas = ui::addTabSheet(paginas, "TabS_NotasEntradas", QStringLiteral("Notas Entradas"));
    auto* v = new QVBoxLayout(TabS_NotasEntradas);
    auto* barra = new QHBoxLayout;
    SpeedButton3 = botao(TabS_NotasEntradas, barra, "SpeedButton3", QStringLiteral("Marcar todas"));
    SpeedButton4 = botao(TabS_NotasEntradas, barra, "SpeedButton4", QStringLiteral("Desmarcar todas"));
    SpeedButton5 = botao(TabS_NotasEntradas, barra, "SpeedButton5", QStringLiteral("Inverter"));
    SpdB_CreditoPresumido_Credito =
        botao(TabS_NotasEntradas, barra, "SpdB_CreditoPresumido_Credito", QStringLiteral("Crédito Presumido / Outorgado"),
              QStringLiteral("Alterar Histórico e Código do Ajuste para o Crédito Presumido/Outorgado"));
    btnHistoricoEntrada = botao(TabS_NotasEntradas, barra, "btnHistoricoEntrada", QStringLiteral("Histórico..."),
                                QStringLiteral("Pesquisar o histórico do crédito presumido do item (F3)"));
    barra->addStretch(1);
    // Left without text here; aposAbrirNotas writes the total each time the entry items are
    // opened.
    lblTotalValorDifal = ui::make<QLabel>(TabS_NotasEntradas, "lblTotalValorDifal");
    barra->addWidget(lblTotalValorDifal);
    SpeedButton6 = botao(TabS_NotasEntradas, barra, "SpeedButton6", QStringLiteral("Exportar"), QStringLiteral("Exportar"));
    v->addLayout(barra);
    cxGridDBBandedTableView1 = ui::make<ui::DataGrid>(TabS_NotasEntradas, "cxGridDBBandedTableView1");
    montaGradeNotas(cxGridDBBandedTableView1, false);
    v->addWidget(cxGridDBBandedTableView1, 1);

    TabS_ResumoEntradas = ui::addTabSheet(paginas, "TabS_ResumoEntradas", QStringLiteral("Resumo"));
    auto* r = new QVBoxLayout(TabS_ResumoEntradas);
    r->addWidget(painelGrade(TabS_ResumoEntradas, QStringLiteral("Demonstrativo de Entradas por Unidade de Federação"),
                             Grd_UFEntrada, SpeedButton7, "SpeedButton7",
                             [this](QWidget* p) { return gradeResumo(p, "Grd_UFEntrada", "UF", &DS_UF_ENTRADA); }),
                 1);
    r->addWidget(painelGrade(TabS_ResumoEntradas, QStringLiteral("Demonstrativo de Entradas por CFOP"), Grd_CFOPEntrada,
                             SpeedButton8, "SpeedButton8",
                             [this](QWidget* p) { return gradeResumo(p, "Grd_CFOPEntrada", "CFOP", &DS_CFOP_ENTRADA); }),
                 1);
    TabS_CreditoPortariaCAT = montaPortaria(paginas, false);

    ui::onClick(SpeedButton3, this, [this] { SelecionaNotas(0, "E"); });
    ui::onClick(SpeedButton4, this, [this] { SelecionaNotas(1, "E"); });
    ui::onClick(SpeedButton5, this, [this] { SelecionaNotas(2, "E"); });
    ui::onClick(SpdB_CreditoPresumido_Credito, this, [this] { SpdB_CreditoPresumido_CreditoClick(); });
    ui::onClick(btnHistoricoEntrada, this, [this] { pesquisaHistorico("E"); });
    ui::onClick(SpeedButton6, this, [this] { exporta(cxGridDBBandedTableView1, Q_NotaEntradaICMS); });
    ui::onClick(SpeedButton7, this, [this] { exporta(Grd_UFEntrada, Q_UF_ENTRADA); });
    ui::onClick(SpeedButton8, this, [this] { exporta(Grd_CFOPEntrada, Q_CFOP_ENTRADA); });
    ui::onClick(SpeedButton11, this, [this] { exporta(Grd_CreditoPortariaCAT, Qr_CreditoPortariaCAT); });
    ui::onClick(SpeedButton13, this, [this] { exporta(Grd_CreditoPortariaC197D197, Qr_CreditoPortariaC197D197); });
}

// Builds the CAT 66 page of one side, with the comparison above and its C197/D197 adjustments
// below, and returns the page for the caller to keep. That pointer is what the tab handlers and
// portariaVisivel compare with the current page.
QWidget* RevisaoNotas::montaPortaria(QTabWidget* paginas, bool saida)
{
    QWidget* pagina = ui::addTabSheet(paginas, saida ? "TabS_DebitoPortariaCAT" : "TabS_CreditoPortariaCAT",
                                      QStringLiteral("Portaria CAT 66/2018"));
    auto* v = new QVBoxLayout(pagina);
    // A reference to the member pointer, so the assignment below sets the label of the right side.
    // A plain copy would leave the member unset.
    QLabel*& aviso = saida ? lblProcessandoDebitoCAT : lblProcessandoCreditoCAT;
    aviso = ui::make<QLabel>(pagina, saida ? "lblProcessandoDebitoCAT" : "lblProcessandoCreditoCAT",
                             QStringLiteral("Aguarde: processando a comparação da Portaria CAT 66/2018..."));
    aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Shown while the comparison is being read and hidden again afterwards by the loading methods.
    aviso->hide();
    v->addWidget(aviso);
    auto* divisao = new QSplitter(Qt::Vertical, pagina);
    v->addWidget(divisao, 1);

    // Holds the field names of both sides, for instance VALOR_REDUCAO of the exits and
    // VALOR_DESONERACAO of the entries; banda ignores the names a grid lacks.
    const std::set<QString> somasCat = {
        QStringLiteral("VALOR_CONTABIL"), QStringLiteral("BASE_CALCULO_GIA"), QStringLiteral("VALOR_ICMS_GIA"),
        QStringLiteral("VALOR_ICMS_ISENTAS_GIA"), QStringLiteral("OUTRAS_GIA"), QStringLiteral("IMP_RET_SUBSTITUTO_ST_GIA"),
        QStringLiteral("VALOR_ICMS_ST_SUBSTITUIDO_GIA"), QStringLiteral("VALOR_IPI_OUTROS_GIA"), QStringLiteral("VALOR_IPI_OUTRAS_GIA"),
        QStringLiteral("BASE_CALCULO_ICMS"), QStringLiteral("VALOR_ICMS"), QStringLiteral("BASE_CALCULO_ICMS_ST"),
        QStringLiteral("VALOR_ICMS_ST"), QStringLiteral("VALOR_REDUCAO"), QStringLiteral("VALOR_DESONERACAO"),
        QStringLiteral("VLR_IPI_ITEM")};
    ui::DataGrid*& comparacao = saida ? Grd_DebitoPortariaCAT : Grd_CreditoPortariaCAT;
    // painelGrade sets the grid and button members through these references. Both conditional
    // expressions must yield the members themselves, not copies, which works because the two
    // branches have the same type.
    divisao->addWidget(painelGrade(divisao, saida ? QStringLiteral("Notas Saídas") : QStringLiteral("Notas Entradas"), comparacao,
                                   saida ? SpeedButton15 : SpeedButton11, saida ? "SpeedButton15" : "SpeedButton11",
                                   [&](QWidget* p) {
                                       auto* g = ui::make<ui::DataGrid>(p, saida ? "View_DebitoPortariaCAT" : "View_CreditoPortariaCAT");
                                       g->setBandsVisible(true);
                                       banda(g, QString(),
                                             {{"DIVERGENCIA_PORTARIA_CAT", "Divergência"}, {"DOCUMENTO", "Documento"},
                                              {"SERIE", "Série"}, {"CST_ICMS", "CST/ICMS"}, {"CFOP", nullptr},
                                              {"ALIQUOTA_ICMS", "Alíquota do ICMS (%)"}},
                                             somasCat);
                                       // Index of the untitled band that the banda call above has
                                       // just created as the grid's first. VALOR_CONTABIL joins it
                                       // separately because it takes a format and a sum, while the
                                       // text columns beside it must stay unformatted. A band
                                       // inserted before that call would move this column into the
                                       // wrong one.
                                       const int b0 = 0;
                                       g->addColumn(ui::GridColumn(QStringLiteral("VALOR_CONTABIL"), QStringLiteral("Valor Contábil"), 100)
                                                        .setBand(b0).setFormat(kValor).setSum(kSoma));
                                       // The GIA amounts stand next to the C190/D190 ones so that
                                       // a difference can be read across the row. The IPI field
                                       // differs by one letter between the sides, OUTROS for exits
                                       // and OUTRAS for entries, and has to match the query.
                                       banda(g, QStringLiteral("GIA"),
                                             {{"BASE_CALCULO_GIA", "Base Cálculo ICMS"}, {"VALOR_ICMS_GIA", "Valor ICMS"},
                                              {"VALOR_ICMS_ISENTAS_GIA", "Isentas e Não Tributadas"}, {"OUTRAS_GIA", "Outras"},
                                              {"IMP_RET_SUBSTITUTO_ST_GIA", "ICMS ST Substituto"},
                                              {"VALOR_ICMS_ST_SUBSTITUIDO_GIA", "ICMS ST Substituído"},
                                              {saida ? "VALOR_IPI_OUTROS_GIA" : "VALOR_IPI_OUTRAS_GIA", "Outros Impostos"}},
                                             somasCat, kValor);
                                       banda(g, QStringLiteral("C190/D190"),
                                             {{"BASE_CALCULO_ICMS", "Base Cálculo ICMS"}, {"VALOR_ICMS", "Valor ICMS"},
                                              {"BASE_CALCULO_ICMS_ST", "Base Cálculo ICMS ST"}, {"VALOR_ICMS_ST", "Valor ICMS ST"},
                                              {saida ? "VALOR_REDUCAO" : "VALOR_DESONERACAO", "Valor não tributado na base do ICMS"},
                                              {"VLR_IPI_ITEM", "Valor IPI"}},
                                             somasCat, kValor);
                                       g->setReadOnly(true);
                                       g->setDataSource(saida ? &DS_DebitoPortariaCAT : &DS_CreditoPortariaCAT);
                                       return g;
                                   }));
    // As with the comparison, a reference to the member, so that the export click connected by the
    // caller finds this grid.
    ui::DataGrid*& ajuste = saida ? Grd_DebitoPortariaC197D197 : Grd_CreditoPortariaC197D197;
    divisao->addWidget(painelGrade(divisao, QStringLiteral("C197/D197"), ajuste, saida ? SpeedButton9 : SpeedButton13,
                                   saida ? "SpeedButton9" : "SpeedButton13", [&](QWidget* p) {
                                       auto* g = ui::make<ui::DataGrid>(
                                           p, saida ? "View_DebitoPortariaC197D197" : "View_CreditoPortariaC197D197");
                                       const std::set<QString> somas = {QStringLiteral("BASE_CALCULO_ICMS"),
                                                                        QStringLiteral("VALOR_ICMS"),
                                                                        QStringLiteral("OUTROS_VALORES")};
                                       for (auto [campo, titulo] :
                                            {std::pair{"DOCUMENTO", "Documento"}, {"SERIE", "Série"}, {"COD_AJUSTE", "Código Ajuste"},
                                             {"DECRICAO", "Descrição"}, {"ALIQUOTA_ICMS", "Alíquota ICMS"},
                                             {"BASE_CALCULO_ICMS", "Base Cálculo ICMS"}, {"VALOR_ICMS", "Valor ICMS"},
                                             {"OUTROS_VALORES", "Outros"}}) {
                                           ui::GridColumn c(QString::fromLatin1(campo), QString::fromUtf8(titulo), 110);
                                           // The sum set is looked up with the field name exactly
                                           // as written, without the upper-casing that banda does.
                                           if (somas.count(c.fieldName))
                                               c.setSum(kSoma);
                                           g->addColumn(c);
                                       }
                                       g->setReadOnly(true);
                                       g->setDataSource(saida ? &DS_DebitoPortariaC197D197 : &DS_CreditoPortariaC197D197);
                                       return g;
                                   }));
    return pagina;
}

// --- Opening ------------------------------------------------------------------------------------

void RevisaoNotas::abreNotas()
{
    // Loads the items of the main row's company and period on both sides. Each open runs
    // aposAbrirNotas, which attaches the change handlers again and sets the columns and the total.
    db::Query& t = *detalhe_.MainTable;
    // A change flagged for the rows of the earlier assessment must not count for the rows read
    // now.
    codigosAlterados_ = false;
    for (db::Query* q : {&Q_NotaSaidaICMS, &Q_NotaEntradaICMS}) {
        // Closed first, so that the new parameters take effect with the open below.
        q->close();
        q->paramByName("CODIGO_EMPRESA").setValue(t.fieldByName("CODIGO_EMPRESA").value());
        q->paramByName("DataInicial").setValue(t.fieldByName("DATA_INICIAL").value());
        q->paramByName("DataFinal").setValue(t.fieldByName("DATA_FINAL").value());
        q->open();
    }
    // The ordinance pages load again when next entered.
    fechaPortaria(true);
    fechaPortaria(false);
}

// Reads the four totals per UF and CFOP for the main row's period. They are read-only and nothing
// here depends on their current row, so closing and opening them is enough.
void RevisaoNotas::abreResumos()
{
    db::Query& t = *detalhe_.MainTable;
    for (db::Query* q : {&Q_UF_SAIDA, &Q_CFOP_SAIDA, &Q_UF_ENTRADA, &Q_CFOP_ENTRADA}) {
        q->close();
        q->paramByName("CODIGO_EMPRESA").setValue(t.fieldByName("CODIGO_EMPRESA").value());
        q->paramByName("DataInicial").setValue(t.fieldByName("DATA_INICIAL").value());
        q->paramByName("DataFinal").setValue(t.fieldByName("DATA_FINAL").value());
        q->open();
    }
}

// Closes the item queries and the CAT 66 data of both sides. Closing a comparison also closes its
// adjustments through afterClose, and clears the pending flag.
void RevisaoNotas::fecha()
{
    for (db::Query* q : {&Q_NotaSaidaICMS, &Q_NotaEntradaICMS, &Qr_DebitoPortariaC197D197, &Qr_CreditoPortariaC197D197})
        q->close();
    fechaPortaria(true);
    fechaPortaria(false);
}

// Drops the pending flag along with the rows. A later visit to the page then takes the full path
// of carregaPortariaCAT66, which may have the comparison calculated, instead of a mere read of
// what a run left.
void RevisaoNotas::fechaPortaria(bool saida)
{
    portariaPendente_[saida] = false;
    portaria(saida).close();
}

// The comparison's page is on the screen: its tab page of the detail and its page of that tab.
bool RevisaoNotas::portariaVisivel(bool saida) const
{
    // Both levels are tested because the inner tab widget keeps its current page while the outer
    // one shows something else: the CAT 66 page can be current among the debits while the user is
    // on the credits.
    QTabWidget* paginas = saida ? detalhe_.PageControlDebitos : detalhe_.PageControlCreditos;
    return detalhe_.PageControl1->currentWidget() == (saida ? detalhe_.TabSheet2 : detalhe_.TabSheet3)
        && paginas->currentWidget() == (saida ? TabS_DebitoPortariaCAT : TabS_CreditoPortariaCAT);
}

void RevisaoNotas::reabrePortariaCAT66()
{
    // The exits page decides for both sides: when its tab is hidden, neither comparison is
    // touched.
    if (!detalhe_.PageControlDebitos->isTabVisible(detalhe_.PageControlDebitos->indexOf(TabS_DebitoPortariaCAT)))
        return;
    // Discards both old comparisons but reads at once just the one on the screen. If the user is
    // on the CAT 66 page of the exits, the exits are read now and the entries stay pending until
    // carregaPortariaCAT66 runs for them.
    for (bool saida : {false, true}) {
        db::Query& q = portaria(saida);
        q.close();
        portariaPendente_[saida] = true;
        if (portariaVisivel(saida))
            leiaPortariaPendente(saida);
    }
}

// Reads again a comparison flagged by reabrePortariaCAT66. It goes straight to the query and does
// not start the package procedure, unlike the first load in carregaPortariaCAT66.
void RevisaoNotas::leiaPortariaPendente(bool saida)
{
    if (!portariaPendente_[saida])
        return;
    // Cleared before processEvents, which may run other handlers: a nested call finds nothing
    // pending and returns. If the open fails the flag stays off, and the next visit goes through
    // the normal load.
    portariaPendente_[saida] = false;
    QLabel* aviso = saida ? lblProcessandoDebitoCAT : lblProcessandoCreditoCAT;
    // Hides the notice when the method is left, also when the open throws.
    struct Esconde {
        QLabel* l;
        ~Esconde() { l->hide(); }
    } esconde{aviso};
    // The label is painted before the open because this thread handles no paint events while it is
    // busy with the query.
    aviso->show();
    aviso->repaint();
    QApplication::processEvents();
    portaria(saida).open();
}

// Runs after each open of an item query. It attaches the change handlers to the fields and shows
// or hides the one column that depends on what the period holds.
void RevisaoNotas::aposAbrirNotas(bool saida)
{
    db::Query& q = saida ? Q_NotaSaidaICMS : Q_NotaEntradaICMS;
    ui::DataGrid* g = saida ? cxGrid1DBBandedTableView1 : cxGridDBBandedTableView1;
    // The value changes of the code cells mark the row's codes as changed.
    for (const char* campo : {"COD_AJUSTE_CREDITO_PRESUMIDO", "COD_AJUSTE_PRESUMIDO_APURACAO", "COD_AJUSTE_ICMS_DESONERADO"})
        q.fieldByName(campo).onChange = [this](db::Field&) { codigosAlterados_ = true; };
    // The history has its own handler because a typed code must be checked and its description
    // fetched; validaHistorico sets codigosAlterados_ itself.
    q.fieldByName("ID_HISTORICO_CRED_PRESUMIDO").onChange = [this, saida](db::Field& f) { validaHistorico(saida, f); };
    const int n = q.recordCount();
    // The exits add up a flag field, not the reversal value shown in the grid; the entries add up
    // the relieved value itself.
    const int coluna = q.fieldByName(saida ? "GERA_ESTORNO_DEBITO_INDEVIDO" : "VALOR_DESONERACAO_ICMS").index();
    // Null rows are skipped. Entries of null, 0 and 12.50 give 12.5 and show the column; a period
    // of nulls and zeros gives 0 and hides it. The column is set either way, so one hidden for the
    // last period comes back when needed.
    double total = 0;
    for (int i = 0; i < n; ++i)
        if (!q.recordIsNull(i, coluna))
            total += q.recordValue(i, coluna).toDouble();
    if (saida) {
        // QTDE_ESTORNO_DEBITO_INDEVIDO: how many items reverse an undue debit.
        g->setColumnVisible(g->columnIndex(QStringLiteral("VALOR_ESTORNO_DEBITO_INDEVIDO")), total > 0);
    } else {
        // QTDE_VALOR_DESONERACAO_ICMS: the relieved ICMS of the period's entries.
        g->setColumnVisible(g->columnIndex(QStringLiteral("VALOR_DESONERACAO_ICMS")), total > 0);
        // Taken from the first row alone, so the query must bring the period's total in that row.
        // With no rows, or a null total, the label shows zero.
        const db::Value difal = n > 0 ? q.recordValue(0, q.fieldByName("TOTAL_VALOR_DIFAL").index()) : db::Value();
        lblTotalValorDifal->setText(QStringLiteral("Total DIFAL: ")
                                    + QString::fromStdString(base::DisplayFormat(kValor).number(difal.isNull() ? 0.0 : difal.toDouble())));
    }
}

// Code changes need both conditions: no closing user on the main row, which means the assessment
// is open, and a user who is allowed to update. It reads the current values, so a closing done in
// the meantime counts at once.
bool RevisaoNotas::podeAlterar() const
{
    const db::Field& f = detalhe_.MainTable->fieldByName("USUARIO_FECHAMENTO");
    return f.value().isBlank() && !detalhe_.NO_Update;
}

// Reacts to a change of the detail's main tab. Entering TabSheet4 posts the item edits first, so
// they are written before that page is used; entering an item page sets what may be edited there.
void RevisaoNotas::PageControl1Change()
{
    QWidget* atual = detalhe_.PageControl1->currentWidget();
    if (atual == detalhe_.TabSheet4) {
        postaNotas();
        return;
    }
    if (atual != detalhe_.TabSheet2 && atual != detalhe_.TabSheet3)
        return;
    const bool saida = atual == detalhe_.TabSheet2;
    ui::DataGrid* g = saida ? cxGrid1DBBandedTableView1 : cxGridDBBandedTableView1;
    // Rights are read when the page is entered and not again while it stays open, so the
    // assessment can be closed with the cells still editable. That is why aposPostNotas tests
    // podeAlterar once more.
    const bool pode = podeAlterar();
    for (const char* campo : kCodigos)
        g->setColumnEditable(g->columnIndex(QString::fromLatin1(campo)), pode);
    (saida ? SpdB_CreditoPresumido_Debito : SpdB_CreditoPresumido_Credito)->setEnabled(pode);
}

// Posts a row that is being edited on either side, which runs aposPostNotas for it. Queries in
// another state are left alone, closed ones included.
void RevisaoNotas::postaNotas()
{
    for (db::Query* q : {&Q_NotaSaidaICMS, &Q_NotaEntradaICMS})
        if (q->state() == db::DataSetState::Edit)
            q->post();
}

// --- Write-back ---------------------------------------------------------------------------------

void RevisaoNotas::aposPostNotas(bool saida)
{
    // Decides what a posted row leads to. Code changes without permission are undone; otherwise
    // the row is written, and changed codes go on to the item tables. A post that just moved a
    // mark ends after the first write.
    db::Query& q = saida ? Q_NotaSaidaICMS : Q_NotaEntradaICMS;
    auto antes = [&](const char* campo) { return q.fieldByName(campo).oldValue(); };
    auto agora = [&](const char* campo) { return q.fieldByName(campo).value(); };
    // Must be worked out before commitUpdates, since the comparison relies on the old values of
    // the cached change. The history description is left out because it follows from the history
    // id.
    const bool presumido = (difere(antes("COD_AJUSTE_CREDITO_PRESUMIDO"), agora("COD_AJUSTE_CREDITO_PRESUMIDO"))
                                         || difere(antes("ID_HISTORICO_CRED_PRESUMIDO"), agora("ID_HISTORICO_CRED_PRESUMIDO"))
                                         || difere(antes("COD_AJUSTE_PRESUMIDO_APURACAO"), agora("COD_AJUSTE_PRESUMIDO_APURACAO")));
    // Kept apart from the presumed credit, as it has its own update and its own refresh; one post
    // can need both.
    const bool desoneracao = difere(antes("COD_AJUSTE_ICMS_DESONERADO"), agora("COD_AJUSTE_ICMS_DESONERADO"));
    // The flag is part of the test so that a row whose code fields were not changed through their
    // handlers is not refused, for instance when a mark is toggled in a closed assessment.
    if ((presumido || desoneracao) && codigosAlterados_ && !podeAlterar()) {
        // The cells are read-only then; a change that reached the row anyway is undone.
        q.revertRecord();
        // Cleared here too, or the next post, perhaps of a mere mark, would still count as a code
        // change.
        codigosAlterados_ = false;
        ui::Dialogs::instance().warning(QStringLiteral("Operação não permitida! Os códigos de ajuste só podem ser alterados "
                                                       "em uma apuração aberta, por um usuário com permissão de alteração."));
        return;
    }
    // Writes the cached row through the update object and then accepts it, after which its old
    // values are those just written.
    q.applyUpdates();
    q.commitUpdates();
    if (!codigosAlterados_)
        return;
    // Copied into a local before the updates below, because they walk through the grid's rows and
    // `agora` reads from the current one.
    const db::Value item = agora("ID_ITEM_NOTA");
    if (presumido) {
        if (saida)
            AtualizaCreditoPresumidoSaida(agora("COD_AJUSTE_CREDITO_PRESUMIDO"), agora("COD_AJUSTE_PRESUMIDO_APURACAO"),
                                          agora("ID_HISTORICO_CRED_PRESUMIDO"), item);
        else
            AtualizaCreditoPresumidoEntrada(agora("COD_AJUSTE_CREDITO_PRESUMIDO"), agora("COD_AJUSTE_PRESUMIDO_APURACAO"),
                                            agora("ID_HISTORICO_CRED_PRESUMIDO"), item);
    }
    // If the presumed credit was updated first, atualizaMarcadas has moved the cursor and put it
    // back with setRecNo, so `agora` reads this same row again.
    if (desoneracao) {
        if (saida)
            AtualizaDesoneracaoSaida(agora("COD_AJUSTE_ICMS_DESONERADO"), item);
        else
            AtualizaDesoneracaoEntrada(agora("COD_AJUSTE_ICMS_DESONERADO"), item);
    }
    codigosAlterados_ = false;
}

namespace {

// Blanks around a typed code are cut off before it is stored, so " X1 " becomes "X1". A blank code
// is stored as null, which is how an edit removes one.
db::Value codigoOuNulo(const db::Value& v)
{
    return v.isBlank() ? db::Value() : db::Value(QString::fromStdString(v.toString()).trimmed().toStdString());
}

// 0 means no history, the same reading as in validaHistorico, and is stored as null so that the
// column holds no id without a history record.
db::Value historicoOuNulo(const db::Value& v)
{
    return v.isBlank() || v.toDouble() == 0 ? db::Value() : v;
}

// Runs the update on each table in one transaction: every table changes, or none.
void atualizaTabelas(std::initializer_list<const char*> tabelas, const std::string& atribuicoes,
                     const std::vector<std::pair<std::string, db::Value>>& valores, const db::Value& item)
{
    // Table names and assignments are joined into the SQL text, so they must be literals as in the
    // callers here; the values go in as bound parameters. The result of execute is not looked at:
    // a table that has no row for the item changes nothing and does not stop the others.
    db::Connection& c = conexao();
    db::Transaction tx(c);
    for (const char* tabela : tabelas) {
        db::Statement st(c, std::string("UPDATE ") + tabela + " SET " + atribuicoes + " WHERE ID_ITEM_NOTA = :ID_ITEM_NOTA");
        // The names must match the placeholders in `atribuicoes`, without the colon.
        for (const auto& [nome, valor] : valores)
            st.bind(nome, valor);
        st.bind("ID_ITEM_NOTA", item);
        st.execute();
    }
    // An exception before this point leaves the transaction uncommitted, including the tables
    // already updated.
    tx.commit();
}

// Shared by the entry and exit updates, which must both supply COD_DOCUMENTO, HISTORICO and
// COD_APURACAO. All three columns are set together, so a caller has to pass the current value even
// of those it did not change.
constexpr const char* kAtribuiPresumido = "cod_ajuste_credito_presumido = :COD_DOCUMENTO, "
                                          "id_historico_cred_presumido = :HISTORICO, "
                                          "cod_ajuste_presumido_apuracao = :COD_APURACAO";

} // namespace

// Writes the codes of one entry item and then refreshes the marked rows of the grid. The refresh
// covers each marked row, not `item` in particular: an unmarked row is not read again and shows
// what was typed.
void RevisaoNotas::AtualizaCreditoPresumidoEntrada(const db::Value& codDocumento, const db::Value& codApuracao,
                                                   const db::Value& historico, const db::Value& item)
{
    atualizaTabelas({"KELVO_MAT.ITEM_ENTRADA"}, kAtribuiPresumido,
                    {{"COD_DOCUMENTO", codigoOuNulo(codDocumento)}, {"HISTORICO", historicoOuNulo(historico)},
                     {"COD_APURACAO", codigoOuNulo(codApuracao)}},
                    item);
    atualizaMarcadas("E", true);
}

// Exit items are kept in two tables, products and services, so the update is tried on both under
// the same item id.
void RevisaoNotas::AtualizaCreditoPresumidoSaida(const db::Value& codDocumento, const db::Value& codApuracao,
                                                 const db::Value& historico, const db::Value& item)
{
    atualizaTabelas({"KELVO_VEN.ITEM_SAIDA_PRODUTO", "KELVO_MAT.ITEM_NOTA_SERVICO"}, kAtribuiPresumido,
                    {{"COD_DOCUMENTO", codigoOuNulo(codDocumento)}, {"HISTORICO", historicoOuNulo(historico)},
                     {"COD_APURACAO", codigoOuNulo(codApuracao)}},
                    item);
    atualizaMarcadas("S", true);
}

// Changes the relief code alone. Passing false makes the refresh leave the presumed credit columns
// as they are.
void RevisaoNotas::AtualizaDesoneracaoEntrada(const db::Value& codigo, const db::Value& item)
{
    atualizaTabelas({"KELVO_MAT.ITEM_ENTRADA"}, "cod_ajuste_icms_desonerado = :CODIGO", {{"CODIGO", codigoOuNulo(codigo)}}, item);
    atualizaMarcadas("E", false);
}

// Uses the same two tables as the presumed credit of the exits, with the relief code as the single
// column set.
void RevisaoNotas::AtualizaDesoneracaoSaida(const db::Value& codigo, const db::Value& item)
{
    atualizaTabelas({"KELVO_VEN.ITEM_SAIDA_PRODUTO", "KELVO_MAT.ITEM_NOTA_SERVICO"}, "cod_ajuste_icms_desonerado = :CODIGO",
                    {{"CODIGO", codigoOuNulo(codigo)}}, item);
    atualizaMarcadas("S", false);
}

// Reads one item with a statement of its own. Loops over many items keep a single statement and
// call buscaDados, which saves creating it for each row.
RevisaoNotas::DadosAlterados RevisaoNotas::BuscaDadosAlterados(const db::Value& item)
{
    db::Statement st(conexao(), sql("BuscaDadosAlterados"));
    return buscaDados(st, item);
}

// Reads an item's stored codes and amounts through a statement that the caller may use again.
// `encontrado` stays false when there is no valid id or no row, and the caller must then not take
// the empty values for stored nulls.
RevisaoNotas::DadosAlterados RevisaoNotas::buscaDados(db::Statement& st, const db::Value& item)
{
    DadosAlterados d;
    // A null, zero or negative id cannot belong to an item, so no query is run for it.
    if (item.isNull() || item.toDouble() <= 0)
        return d;
    // Needed because the statement may still hold the result of the previous item.
    st.reset();
    st.bind("ID_ITEM_NOTA", item);
    if (!st.execute())
        return d;
    d.encontrado = true;
    // Read by position, so the select list of BuscaDadosAlterados must keep this order: document
    // code, assessment code, history, rate, value, base, relief code.
    d.codAjusteCreditoPresumido = st.value(0);
    d.codAjustePresumidoApuracao = st.value(1);
    d.historico = st.value(2);
    d.aliquota = st.value(3);
    d.valor = st.value(4);
    d.base = st.value(5);
    d.codAjusteDesonerado = st.value(6);
    return d;
}

// Copies a whole row because refreshCurrentRecord takes the values of all fields, not just the
// changed ones. `posicao` counts from 0, whereas recNo counts from 1.
void RevisaoNotas::valoresDaLinha(db::Query& q, int posicao, std::vector<db::Value>& linha)
{
    // One buffer for every row of a pass: its values take each row's in place.
    linha.resize(static_cast<std::size_t>(q.fieldCount()));
    for (int c = 0; c < q.fieldCount(); ++c)
        linha[static_cast<std::size_t>(c)] = q.recordValue(posicao, c);
}

// Brings the marked rows of one side up to date with the database and removes their marks. It
// reads the stored values because rate, value and base may differ from those in the grid after an
// update.
void RevisaoNotas::atualizaMarcadas(const std::string& Tipo, bool creditoPresumido)
{
    db::Query& q = notas(Tipo);
    if (!q.active())
        return;
    // Ends a pending edit before the cursor starts to move through the rows.
    postaNotas();
    const int n = q.recordCount();
    // Kept to bring the user back to the same row afterwards.
    const int lembrada = q.recNo();
    // Positions are looked up once by name, so the loop can index the row buffer directly.
    auto indice = [&](const char* campo) { return static_cast<std::size_t>(q.fieldByName(campo).index()); };
    const std::size_t marca = indice("SELECIONADO");
    const std::size_t item = indice("ID_ITEM_NOTA");
    const std::size_t codDoc = indice("COD_AJUSTE_CREDITO_PRESUMIDO"), codApuracao = indice("COD_AJUSTE_PRESUMIDO_APURACAO"),
                      historicoCol = indice("ID_HISTORICO_CRED_PRESUMIDO"), aliquota = indice("ALIQUOTA_CREDITO_PRESUMIDO"),
                      valor = indice("VALOR_CREDITO_PRESUMIDO"), base = indice("BASE_CREDITO_PRESUMIDO"),
                      descricaoCol = indice("DESCRICAO_HIST_CRED_PRESUMIDO"), desonerado = indice("COD_AJUSTE_ICMS_DESONERADO");
    // Descriptions already read, by history id. A bulk change tends to give many items the same
    // history, so 300 rows with one id cost a single query. An id without a record is kept too, as
    // a null description, and is not asked for again.
    std::map<std::string, db::Value> descricoes;
    db::Statement historico(conexao(), "SELECT DESCRICAO FROM KELVO_FIS.HISTORICO_ICMS WHERE ID_HISTORICO_ICMS = :ID");
    db::Statement dados(conexao(), sql("BuscaDadosAlterados"));
    // Rate, value and base show 0 rather than an empty cell when the database holds null; the
    // codes keep their null.
    auto nulo0 = [](const db::Value& v) { return v.isNull() ? db::Value(0) : v; };
    std::vector<db::Value> linha;
    // The row takes the item's stored values as its own state: they come from the database.
    {
        // Stops the grid from redrawing at each step of the walk. The ScopeExit turns the controls
        // on again even if a query in the loop throws, which would otherwise leave the grid
        // frozen.
        q.disableControls();
        base::ScopeExit ativa([&q] { q.enableControls(); });
        q.first();
        // `i` and the cursor must advance together: recordValue reads by position, while
        // refreshCurrentRecord writes to the current row. A skip that missed q.next() would put
        // one row's values into another.
        for (int i = 0; i < n && !q.eof(); ++i, q.next()) {
            // A null mark counts as not marked.
            if (q.recordIsNull(i, static_cast<int>(marca)) || q.recordValue(i, static_cast<int>(marca)).toInt() != 1)
                continue;
            valoresDaLinha(q, i, linha);
            const DadosAlterados d = buscaDados(dados, linha[item]);
            // The mark is removed even if the item is not found below, so no row stays selected
            // after a change.
            linha[marca] = db::Value(0);
            if (creditoPresumido) {
                // An item that is not found keeps the codes and amounts it already shows.
                if (d.encontrado) {
                    linha[codDoc] = d.codAjusteCreditoPresumido;
                    linha[codApuracao] = d.codAjustePresumidoApuracao;
                    linha[historicoCol] = d.historico;
                    linha[aliquota] = nulo0(d.aliquota);
                    linha[valor] = nulo0(d.valor);
                    linha[base] = nulo0(d.base);
                }
                db::Value descricao;
                // Read after the stored values were copied in, so the description matches the
                // history in the database, not an earlier one in the grid. No history, or 0,
                // leaves the description empty.
                const db::Value h = linha[historicoCol];
                if (!h.isNull() && h.toDouble() > 0) {
                    const std::string chave = h.toString();
                    auto it = descricoes.find(chave);
                    if (it == descricoes.end()) {
                        historico.reset();
                        historico.bind("ID", h);
                        it = descricoes.emplace(chave, historico.execute() ? historico.value(0) : db::Value()).first;
                    }
                    descricao = it->second;
                }
                linha[descricaoCol] = descricao;
            } else if (d.encontrado) {
                linha[desonerado] = d.codAjusteDesonerado;
            }
            // Stores the buffer as the row's own state, so it does not become a cached edit
            // waiting to be written back.
            q.refreshCurrentRecord(linha);
        }
    }
    if (n > 1 && lembrada >= 1 && lembrada <= n)
        q.setRecNo(lembrada);
}

// --- History ------------------------------------------------------------------------------------

void RevisaoNotas::validaHistorico(bool saida, db::Field& campo)
{
    // Setting the old value back below fires this same handler again; without the guard that
    // second change would be checked as if the user had typed it.
    if (validandoHistorico_)
        return;
    db::Query& q = saida ? Q_NotaSaidaICMS : Q_NotaEntradaICMS;
    db::Field& descricao = q.fieldByName("DESCRICAO_HIST_CRED_PRESUMIDO");
    const db::Value v = campo.value();
    const db::Value anterior = campo.oldValue();
    validandoHistorico_ = true;
    // The guard is lifted on each way out, including the throw at an invalid code; if it stayed
    // on, later histories would go unchecked.
    base::ScopeExit fim([this] { validandoHistorico_ = false; });
    codigosAlterados_ = true;
    // An empty history reads as 0: none.
    if (v.isBlank() || v.toDouble() == 0) {
        // The field keeps the blank or 0 that was typed; historicoOuNulo turns it into null when
        // the item is written.
        descricao.clear();
        return;
    }
    // The code the row already holds stays, with its description.
    if (!difere(v, anterior) && !descricao.value().isBlank())
        return;
    // Looks the code up in the histories, to refuse an unknown one and to get the description of a
    // known one.
    auto h = consulta("HistoricoIcms", {{"ID_HISTORICO_ICMS", v}});
    if (h->isEmpty()) {
        ui::Dialogs::instance().warning(QStringLiteral("Código Histórico ") + QString::fromStdString(v.toString())
                                        + QStringLiteral(" inválido ou não cadastrado."));
        descricao.clear();
        // The value put back is the one the row held before the edit, not the last one typed: with
        // 12 stored, 15 accepted and then an unknown 99, the field returns to 12.
        campo.setValue(anterior);
        // Takes the user back to the history cell of the same row, since the warning has taken the
        // focus and the code has to be typed again.
        ui::DataGrid* g = saida ? cxGrid1DBBandedTableView1 : cxGridDBBandedTableView1;
        g->setFocus();
        const int coluna = g->columnIndex(QStringLiteral("ID_HISTORICO_CRED_PRESUMIDO"));
        g->setCurrentIndex(g->model()->index(g->currentIndex().row(), coluna));
        // Stops the operation that set the value, so that it does not carry on to post the row as
        // though the code had been accepted. The user has already had the message.
        throw ui::Abort();
    }
    descricao.setValue(h->fieldByName("DESCRICAO").value());
}

void RevisaoNotas::pesquisaHistorico(const std::string& Tipo)
{
    // Lets the user pick a history for the current item, from the button or with F3. It does
    // nothing when there is no row or the codes may not be changed, the same rule that governs
    // typing in the cell.
    db::Query& q = notas(Tipo);
    if (!q.active() || q.isEmpty() || !podeAlterar())
        return;
    const db::Value codigo = framework::F_PesquisaGlobal5->Open(sql("PesquisaHistoricoCredPresumido"), 1, 2, 1, framework::pgWordSearch);
    // A null result means that nothing was chosen, and the row is left untouched.
    if (codigo.isNull())
        return;
    if (q.state() != db::DataSetState::Edit)
        q.edit();
    // Setting the field runs validaHistorico, which flags the code change. The row then stays in
    // edit, and the choice is written when it is posted.
    q.fieldByName("ID_HISTORICO_CRED_PRESUMIDO").setValue(codigo);
    q.fieldByName("DESCRICAO_HIST_CRED_PRESUMIDO")
        .setValue(framework::BuscaValor("KELVO_FIS.HISTORICO_ICMS", "DESCRICAO", "ID_HISTORICO_ICMS", "", codigo));
}

// --- Marking and the bulk change ----------------------------------------------------------------

void RevisaoNotas::SelecionaNotas(int Acao, const std::string& Tipo)
{
    // Sets the marks of all items of one side: `Acao` 0 marks, 1 unmarks and any other value
    // inverts.
    db::Query& q = notas(Tipo);
    if (!q.active() || q.isEmpty())
        return;
    // An open edit is posted first, since the pass below moves the cursor and replaces whole rows.
    postaNotas();
    const int n = q.recordCount();
    const int lembrada = q.recNo();
    const int marca = q.fieldByName("SELECIONADO").index();
    std::vector<db::Value> linha;
    // The mark lives only in the grid's cache: the row takes it as its own state, and nothing is
    // written (the update object would write nothing for it either: the check flag stays).
    {
        // Redrawing is held back during the pass and resumed by the ScopeExit, also after an
        // exception.
        q.disableControls();
        base::ScopeExit ativa([&q] { q.enableControls(); });
        // One pass from the first row (a jump to a row number walks from the first one).
        q.first();
        for (int i = 0; i < n && !q.eof(); ++i, q.next()) {
            // A null mark reads as 0, so inverting turns null into 1, and unmarking a null row
            // finds nothing to change.
            const int atual = q.recordIsNull(i, marca) ? 0 : q.recordValue(i, marca).toInt();
            const int novo = Acao == 0 ? 1 : Acao == 1 ? 0 : (atual == 1 ? 0 : 1);
            // Rows that already have the wanted mark are passed over, which spares copying the
            // whole row. The loop header still moves the cursor on, keeping it in step with `i`.
            if (novo == atual)
                continue;
            valoresDaLinha(q, i, linha);
            linha[static_cast<std::size_t>(marca)] = db::Value(novo);
            q.refreshCurrentRecord(linha);
        }
    }
    if (lembrada >= 1 && lembrada <= n)
        q.setRecNo(lembrada);
}

// Stores the ids of the marked items in the database list used for IN clauses, under key 99, and
// returns how many there are. SQL run later can then pick the items by that key instead of
// carrying a long list of ids.
int RevisaoNotas::GravaNotasSelecionadas(const std::string& Tipo)
{
    db::Query& q = notas(Tipo);
    postaNotas();
    db::Connection& c = conexao();
    db::Transaction tx(c);
    // The previous list under the same key is removed first, in the same transaction, so ids of an
    // earlier selection do not mix with these. The key must be the one bound for the inserts
    // below.
    db::Statement limpa(c, framework::SqlLimpaClausulaIN);
    limpa.bind("Chave", db::Value(99));
    limpa.execute();
    int quantos = 0;
    if (q.active()) {
        // One statement serves all rows: the key is bound once, and reset with a new DADOS comes
        // before each insert.
        db::Statement insere(c, framework::SqlInsereClausulaIN(db::Kind::Int64));
        insere.bind("CHAVE", db::Value(99));
        const int n = q.recordCount();
        const int marca = q.fieldByName("SELECIONADO").index();
        const int id = q.fieldByName("ID_ITEM_NOTA").index();
        // Reads the rows by position and leaves the cursor alone, so there is no need to disable
        // controls or to restore the row.
        for (int i = 0; i < n; ++i) {
            if (q.recordIsNull(i, marca) || q.recordValue(i, marca).toInt() != 1)
                continue;
            insere.reset();
            insere.bind("DADOS", db::Value(q.recordValue(i, id).toInt64()));
            insere.execute();
            ++quantos;
        }
    }
    // Committed even when nothing is marked or the query is closed. The old list is then gone and
    // 0 is returned, which alteraEmLote takes as no selection.
    tx.commit();
    return quantos;
}

namespace {

// Runs the bulk change of one side: stores the marked ids, opens the dialog over them and returns
// to the row the user was on. With nothing marked it warns and aborts before any dialog is made.
void alteraEmLote(RevisaoNotas& r, TF_ApuracaoIcmsIPIDetalhe& detalhe, const std::string& tipo)
{
    if (r.GravaNotasSelecionadas(tipo) == 0) {
        ui::Dialogs::instance().warning(tipo == "S" ? QStringLiteral("Não foi selecionado Notas Saídas.")
                                                    : QStringLiteral("Não foi selecionado Notas Entradas."));
        throw ui::Abort();
    }
    db::Query& q = r.notas(tipo);
    const int lembrada = q.recNo();
    auto& app = ui::ModuleApplication::instance();
    // Fills the dialog's global pointer, with the detail form as owner. The note type has to be
    // set before showModal, while the dialog can still use it.
    app.createForm(F_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito, &detalhe);
    F_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito->V_TipoNota = tipo;
    {
        // Frees the dialog when it closes and also when it is left by an exception.
        base::ScopeExit libera([&app] { app.freeForm(F_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito); });
        F_ApuracaoIcmsIPIDetalheAlteraHistoricoCreditoPresumito->showModal();
    }
    // The query is tested again because the dialog may have closed or reopened it; with fewer rows
    // than before, the remembered number may no longer exist.
    if (q.active() && lembrada >= 1 && lembrada <= q.recordCount())
        q.setRecNo(lembrada);
}

} // namespace

// The flag starts off, so that a code change left over from cell editing is not taken for part of
// the bulk change.
void RevisaoNotas::SpdB_CreditoPresumido_DebitoClick()
{
    codigosAlterados_ = false;
    alteraEmLote(*this, detalhe_, "S");
}

void RevisaoNotas::SpdB_CreditoPresumido_CreditoClick()
{
    codigosAlterados_ = false;
    alteraEmLote(*this, detalhe_, "E");
}

void RevisaoNotas::btnVisualizarDocInconsistenciasClick()
{
    auto& app = ui::ModuleApplication::instance();
    // This window is held by a local pointer, not a global one like the bulk dialog. The pointer
    // is declared before the ScopeExit that captures it by reference, so it is still there when
    // the window is freed.
    TF_Documentos_Inconsistentes* janela = nullptr;
    app.createForm(janela, &detalhe_);
    base::ScopeExit libera([&app, &janela] { app.freeForm(janela); });
    janela->showModal();
}

// --- CAT 66 -------------------------------------------------------------------------------------

void RevisaoNotas::pgDebitosChange()
{
    // The other two exit pages need nothing here, as their queries are opened by the load
    // callbacks; the comparison waits until its page is entered.
    if (detalhe_.PageControlDebitos->currentWidget() == TabS_DebitoPortariaCAT)
        carregaPortariaCAT66("S");
}

void RevisaoNotas::PageControlEntradasChange()
{
    if (detalhe_.PageControlCreditos->currentWidget() == TabS_CreditoPortariaCAT)
        carregaPortariaCAT66("E");
}

// Adds up PORTARIA_CAT over the comparison rows, counting null as 0, so null, 1 and 1 give 2. A
// closed query also gives 0, so the caller has to open it first for the result to mean anything.
int RevisaoNotas::EXITE_C197_D197(const std::string& Tipo)
{
    db::Query& q = portaria(Tipo == "S");
    if (!q.active())
        return 0;
    const int n = q.recordCount();
    const int c = q.fieldByName("PORTARIA_CAT").index();
    int soma = 0;
    for (int i = 0; i < n; ++i)
        soma += q.recordIsNull(i, c) ? 0 : q.recordValue(i, c).toInt();
    return soma;
}

// Makes the comparison ready when its page is entered. After a run it just reads the pending
// result; if the query is already open the rows stay as they are; otherwise it opens the query
// and, where nothing has been calculated yet, calls the procedure and reads again.
void RevisaoNotas::carregaPortariaCAT66(const std::string& Tipo)
{
    const bool saida = Tipo == "S";
    QLabel* aviso = saida ? lblProcessandoDebitoCAT : lblProcessandoCreditoCAT;
    db::Query& q = portaria(saida);
    aviso->hide();
    // Must come before the test for an open query: it opens the comparison, and the test then ends
    // the method without going into the calculation.
    if (portariaPendente_[saida])
        leiaPortariaPendente(saida);
    if (q.active())
        return;
    // Hides the notice on each exit from here on, including a failure in the query or the
    // procedure.
    struct Esconde {
        QLabel* l;
        ~Esconde() { l->hide(); }
    } esconde{aviso};
    q.close();
    aviso->show();
    aviso->repaint();
    QApplication::processEvents();
    QThread::msleep(300);
    q.open();
    // Rows whose PORTARIA_CAT adds up to 0 mean that the comparison is yet to be calculated. A
    // period without rows is left alone, as there is nothing to compare. The calculation is tried
    // once per load: the second open is not tested again.
    if (!q.isEmpty() && EXITE_C197_D197(Tipo) == 0) {
        q.close();
        db::Query& t = *detalhe_.MainTable;
        AtualizarPortariaCAT66(t.fieldByName("CODIGO_EMPRESA").asInteger(), t.fieldByName("ID_APURACAO_ICMS").asInteger(),
                                        t.fieldByName("DATA_INICIAL").asDateTime(), t.fieldByName("DATA_FINAL").asDateTime(), Tipo);
        q.open();
    }
    // Closes adjustments that a scroll event may have opened during the reads above, and then
    // opens them for the row that is current now. An empty comparison leaves the lower grid
    // closed.
    ajustes(saida).close();
    if (!q.isEmpty())
        abreAjustes(saida);
}

// Has the database package calculate the comparison for one company, assessment, period and note
// type. It changes stored data and returns nothing, so the caller has to open the query again to
// see the result.
void RevisaoNotas::AtualizarPortariaCAT66(int P_CodigoEmpresa, int P_IdCodigoApuracaoICMS, const base::DateTime& P_DataInicial,
                                          const base::DateTime& P_DataFinal, const std::string& P_TipoNota)
{
    db::Query& t = *detalhe_.MainTable;
    // The procedure works on the database, so what the user is still editing in the main row has
    // to be saved before it runs.
    if (t.isEditing())
        detalhe_.Grava();
    // On leaving, a main row in browse state is put into edit, also when the procedure throws.
    // This does not depend on the state at entry: a row that was just being browsed ends up in
    // edit as well.
    struct Edita {
        db::Query& t;
        ~Edita()
        {
            if (t.active() && t.state() == db::DataSetState::Browse)
                t.edit();
        }
    } edita{t};
    // Ids are bound as floating-point numbers, like the fixed 1 for P_CONSOLIDAR_EMPRESA_CNPJ. The
    // names in the list have to match the placeholders of the block.
    db::runBlock(conexao(),
                 "BEGIN KELVO_FIS.PKG_APURACAO_ICMS.ATUALIZA_PORTARIA_CAT66(:P_CODIGO_EMPRESA, :P_ID_APURACAO_ICMS, "
                 ":P_DATA_INICIAL, :P_DATA_FINAL, :P_CONSOLIDAR_EMPRESA_CNPJ, :P_TIPO_NOTA); END;",
                 {{"P_CODIGO_EMPRESA", db::Value(double(P_CodigoEmpresa))},
                  {"P_ID_APURACAO_ICMS", db::Value(double(P_IdCodigoApuracaoICMS))},
                  {"P_DATA_INICIAL", db::Value(P_DataInicial)},
                  {"P_DATA_FINAL", db::Value(P_DataFinal)},
                  {"P_CONSOLIDAR_EMPRESA_CNPJ", db::Value(1.0)},
                  {"P_TIPO_NOTA", db::Value(P_TipoNota)}});
}

// Opens the adjustments of the current comparison row. The close comes first because beforeOpen
// binds the row's key at the open, and the test protects that binding, which needs a row to read
// from. Without one the lower grid stays closed.
void RevisaoNotas::abreAjustes(bool saida)
{
    db::Query& a = ajustes(saida);
    a.close();
    if (portaria(saida).active() && !portaria(saida).isEmpty())
        a.open();
}

// Exports what the grid shows. A closed or empty query is passed over without a message, unless
// `sempre` asks for the export regardless of rows.
void RevisaoNotas::exporta(ui::DataGrid* g, db::Query& q, bool sempre)
{
    if (sempre || (q.active() && !q.isEmpty()))
        framework::ExportaGridExcel(*g);
}

} // namespace assessment
