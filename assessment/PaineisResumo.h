#pragma once
// What the summaries of an assessment and of a partial assessment share: the result panel of the
// ICMS and IPI columns of a summary (its "Detalhes_<column>" labels and the ICMS payment data of
// the assessment row), the lines of the per-state panels, the amounts' format, the per-state
// summaries kept in the cache with their payment data written before each post, the payment
// checks of a tax to pay and the write-back of the per-state totals.

#include "assessment/GradeResumo.h"

#include <QString>

#include <vector>

class QWidget;

namespace db {
class DataSource;
class Query;
class UpdateSql;
}

namespace ui {
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
}

namespace assessment {

struct PainelResultado {
    QWidget* painel = nullptr; // "pnlResultadoApuracao"
    ui::DBLookupComboBox* obrigacao = nullptr;
    ui::DBEdit* receita = nullptr;
    ui::DBDateEdit* vencimento = nullptr;
};

// The result panel under `pai`: every line a "DBT_<column>" text bound to `resumo`, a
// "Detalhes_<column>" label beside the totals of entries, and the ICMS obligation (its list
// `obrigacoes`), revenue code and due date bound to the assessment row `linha`.
PainelResultado montaPainelResultado(QWidget* pai, db::DataSource* resumo, db::DataSource* linha,
                                     db::DataSource* obrigacoes);

// The lines of a per-state panel over the summary's columns of suffix "ICMS" or "DIFAL".
std::vector<GradeResumo::Linha> linhasPorUF(const char* sufixo, bool detalhes);

// The amounts of a summary in "#,0.00" (identifiers, states, origins, dates and codes left alone).
void formataValores(db::Query& q);

// A per-state summary whose edits stay in the cache; before each post the block `bloco` writes
// the record's payment data to its row (key `chave`, bound as `chaveAntiga`), in the open
// transaction when there is one, else in one of its own.
void preparaResumoPorUF(db::Query& q, db::UpdateSql& u, const char* bloco, const char* chave, const char* chaveAntiga);

// Refusals of a tax to pay without its payment data, as errors "Operação não permitida! ...".
// The ICMS of the assessment row `linha` when `aPagar` is above 0:
void verificaPagamentoIcms(const db::Query& linha, double aPagar);
// Every state of a per-state summary with `colunaAPagar` above 0, walked from its first record;
// the summary ends on its first record, or (voltaAoPrimeiro false) on the state refused.
void verificaPagamentos(db::Query& q, const char* colunaAPagar, const QString& imposto, bool voltaAoPrimeiro = false);

// Reopens a per-state summary (difal: a DIFAL summary) and writes each record's totals into its
// row, one record at a time in the open transaction or one of its own.
void gravaTotaisDoResumo(db::Query& q, bool difal);

} // namespace assessment
