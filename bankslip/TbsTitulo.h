#pragma once
// A collection title (título): the bill that a bank slip prints and a remittance file registers.
// It owns its beneficiary, payer and guarantor (each with an address and a bank account) and its
// instruction lines. Everything that differs from bank to bank is asked of the handler of the
// beneficiary account's bank (ClasseBanco.h).
//
// Amounts are exact (four decimals); dates are base::DateTime, the empty date (day 0) meaning
// not set. The published properties are public members, listed in their order; PropriedadesTitulo
// (Propriedades.h) reaches each of them by its path.

#include "bankslip/Enumeracoes.h"
#include "bankslip/TbsCedente.h"
#include "bankslip/TbsCobCodBar.h"
#include "bankslip/TbsPessoa.h"

#include "base/DateTime.h"
#include "base/Money.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bankslip {

class TbsTitulo {
public:
    TbsTitulo() = default;
    virtual ~TbsTitulo() = default;

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    std::string OcorrenciaOriginal;
    std::string MotivoRejeicaoComando;
    std::string LocalPagamento = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";
    TbsCedente Cedente;
    TbsPessoa Sacado;
    TbsPessoa SacadoAvalista;
    std::string SeuNumero;
    std::string NossoNumero;
    std::string NumeroDocumento;
    std::string Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    base::DateTime DataProcessamento;
    base::DateTime DataDocumento;
    base::DateTime DataVencimento;
    base::DateTime DataOcorrencia;
    base::DateTime DataCredito;
    base::DateTime DataAbatimento;
    base::DateTime DataDesconto;
    base::DateTime DataMoraJuros;
    base::DateTime DataProtesto;
    base::DateTime DataBaixa;
    base::Money ValorDocumento;
    base::Money ValorDespesaCobranca;
    base::Money ValorAbatimento;
    base::Money ValorDesconto;
    base::Money ValorMoraJuros;
    base::Money ValorIOF;
    base::Money ValorOutrasDespesas;
    base::Money ValorOutrosCreditos;
    std::vector<std::string> Instrucoes;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    base::Money DescontoAbatimento;
    base::Money ValorCobrado;
    std::string Parcela; // bank 756
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1; // 1: registered collection
    std::string DataJuliana;    // the unregistered bank 399 free field's Julian date (4 characters)
    std::string ChaveASBACE;    // written by CodigoBarra: the free field of a bank 021 title
    int GeraObsevacaoPadraoVariaveis = 0;

    // The code of the bank that serves the title: the account bank's code in three digits, 229
    // mapped to 237. It selects the handler, names the bank in the messages and opens the barcode.
    std::string CodigoBanco() const;

    // The barcode of the title (44 digits). Refused, with nothing changed: a bank without a handler
    // or without the operation, an unset due date or one before 03/07/2000, a value below zero or
    // of 100.000.000,00 or more, a free field that is not 25 digits, and every error of the
    // handler. Sets ChaveASBACE to the free field for a bank 021 title, and clears it otherwise.
    TbsCobCodBar CodigoBarra();

    // The nosso-número digit that the bank's handler computes.
    std::string CalcularDigitoNossoNumero() const;
    std::string DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }

    // The value in whole centavos, rounded half away from zero once: the figure that the barcode,
    // the slip and the remittance take.
    std::int64_t ValorDocumentoCentavos() const { return ValorDocumento.cents(); }

    // The sum of three decimal numbers written with a decimal comma, in its shortest form, with a
    // comma ("1,5", "0,25", "3"). An unreadable number is refused.
    std::string ModuloHsbc(std::string_view a, std::string_view b, std::string_view c) const;

    // Copies every published property of ATitulo (the parties, their addresses and accounts, the
    // instruction lines); a derived title's own members are its own to copy.
    void Assign(const TbsTitulo& ATitulo) { *this = ATitulo; }

protected:
    TbsTitulo(const TbsTitulo&) = default;
    TbsTitulo& operator=(const TbsTitulo&) = default;
};

} // namespace bankslip
