/*
 * Chooses and runs the GIA writer for a company: the company's row gives the state, the state and
 * the class give the SQL set, and the state's writer fills the file inside
 * GeracaoArquivo::executa. geraArquivoGia is the common path; geraGiaDaApuracao first derives its
 * inputs from an assessment and then calls it. Both hold a database snapshot on the same
 * connection, so in that case one is opened inside the other. The option table at the top supplies
 * the names and defaults for callers that have no form.
 */
#include "declarations/gia/GeracaoGia.h"

#include "declarations/common/Apuracao.h"
#include "declarations/common/Registro.h"
#include "declarations/gia/Consultas.h"
#include "declarations/gia/ms/EscritaGiaMs.h"
#include "declarations/gia/mt/EscritaGiaMt.h"
#include "declarations/gia/sp/EscritaGiaSp.h"

#include "base/Text.h"
#include "db/Snapshot.h"
#include "framework/ApuracaoAindaFechada.h"
#include "db/Statement.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QString>

namespace declaracoes::gia {

namespace {

std::string doisDigitos(int n)
{
    // 7 gives "07" and 12 gives "12", the form in which the month options list their values.
    return (n < 10 ? "0" : "") + std::to_string(n);
}

} // namespace

// The options of both states share one table, so a control can appear twice: ComboBox_tipo feeds
// TipoGia_Codigo with 1 or 3 and TIPO with 1 or 2.
const std::vector<Opcao>& opcoesGia()
{
    static const std::vector<Opcao> opcoes = {
        // Mato Grosso do Sul
        {"TipoGia_Codigo", "ComboBox_tipo", {"1", "3"}, "1"},
        {"Gia_FormaEntrSubstituida", "CB_Forma_Entr_Subst", {"1", "2"}, "1"},
        {"Gia_TipoGiaSubstituta", "CB_Tipo_GIA_Substituta", {"1"}, "1"},
        {"Gia_TipoGiaSubstituida", "CB_Tipo_GIA_Substituida", {"1", "3"}, "1"},
        {"Gia_AnoSubstituida", "edtAnoSubstituida", {}, ""},
        {"Gia_MesISubstituida", "cxSEMesISubstituida", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}, ""},
        {"Gia_MesFSubstituida", "cxSEMesFSubstituida", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}, ""},
        {"Gia_AnoMudanca", "cxSEAnoMudanca", {}, ""},
        {"Gia_MesMudanca", "cxSEMesMudanca", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12"}, ""},
        {"Justif_Codigo", "CB_Justif_Codigo", {"1", "2", "3"}, "1"},
        // Mato Grosso
        {"TIPO", "ComboBox_tipo", {"1", "2"}, "1"},
        {"MOTIVO", "ComboBox_Motivo", {"1", "2", "3", "4", "5", "6"}, "1"},
        {"PERIODICIDADE", "ComboBox_Periodicidade", {"1", "2", "3"}, "1"},
        {"CAIXAINICIO", "CurrencyEdit_CaixaInicio", {}, ""},
        {"CAIXAFINAL", "CurrencyEdit_CaixaFinal", {}, ""},
        {"FUNCIONARIOSINICIO", "CurrencyEdit_FuncionariosInicio", {}, ""},
        {"FUNCIONARIOSFINAL", "CurrencyEdit_FuncionariosFinal", {}, ""},
        {"TIPOCONTABILISTA", "ComboBox_TipoContabilista", {"1", "2", "3"}, "1"},
        {"MOVIMENTACAOPERIODO", "RadioButton1", {"S", "N"}, "S"},
        {"MOVIMENTACAOEXERCICIO", "RadioButton3", {"S", "N"}, "S"},
    };
    return opcoes;
}

Opcoes opcoesPadrao(const base::DateTime& hoje)
{
    Opcoes o;
    // The table's defaults go in first and the date's values over them. In March 2024 both years
    // become "2024" and the three months "03", while the cash and employee options stay empty.
    for (const Opcao& op : opcoesGia())
        o[op.nome] = op.padrao;
    o["Gia_AnoSubstituida"] = o["Gia_AnoMudanca"] = std::to_string(hoje.year());
    o["Gia_MesISubstituida"] = o["Gia_MesFSubstituida"] = o["Gia_MesMudanca"] = doisDigitos(hoje.month());
    return o;
}

