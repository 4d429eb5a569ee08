// The report of a remittance or return file: its header, then each title's occurrence, numbers,
// dates, amounts and parties. Dates are dd/mm/aaaa and amounts 1.234,56 whatever the machine's
// locale.

#include "bankslip/TbsCobranca.h"

#include "bankslip/Formatacao.h"
#include "base/Text.h"

#include <algorithm>

namespace bankslip {
namespace {

// Two decimals, comma for the decimals and point for the thousands, passed explicitly so that no
// locale is consulted. The document value and the credit value reach this with whatever sign they
// have; the other amounts are printed only when positive.
std::string valor(base::Money v)
{
    return v.format(2, ',', '.');
}

// Callers compare the date with the default-constructed one first, so an unset date does not get
// here.
std::string data(base::DateTime d)
{
    return d.toBrDate();
}

// Not empty once blanks and control characters at both ends are removed.
bool preenchido(std::string_view s)
{
    // The cast matters for accented text: where char is signed, the bytes of a letter such as "ç"
    // are negative and would fail the comparison, so a text of such letters alone would count as
    // blank.
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) > 0x20 && c != 0x7F; });
}

// A CPF as 000.000.000-00: its last 11 digits when what comes before them is zeros; otherwise the
// number as it stands.
std::string cpf(std::string_view numero)
{
    // A number that already carries points or a hyphen is returned untouched, so it is not grouped
    // a second time.
    if (!base::text::isDigits(numero))
        return std::string(numero);
    std::string n(numero);
    if (n.size() > 11) {
        // Files often carry the number in a wider, zero-filled field. "00012345678909" has 14
        // digits and its first non-zero at index 3, which is not below 14 - 11 = 3, so the last 11
        // are kept and give "123.456.789-09". With a non-zero digit among the first three, cutting
        // would lose data, so the whole number is returned.
        if (n.find_first_not_of('0') < n.size() - 11)
            return n;
        n = n.substr(n.size() - 11);
    }
    // Shorter numbers get their leading zeros back, which the fixed positions below rely on: "191"
    // becomes "00000000191" and prints as "000.000.001-91". With exactly 11 digits nothing is
    // inserted.
    n.insert(0, 11 - n.size(), '0');
    return n.substr(0, 3) + "." + n.substr(3, 3) + "." + n.substr(6, 3) + "-" + n.substr(9, 2);
}

