#include "assessment/ApuracaoParcial.h"

#include "assessment/Consultas.h"
#include "db/Query.h"

namespace assessment {
namespace {

using base::Money;

Money dinheiro(const db::Query& q, const char* campo)
{
    const db::Field& f = q.fieldByName(campo);
    return f.isNull() ? Money() : Money::fromDouble(f.asFloat());
}

int executa(std::string_view nome, const std::vector<std::pair<std::string, db::Value>>& params)
{
    db::Query q;
    q.setSql(sql(nome));
    for (const auto& [p, v] : params)
        q.paramByName(p).setValue(v);
    return q.execSQL();
}

db::Value valor(Money m)
{
    return db::Value(m.toDouble());
}

} // namespace

ResumoParcial resumoParcial(const ChaveParcial& c)
{
    auto q = consulta("QryResumoParcial", {{"DATA_INICIAL", db::Value(c.dataInicial.date())},
                                           {"DATA_FINAL", db::Value(c.dataFinal.date())},
                                           {"CODIGO_EMPRESA", db::Value(c.codigoEmpresa)},
                                           {"ID_APURACAO", db::Value(c.idParcial)},
                                           {"ID_APURACAO_PRINCIPAL", db::Value(c.idPrincipal)}});
    ResumoParcial r;
    // The parts both registers name alike, with the register's suffix.
    for (auto [f, sufixo] : {std::pair{&r.icms, "_ICMS"}, std::pair{&r.ipi, "_IPI"}}) {
        auto col = [&, s = std::string(sufixo)](const char* nome) { return dinheiro(*q, (nome + s).c_str()); };
        f->outrosDebitos = col("OUTROS_DEBITOS");
        f->estornosCredito = col("ESTORNOS_CREDITO");
        f->outrosCreditos = col("OUTROS_CREDITO");
        f->estornosDebito = col("ESTORNOS_DEBITO");
        f->deducoes = col("DEDUCAO");
        f->saldoCredorAnterior = col("SALDO_CREDOR");
    }
    r.icms.debito = dinheiro(*q, "VALOR_IMPOSTO_ICMS_DEBITO");
    r.icms.credito = dinheiro(*q, "VALOR_IMPOSTO_ICMS_CREDITO");
    r.ipi.debito = dinheiro(*q, "VALOR_IMPOSTO_IPI_DEBITO");
    r.ipi.credito = dinheiro(*q, "VALOR_IMPOSTO_IPI_CREDITO");
    somaRegistro(TipoRegistro::Icms, r.icms);
    somaRegistro(TipoRegistro::Ipi, r.ipi);
    r.debitosExtraApuracao = dinheiro(*q, "DEBITOS_EXTRA_APURACAO");
    return r;
}

bool existeParcialSobreposta(int codigoEmpresa, int idParcial, const base::DateTime& inicio, const base::DateTime& fim)
{
    auto q = consulta("ParcialSobreposta", {{"CODIGO_EMPRESA", db::Value(codigoEmpresa)},
                                            {"ID_APURACAO_ICMS", db::Value(idParcial)},
                                            {"DATA_INICIAL", db::Value(inicio.date())},
                                            {"DATA_FINAL", db::Value(fim.date())}});
    return q->fieldByName("QTDE").asInteger() > 0;
}

void vinculaParcial(int idParcial, int idPrincipal)
{
    executa("VinculaApuracaoParcial",
            {{"ID_APURACAO_ICMS_PARCIAL", db::Value(idParcial)}, {"ID_APURACAO_ICMS_PRINCIPAL", db::Value(idPrincipal)}});
}

void excluiDependentesParcial(int idParcial, int idPrincipal)
{
    // The copies first: they are found through the partial's entries.
    executa("ExcluiApuracaoParcial",
            {{"P_ID_APURACAO_PARCIAL", db::Value(idParcial)}, {"P_ID_APURACAO_ICMS", db::Value(idPrincipal)}});
    executa("ExcluiApuracao", {{"P_ID_APURACAO_ICMS", db::Value(idParcial)}});
}

void gravaApuracaoIpiParcial(int idParcial, const ResumoParcial& resumo, const base::DateTime& dataApuracao)
{
    auto a = consulta("ApuracaoParcialArmazenada", {{"ID_APURACAO_ICMS", db::Value(idParcial)}});
    if (a->isEmpty())
        return;
    const FigurasRegistro& f = resumo.ipi;
    std::vector<std::pair<std::string, db::Value>> p = {
        {"ID_APURACAO_IPI", db::Value(idParcial)},
        {"CODIGO_EMPRESA", a->fieldByName("CODIGO_EMPRESA").value()},
        {"ESTORNO_CREDITO", valor(f.estornosCredito)},
        {"ESTORNO_DEBITO", valor(f.estornosDebito)},
        {"SALDO_CREDOR_PERIODO_ANTERIOR", valor(f.saldoCredorAnterior)},
        {"DEDUCAO", valor(f.deducoes)},
        {"IMPOSTO_RECOLHER", valor(f.impostoRecolher)},
        {"SALDO_CREDOR_TRANSPORTAR", valor(f.saldoCredorTransportar)},
        {"VALOR_SAIDA", valor(f.debito)},
        {"VALOR_ENTRADA", valor(f.credito)},
        {"SALDO_DEVEDOR", valor(f.saldoDevedor)},
        {"TOTAL_DEBITO", valor(f.totalDebito)},
        {"TOTAL_CREDITO", valor(f.totalCredito)},
        {"DATA_APURACAO", dataApuracao.msecs() == 0 ? db::Value() : db::Value(dataApuracao.date())},
    };
    for (const char* c : {"ANO", "MES", "DATA_INICIAL", "DATA_FINAL", "TIPO_ESCRITURACAO", "ATIVIDADE_PREPONDERANTE",
                          "NOME_CONTADOR", "CPF_CONTADOR", "CRC_CONTADOR", "ID_ENTIDADE_ESCRITORIO", "USUARIO_APURACAO",
                          "USUARIO_FECHAMENTO", "DATA_FECHAMENTO"})
        p.emplace_back(c, a->fieldByName(c).value());
    if (executa("ApuracaoIpiParcial_Update", p) == 0)
        executa("ApuracaoIpiParcial_Insert", p);
}

void gravaTotaisPorEstado(const std::vector<Registro>& registros)
{
    for (const Registro& r : registros) {
        const FigurasRegistro& f = r.figuras;
        executa("GravaTotaisPorEstado",
                {{"REGISTRO", db::Value(std::string(r.tipo == TipoRegistro::IcmsSt ? "ST" : "DIFAL"))},
                 {"ID_REGISTRO", db::Value(static_cast<std::int64_t>(r.id))},
                 {"TOTAL_DEBITO", valor(f.totalDebito)},
                 {"OUTRO_DEBITO", valor(f.outrosDebitos)},
                 {"TOTAL_CREDITO", valor(f.totalCredito)},
                 {"OUTRO_CREDITO", valor(f.outrosCreditos)},
                 {"ESTORNO_CREDITO", valor(f.estornosCredito)},
                 {"ESTORNO_DEBITO", valor(f.estornosDebito)},
                 {"SALDO_DEVEDOR", valor(f.saldoDevedor)},
                 {"IMPOSTO_RECOLHER", valor(f.impostoRecolher)},
                 {"SALDO_CREDOR_TRANSPORTAR", valor(f.saldoCredorTransportar)},
                 {"DEDUCAO", valor(f.deducoes)}});
    }
}

} // namespace assessment
