/*
 * Edits one row of the writer's Anexo III query through fields bound to its data source. The row
 * current in the writer's Q_AnexoIII is the state that every handler shares. A revenue code, typed
 * or searched, goes through ValidaReceita, which either fills the row from the revenue table or
 * shows a message and throws ui::Abort. Leaving the value or the reimbursement recomputes the
 * total in the same row. Saving first insists on a revenue code and then leaves the work to the
 * base class.
 */
#include "declarations/dief/TF_ExportarDIEFDetImpostosDevidos.h"

#include "declarations/dief/TF_ExportacaoDIEF.h"

#include "base/Money.h"
#include "base/Text.h"
#include "db/Database.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "framework/TF_PesquisaGlobal5.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBEdit.h"
#include "ui/DBText.h"
#include "ui/Dialogs.h"
#include "ui/Handlers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace declaracoes::dief {

TF_ExportarDIEFDetImpostosDevidos* F_ExportarDIEFDetImpostosDevidos = nullptr;

namespace {

db::Connection& conexao()
{
    return db::Database::byName("Data_Base").connection();
}

std::string sql(const char* nome)
{
    return db::SqlSet::get(kConjunto).text(nome);
}

// A field's value as a code: a null or blank one is 0.
std::int64_t codigoDe(const db::Value& v)
{
    if (v.isNull())
        return 0;
    const std::string t(base::text::trim(v.toString()));
    // Only digits reach std::stoll, which throws on text it cannot read: " 12 " gives 12, "A1"
    // gives 0.
    return t.empty() || !base::text::isDigits(t) ? 0 : std::stoll(t);
}

} // namespace

TF_ExportarDIEFDetImpostosDevidos::TF_ExportarDIEFDetImpostosDevidos(TF_ExportacaoDIEF* AOwner)
    : TF_DetailGrid5(AOwner, QStringLiteral("F_ExportarDIEFDetImpostosDevidos")), escritor_(AOwner)
{
    setWindowTitle(QStringLiteral("Detalhes Impostos Devidos no Mês Referência"));
    // The controls edit the writer's own row through this source, and escritor_ is a plain
    // pointer, so the writer has to outlive this form.
    db::DataSource* ds = &AOwner->DS_AnexoIII;
    auto* f = new QFormLayout(areaCliente);
    auto* receita = new QHBoxLayout();
    dbeReceita = ui::makeBound<ui::DBEdit>(areaCliente, "dbeReceita", QStringLiteral("CODIGO"), ds);
    btnBuscaReceita = ui::makeSpeedButton(areaCliente, "btnBuscaReceita", QStringLiteral("..."), QStringLiteral("Pesquisar receita"));
    dbtReceita = ui::makeBound<ui::DBText>(areaCliente, "dbtReceita", QStringLiteral("DESCRICAO"), ds);
    receita->addWidget(dbeReceita);
    receita->addWidget(btnBuscaReceita);
    receita->addWidget(dbtReceita, 1);
    f->addRow(QStringLiteral("Receita"), receita);
    dbeValor = ui::makeBound<ui::DBEdit>(areaCliente, "dbeValor", QStringLiteral("VALOR"), ds);
    f->addRow(QStringLiteral("Valor"), dbeValor);
    dbeRessarcimento = ui::makeBound<ui::DBEdit>(areaCliente, "dbeRessarcimento", QStringLiteral("RESSARCIMENTO"), ds);
    f->addRow(QStringLiteral("Ressarcimento"), dbeRessarcimento);
    cxdbReferencia = ui::makeBound<ui::DBEdit>(areaCliente, "cxdbReferencia", QStringLiteral("REFERENCIA"), ds);
    cxdbReferencia->setReadOnly(true);
    f->addRow(QStringLiteral("Referência"), cxdbReferencia);
    cxDBLabel1 = ui::makeBound<ui::DBText>(areaCliente, "cxDBLabel1", QStringLiteral("VALOR_TOTAL"), ds);
    f->addRow(QStringLiteral("Total"), cxDBLabel1);

    ui::onClick(btnBuscaReceita, this, [this] { btnBuscaReceitaClick(); });
    // Qt emits editingFinished on Return as well as on loss of focus, so each of these checks can
    // run without the user leaving the field.
    ui::connectHandler(dbeReceita, &QLineEdit::editingFinished, this, [this] { dbeReceitaExit(); });
    ui::connectHandler(dbeValor, &QLineEdit::editingFinished, this, [this] { dbeValorExit(); });
    ui::connectHandler(dbeRessarcimento, &QLineEdit::editingFinished, this, [this] { dbeRessarcimentoExit(); });
    resize(520, 240);
    FirstTabField = dbeReceita;
}

TF_ExportarDIEFDetImpostosDevidos::~TF_ExportarDIEFDetImpostosDevidos() = default;