// The returned view points at a string literal, so it stays valid for the whole run and the caller
// may keep it without a copy. A new occurrence type needs its own case here; until then it prints
// the default text.
std::string_view ocorrencia(TTipoOcorrencia t)
{
    switch (t) {
    case toRemessaRegistrar: return "Registrar o título no banco";
    case toRemessaBaixar: return "Baixar o título no banco";
    case toRemessaDebitarEmConta: return "Debitar em conta";
    case toRemessaConcederAbatimento: return "Conceder abatimento";
    case toRemessaCancelarAbatimento: return "Cancelar abatimento";
    case toRemessaConcederDesconto: return "Conceder desconto";
    case toRemessaCancelarDesconto: return "Cancelar desconto";
    case toRemessaAlterarVencimento: return "Alterar vencimento";
    case toRemessaProtestar: return "Protestar o título";
    case toRemessaCancelarInstrucaoProtesto: return "Cancelar instrução de protesto";
    case toRemessaDispensarJuros: return "Dispensar juros";
    case toRemessaAlterarNomeEnderecoSacado: return "Alterar nome e endereço do sacado";
    case toRemessaOutrasOcorrencias: return "Outras ocorrências de remessa";
    case toRetornoRegistroConfirmado: return "Registro do título foi confirmado";
    case toRetornoRegistroRecusado: return "Registro do título foi recusado";
    case toRetornoComandoRecusado: return "Comando recusado";
    case toRetornoLiquidado: return "O título foi liquidado";
    case toRetornoBaixado: return "O título foi baixado";
    case toRetornoRecebimentoInstrucaoBaixar: return "Recebimento de instrução para baixar título";
    case toRetornoBaixaOuLiquidacaoEstornada: return "Baixa / liquidação estornada";
    case toRetornoTituloEmSer: return "Título em ser";
    case toRetornoRecebimentoInstrucaoConcederAbatimento: return "Recebimento de instrução para conceder abatimento";
    case toRetornoAbatimentoConcedido: return "Abatimento concedido";
    case toRetornoRecebimentoInstrucaoCancelarAbatimento: return "Recebimento de instrução para cancelar abatimento";
    case toRetornoAbatimentoCancelado: return "Abatimento cancelado";
    case toRetornoRecebimentoInstrucaoConcederDesconto: return "Recebimento de instrução para conceder desconto";
    case toRetornoDescontoConcedido: return "Desconto concedido";
    case toRetornoRecebimentoInstrucaoCancelarDesconto: return "Recebimento de instrução para cancelar desconto";
    case toRetornoDescontoCancelado: return "Desconto cancelado";
    case toRetornoRecebimentoInstrucaoAlterarDados: return "Recebimento de instrução para alterar dados";
    case toRetornoDadosAlterados: return "Dados alterados";
    case toRetornoRecebimentoInstrucaoAlterarVencimento: return "Recebimento de instrução para alterar vencimento";
    case toRetornoVencimentoAlterado: return "Vencimento alterado";
    case toRetornoRecebimentoInstrucaoProtestar: return "Recebimento de instrução para protestar título";
    case toRetornoProtestado: return "Título protestado";
    case toRetornoRecebimentoInstrucaoSustarProtesto: return "Recebimento de instrução para sustar protesto";
    case toRetornoProtestoSustado: return "Protesto sustado";
    case toRetornoDebitoEmConta: return "Debitado em conta";
    case toRetornoRecebimentoInstrucaoAlterarNomeSacado: return "Recebimento de instrução para alterar nome do sacado";
    case toRetornoNomeSacadoAlterado: return "Nome do sacado alterado";
    case toRetornoRecebimentoInstrucaoAlterarEnderecoSacado: return "Recebimento instrução para alterar endereço do sacado";
    case toRetornoEnderecoSacadoAlterado: return "Endereço do sacado alterado";
    case toRetornoEncaminhadoACartorio: return "Título encaminhado para cartório";
    case toRetornoRetiradoDeCartorio: return "Título retirado do cartório";
    case toRetornoRecebimentoInstrucaoDispensarJuros: return "Recebimento de instrucão para dispensar juros";
    case toRetornoJurosDispensados: return "Juros dispensados";
    case toRetornoManutencaoTituloVencido: return "Manutenção de título vencido";
    case toRetornoRecebimentoInstrucaoAlterarTipoCobranca: return "Recebimento de instrução para alterar tipo de cobrança";
    case toRetornoTipoCobrancaAlterado: return "Tipo de cobrança alterado";
    case toRetornoDespesasProtesto: return "Despesas com protesto";
    case toRetornoDespesasSustacaoProtesto: return "Despesas com sustação de protesto";
    case toRetornoProtestoOuSustacaoEstornado: return "Protesto ou sustação estornado";
    case toRetornoDebitoTarifas: return "Débito de tarifas";
    case toRetornoOutrasOcorrencias: return "Outra ocorrência de retorno";
    default: return "Outra ocorrência não identificada";
    }
}

