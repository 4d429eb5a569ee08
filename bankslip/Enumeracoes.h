/*
 * Ties each enumeration to a table of its value names, so that a value can be written as text and
 * read back. The link is position alone: the ordinal of a value is the index of its name in the
 * table. NomeDoValor indexes the table and ValorDoNome searches it, both at compile time if
 * wanted. Adding, removing or moving a value therefore means changing the enumeration, its name
 * list and the count together.
 */
#pragma once
// The enumerations of the collection-title model, one byte each, in their ordinal order, with
// the names of their values as text (for the property table, the console and the files that
// name them).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace bankslip {

enum TTipoInscricao : std::uint8_t { tiPessoaFisica, tiPessoaJuridica, tiOutro };

// Yes is 0 and no is 1, so a value used directly as a condition reads the wrong way round; compare
// with the enumerators. The two print flags below are ordered the same way.
enum TAceiteDocumento : std::uint8_t { adSim, adNao };

enum TImprimeComprovanteEntrega : std::uint8_t { aSim, aNao };

// These enumerations are unscoped, so their values share the namespace; the differing prefixes
// keep adSim, aSim and tSim from clashing.
enum TImprimeFichaRegistro : std::uint8_t { tSim, tNao };

enum TEmissaoBoleto : std::uint8_t { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };

enum TLayoutArquivo : std::uint8_t { laCNAB240, laCNAB400, laOutro };

