/*
 * The dialog that adds a pair of codes, DE and PARA, to one of four maps. The map's name, given to
 * the constructor, picks the search, the look-up queries, the description fields and the error
 * message. A code goes through confere on leaving its edit, after a search and before saving; a
 * bad one ends in ui::Abort, which stops the caller. Saving checks both codes, hands them to
 * F_Categoria_Nota_Entrada_Detalhe and only then runs the base class's handler. The flag saindo_
 * mutes the exit checks while the dialog itself moves the focus.
 */
#include "entrycat/AdicionaDEPARA.h"

#include "base/ScopeExit.h"
#include "db/SqlSet.h"
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"
#include "entrycat/DetalheComum.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBText.h"
#include "ui/Handlers.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <stdexcept>

namespace entrycat {

using namespace comum;

TF_AdicionaDEPARA* F_AdicionaDEPARA = nullptr;

namespace {

// The code table of each map: its search, its look-up and the message for a code it lacks.
struct TabelaMapa {
    const char* nome;
    const char* pesquisa;
    const char* consulta;
    const char* mensagem;
    // True only for CFOP, whose code is bound as an integer; the others are bound as text, so that
    // 01 keeps its leading zero.
    bool numerico;
};

const TabelaMapa kTabelas[] = {
    {"CFOP", "SELECT CODIGO_NATUREZA_OPERACAO \"Código\", NOME \"Descrição\" FROM KELVO_MAT.NATUREZA_OPERACAO",
     "AdicionaDEPARA_NatOperacao", "Natureza de operação não cadastrada.", true},
    {"CST ICMS",
     "SELECT CODIGO_SITUACAO_TRIBUTARIA \"Código\", DESCRICAO \"Descrição\" FROM KELVO_FIS.SITUACAO_TRIBUTARIA",
     "AdicionaDEPARA_SitTributariaICMS", "Código da situação tributárica ICMS não cadastrado.", false},
    {"CST IPI", "SELECT CODIGO_SITUACAO_IPI \"Código\", DESCRICAO \"Descrição\" FROM KELVO_FIS.SITUACAO_TRIBUTARIA_IPI",
     "AdicionaDEPARA_SitTributariaIPI", "Código da situação tributária IPI não cadastrado.", false},
    {"CST PIS/COFINS",
     "SELECT CODIGO_SITUACAO_PIS_COFINS \"Código\", DESCRICAO \"Descrição\" FROM KELVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
     "AdicionaDEPARA_SitTributariaPISCofins", "Código da situação tributária PIS/Cofins não cadastrado.", false},
};

// Any name but the first three is the PIS/COFINS map.
const TabelaMapa& tabelaDe(const QString& nome)
{
    for (const TabelaMapa& t : kTabelas)
        if (nome == QString::fromUtf8(t.nome))
            return t;
    // The fallback goes by position, so the PIS/COFINS entry must stay fourth. The constructor and
    // confere end their own tests of the name in the same default, and the three must agree.
    return kTabelas[3];
}

// The exit handler of a plain edit: when the edit loses the focus; a stop gives the focus back.
class SaidaEdit : public QObject {
public:
    // suspenso is kept as a reference, so a change of the dialog's saindo_ acts at once on the
    // filters of both edits. As a child of the edit, the filter is deleted with it.
    SaidaEdit(QLineEdit* e, std::function<void()> h, const bool& suspenso)
        : QObject(e), edit_(e), h_(std::move(h)), suspenso_(suspenso)
    {
        e->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* ev) override
    {
        // No check runs when the focus goes because another window became active, such as a
        // message. After a check the filter still returns false, so the edit handles its own loss
        // of focus.
        if (ev->type() == QEvent::FocusOut && !suspenso_ && edit_->window()->isActiveWindow())
            if (!ui::guarded(edit_, h_))
                edit_->setFocus();
        // F3 acts as a click on the search button and is swallowed here, so the edit itself
        // doesn't get the key.
        if (ev->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(ev)->key() == Qt::Key_F3) {
            ui::guarded(edit_, f3);
            return true;
        }
        return false;
    }

public:
    std::function<void()> f3;

private:
    QLineEdit* edit_;
    std::function<void()> h_;
    const bool& suspenso_;
};

} // namespace

TF_AdicionaDEPARA::TF_AdicionaDEPARA(QWidget* AOwner, const QString& vNomeTela)
    : TF_DetailGrid5(AOwner, QStringLiteral("F_AdicionaDEPARA"))
{
    if (vNomeTela.isEmpty())
        throw std::runtime_error("vNomeTela deve ser informado");
    setWindowTitle(QStringLiteral("Adicionar DE PARA ") + vNomeTela);
    vNomeTabela = vNomeTela;

    const db::SqlSet& sqls = db::SqlSet::get("entrycat");
    // Each look-up text is loaded into two queries, one per side, so that the rows found for DE
    // and for PARA can stay open together.
    const std::pair<db::Query*, const char*> consultas[] = {
        {&Q_NatOperacao, "AdicionaDEPARA_NatOperacao"},
        {&Q_NatOperacaoPara, "AdicionaDEPARA_NatOperacao"},
        {&q_SitTributariaICMS, "AdicionaDEPARA_SitTributariaICMS"},
        {&Q_SitTributariaICMSPara, "AdicionaDEPARA_SitTributariaICMS"},
        {&Q_SitTributariaIPI, "AdicionaDEPARA_SitTributariaIPI"},
        {&Q_SitTributariaIPIPara, "AdicionaDEPARA_SitTributariaIPI"},
        {&Q_SitTributariaPISCofins, "AdicionaDEPARA_SitTributariaPISCofins"},
        {&Q_SitTributariaPISCofinsPara, "AdicionaDEPARA_SitTributariaPISCofins"},
    };
    for (const auto& [q, nome] : consultas)
        q->setSql(sqls.text(nome));

    resize(560, 150);
    auto* g = new QGridLayout(areaCliente);
    LabelDE = ui::make<QLabel>(areaCliente, "LabelDE", QStringLiteral("DE"));
    LabelPARA = ui::make<QLabel>(areaCliente, "LabelPARA", QStringLiteral("PARA"));
    edt_CodigoDE = ui::make<QLineEdit>(areaCliente, "edt_CodigoDE");
    edt_CodigoPara = ui::make<QLineEdit>(areaCliente, "edt_CodigoPara");
    for (QLineEdit* e : {edt_CodigoDE, edt_CodigoPara})
        e->setMaximumWidth(90);
    b_pesquisaCodigoDE = botaoPesquisa(areaCliente, "b_pesquisaCodigoDE");
    b_PesquisaCodigoPARA = botaoPesquisa(areaCliente, "b_PesquisaCodigoPARA");
    txt_DescricaoDE = ui::make<ui::DBText>(areaCliente, "txt_DescricaoDE");
    txt_DescricaoPARA = ui::make<ui::DBText>(areaCliente, "txt_DescricaoPARA");
    g->addWidget(LabelDE, 0, 0);
    g->addWidget(edt_CodigoDE, 0, 1);
    g->addWidget(b_pesquisaCodigoDE, 0, 2);
    g->addWidget(txt_DescricaoDE, 0, 3);
    g->addWidget(LabelPARA, 1, 0);
    g->addWidget(edt_CodigoPara, 1, 1);
    g->addWidget(b_PesquisaCodigoPARA, 1, 2);
    g->addWidget(txt_DescricaoPARA, 1, 3);
    g->setColumnStretch(3, 1);
    g->setRowStretch(2, 1);

    // The description texts follow the look-up of the map.
    const QString n = vNomeTabela;
    const auto liga = [](ui::DBText* t, db::DataSource* ds, const char* campo) {
        t->bind(ds, QString::fromUtf8(campo));
    };
    if (n == QStringLiteral("CFOP")) {
        liga(txt_DescricaoDE, &DS_NatOperacao, "NOME");
        liga(txt_DescricaoPARA, &DS_NatOperacaoPara, "NOME");
    } else if (n == QStringLiteral("CST ICMS")) {
        liga(txt_DescricaoDE, &DS_SitTributariaICMS, "DESCRICAO");
        liga(txt_DescricaoPARA, &DS_SitTributariaICMSPara, "DESCRICAO");
    } else if (n == QStringLiteral("CST IPI")) {
        liga(txt_DescricaoDE, &DS_SitTributariaIPI, "DESCRICAO");
        liga(txt_DescricaoPARA, &DS_SitTributariaIPIPara, "DESCRICAO");
    } else {
        liga(txt_DescricaoDE, &DS_SitTributariaPISCofins, "DESCRICAO");
        liga(txt_DescricaoPARA, &DS_SitTributariaPISCofinsPara, "DESCRICAO");
    }

    ui::onClick(b_pesquisaCodigoDE, this, &TF_AdicionaDEPARA::b_pesquisaCodigoDEClick);
    ui::onClick(b_PesquisaCodigoPARA, this, &TF_AdicionaDEPARA::b_PesquisaCodigoPARAClick);
    auto* de = new SaidaEdit(edt_CodigoDE, [this] { edt_CodigoDEExit(); }, saindo_);
    de->f3 = [this] { b_pesquisaCodigoDE->click(); };
    auto* para = new SaidaEdit(edt_CodigoPara, [this] { edt_CodigoParaExit(); }, saindo_);
    para->f3 = [this] { b_PesquisaCodigoPARA->click(); };
    onCloseQuery = [this] { return FormClose(); };
    FirstTabField = edt_CodigoDE;
}

TF_AdicionaDEPARA::~TF_AdicionaDEPARA()
{
    // The global may already point to another dialog; only this one's own pointer is cleared.
    if (F_AdicionaDEPARA == this)
        F_AdicionaDEPARA = nullptr;
}

void TF_AdicionaDEPARA::pesquisa(QLineEdit* edit, bool de)
{
    if (vNomeTabela.isEmpty())
        return;
    const db::Value escolhido = framework::F_PesquisaGlobal5->Open(tabelaDe(vNomeTabela).pesquisa, 1, 2, 2,
                                                                   framework::pgWordSearch, "");
    if (!escolhido.isNull()) {
        edit->setFocus();
        edit->setText(QString::fromStdString(escolhido.toString()));
    }
    // Runs after a search without a choice too, on whatever the edit holds; if that is empty, it
    // ends in ui::Abort.
    confere(edit, de);
}

void TF_AdicionaDEPARA::b_pesquisaCodigoDEClick()
{
    pesquisa(edt_CodigoDE, true);
}

void TF_AdicionaDEPARA::b_PesquisaCodigoPARAClick()
{
    pesquisa(edt_CodigoPara, false);
}

// The one check of a code against its map: it returns with the side's query open on the row found,
// or throws ui::Abort. An empty code is refused without a message; an unknown one first shows the
// map's message and gives the edit the focus.
void TF_AdicionaDEPARA::confere(QLineEdit* edit, bool de)
{
    const QString codigo = edit->text().trimmed();
    if (codigo.isEmpty())
        throw ui::Abort();
    const TabelaMapa& t = tabelaDe(vNomeTabela);
    const QString n = vNomeTabela;
    db::Query& q = n == QStringLiteral("CFOP")       ? (de ? Q_NatOperacao : Q_NatOperacaoPara)
                   : n == QStringLiteral("CST ICMS") ? (de ? q_SitTributariaICMS : Q_SitTributariaICMSPara)
                   : n == QStringLiteral("CST IPI")  ? (de ? Q_SitTributariaIPI : Q_SitTributariaIPIPara)
                                                     : (de ? Q_SitTributariaPISCofins : Q_SitTributariaPISCofinsPara);
    // Closed here because an open doesn't always follow: for a CFOP of 51a toLongLong fails and q
    // stays closed, without the row of the former code. For 5102 the number is bound and the query
    // decides.
    q.close();
    bool achou = false;
    if (t.numerico) {
        // A code that is no whole number is no registered operation nature.
        bool inteiro = false;
        const qlonglong numero = codigo.toLongLong(&inteiro);
        if (inteiro) {
            q.paramByName("CODIGO").setValue(db::Value(static_cast<std::int64_t>(numero)));
            q.open();
            achou = !q.isEmpty();
        }
    } else {
        q.paramByName("CODIGO").setValue(db::Value(codigo.toStdString()));
        q.open();
        achou = !q.isEmpty();
    }
    if (!achou) {
        informa(QString::fromUtf8(t.mensagem), kInformacao);
        edit->setFocus();
        throw ui::Abort();
    }
}

void TF_AdicionaDEPARA::edt_CodigoDEExit()
{
    confere(edt_CodigoDE, true);
}

void TF_AdicionaDEPARA::edt_CodigoParaExit()
{
    confere(edt_CodigoPara, false);
}

// Throws ui::Abort when either code fails, so the two callers below don't reach the base handler
// with an unchecked pair.
void TF_AdicionaDEPARA::passaCodigos()
{
    // Both codes are checked before anything is saved; the check's message says which.
    saindo_ = true;
    // Resets the flag also when confere throws. While it is set, the setFocus of a failed check
    // doesn't set off the exit check of the other edit, which could bring up a second message.
    base::ScopeExit volta([this] { saindo_ = false; });
    confere(edt_CodigoDE, true);
    confere(edt_CodigoPara, false);
    // The pair is handed over through two fields of that form, trimmed just as confere checked it,
    // before the base handler runs.
    if (F_Categoria_Nota_Entrada_Detalhe) {
        F_Categoria_Nota_Entrada_Detalhe->vCodigo_De = edt_CodigoDE->text().trimmed().toStdString();
        F_Categoria_Nota_Entrada_Detalhe->vCodigo_Para = edt_CodigoPara->text().trimmed().toStdString();
    }
}

// Drops the rows found, so that a cleared dialog keeps no open look-up from the previous pair.
void TF_AdicionaDEPARA::fechaConsultas()
{
    for (db::Query* q : {&Q_NatOperacao, &Q_NatOperacaoPara, &q_SitTributariaICMS, &Q_SitTributariaICMSPara,
                         &Q_SitTributariaIPI, &Q_SitTributariaIPIPara, &Q_SitTributariaPISCofins,
                         &Q_SitTributariaPISCofinsPara})
        q->close();
}

void TF_AdicionaDEPARA::B_GravaClick()
{
    passaCodigos();
    TF_DetailGrid5::B_GravaClick();
}

void TF_AdicionaDEPARA::B_NovoClick(QObject* Sender)
{
    passaCodigos();
    TF_DetailGrid5::B_NovoClick(Sender);
    // Only a saved pair clears the dialog for the next one.
    saindo_ = true;
    // With saindo_ unset, moving the focus off an emptied edit would run its exit check, which
    // aborts on the empty code and pulls the focus back.
    edt_CodigoDE->clear();
    edt_CodigoPara->clear();
    fechaConsultas();
    edt_CodigoDE->setFocus();
    saindo_ = false;
}

// Returns true with or without a MainTable, so an unfinished pair doesn't hold the dialog open.
// Closing and opening the table makes it read its rows again, after the pairs saved here.
bool TF_AdicionaDEPARA::FormClose()
{
    // Set around the reopening so that a focus change during it doesn't start a check.
    saindo_ = true;
    if (MainTable) {
        MainTable->close();
        MainTable->open();
    }
    saindo_ = false;
    return true;
}

} // namespace entrycat