// Appends the lines of one party to r, indented by one blank under the heading that the caller has
// just written. The beneficiary is passed twice, as the general party and as `cedente`, because
// only the derived type has the code at the bank; a null `cedente` leaves that line out.
void parte(std::vector<std::string>& r, const TbsPessoa& p, const TbsCedente* cedente)
{
    // The inscription type picks both the label and the grouping of the number. A type that is
    // neither a person nor a company prints the number as stored, since no grouping is known for
    // it.
    switch (p.TipoInscricao) {
    case tiPessoaFisica:
        r.push_back(" Nome / CPF      : " + p.Nome + " / " + cpf(p.NumeroCPFCGC));
        break;
    case tiPessoaJuridica:
        r.push_back(" Nome / CNPJ     : " + p.Nome + " / " + FormatarMascara("!##\\.###\\.###\\/####\\-##;0; ", p.NumeroCPFCGC));
        break;
    default:
        r.push_back(" Nome / Inscrição: " + p.Nome + " / " + p.NumeroCPFCGC);
        break;
    }
    const auto& e = p.Endereco;
    // The parts are joined only to test whether one of them has text. If so, the line is written
    // with its fixed separators, even around empty parts, so the order of the fields stays
    // recognisable.
    if (preenchido(e.Rua + e.Numero + e.Complemento + e.Bairro + e.Cidade + e.Estado.str() + e.CEP.str()))
        r.push_back(" Endereço        : " + e.Rua + " " + e.Numero + " " + e.Complemento + " - " + e.Bairro + " - " + e.Cidade
                    + " - " + e.Estado.str() + " - " + FormatarMascara("#####\\-##;0; ", e.CEP.str()));
    const auto& conta = p.ContaBancaria;
    if (preenchido(conta.Banco.Codigo())) {
        std::string nome;
        // The name comes from the bank's registered handler, and asking for it fails when there is
        // none. The report must still come out for such a bank, so the name is left blank and the
        // code, branch and account are printed all the same.
        try {
            nome = conta.Banco.Nome();
        } catch (const std::exception&) {
            nome = "";
        }
        std::string linha = " Banco/Ag./Conta : " + conta.Banco.Codigo() + "-" + conta.Banco.Digito() + " - " + nome + " / ";
        // Account fields may come from fixed-width files with padding, so they are trimmed before
        // joining: branch "1234 ", account "56789 " and digit "0" end the line with "1234 /
        // 56789-0".
        linha.append(base::text::trim(conta.CodigoAgencia)).append(" / ");
        linha.append(base::text::trim(conta.NumeroConta)).append("-").append(base::text::trim(conta.DigitoConta));
        r.push_back(std::move(linha));
    }
    // The number and its digit are tested together, so the line appears even when only one of them
    // is filled.
    if (cedente && preenchido(cedente->CodigoCedente + cedente->DigitoCodigoCedente)) {
        std::string linha = " Código cedente  : ";
        linha.append(base::text::trim(cedente->CodigoCedente)).append("-").append(base::text::trim(cedente->DigitoCodigoCedente));
        r.push_back(std::move(linha));
    }
}

} // namespace

