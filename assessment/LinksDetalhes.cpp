/*
 * Opens the adjustment entries behind a total and refreshes that total afterwards. A static table
 * ties a label name and a summary column to a source; plain labels reach it through an event
 * filter, the per-state grids through their detalhes callback, and both paths end in AbreDetalhes.
 * That function may save the form's row, then finds the identifier, shows the list modally and
 * reopens the source's query. Identifiers of the state summaries come from the query's current
 * row, so the grid callback has to move the query before it calls AbreDetalhes.
 */
#include "assessment/LinksDetalhes.h"

#include "assessment/GradeResumo.h"
#include "assessment/TF_ApuracaoICMSCadHistorico.h"
#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"
#include "base/ScopeExit.h"
#include "framework/DetailGrid5.h"
#include "db/Query.h"
#include "ui/Handlers.h"
#include "ui/ModuleApplication.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace assessment {

using F = LinkDetalhes::Fonte;

// A column name alone does not identify a link: OUTROS_DEBITOS_ICMS serves both Apuracao and
// LinhaST, and the FCP rows reuse the DIFAL columns. Lookups therefore need the source as well.
// The array size is repeated in the header's extern declaration and must change with it.
const std::array<LinkDetalhes, 26> kLinksDetalhes = {{
    {"Label15", "ICMS", "Outros Débitos - ICMS", F::Apuracao, "OUTROS_DEBITOS_ICMS"},
    {"Label16", "ICMS", "Estorno de Créditos - ICMS", F::Apuracao, "ESTORNOS_CREDITO_ICMS"},
    {"Label1", "ICMS", "Outros Créditos - ICMS", F::Apuracao, "OUTROS_CREDITO_ICMS"},
    {"Label2", "ICMS", "Estorno de Débitos - ICMS", F::Apuracao, "ESTORNOS_DEBITO_ICMS"},
    {"Label10", "ICMS", "Deduções - ICMS", F::Apuracao, "DEDUCAO_ICMS"},
    {"Label32", "ICMS", "Valores recolhidos ou a recolher extra-apuração - ICMS", F::Apuracao, "DEBITOS_EXTRA_APURACAO"},
    {"Label17", "IPI", "Outros Débitos - IPI", F::Apuracao, "OUTROS_DEBITOS_IPI"},
    {"Label18", "IPI", "Estorno de Créditos - IPI", F::Apuracao, "ESTORNOS_CREDITO_IPI"},
    {"Label20", "IPI", "Outros Créditos - ICMS IPI", F::Apuracao, "OUTROS_CREDITO_IPI"},
    {"Label21", "IPI", "Estorno de Débitos - IPI", F::Apuracao, "ESTORNOS_DEBITO_IPI"},
    {"Label22", "IPI", "Deduções - IPI", F::Apuracao, "DEDUCAO_IPI"},
    {"lblDetalheDebitosST", "ST", "Outros Débitos - ICMS ST", F::LinhaST, "OUTROS_DEBITOS_ICMS"},
    {"lblDetalheEstornoCreditoST", "ST", "Estorno de Créditos - ICMS ST", F::LinhaST, "ESTORNOS_CREDITO_ICMS"},
    {"lblDetalheCreditosST", "ST", "Outros Créditos - ICMS ST", F::LinhaST, "OUTROS_CREDITO_ICMS"},
    {"lblDetalheEstornoCreditosST", "ST", "Estorno de Débitos - ICMS ST", F::LinhaST, "ESTORNOS_DEBITO_ICMS"},
    {"lblDetalheDeducoesST", "ST", "Deduções - ICMS ST", F::LinhaST, "DEDUCAO_ICMS"},
    {"lblDetalheDebitoDIFAL", "DIFAL", "Outros Débitos - DIFAL", F::LinhaDIFAL, "OUTROS_DEBITOS_DIFAL"},
    {"lblDetalheEstornoCreditoDIFAL", "DIFAL", "Estorno de Créditos - DIFAL", F::LinhaDIFAL, "ESTORNOS_CREDITO_DIFAL"},
    {"lblDetalheOutrosCreditosDIFAL", "DIFAL", "Outros Créditos - DIFAL", F::LinhaDIFAL, "OUTROS_CREDITO_DIFAL"},
    {"lblDetalheEstornoDebitoDIFAL", "DIFAL", "Estorno de Débitos - DIFAL", F::LinhaDIFAL, "ESTORNOS_DEBITO_DIFAL"},
    {"lblDetalheDeducoesDIFAL", "DIFAL", "Deduções - DIFAL", F::LinhaDIFAL, "DEDUCAO_DIFAL"},
    {"Label27", "FCP", "Outros Débitos - FCP", F::LinhaFCP, "OUTROS_DEBITOS_DIFAL"},
    {"Label28", "FCP", "Estorno de Créditos - FCP", F::LinhaFCP, "ESTORNOS_CREDITO_DIFAL"},
    {"Label29", "FCP", "Outros Créditos - FCP", F::LinhaFCP, "OUTROS_CREDITO_DIFAL"},
    {"Label30", "FCP", "Estorno de Débitos - FCP", F::LinhaFCP, "ESTORNOS_DEBITO_DIFAL"},
    {"Label31", "FCP", "Deduções - FCP", F::LinhaFCP, "DEDUCAO_DIFAL"},
}};

