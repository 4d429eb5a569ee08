/*
 * Builds the dialog's controls, bound to the entry editor's DS_Adicional, and checks the typed row
 * before it is stored. The form runs no transaction of its own: B_GravaClick validates Q_Adicional
 * and then hands Grava to the editor's gravaComLancamento. A failed check throws Abort before that
 * call, so nothing is written and the form stays open.
 */
#include "assessment/TF_ApuracaoICMSInserirInfoAdicional.h"

#include "assessment/TF_ApuracaoICMSInserirCadHistorico.h"
#include "base/Text.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DBEdit.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioGroup.h"
#include "ui/Dialogs.h"

#include <QFormLayout>
#include <QLabel>

namespace assessment {

TF_ApuracaoICMSInserirInfoAdicional* F_ApuracaoICMSInserirInfoAdicional = nullptr;

TF_ApuracaoICMSInserirInfoAdicional::TF_ApuracaoICMSInserirInfoAdicional(TF_ApuracaoICMSInserirCadHistorico* AOwner)
    : TF_DetailGrid5(AOwner, QStringLiteral("F_ApuracaoICMSInserirInfoAdicional")), editor_(AOwner)
{
    setWindowTitle(QStringLiteral("Detalhes Informações Adicionais"));
    db::DataSource* ds = &AOwner->DS_Adicional;
    auto* f = new QFormLayout(areaCliente);
    edtDocumentoArrecadacao = ui::makeBound<ui::DBEdit>(areaCliente, "edtDocumentoArrecadacao", QStringLiteral("DOCUMENTO_ARRECADACAO"), ds);
    edtNumeroProcesso = ui::makeBound<ui::DBEdit>(areaCliente, "edtNumeroProcesso", QStringLiteral("NUMERO_PROCESSO"), ds);
    rdgOrigemProcesso = ui::makeBound<ui::DBRadioGroup>(areaCliente, "rdgOrigemProcesso", QStringLiteral("ORIGEM_PROCESSO"), ds);
    rdgOrigemProcesso->setTitle(QStringLiteral("Origem Processo"));
    rdgOrigemProcesso->setItems({QStringLiteral("0 - Sefaz"), QStringLiteral("1 - Justiça Federal"),
                                 QStringLiteral("2 - Justiça Estadual"), QStringLiteral("9 - Outros")});
    // Values pair with the items above by position, so the fourth choice stores "9" and not its
    // index 3.
    rdgOrigemProcesso->setValues({db::Value("0"), db::Value("1"), db::Value("2"), db::Value("9")});
    edtDescricao = ui::makeBound<ui::DBEdit>(areaCliente, "edtDescricao", QStringLiteral("DESCRICAO"), ds);
    memoDescricaoComplementar =
        ui::makeBound<ui::DBMemo>(areaCliente, "memoDescricaoComplementar", QStringLiteral("DESCRICAO_COMPLEMENTAR"), ds);
    f->addRow(QStringLiteral("Documento Arrecadação"), edtDocumentoArrecadacao);
    f->addRow(QStringLiteral("Número Processo"), edtNumeroProcesso);
    f->addRow(rdgOrigemProcesso);
    f->addRow(QStringLiteral("Descrição"), edtDescricao);
    f->addRow(QStringLiteral("Descrição Complementar"), memoDescricaoComplementar);
    resize(560, 360);
    FirstTabField = edtDocumentoArrecadacao;
}

TF_ApuracaoICMSInserirInfoAdicional::~TF_ApuracaoICMSInserirInfoAdicional() = default;

void TF_ApuracaoICMSInserirInfoAdicional::B_GravaClick()
{
    // Has to run before the fields are read, so that the checks see whatever the exit handling
    // changes.
    ExecutaOnExit();
    db::Query& a = editor_->Q_Adicional;
    // One of the two is enough, and trimming makes a field of blanks count as empty: " " with
    // process "123" passes here, " " with "" is refused.
    if (base::text::trim(a.fieldByName("DOCUMENTO_ARRECADACAO").asString()).empty()
        && base::text::trim(a.fieldByName("NUMERO_PROCESSO").asString()).empty()) {
        ui::Dialogs::instance().warning(QStringLiteral("É obrigatório preencher o Documento Arrecadação ou o Número do "
                                                       "Processo. Por Favor, Verifique!"));
        throw ui::Abort();
    }
    // The description is required with a process number; a collection document alone may go
    // without one.
    if (!base::text::trim(a.fieldByName("NUMERO_PROCESSO").asString()).empty()
        && base::text::trim(a.fieldByName("DESCRICAO").asString()).empty()) {
        ui::Dialogs::instance().warning(QStringLiteral("É obrigatório informar uma descrição!"));
        if (edtDescricao->isVisible())
            edtDescricao->setFocus();
        throw ui::Abort();
    }
    // The entry and its information are saved together, or neither.
    editor_->gravaComLancamento([this] { Grava(); });
    // Reached when gravaComLancamento returns normally; an exception from it leaves the form open
    // with the typed data.
    close();
}

} // namespace assessment