// Returns the report as list entries without line ends, and changes neither the collection nor its
// titles. The header comes first, then one block per title in collection order. An empty
// collection gives the header alone.
std::vector<std::string> TbsCobranca::GerarRelatorio() const
{
    std::vector<std::string> r;
    // Nine is the exact number of header entries below; 24 per title is an estimate that only
    // spares reallocations, and a longer block still fits because the vector grows.
    r.reserve(9 + static_cast<std::size_t>(Titulos.Count()) * 24);
    const std::string igual(80, '=');
    r.push_back(igual);
    r.emplace_back();
    r.push_back("Nome do arquivo  : " + NomeArquivo);
    r.push_back("Número do arquivo: " + std::to_string(NumeroArquivo));
    r.push_back("Data do arquivo  : " + DataArquivo.toBr());
    // Any layout other than the two CNAB ones is reported as "Outro", so this choice always adds
    // exactly one entry.
    r.push_back(LayoutArquivo == laCNAB240   ? "Layout do arquivo: CNAB240"
                : LayoutArquivo == laCNAB400 ? "Layout do arquivo: CNAB400"
                                             : "Layout do arquivo: Outro");
    switch (TipoMovimento) {
    case tmRemessa: r.push_back("Tipo de movimento: Remessa"); break;
    case tmRetorno: r.push_back("Tipo de movimento: Retorno"); break;
    case tmRemessaTeste: r.push_back("Tipo de movimento: Remessa - Teste"); break;
    case tmRetornoTeste: r.push_back("Tipo de movimento: Retorno - Teste"); break;
    default: r.push_back("Tipo de movimento: Outro"); break;
    }
    r.emplace_back();
    r.push_back(igual);

    // A default-constructed date stands for "not set"; each optional date below is compared with
    // it, and its line is left out when they are equal.
    const base::DateTime zero;
    for (int i = 0; i < Titulos.Count(); ++i) {
        const TbsTitulo& t = Titulos[i];
        r.emplace_back();
        r.push_back("Tipo ocorrência  : " + std::string(ocorrencia(t.TipoOcorrencia)));
        if (preenchido(t.MotivoRejeicaoComando))
            r.push_back("Motivo rejeição  : " + t.MotivoRejeicaoComando);
        if (preenchido(t.SeuNumero))
            r.push_back("Seu número       : " + t.SeuNumero);
        // The check digit is calculated from the title at this point, not read from a stored
        // field, and is added only when the beneficiary's account has ImprimirDigitoBoleto equal
        // to 1.
        if (preenchido(t.NossoNumero)) {
            std::string linha = "Nosso número     : " + t.NossoNumero;
            if (t.Cedente.ContaBancaria.ImprimirDigitoBoleto == 1)
                linha += "-" + t.CalcularDigitoNossoNumero();
            r.push_back(std::move(linha));
        }
        if (preenchido(t.Carteira))
            r.push_back("Carteira         : " + t.Carteira);
        if (preenchido(t.NumeroDocumento))
            r.push_back("Número documento : " + t.NumeroDocumento);
        if (t.DataDocumento != zero)
            r.push_back("Data documento   : " + data(t.DataDocumento));
        if (t.DataVencimento != zero)
            r.push_back("Data vencimento  : " + data(t.DataVencimento));
        if (t.DataOcorrencia != zero)
            r.push_back("Data ocorrência  : " + data(t.DataOcorrencia));
        if (t.DataCredito != zero)
            r.push_back("Data crédito     : " + data(t.DataCredito));
        // The document value is printed even when it is zero, unlike the other amounts, whose
        // lines need a positive value.
        r.push_back("Valor documento  : " + valor(t.ValorDocumento));
        if (t.ValorDespesaCobranca.sign() > 0)
            r.push_back("Despesa cobrança : " + valor(t.ValorDespesaCobranca));
        if (t.DataAbatimento != zero)
            r.push_back("Abatimento até   : " + data(t.DataAbatimento));
        if (t.ValorAbatimento.sign() > 0)
            r.push_back("Valor abatimento : " + valor(t.ValorAbatimento));
        // The same field is labelled in two ways. With a limit date it is shown as an amount per
        // day, after the line of that date; without one it is shown as a plain discount. Only the
        // label changes: a stored 2,00 prints as "2,00" in both cases. A date without a positive
        // amount prints nothing.
        if (t.ValorDesconto.sign() > 0) {
            if (t.DataDesconto != zero) {
                r.push_back("Desconto até     : " + data(t.DataDesconto));
                r.push_back("Vr. desconto/dia : " + valor(t.ValorDesconto));
            } else {
                r.push_back("Valor desconto   : " + valor(t.ValorDesconto));
            }
        }
        // Follows the pattern of the discount: a start date turns the amount into interest per
        // day, and without the date it is a single sum.
        if (t.ValorMoraJuros.sign() > 0) {
            if (t.DataMoraJuros != zero) {
                r.push_back("Juros a partir de: " + data(t.DataMoraJuros));
                r.push_back("Valor juros/dia  : " + valor(t.ValorMoraJuros));
            } else {
                r.push_back("Valor mora/juros : " + valor(t.ValorMoraJuros));
            }
        }
        if (t.ValorOutrosCreditos.sign() > 0)
            r.push_back("Outros acréscimos: " + valor(t.ValorOutrosCreditos));
        if (t.ValorIOF.sign() > 0)
            r.push_back("Valor IOF        : " + valor(t.ValorIOF));
        // The credit is calculated here from the title's other amounts, and only for a title with
        // a credit date. For example, a document of 1.000,00 with a charge of 3,50, a discount of
        // 50,00 and interest of 2,00, the rest being zero, gives 948,50. ValorOutrasDespesas is
        // taken off too, though it has no line of its own in the report.
        if (t.DataCredito != zero)
            r.push_back("Valor do crédito : "
                        + valor(t.ValorDocumento - t.ValorDespesaCobranca - t.ValorAbatimento - t.ValorDesconto + t.ValorMoraJuros
                                + t.ValorOutrosCreditos - t.ValorOutrasDespesas));
        if (t.DataProtesto != zero)
            r.push_back("Protestar em     : " + data(t.DataProtesto));
        if (t.DataBaixa != zero)
            r.push_back("Baixar em        : " + data(t.DataBaixa));
        r.push_back("CEDENTE");
        // The title's beneficiary serves as both arguments, which adds its code at the bank; the
        // payer below has no such code and passes nullptr.
        parte(r, t.Cedente, &t.Cedente);
        r.push_back("SACADO");
        parte(r, t.Sacado, nullptr);
        // All the instruction lines go into one entry of the report, each followed by a line
        // break, so the number of entries is not the number of printed lines. Line breaks count as
        // blank in preenchido, so a list of empty instructions leaves out the heading as well.
        std::string instrucoes;
        for (const auto& l : t.Instrucoes)
            instrucoes += l + "\n";
        if (preenchido(instrucoes)) {
            r.push_back("<INSTRUÇÕES>     :");
            r.push_back(std::move(instrucoes));
        }
        // An empty entry and a rule close each block, the last one included, so a reader can split
        // the report at the rules.
        r.emplace_back();
        r.push_back(std::string(80, '-'));
    }
    return r;
}

} // namespace bankslip