// Remittances are 0 and 2, returns 1 and 3. A comparison with tmRemessa alone does not match the
// test remittance.
enum TTipoMovimento : std::uint8_t { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

// The 31 values run from 0 to 30. Unlike tiOutro or laOutro, edOutros is not the last one: it has
// ordinal 25.
enum TEspecieDocumento : std::uint8_t {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    // The spelling "Mercantial" is also in the name table, and the lookup by name is exact, so
    // text that uses this name must spell it the same way.
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico, edDuplicataServicoIndicacao,
    edFatura, edLetraCambio, edMensalidadeEscolar, edNotaCreditoComercial, edNotaCreditoExportacao,
    edNotaCreditoIndustrial, edNotaCreditoRural, edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural,
    edNotaSeguro, edOutros, edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico,
    edWarrant
};

// The remittance instructions (toRemessa..., 0 to 13) and the return occurrences (toRetorno...,
// 14 to 70).
enum TTipoOcorrencia : std::uint8_t {
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
    toRemessaAlterarVencimento, toRemessaProtestar, toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    // Ordinal 13 closes the remittance part. A value inserted up to here would move every return
    // occurrence by one, and with it any ordinal already stored.
    toRemessaOutrasOcorrencias,
    // The return part starts at 14, so comparing with this value separates the two groups.
    toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado, toRetornoLiquidado,
    // With toRetornoLiquidado at 17, the liquidation values run without a gap up to
    // toRetornoLiquidadoPorConta at 22.
    toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente, toRetornoLiquidadoSaldoRestante,
    toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada, toRetornoBaixado,
    toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
    // From here to ordinal 42 the values come in pairs, the receipt of an instruction followed by
    // its effect: 31 is the allowance instruction received, 32 the allowance granted. Code that
    // waits for the effect must test the second of the pair.
    toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa, toRetornoRecebimentoInstrucaoProtestar,
    toRetornoProtestado, toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio, toRetornoRecebimentoInstrucaoDispensarJuros,
    toRetornoJurosDispensados, toRetornoManutencaoTituloVencido,
    toRetornoRecebimentoInstrucaoAlterarTipoCobranca, toRetornoTipoCobrancaAlterado,
    toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto, toRetornoDebitoCustasAntecipadas,
    toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital, toRetornoProtestoOuSustacaoEstornado,
    // The last value has ordinal 70, which is why the name table below has 71 entries.
    toRetornoDebitoTarifas, toRetornoAcertoDepositaria, toRetornoOutrasOcorrencias
};

// The name of an enumeration type and of each of its values, in ordinal order.
template <class E>
struct NomesEnumeracao;

// The type name comes from the macro argument itself, while the count and the value names are
// typed by hand. Too small a count does not compile. Too large a count does compile and pads the
// array with empty names, which ValorDoNome would then match to an empty text. Two swapped names
// also compile, so the order has to be checked by eye. The general template has no body, so asking
// for names of an enumeration without a table fails to compile.
#define KELVO_BS_NOMES(Tipo, N, ...)                                                                    \
    template <>                                                                                         \
    struct NomesEnumeracao<Tipo> {                                                                      \
        static constexpr std::string_view tipo = #Tipo;                                                 \
        static constexpr std::array<std::string_view, N> valores{__VA_ARGS__};                          \
    }

// The third name, "tiOutro", has index 2, the ordinal of tiOutro.
KELVO_BS_NOMES(TTipoInscricao, 3, "tiPessoaFisica", "tiPessoaJuridica", "tiOutro");
KELVO_BS_NOMES(TAceiteDocumento, 2, "adSim", "adNao");
KELVO_BS_NOMES(TImprimeComprovanteEntrega, 2, "aSim", "aNao");
KELVO_BS_NOMES(TImprimeFichaRegistro, 2, "tSim", "tNao");
KELVO_BS_NOMES(TEmissaoBoleto, 4, "ebBancoEmite", "ebClienteEmite", "ebBancoReemite", "ebBancoNaoReemite");
KELVO_BS_NOMES(TLayoutArquivo, 3, "laCNAB240", "laCNAB400", "laOutro");
KELVO_BS_NOMES(TTipoMovimento, 5, "tmRemessa", "tmRetorno", "tmRemessaTeste", "tmRetornoTeste", "tmOutro");
// Same order as TEspecieDocumento: "edOutros" is the 26th name, index 25.
KELVO_BS_NOMES(TEspecieDocumento, 31, "edAluguel", "edApoliceSeguro", "edCheque", "edContrato",
    "edContribuicaoConfederativa", "edCosseguros", "edDividaAtivaEstado", "edDividaAtivaMunicipio",
    "edDividaAtivaUniao", "edDuplicataMercantil", "edDuplicataMercantialIndicacao", "edDuplicataRural",
    "edDuplicataServico", "edDuplicataServicoIndicacao", "edFatura", "edLetraCambio", "edMensalidadeEscolar",
    "edNotaCreditoComercial", "edNotaCreditoExportacao", "edNotaCreditoIndustrial", "edNotaCreditoRural",
    "edNotaDebito", "edNotaPromissoria", "edNotaPromissoriaRural", "edNotaSeguro", "edOutros",
    "edParcelaConsorcio", "edRecibo", "edTriplicataMercantil", "edTriplicataServico", "edWarrant");
// Fourteen remittance names come first, then 57 return names; "toRetornoRegistroConfirmado" is the
// 15th, index 14.
KELVO_BS_NOMES(TTipoOcorrencia, 71, "toRemessaRegistrar", "toRemessaBaixar", "toRemessaDebitarEmConta",
    "toRemessaConcederAbatimento", "toRemessaCancelarAbatimento", "toRemessaConcederDesconto",
    "toRemessaCancelarDesconto", "toRemessaAlterarVencimento", "toRemessaProtestar",
    "toRemessaCancelarInstrucaoProtesto", "toRemessaDispensarJuros", "toRemessaAlterarNomeEnderecoSacado",
    "toRemessaAlterarNumeroControle", "toRemessaOutrasOcorrencias", "toRetornoRegistroConfirmado",
    "toRetornoRegistroRecusado", "toRetornoComandoRecusado", "toRetornoLiquidado", "toRetornoLiquidadoEmCartorio",
    "toRetornoLiquidadoParcialmente", "toRetornoLiquidadoSaldoRestante", "toRetornoLiquidadoSemRegistro",
    "toRetornoLiquidadoPorConta", "toRetornoBaixaSolicitada", "toRetornoBaixado", "toRetornoBaixadoPorDevolucao",
    "toRetornoBaixadoFrancoPagamento", "toRetornoBaixaPorProtesto", "toRetornoRecebimentoInstrucaoBaixar",
    "toRetornoBaixaOuLiquidacaoEstornada", "toRetornoTituloEmSer",
    "toRetornoRecebimentoInstrucaoConcederAbatimento", "toRetornoAbatimentoConcedido",
    "toRetornoRecebimentoInstrucaoCancelarAbatimento", "toRetornoAbatimentoCancelado",
    "toRetornoRecebimentoInstrucaoConcederDesconto", "toRetornoDescontoConcedido",
    "toRetornoRecebimentoInstrucaoCancelarDesconto", "toRetornoDescontoCancelado",
    "toRetornoRecebimentoInstrucaoAlterarDados", "toRetornoDadosAlterados",
    "toRetornoRecebimentoInstrucaoAlterarVencimento", "toRetornoVencimentoAlterado",
    "toRetornoAlteracaoDadosNovaEntrada", "toRetornoAlteracaoDadosBaixa", "toRetornoRecebimentoInstrucaoProtestar",
    "toRetornoProtestado", "toRetornoRecebimentoInstrucaoSustarProtesto", "toRetornoProtestoSustado",
    "toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente", "toRetornoDebitoEmConta",
    "toRetornoRecebimentoInstrucaoAlterarNomeSacado", "toRetornoNomeSacadoAlterado",
    "toRetornoRecebimentoInstrucaoAlterarEnderecoSacado", "toRetornoEnderecoSacadoAlterado",
    "toRetornoEncaminhadoACartorio", "toRetornoRetiradoDeCartorio", "toRetornoRecebimentoInstrucaoDispensarJuros",
    "toRetornoJurosDispensados", "toRetornoManutencaoTituloVencido",
    "toRetornoRecebimentoInstrucaoAlterarTipoCobranca", "toRetornoTipoCobrancaAlterado",
    "toRetornoDespesasProtesto", "toRetornoDespesasSustacaoProtesto", "toRetornoDebitoCustasAntecipadas",
    "toRetornoCustasCartorioDistribuidor", "toRetornoCustasEdital", "toRetornoProtestoOuSustacaoEstornado",
    "toRetornoDebitoTarifas", "toRetornoAcertoDepositaria", "toRetornoOutrasOcorrencias");

#undef KELVO_BS_NOMES

// The view points at a string literal, so it stays valid for the whole run and the caller owns
// nothing.
template <class E>
constexpr std::string_view NomeDoValor(E valor)
{
    const auto& nomes = NomesEnumeracao<E>::valores;
    const auto i = static_cast<std::size_t>(valor);
    // A byte cast to the enumeration may lie outside its values: 7 as a TLayoutArquivo is past the
    // 3 names and gives an empty view instead of a read beyond the array.
    return i < nomes.size() ? nomes[i] : std::string_view();
}

// Goes through the names in ordinal order and turns the matching index back into the value:
// "laCNAB400" is found at index 1. The match is exact, including upper and lower case.
template <class E>
constexpr std::optional<E> ValorDoNome(std::string_view nome)
{
    const auto& nomes = NomesEnumeracao<E>::valores;
    for (std::size_t i = 0; i < nomes.size(); ++i)
        if (nomes[i] == nome)
            return static_cast<E>(i);
    // No match needs its own result because 0 is a real value in each enumeration; an unknown text
    // must not pass for the first one.
    return std::nullopt;
}

} // namespace bankslip