framework::GeracaoArquivo::Resultado geraArquivoGia(db::Connection& conexao, Classe classe, const Entradas& entradas,
                                                    const Opcoes& opcoes, ui::Dialogs& dialogs)
{
    const bool antigo = classe == Classe::Antiga;
    // Every record from one state of the database, whatever another user commits meanwhile.
    db::Snapshot snapshot(conexao);
    // Asked after the snapshot is opened, so the answer and the records come from the same state
    // of the database.
    if (entradas.apuracaoFechada != 0)
        framework::exigeApuracaoAindaFechada(conexao, entradas.apuracaoFechada, "GIA", dialogs);
    Entradas e = entradas;
    // The older class works without an assessment: its queries see 0, whatever the caller passed.
    // The change is made on the copy `e`, which both Consultas objects refer to and which
    // therefore has to live until the writing ends.
    if (antigo)
        e.apuracao = 0;

    // The company is read through the common set "gia", because the state's own set cannot be
    // chosen before its state is known.
    Consultas empresa(conexao, "gia", e);
    db::Statement q = empresa.prepara("Q_Empresa");
    if (!q.execute())
        throw RecusaDeclaracao("A empresa " + std::to_string(e.empresa) + " não está liberada para o usuário.");
    // Trimmed because the state is compared whole below; "MS " would otherwise fall through to São
    // Paulo's file.
    const std::string uf(base::text::trim(q.value(2).toString()));
    q.reset();

    if (uf == "MS") {
        const auto mes = [&](const char* nome) {
            const auto it = opcoes.find(nome);
            return it == opcoes.end() ? 0 : std::atoi(it->second.c_str());
        };
        // A missing or non-numeric month counts as 0. Months "05" and "03" give 5 > 3 and stop
        // here, before the file object exists; equal months, as the defaults have, pass. The check
        // does not depend on TipoGia_Codigo.
        if (mes("Gia_MesISubstituida") > mes("Gia_MesFSubstituida")) {
            dialogs.warning(QStringLiteral("O mês inicial da GIA substituída não pode ser maior que o mês final!"));
            throw ui::Abort();
        }
    }
    // São Paulo's file and Mato Grosso do Sul's wrap their errors; Mato Grosso's pass unchanged.
    framework::GeracaoArquivo geracao(e.arquivo, uf == "MT" ? framework::FalhaArquivo::Repassa
                                                            : framework::FalhaArquivo::EnvolveGia,
                                      dialogs);
    // The first choice is by state, the second by class: "MT" with Classe::Antiga takes
    // mt::kConjuntoAntigo. Any other state, and an empty one, takes one of São Paulo's two sets.
    const char* conjunto = uf == "MS"   ? (antigo ? ms::kConjuntoAntigo : ms::kConjunto)
                           : uf == "MT" ? (antigo ? mt::kConjuntoAntigo : mt::kConjunto)
                                        : (antigo ? sp::kConjuntoAntigo : sp::kConjunto);
    const Consultas consultas(conexao, conjunto, e);
    const auto resultado = geracao.executa([&](framework::GeracaoArquivo& g) {
        if (uf == "MS")
            ms::escreveGiaMs(consultas, opcoes, g.arquivo());
        else if (uf == "MT")
            mt::escreveGiaMt(consultas, opcoes, g.arquivo());
        else
            sp::escreveGiaSp(consultas, antigo, g.arquivo(), dialogs);
        // Called after the writer has returned; a writer that throws skips it, and the file is not
        // concluded.
        g.conclui();
    });
    // An exception leaving executa skips both the end of the snapshot and the message of
    // completion.
    snapshot.end();
    dialogs.information(QString::fromUtf8(kConcluido));
    return resultado;
}

std::optional<framework::GeracaoArquivo::Resultado> geraGiaDaApuracao(db::Connection& conexao, int apuracao,
                                                                      const std::string& arquivo, const Opcoes& opcoes,
                                                                      ui::Dialogs& dialogs)
{
    // The closed state checked here is the one the file is written from.
    db::Snapshot snapshot(conexao);
    const ApuracaoDeclaracao a = leApuracao(conexao, apuracao);
    Entradas e;
    e.empresa = a.empresa;
    e.apuracao = apuracao;
    e.inicio = a.inicio;
    e.fim = a.fim;
    // The version must match exactly; an empty one leads to the older class.
    const Classe classe = a.versaoPref == "0210" ? Classe::Atual : Classe::Antiga;
    // An empty reason means that the file may be written. `apuracaoFechada` is left at 0, since
    // the assessment has just been read in this snapshot and need not be asked about again.
    if (const std::string motivo = motivoSemArquivo(a, arquivo, "GIA"); !motivo.empty()) {
        dialogs.information(QString::fromStdString(motivo));
        return std::nullopt;
    }
    e.arquivo = base::text::trim(arquivo);
    auto resultado = geraArquivoGia(conexao, classe, e, opcoes, dialogs);
    snapshot.end();
    // An empty path is how the generation tells that no file was written; callers get nullopt for
    // it.
    if (resultado.caminho.empty())
        return std::nullopt;
    return resultado;
}

} // namespace declaracoes::gia