void TF_ExportarDIEFDetImpostosDevidos::ValidaReceita(const std::string& codigo)
{
    db::Query& q = escritor_->Q_AnexoIII;
    // Never returns: the throw ends ValidaReceita, so the code after a call to it can rely on the
    // check having passed.
    const auto recusa = [&](const char* mensagem) {
        ui::Dialogs::instance().information(QString::fromUtf8(mensagem));
        if (dbeReceita->isVisible())
            dbeReceita->setFocus();
        throw ui::Abort();
    };
    // Has to come before the std::stoll calls below, which would throw on text that is not a
    // number.
    if (!base::text::isDigits(codigo))
        recusa("Código da Receita não cadastrado!");
    db::Statement repetida(conexao(), sql("Q_ReceitaRepetida"));
    repetida.bind("id_apuracao_icms", q.fieldByName("ID_APURACAO_ICMS").value());
    repetida.bind("codigo", db::Value(static_cast<std::int64_t>(std::stoll(codigo))));
    // The row's own id goes in so that the query can tell this row from the others of the
    // assessment.
    repetida.bind("id_dief_anexo_iii", q.fieldByName("ID_DIEF_ANEXO_III").value());
    if (repetida.execute()) {
        // Closes the result before the message box opens and the exception leaves the method.
        repetida.reset();
        recusa("Código da Receita, já informado no Anexo III !");
    }
    db::Statement r(conexao(), sql("Q_Receita"));
    r.bind("codigo", db::Value(static_cast<std::int64_t>(std::stoll(codigo))));
    if (!r.execute()) {
        // The row keeps its revenue code, and the field shows it again.
        q.fieldByName("CODIGO").setValue(q.fieldByName("CODIGO").oldValue());
        recusa("Código da Receita não cadastrado!");
    }
    // Id, code and description come from the same result row, so they cannot disagree. They are
    // read by position, so the select list of Q_Receita must keep this order.
    q.fieldByName("ID_DIEF_OUTRAS_OBRIGACOES").setValue(r.value(0));
    q.fieldByName("CODIGO").setValue(r.value(1));
    q.fieldByName("DESCRICAO").setValue(r.value(2));
    r.reset();
}

void TF_ExportarDIEFDetImpostosDevidos::dbeReceitaExit()
{
    db::Query& q = escritor_->Q_AnexoIII;
    // Leaving the field while the row is only being viewed must not change it.
    if (!q.isEditing())
        return;
    const std::string typed(base::text::trim(dbeReceita->text().toStdString()));
    if (typed.empty()) {
        // The three fields are emptied together, so that no id or description of the former code
        // stays behind. A blank code is tolerated here and refused only by B_GravaClick.
        for (const char* c : {"ID_DIEF_OUTRAS_OBRIGACOES", "CODIGO", "DESCRICAO"})
            q.fieldByName(c).clear();
        return;
    }
    const db::Value antes = q.fieldByName("CODIGO").oldValue();
    // The null test matters because codigoDe turns null into 0: without it, a "0" typed in a row
    // that had no code would count as unchanged and skip the validation.
    if (base::text::isDigits(typed) && std::stoll(typed) == codigoDe(antes) && !antes.isNull())
        return;
    ValidaReceita(typed);
}

void TF_ExportarDIEFDetImpostosDevidos::btnBuscaReceitaClick()
{
    db::Query& q = escritor_->Q_AnexoIII;
    const db::Value escolhido =
        framework::F_PesquisaGlobal5->Open(sql("Q_PesquisaReceita"), 1, 2, 3, framework::pgWordSearch);
    if (escolhido.isNull()) {
        q.fieldByName("CODIGO").clear();
        return;
    }
    q.fieldByName("CODIGO").setValue(escolhido);
    // A searched code passes the same checks as a typed one, including the one against repetition.
    ValidaReceita(escolhido.toString());
}

void TF_ExportarDIEFDetImpostosDevidos::CalculaValorTotal()
{
    db::Query& q = escritor_->Q_AnexoIII;
    // A null amount counts as zero: VALOR 100.00 with an empty RESSARCIMENTO gives a total of
    // 100.00, and with 30.00 it gives 70.00. The subtraction is done in Money, not in floating
    // point.
    const auto dinheiro = [&](const char* c) {
        const db::Value v = q.fieldByName(c).value();
        return v.isNull() ? base::Money() : base::Money::fromDouble(v.toDouble());
    };
    q.fieldByName("VALOR_TOTAL").setValue(db::Value((dinheiro("VALOR") - dinheiro("RESSARCIMENTO")).toDouble()));
}

void TF_ExportarDIEFDetImpostosDevidos::dbeValorExit()
{
    // VALOR_TOTAL is written only while the row is being edited; passing through the field
    // otherwise leaves the row alone.
    if (escritor_->Q_AnexoIII.isEditing())
        CalculaValorTotal();
}

void TF_ExportarDIEFDetImpostosDevidos::dbeRessarcimentoExit()
{
    if (escritor_->Q_AnexoIII.isEditing())
        CalculaValorTotal();
}

void TF_ExportarDIEFDetImpostosDevidos::B_GravaClick()
{
    // Reads the text on screen, not the CODIGO field, and throws before the base class's save is
    // reached.
    if (base::text::trim(dbeReceita->text().toStdString()).empty()) {
        ui::Dialogs::instance().information(QStringLiteral("Informe o Campo Receita! "));
        if (dbeReceita->isVisible())
            dbeReceita->setFocus();
        throw ui::Abort();
    }
    TF_DetailGrid5::B_GravaClick();
}

} // namespace declaracoes::dief
