/*
 * Describes the elements of the Mato Grosso declaration as ordered tables. An entry gives a
 * nesting depth, a form and a tag name and, unless it opens or closes an element, the column or
 * the fixed text that supplies the value. Nothing is queried or written here: the tables are only
 * data, with their entries in document order. Depths are absolute, which ties each block to its
 * place: a block of depth 1 sits directly inside GIA, while entries starting at depth 2 or 3 need
 * an outer element around them.
 */
#include "declarations/gia/mt/Blocos.h"

namespace declaracoes::gia::mt {

namespace {

// Goes with Forma::Fixo, where the fourth entry is the value itself and not a column name.
constexpr const char* kZero = "0.00";

} // namespace

// Opens GIA at depth 0 and leaves it open, because the blocks of depth 1 go inside it. None of the
// tables closes it, so the closing has to follow the last block, and this table comes first and
// once per declaration.
const std::vector<Elemento>& blocoGeral()
{
    // As in the functions below, the table is built on the first call and shared by every caller;
    // the returned reference stays valid until the program ends.
    static const std::vector<Elemento> b = {
        {0, Forma::Abre, "GIA"},
        {1, Forma::Abre, "GERAL"},
        {2, Forma::Abre, "IDENTIFICACAO"},
        {3, Forma::Inteiro, "ie", "IE", 10},
        {3, Forma::Data, "perIni", "PERINI"},
        {3, Forma::Data, "perFin", "PERFIN"},
        {3, Forma::Texto, "tipo", "TIPO"},
        {3, Forma::Texto, "motivo", "MOTIVO"},
        {2, Forma::Fecha, "IDENTIFICACAO"},
        {2, Forma::Abre, "CONTRIBUINTE"},
        {3, Forma::Texto, "tipoCont", "TIPOCONT"},
        {3, Forma::Texto, "razaosocial", "RAZAOSOCIAL"},
        {3, Forma::Texto, "fone", "FONE"},
        {3, Forma::Texto, "escrtcontabil", "ESCRTCONTABIL"},
        {3, Forma::Data, "datajucemat", "DATAJUCEMAT"},
        {3, Forma::Data, "datasefaz", "DATASEFAZ"},
        {2, Forma::Fecha, "CONTRIBUINTE"},
        {2, Forma::Abre, "OUTRASINFORMACOES"},
        {3, Forma::Texto, "periodicidade", "PERIODICIDADE"},
        {3, Forma::Texto, "municipioOrigem", "MUNICIPIOORIGEM"},
        {3, Forma::Texto, "cnaeFiscal", "CNAEFISCAL"},
        {3, Forma::Valor, "caixaInicio", "CAIXAINICIO"},
        {3, Forma::Valor, "caixaFinal", "CAIXAFINAL"},
        {3, Forma::Inteiro, "funcionariosInicio", "FUNCIONARIOSINICIO"},
        {3, Forma::Inteiro, "funcionariosFinal", "FUNCIONARIOSFINAL"},
        {3, Forma::Texto, "tipoContabilista", "TIPOCONTABILISTA"},
        {3, Forma::Texto, "crcContabilista", "CRCCONTABILISTA", 11},
        {3, Forma::Data, "dataGeracaoArquivo", "DATAGERACAOARQUIVO"},
        {3, Forma::Texto, "movimentacaoPeriodo", "MOVIMENTACAOPERIODO"},
        {3, Forma::Texto, "movimentacaoExercicio", "MOVIMENTACAOEXERCICIO"},
        {3, Forma::Texto, "versaoprog", "VERSAOPROG"},
        {2, Forma::Fecha, "OUTRASINFORMACOES"},
        {1, Forma::Fecha, "GERAL"},
    };
    return b;
}

// Holds values alone, at depth 3, with no opening or closing entry: the element of depth 2 around
// them has to come from the caller.
const std::vector<Elemento>& valoresEstoque()
{
    // Four kinds of goods have three columns each (tributada, isenta, outras) and two more have
    // only outras: 4 x 3 + 2 = 14 amounts read from columns. The fifteenth is the fixed text 0,
    // not kZero, so putting the constant there would change the output.
    static const std::vector<Elemento> b = {
        {3, Forma::Valor, "valrMateriaPrimaTributada", "PR_TRIBUTADA"},
        {3, Forma::Valor, "valrMateriaPrimaIsenta", "PR_ISENTA"},
        {3, Forma::Valor, "valrMateriaPrimaOutras", "PR_OUTRAS"},
        {3, Forma::Valor, "valrMercadoriaTributada", "ME_TRIBUTADA"},
        {3, Forma::Valor, "valrMercadoriaIsenta", "ME_ISENTA"},
        {3, Forma::Valor, "valrMercadoriaOutras", "ME_OUTRAS"},
        {3, Forma::Valor, "valrProdutosAcabadosTributada", "PA_TRIBUTADA"},
        {3, Forma::Valor, "valrProdutosAcabadosIsenta", "PA_ISENTA"},
        {3, Forma::Valor, "valrProdutosAcabadosOutras", "PA_OUTRAS"},
        {3, Forma::Valor, "valrProdutosElaboracaoTributada", "PE_TRIBUTADA"},
        {3, Forma::Valor, "valrProdutosElaboracaoIsenta", "PE_ISENTA"},
        {3, Forma::Valor, "valrProdutosElaboracaoOutras", "PE_OUTRAS"},
        {3, Forma::Valor, "valrMaterialConsumoOutras", "MC_OUTRAS"},
        {3, Forma::Valor, "valrBensAtivoOutras", "BA_OUTRAS"},
        {3, Forma::Fixo, "valrEstoqueTerceirosOutras", "0"},
    };
    return b;
}

// Opens and closes its own element, so one row of its query gives one complete APURACAO.
const std::vector<Elemento>& blocoApuracao()
{
    // The month comes from DATA_INICIAL, the one column here whose name is not its tag in
    // capitals. The first six amounts form three pairs with the debit side first; in the third
    // pair that is the reversal of credits, which raises the tax due.
    static const std::vector<Elemento> b = {
        {1, Forma::Abre, "APURACAO"},
        {2, Forma::Mes, "mesReferencia", "DATA_INICIAL"},
        {2, Forma::Valor, "valrDebitoImpostoSaidas", "VALRDEBITOIMPOSTOSAIDAS"},
        {2, Forma::Valor, "valrCreditoImpostoEntradas", "VALRCREDITOIMPOSTOENTRADAS"},
        {2, Forma::Valor, "valrOutrosDebitos", "VALROUTROSDEBITOS"},
        {2, Forma::Valor, "valrOutrosCreditos", "VALROUTROSCREDITOS"},
        {2, Forma::Valor, "valrEstornoCreditos", "VALRESTORNOCREDITOS"},
        {2, Forma::Valor, "valrEstornoDebitos", "VALRESTORNODEBITOS"},
        {2, Forma::Valor, "valrSaldoCredorPeriodoAnterior", "VALRSALDOCREDORPERIODOANTERIOR"},
        {2, Forma::Valor, "valrSaldoCredorFimPeriodo", "VALRSALDOCREDORFIMPERIODO"},
        {2, Forma::Valor, "valrSaldoDevedorFimPeriodo", "VALRSALDODEVEDORFIMPERIODO"},
        {1, Forma::Fecha, "APURACAO"},
    };
    return b;
}

// Here mesReferencia reads a column MESREFERENCIA, where APURACAO and ANEXOVI read DATA_INICIAL,
// so the queries of these blocks are not interchangeable.
const std::vector<Elemento>& blocoRecolhimento()
{
    // 19 amounts: six paid on time, five paid late, five overdue and unpaid, then three that stand
    // alone. Garantido occurs only in the first group, so the groups cannot be made from one
    // common list of kinds.
    static const std::vector<Elemento> b = {
        {1, Forma::Abre, "RECOLHIMENTO"},
        {2, Forma::Mes, "mesReferencia", "MESREFERENCIA"},
        {2, Forma::Valor, "valrRecolhidoPrazoIcmsNormal", "VALRRECOLHIDOPRAZOICMSNORMAL"},
        {2, Forma::Valor, "valrRecolhidoPrazoIcmsImportacao", "VALRRECOLHIDOPRAZOICMSIMPORTACAO"},
        {2, Forma::Valor, "valrRecolhidoPrazoIcmsDiferencial", "VALRRECOLHIDOPRAZOICMSDIFERENCIAL"},
        {2, Forma::Valor, "valrRecolhidoPrazoIcmsDiferencialConsumo", "VALRRECOLHIDOPRAZOICMSDIFERENCIALCONSUMO"},
        {2, Forma::Valor, "valrRecolhidoPrazoIcmsSubstituicao", "VALRRECOLHIDOPRAZOICMSSUBSTITUICAO"},
        {2, Forma::Valor, "valrRecolhidoPrazoIcmsGarantido", "VALRRECOLHIDOPRAZOICMSGARANTIDO"},
        {2, Forma::Valor, "valrRecolhidoVencidoIcmsNormal", "VALRRECOLHIDOVENCIDOICMSNORMAL"},
        {2, Forma::Valor, "valrRecolhidoVencidoIcmsImportacao", "VALRRECOLHIDOVENCIDOICMSIMPORTACAO"},
        {2, Forma::Valor, "valrRecolhidoVencidoIcmsDiferencial", "VALRRECOLHIDOVENCIDOICMSDIFERENCIAL"},
        {2, Forma::Valor, "valrRecolhidoVencidoIcmsDiferencialConsumo", "VALRRECOLHIDOVENCIDOICMSDIFERENCIALCONSUMO"},
        {2, Forma::Valor, "valrRecolhidoVencidoIcmsSubstituicao", "VALRRECOLHIDOVENCIDOICMSSUBSTITUICAO"},
        {2, Forma::Valor, "valrVencidoNaoRecolhidoIcmsNormal", "VALRVENCIDONAORECOLHIDOICMSNORMAL"},
        {2, Forma::Valor, "valrVencidoNaoRecolhidoIcmsImportacao", "VALRVENCIDONAORECOLHIDOICMSIMPORTACAO"},
        {2, Forma::Valor, "valrVencidoNaoRecolhidoIcmsDiferencial", "VALRVENCIDONAORECOLHIDOICMSDIFERENCIAL"},
        {2, Forma::Valor, "valrVencidoNaoRecolhidoIcmsDiferencialConsumo", "VALRVENCIDONAORECOLHIDOICMSDIFERENCIALCONSUMO"},
        {2, Forma::Valor, "valrVencidoNaoRecolhidoIcmssubstituicao", "VALRVENCIDONAORECOLHIDOICMSSUBSTITUICAO"},
        {2, Forma::Valor, "valrBeneficiosFiscaisIcmsNormal", "VALRBENEFICIOSFISCAISICMSNORMAL"},
        {2, Forma::Valor, "valrSaldoDevedorEstimativa", "VALRSALDODEVEDORESTIMATIVA"},
        {2, Forma::Valor, "valrSaldoCredorEstimativa", "VALRSALDOCREDORESTIMATIVA"},
        {1, Forma::Fecha, "RECOLHIMENTO"},
    };
    return b;
}

// One element carries a single CFOP with its amounts, so a period with ten codes needs ten of
// them.
const std::vector<Elemento>& blocoEntradasSaidas()
{
    // valrImpostoRetido stays 0.00 whatever the query returns; a column added for it has no effect
    // until the entry becomes Forma::Valor.
    static const std::vector<Elemento> b = {
        {1, Forma::Abre, "ENTRADASSAIDAS"},
        {2, Forma::Inteiro, "codgCfop", "CODGCFOP", 4},
        {2, Forma::Valor, "valrContabil", "VALRCONTABIL"},
        {2, Forma::Valor, "valrBaseCalculo", "VALRBASECALCULO"},
        {2, Forma::Valor, "valrImposto", "VALRIMPOSTO"},
        {2, Forma::Valor, "valrIsentasNaoTributadas", "VALRISENTASNAOTRIBUTADAS"},
        {2, Forma::Valor, "valrOutras", "VALROUTRAS"},
        {2, Forma::Valor, "valrIpi", "VALRIPI"},
        {2, Forma::Fixo, "valrImpostoRetido", kZero},
        {1, Forma::Fecha, "ENTRADASSAIDAS"},
    };
    return b;
}

// Starts at depth 2, as ENTRADAS and SAIDAS do, so the caller has to open an element of depth 1
// before it and close that element afterwards.
const std::vector<Elemento>& blocoAnexoI()
{
    // Two of the four values are fixed, so only the municipality and its amount differ from one
    // element to the next.
    static const std::vector<Elemento> b = {
        {2, Forma::Abre, "ANEXOI"},
        {3, Forma::Fixo, "tipoAnexo", "1"},
        {3, Forma::Texto, "codgMunicipio", "CODGMUNICIPIO"},
        {3, Forma::Fixo, "codgCop", "3"},
        {3, Forma::Valor, "valrContabil", "VALRCONTABIL"},
        {2, Forma::Fecha, "ANEXOI"},
    };
    return b;
}

// One element per codgUfExtendida. The amounts are not divided by kind of counterpart as in
// SAIDAS, so the two blocks need different columns.
const std::vector<Elemento>& blocoEntradas()
{
    static const std::vector<Elemento> b = {
        {2, Forma::Abre, "ENTRADAS"},
        {3, Forma::Texto, "codgUfExtendida", "CODGUFEXTENDIDA"},
        {3, Forma::Valor, "valrContabil", "VALRCONTABIL"},
        {3, Forma::Valor, "valrBaseCalculo", "VALRBASECALCULO"},
        {3, Forma::Valor, "valrOutras", "VALROUTRAS"},
        {3, Forma::Fixo, "valrPetroleoEnergia", kZero},
        {3, Forma::Fixo, "valrOutrosProdutos", kZero},
        {3, Forma::Valor, "valrDemaisValores", "VALRDEMAISVALORES"},
        {2, Forma::Fecha, "ENTRADAS"},
    };
    return b;
}

// The accounting value and the tax base are each split in two, non-contributors first. Exchanging
// the columns of a pair would leave the structure intact and only swap the figures, so check both
// names when editing.
const std::vector<Elemento>& blocoSaidas()
{
    static const std::vector<Elemento> b = {
        {2, Forma::Abre, "SAIDAS"},
        {3, Forma::Texto, "codgUfExtendida", "CODGUFEXTENDIDA"},
        {3, Forma::Valor, "valrContabilNaoContribuinte", "VALRCONTABILNAOCONTRIBUINTE"},
        {3, Forma::Valor, "valrContabilContribuinte", "VALRCONTABILCONTRIBUINTE"},
        {3, Forma::Valor, "valrBaseCalculoNaoContribuinte", "VALRBASECALCULONAOCONTRIBUINTE"},
        {3, Forma::Valor, "valrBaseCalculoContribuinte", "VALRBASECALCULOCONTRIBUINTE"},
        {3, Forma::Valor, "valrOutras", "VALROUTRAS"},
        {3, Forma::Valor, "valrDemaisValores", "VALRDEMAISVALORES"},
        {3, Forma::Fixo, "valrIcmsCobradoPorSubstituicao", kZero},
        {2, Forma::Fecha, "SAIDAS"},
    };
    return b;
}

// Has room for one credit code, so a month with three codes takes three ANEXOVI elements, each
// repeating the month.
const std::vector<Elemento>& blocoAnexoVI()
{
    // The code goes out as Forma::Digitos, the only use of that form in these tables, and the
    // amount is the only Forma::Valor entry given a size.
    static const std::vector<Elemento> b = {
        {1, Forma::Abre, "ANEXOVI"},
        {2, Forma::Mes, "mesReferencia", "DATA_INICIAL"},
        {2, Forma::Digitos, "codgEspecfOutrosCreditos", "CODGESPECFOUTROSCREDITOS", 5},
        {2, Forma::Valor, "valrEspecfOutrosCreditos", "VALRESPECFOUTROSCREDITOS", 12},
        {1, Forma::Fecha, "ANEXOVI"},
    };
    return b;
}

} // namespace declaracoes::gia::mt
