// The run of an assessment ("&Apurar"): the database's package steps, each in the transaction of
// the step with the run stamp on the row, the IPI assessment written from the summary, the
// write-backs of the substitution and differential-rate totals, and the warnings about the
// differential-rate parameters.

#include "assessment/TF_ApuracaoIcmsIPIDetalhe.h"

#include "assessment/Consultas.h"
#include "assessment/GradeResumo.h"
#include "base/DateTime.h"
#include "db/Database.h"
#include "db/Transaction.h"
#include "framework/RotinasBanco.h"
#include "ui/Abort.h"
#include "ui/Controls.h"
#include "ui/DateEdit.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace assessment {

namespace {

// Closes a summary with its cached edits dropped (the payment data is written before each post).
void descarta(db::Query& q)
{
    if (q.active())
        q.cancelUpdates();
    q.close();
}

bool emEdicao(const db::Query& q)
{
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

// The blocks of the package steps: one call each, its binds in the procedure's order.
constexpr const char* kFeef = "BEGIN kelvo_fis.pkg_apuracao_icms.apurar_feef(:codigo_empresa, :p_data_inicio, :p_data_fim, "
                              ":p_id_apuracao_icms, :p_id_apuracao_parcial, :p_consolidar_empresa_cnpj); END;";
constexpr const char* kFundersul =
    "BEGIN kelvo_fis.pkg_apuracao_icms.apurar_fundersul(:codigo_empresa, :p_data_inicio, :p_data_fim, "
    ":p_id_apuracao_icms, :p_id_apuracao_parcial, :p_consolidar_empresa_cnpj); END;";
constexpr const char* kFundeinfra =
    "BEGIN kelvo_fis.pkg_apuracao_icms.apurar_fundeinfra(:codigo_empresa, :p_data_inicio, :p_data_fim, "
    ":p_id_apuracao_icms, :p_id_apuracao_parcial, :p_data_vencimento); END;";
constexpr const char* kIcmsSt = "BEGIN kelvo_fis.pkg_apuracao_icms_st.apurar_icms_st(:p_id_apuracao_icms); END;";
constexpr const char* kDifal = "BEGIN kelvo_fis.pkg_apuracao_difal.apurar_difal(:p_id_apuracao_icms); END;";
constexpr const char* kIcms =
    "BEGIN kelvo_fis.pkg_apuracao_icms.gerar_apuracao_icms(:p_codigo_empresa, :p_data_inicio, :p_data_final, "
    ":p_id_apuracao_icms, :p_id_apuracao_parcial, :p_consolidar_empresa_cnpj); END;";

// Numbers reach the procedures as floating-point values, dates as dates.
db::Value numero(int v)
{
    return db::Value(static_cast<double>(v));
}

db::Value dia(const base::DateTime& d)
{
    return db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
}

void reabre(db::Query& q)
{
    descarta(q);
    q.open();
}

} // namespace

void TF_ApuracaoIcmsIPIDetalhe::passoApuracao(const char* bloco, const std::vector<std::pair<std::string, db::Value>>& binds)
{
    if (emEdicao(*MainTable))
        Grava();
    db::Query passo;
    passo.setDatabaseName(MainTable->databaseName());
    passo.setSql(bloco);
    for (const auto& [nome, valor] : binds)
        passo.paramByName(nome).setValue(valor);
    // The step's own transaction, or its part of the one a caller opened.
    db::Transaction transacao(db::Database::byName(MainTable->databaseName()));
    try {
        passo.execSQL();
        Altera();
        MainTable->fieldByName("USUARIO_APURACAO").setValue(db::Value(framework::UsuarioBanco()));
        MainTable->fieldByName("DATA_APURACAO").setValue(db::Value(framework::DataHoraServidor()));
        MainTable->post();
        MainTable->applyUpdates();
        transacao.commit();
    } catch (...) {
        transacao.rollback();
        try {
            Altera();
        } catch (const std::exception&) {
            // The step's own error is the one the user must see.
        }
        throw;
    }
    MainTable->commitUpdates();
    Altera();
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoIcmsFeef(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                                                      const base::DateTime& DataInicial, const base::DateTime& DataFinal)
{
    passoApuracao(kFeef, {{"codigo_empresa", numero(codigo_empresa)},
                          {"p_data_inicio", dia(DataInicial)},
                          {"p_data_fim", dia(DataFinal)},
                          {"p_id_apuracao_icms", numero(idCodigoApuracaoICMS)},
                          {"p_id_apuracao_parcial", numero(idCodigoApuracaoParcial)},
                          {"p_consolidar_empresa_cnpj", numero(1)}});
    QryResumo.close();
    QryResumo.open();
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoFundersul(int codigo_empresa, int idCodigoApuracaoICMS, int idCodigoApuracaoParcial,
                                                       const base::DateTime& DataInicial, const base::DateTime& DataFinal)
{
    // The contribution's periods begin on 1 March 2019.
    if (DataInicial.msecs() < base::DateTime::fromParts(2019, 3, 1).msecs())
        return;
    passoApuracao(kFundersul, {{"codigo_empresa", numero(codigo_empresa)},
                               {"p_data_inicio", dia(DataInicial)},
                               {"p_data_fim", dia(DataFinal)},
                               {"p_id_apuracao_icms", numero(idCodigoApuracaoICMS)},
                               {"p_id_apuracao_parcial", numero(idCodigoApuracaoParcial)},
                               {"p_consolidar_empresa_cnpj", numero(1)}});
    Q_ResumoFundersul.close();
    Q_ResumoFundersul.paramByName("ID_APURACAO_ICMS").setValue(MainTable->fieldByName("ID_APURACAO_ICMS").value());
    Q_ResumoFundersul.open();
    ui::setTabSheetVisible(tbsFundersul, !Q_ResumoFundersul.isEmpty());
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoFundeinfra(int codigo_empresa, int idCodigoApuracaoICMS,
                                                        int idCodigoApuracaoParcial, const base::DateTime& DataInicial,
                                                        const base::DateTime& DataFinal, const db::Value& DataVencimento)
{
    passoApuracao(kFundeinfra, {{"codigo_empresa", numero(codigo_empresa)},
                                {"p_data_inicio", dia(DataInicial)},
                                {"p_data_fim", dia(DataFinal)},
                                {"p_id_apuracao_icms", numero(idCodigoApuracaoICMS)},
                                {"p_id_apuracao_parcial", numero(idCodigoApuracaoParcial)},
                                {"p_data_vencimento", DataVencimento.isNull() ? db::Value() : dia(DataVencimento.toDateTime())}});
    if (!Q_ResumoFundeinfra.sql().empty()) {
        Q_ResumoFundeinfra.close();
        Q_ResumoFundeinfra.paramByName("ID_APURACAO_ICMS").setValue(
            db::Value(MainTable->fieldByName("ID_APURACAO_ICMS").asInteger()));
        Q_ResumoFundeinfra.paramByName("CODIGO_EMPRESA").setValue(MainTable->fieldByName("CODIGO_EMPRESA").value());
        Q_ResumoFundeinfra.paramByName("DATA_INICIAL").setValue(MainTable->fieldByName("DATA_INICIAL").value());
        Q_ResumoFundeinfra.paramByName("DATA_FINAL").setValue(MainTable->fieldByName("DATA_FINAL").value());
        Q_ResumoFundeinfra.open();
    }
    const bool visivel = GeraContribuicaoFundeinfra();
    ui::setTabSheetVisible(tbsFundeInfra, visivel);
    if (visivel)
        cxPageControl1->setCurrentWidget(tbsFundeInfra);
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoIcmsST(int idCodigoApuracao)
{
    passoApuracao(kIcmsSt, {{"p_id_apuracao_icms", numero(idCodigoApuracao)}});
    descarta(Q_ResumoIcmsST);
    Q_ResumoIcmsST.paramByName("P_ID_APURACAO_ICMS").setValue(db::Value(idCodigoApuracao));
    Q_ResumoIcmsST.open();
    ui::setTabSheetVisible(tbsICMSST, !Q_ResumoIcmsST.isEmpty());
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoDIFAL(int idCodigoApuracao)
{
    passoApuracao(kDifal, {{"p_id_apuracao_icms", numero(idCodigoApuracao)}});
    for (db::Query* q : {&Q_ResumoDIFAL, &Q_ResumoFCP}) {
        descarta(*q);
        q->paramByName("P_ID_APURACAO_ICMS").setValue(db::Value(idCodigoApuracao));
        q->open();
    }
    ui::setTabSheetVisible(tbsDIFAL, !Q_ResumoDIFAL.isEmpty());
    ui::setTabSheetVisible(tbsFCP, !Q_ResumoFCP.isEmpty());
}

void TF_ApuracaoIcmsIPIDetalhe::GerarApuracaoICMS(int P_CodigoEmpresa, int P_IdCodigoApuracaoICMS, int P_IdCodigoApuracaoParcial,
                                                  const base::DateTime& P_DataInicial, const base::DateTime& P_DataFinal)
{
    passoApuracao(kIcms, {{"p_codigo_empresa", numero(P_CodigoEmpresa)},
                          {"p_data_inicio", dia(P_DataInicial)},
                          {"p_data_final", dia(P_DataFinal)},
                          {"p_id_apuracao_icms", numero(P_IdCodigoApuracaoICMS)},
                          {"p_id_apuracao_parcial", numero(P_IdCodigoApuracaoParcial)},
                          {"p_consolidar_empresa_cnpj", numero(1)}});
    QryResumo.close();
    QryResumo.open();
}

void TF_ApuracaoIcmsIPIDetalhe::GravaAtualizaApuracaoIPI(int idCodigoApuracao, const db::Value& dataApuracao)
{
    db::Query& a = *MainTable;
    const db::Value empresa = a.fieldByName("CODIGO_EMPRESA").value();
    auto existente = consulta("ApuracaoIpiExistente",
                              {{"ID_APURACAO_IPI", db::Value(idCodigoApuracao)}, {"CODIGO_EMPRESA", empresa}});
    db::Query grava;
    grava.setDatabaseName(a.databaseName());
    grava.setSql(sql(existente->isEmpty() ? "InsereApuracaoIpi" : "AtualizaApuracaoIpi"));
    auto r = [&](const char* coluna) { return QryResumo.fieldByName(coluna).value(); };
    auto texto = [&](const char* coluna) { return db::Value(a.fieldByName(coluna).asString()); };
    auto numeroDe = [&](const char* coluna) {
        const db::Field& f = a.fieldByName(coluna);
        return f.isNull() ? db::Value() : db::Value(f.asFloat());
    };
    const std::vector<std::pair<std::string, db::Value>> valores = {
        {"ID_APURACAO_IPI", a.fieldByName("ID_APURACAO_ICMS").value()},
        {"CODIGO_EMPRESA", empresa},
        {"ESTORNO_CREDITO", r("ESTORNOS_CREDITO_IPI")},
        {"ESTORNO_DEBITO", r("ESTORNOS_DEBITO_IPI")},
        {"SALDO_CREDOR_PERIODO_ANTERIOR", r("SALDO_CREDOR_IPI")},
        {"DEDUCAO", r("DEDUCAO_IPI")},
        {"IMPOSTO_RECOLHER", r("IMPOSTO_RECOLHER_IPI")},
        {"SALDO_CREDOR_TRANSPORTAR", r("SALDOCR_TRANS_SEGUINTE_IPI")},
        {"VALOR_SAIDA", r("VALOR_IMPOSTO_IPI_DEBITO")},
        {"VALOR_ENTRADA", r("VALOR_IMPOSTO_IPI_CREDITO")},
        {"SALDO_DEVEDOR", r("SALDO_DEVEDOR_IPI")},
        {"TOTAL_DEBITO", r("TOTAL_DEBITO_IMPOSTO_IPI")},
        {"TOTAL_CREDITO", r("TOTAL_CREDITO_IMPOSTO_IPI")},
        {"ANO", db::Value(a.fieldByName("ANO").asInteger())},
        {"MES", db::Value(a.fieldByName("MES").asInteger())},
        {"DATA_INICIAL", a.fieldByName("DATA_INICIAL").value()},
        {"DATA_FINAL", a.fieldByName("DATA_FINAL").value()},
        {"TIPO_ESCRITURACAO", numeroDe("TIPO_ESCRITURACAO")},
        {"ATIVIDADE_PREPONDERANTE", numeroDe("ATIVIDADE_PREPONDERANTE")},
        {"NOME_CONTADOR", texto("NOME_CONTADOR")},
        {"CPF_CONTADOR", texto("CPF_CONTADOR")},
        {"CRC_CONTADOR", texto("CRC_CONTADOR")},
        {"ID_ENTIDADE_ESCRITORIO", texto("ID_ENTIDADE_ESCRITORIO")},
        {"USUARIO_APURACAO", texto("USUARIO_APURACAO")},
        {"USUARIO_FECHAMENTO", texto("USUARIO_FECHAMENTO")},
        {"DATA_APURACAO", dataApuracao.isNull() ? db::Value() : dia(dataApuracao.toDateTime())},
        {"DATA_FECHAMENTO", a.fieldByName("DATA_FECHAMENTO").value()},
    };
    for (const auto& [nome, valor] : valores)
        grava.paramByName(nome).setValue(valor);
    grava.execSQL();
}

void TF_ApuracaoIcmsIPIDetalhe::GravaAtualizaApuracaoIcmsST()
{
    reabre(Q_ResumoIcmsST);
    db::Database& base = db::Database::byName(MainTable->databaseName());
    for (Q_ResumoIcmsST.first(); !Q_ResumoIcmsST.eof(); Q_ResumoIcmsST.next()) {
        auto c = [&](const char* coluna) { return Q_ResumoIcmsST.fieldByName(coluna).value(); };
        db::Query bloco;
        bloco.setDatabaseName(MainTable->databaseName());
        bloco.setSql(sql("GravaAtualizaApuracaoST"));
        const std::vector<std::pair<std::string, db::Value>> valores = {
            {"p_total_debito", c("TOTAL_DEBITO_IMPOSTO_ICMS")},     {"p_outro_debito", c("OUTROS_DEBITOS_ICMS")},
            {"p_total_credito", c("TOTAL_CREDITO_IMPOSTO_ICMS")},   {"p_outro_credito", c("OUTROS_CREDITO_ICMS")},
            {"p_estorno_credito", c("ESTORNOS_CREDITO_ICMS")},      {"p_estorno_debito", c("ESTORNOS_DEBITO_ICMS")},
            {"p_saldo_devedor", c("SALDO_DEVEDOR_ICMS")},           {"p_imposto_recolher", c("IMPOSTO_RECOLHER_ICMS")},
            {"p_saldo_credor_transportar", c("SALDOCR_TRANS_SEGUINTE_ICMS")}, {"p_valor_deducao", c("DEDUCAO_ICMS")},
            {"p_id_Apuracao_Icms_St", c("ID_APURACAO_ICMS_ST")}};
        for (const auto& [nome, valor] : valores)
            bloco.paramByName(nome).setValue(valor);
        db::Transaction transacao(base);
        bloco.execSQL();
        transacao.commit();
    }
}

void TF_ApuracaoIcmsIPIDetalhe::GravaAtualizaApuracaoDIFAL()
{
    reabre(Q_ResumoDIFAL);
    db::Database& base = db::Database::byName(MainTable->databaseName());
    for (Q_ResumoDIFAL.first(); !Q_ResumoDIFAL.eof(); Q_ResumoDIFAL.next()) {
        auto c = [&](const char* coluna) { return Q_ResumoDIFAL.fieldByName(coluna).value(); };
        db::Query bloco;
        bloco.setDatabaseName(MainTable->databaseName());
        bloco.setSql(sql("GravaAtualizaApuracaoDIFAL"));
        const std::vector<std::pair<std::string, db::Value>> valores = {
            {"p_total_debito", c("TOTAL_DEBITO_IMPOSTO_DIFAL")},     {"p_outro_debito", c("OUTROS_DEBITOS_DIFAL")},
            {"p_total_credito", c("TOTAL_CREDITO_IMPOSTO_DIFAL")},   {"p_outro_credito", c("OUTROS_CREDITO_DIFAL")},
            {"p_estorno_credito", c("ESTORNOS_CREDITO_DIFAL")},      {"p_estorno_debito", c("ESTORNOS_DEBITO_DIFAL")},
            {"p_saldo_devedor", c("SALDO_DEVEDOR_DIFAL")},           {"p_imposto_recolher", c("IMPOSTO_RECOLHER_DIFAL")},
            {"p_saldo_credor_transportar", c("SALDOCR_TRANS_SEGUINTE_DIFAL")}, {"p_valor_deducao", c("DEDUCAO_DIFAL")},
            {"p_devolucao_difal", c("DEVOLUCAO_DIFAL")},             {"p_id_apuracao_difal", c("ID_APURACAO_DIFAL")}};
        for (const auto& [nome, valor] : valores)
            bloco.paramByName(nome).setValue(valor);
        db::Transaction transacao(base);
        bloco.execSQL();
        transacao.commit();
    }
}

void TF_ApuracaoIcmsIPIDetalhe::btnApurarClick()
{
    if (!MainTable->fieldByName("DATA_FECHAMENTO").isNull()) {
        ui::Dialogs::instance().information(
            QStringLiteral("Atenção! Para Apurar o ICMS é necessario reabrir a Apuração! Por favor, verifique! "));
        throw ui::Abort();
    }
    // A row that is not being edited is put into editing first: the run is never skipped silently.
    if (!emEdicao(*MainTable))
        Altera();
    db::Query& t = *MainTable;
    const base::DateTime inicio = t.fieldByName("DATA_INICIAL").asDateTime();
    t.fieldByName("ANO").setValue(db::Value(inicio.year()));
    t.fieldByName("MES").setValue(db::Value(inicio.month()));
    Grava();

    const int empresa = t.fieldByName("CODIGO_EMPRESA").asInteger();
    const int id = t.fieldByName("ID_APURACAO_ICMS").asInteger();
    const base::DateTime final = t.fieldByName("DATA_FINAL").asDateTime();
    GerarApuracaoIcmsFeef(empresa, id, 0, inicio, final);
    GerarApuracaoFundersul(empresa, id, 0, inicio, final);
    db::Value vencimento;
    if (grdResumoFundeinfra->paineis() > 0 && grdResumoFundeinfra->vencimento(0)->hasValidDate()
        && !grdResumoFundeinfra->vencimento(0)->isEmpty()) {
        const QDate d = grdResumoFundeinfra->vencimento(0)->date();
        vencimento = db::Value(base::DateTime::fromParts(d.year(), d.month(), d.day()));
    }
    GerarApuracaoFundeinfra(empresa, id, 0, inicio, final, vencimento);
    GravaAtualizaApuracaoIPI(id, db::Value(framework::DataHoraServidor()));
    GerarApuracaoIcmsST(id);
    GerarApuracaoDIFAL(id);
    GerarApuracaoICMS(empresa, id, 0, inicio, final);

    Q_DiferencialAliquota.close();
    Q_DiferencialAliquota.paramByName("ID_APURACAO_ICMS").setValue(db::Value(id));
    Q_DiferencialAliquota.open();
    if (!Q_DiferencialAliquota.isEmpty()) {
        const db::Field& obrigacao = Q_DiferencialAliquota.fieldByName("ID_TABELA_OBRIGACAO_DIFAL");
        const db::Field& receita = Q_DiferencialAliquota.fieldByName("CODIGO_RECEITA_DIFAL");
        const bool semObrigacao = obrigacao.isNull() || obrigacao.asFloat() == 0;
        const bool semReceita = receita.isNull() || QString::fromStdString(receita.asString()).trimmed().isEmpty();
        if (semObrigacao && semReceita)
            ui::Dialogs::instance().warning(QStringLiteral("Código de Obrigação e Código Receita para o Difal não informados "
                                                           "nos Parametros Livros Fiscais! Por favor verifique!."));
        else if (semObrigacao)
            ui::Dialogs::instance().warning(
                QStringLiteral("Código de Obrigação para o Difal não informados nos Parametros Livros Fiscais! Por favor verifique!."));
        else if (semReceita)
            ui::Dialogs::instance().warning(
                QStringLiteral("Código Receita para o Difal não informados nos Parametros Livros Fiscais! Por favor verifique!."));
    }

    if (!emEdicao(t))
        Altera();
    if (id != 0) {
        atualizaEstadoApuracao();
        QryResumo.close();
        QryResumo.paramByName("DATA_INICIAL").setValue(dia(t.fieldByName("DATA_INICIAL").asDateTime()));
        QryResumo.paramByName("DATA_FINAL").setValue(dia(t.fieldByName("DATA_FINAL").asDateTime()));
        QryResumo.paramByName("CODIGO_EMPRESA").setValue(numero(empresa));
        QryResumo.paramByName("ID_APURACAO").setValue(numero(id));
        QryResumo.open();
    }

    QApplication::processEvents();
    repaint();
    QApplication::processEvents();
    for (db::Query* q : {&Q_ResumoIcmsST, &Q_ResumoDIFAL, &Q_ResumoFCP, &Q_ResumoFundersul})
        if (q->active() && !q->isEmpty() && !emEdicao(*q))
            q->edit();
    ExibeAvisoInconsistencias();
    if (reabrePortariaCAT66)
        reabrePortariaCAT66();
}

} // namespace assessment