namespace {

// Gives the query to reopen after the list closes, which for the three state sources is also the
// one holding the identifier. The result is null when the form supplied no such query, so callers
// test it.
db::Query* resumoDa(const LinkDetalhes& link, const ResumosDetalhe& r)
{
    switch (link.fonte) {
    case F::Apuracao: return r.QryResumo;
    case F::LinhaST: return r.Q_ResumoIcmsST;
    case F::LinhaDIFAL: return r.Q_ResumoDIFAL;
    case F::LinhaFCP: return r.Q_ResumoFCP;
    }
    return nullptr;
}

// The identifier of the link's entries; 0 when there is no row to open them for.
int identificador(const db::Query* linha, const LinkDetalhes& link, const ResumosDetalhe& r)
{
    // ICMS and IPI entries hang on the form's own row, so the summary query is not consulted here.
    if (link.fonte == F::Apuracao)
        return linha && linha->active() && !linha->isEmpty() ? linha->fieldByName("ID_APURACAO_ICMS").asInteger() : 0;
    db::Query* q = resumoDa(link, r);
    if (!q || !q->active() || q->isEmpty())
        return 0;
    // DIFAL and FCP read the same key column, each from its own query.
    const char* campo = link.fonte == F::LinhaST ? "ID_APURACAO_ICMS_ST" : "ID_APURACAO_DIFAL";
    const db::Field& f = q->fieldByName(campo);
    return f.isNull() ? 0 : f.asInteger();
}

// The label is the parent, so Qt deletes the filter together with it. The origin is copied, which
// lets callers pass a local, but the form and query pointers inside it must stay valid as long as
// the label can be clicked. The link is held by reference and so has to come from storage that
// outlives the label, as kLinksDetalhes does.
class CliqueLink : public QObject {
public:
    CliqueLink(QLabel* label, const OrigemDetalhes& o, const LinkDetalhes& link) : QObject(label), origem_(o), link_(link)
    {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        // Anything but the release of the left button goes on to the label as usual; the handled
        // release is consumed by returning true.
        if (e->type() != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
            return QObject::eventFilter(alvo, e);
        ui::guarded(alvo, [this] { AbreDetalhes(origem_, link_); });
        return true;
    }

private:
    OrigemDetalhes origem_;
    const LinkDetalhes& link_;
};

// Leaves parcial and salvaSempre false and antesDeGravar empty, so from this form the DIFAL and
// FCP links open without saving the row first.
OrigemDetalhes origemDoDetalhe(TF_ApuracaoIcmsIPIDetalhe& d, const ResumosDetalhe& r)
{
    OrigemDetalhes o;
    o.form = &d;
    o.resumos = r;
    return o;
}

} // namespace

// Requires a non-null form. The steps depend on their order: save, read the identifier, show the
// list, reopen the summary.
void AbreDetalhes(const OrigemDetalhes& o, const LinkDetalhes& link)
{
    framework::TF_DetailGrid5& f = *o.form;
    const ResumosDetalhe& r = o.resumos;
    const bool salva = o.salvaSempre || link.fonte == F::Apuracao || link.fonte == F::LinhaST;
    if (salva && f.MainTable && f.MainTable->isEditing()) {
        if (o.antesDeGravar)
            o.antesDeGravar();
        // Grava ends the editing state the user was in, and Altera restores it. Both run before
        // the identifier is read, so that it is taken from the row as saved.
        f.Grava();
        f.Altera();
    }
    const int id = identificador(f.MainTable, link, r);
    // The MainTable test is still needed with a valid id: a state link finds its id in the summary
    // query, but the company code below comes from MainTable.
    if (id <= 0 || !f.MainTable)
        return;
    {
        auto& app = ui::ModuleApplication::instance();
        app.createForm(F_ApuracaoICMSCadHistorico, nullptr, QString::fromUtf8(link.tipo), QString::fromUtf8(link.detalhe),
                       f.MainTable->fieldByName("CODIGO_EMPRESA").asInteger(), id, o.parcial ? 1 : 0);
        // Declared before showModal so that the form is freed even if the modal loop throws. The
        // enclosing block ends before the summary is reopened, so the list is already gone by
        // then.
        base::ScopeExit libera([&app] { app.freeForm(F_ApuracaoICMSCadHistorico); });
        F_ApuracaoICMSCadHistorico->showModal();
    }
    db::Query* resumo = resumoDa(link, r);
    if (!resumo)
        return;
    // Closing and opening runs the query again, which brings in totals changed by entries edited
    // in the list.
    resumo->close();
    resumo->open();
    // State summaries are edited in their panels, so their query goes back into editing; QryResumo
    // is left browsing. An empty or read-only result is skipped.
    if (link.fonte != F::Apuracao && !resumo->isEmpty() && resumo->canModify())
        resumo->edit();
}

void AbreDetalhes(TF_ApuracaoIcmsIPIDetalhe& d, const LinkDetalhes& link, const ResumosDetalhe& r)
{
    AbreDetalhes(origemDoDetalhe(d, r), link);
}

const LinkDetalhes* linkDetalhes(LinkDetalhes::Fonte fonte, std::string_view coluna)
{
    // The size is passed explicitly because a string_view need not end in a null character.
    const QString procurada = QString::fromUtf8(coluna.data(), static_cast<qsizetype>(coluna.size()));
    for (const LinkDetalhes& link : kLinksDetalhes)
        if (link.fonte == fonte && procurada.compare(QString::fromLatin1(link.coluna), Qt::CaseInsensitive) == 0)
            return &link;
    return nullptr;
}

void LigaLinksDetalhes(const OrigemDetalhes& o, QWidget* raiz)
{
    for (const LinkDetalhes& link : kLinksDetalhes) {
        // The search is recursive and by exact name, so several labels sharing a name all become
        // links. A name that is not found adds nothing, which lets a panel hold just some of the
        // links.
        QList<QLabel*> labels = raiz->findChildren<QLabel*>(QString::fromLatin1(link.nome));
        // The result panel may name its links after the total beside them.
        if (link.fonte == F::Apuracao)
            labels += raiz->findChildren<QLabel*>(QStringLiteral("Detalhes_") + QString::fromLatin1(link.coluna));
        for (QLabel* label : labels)
            new CliqueLink(label, o, link);
    }
}

void LigaLinksDetalhes(TF_ApuracaoIcmsIPIDetalhe& d, QWidget* raiz, const ResumosDetalhe& r)
{
    LigaLinksDetalhes(origemDoDetalhe(d, r), raiz);
}

// Replaces the detalhes callback of each grid given. The callback keeps its own copy of the
// origin, so the form and its queries must outlive the grids' use of it.
void LigaDetalhesDasGrades(const OrigemDetalhes& o, GradeResumo* st, GradeResumo* difal, GradeResumo* fcp)
{
    const ResumosDetalhe& r = o.resumos;
    const std::pair<GradeResumo*, F> grades[] = {{st, F::LinhaST}, {difal, F::LinhaDIFAL}, {fcp, F::LinhaFCP}};
    for (const auto& [grade, fonte] : grades) {
        if (!grade)
            continue;
        db::Query* q = fonte == F::LinhaST ? r.Q_ResumoIcmsST : fonte == F::LinhaDIFAL ? r.Q_ResumoDIFAL : r.Q_ResumoFCP;
        // The source is captured through an initializer because C++17 does not allow a lambda to
        // capture a structured binding directly.
        grade->detalhes = [o, q, fonte = fonte](const std::string& coluna, int posicao) {
            const LinkDetalhes* link = linkDetalhes(fonte, coluna);
            // A panel position may lie beyond the records fetched, for instance after the query
            // was reopened with fewer rows; such a click is ignored.
            if (!link || !q || !q->active() || posicao >= q->fetchedRecordCount())
                return;
            // Positions count from 0 and record numbers from 1, so panel 2 selects record 3. The
            // move is skipped when the record is already current, since moving posts the record
            // being left.
            if (q->currentPosition() != posicao)
                q->setRecNo(posicao + 1);
            AbreDetalhes(o, *link);
        };
    }
}

void LigaDetalhesDoFechamento(TF_ApuracaoIcmsIPIDetalhe& d)
{
    // The braces fill ResumosDetalhe by position, so this order must match its fields. The
    // pointers lead to members of the form itself.
    const OrigemDetalhes o = origemDoDetalhe(d, {&d.QryResumo, &d.Q_ResumoIcmsST, &d.Q_ResumoDIFAL, &d.Q_ResumoFCP});
    LigaLinksDetalhes(o, d.pnlResultadoApuracao);
    LigaDetalhesDasGrades(o, d.grdResumoIcmsST, d.grdResumoDIFAL, d.grdResumoFCP);
}

} // namespace assessment
