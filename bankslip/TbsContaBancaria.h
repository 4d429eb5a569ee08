#pragma once
// A bank account of a party; for the beneficiary, the account the bank collects into.

#include "bankslip/TbsBanco.h"

#include <string>

namespace bankslip {

class TbsContaBancaria {
public:
    TbsBanco Banco;
    std::string CodigoAgencia;
    std::string DigitoAgencia;
    std::string PostoAgencia; // bank 748
    std::string NumeroConta;
    std::string DigitoConta;
    // A correspondent bank through which the account's bank collects (banks 237 and 399), with
    // the agency and account there.
    std::string BancoCorrespondente;
    std::string CodigoAgenciaCorrespondente;
    std::string DigitoAgenciaCorrespondente;
    std::string NumeroContaCorrespondente;
    std::string DigitoContaCorrespondente;
    std::string CIP;
    std::string NomeCliente;
    std::string TipoConta; // bank 453
    std::string UsoBanco;
    std::string TipoContrato;   // bank 453
    std::string NumeroContrato; // bank 453
    std::string DigitoContrato; // bank 453
    int ImprimirDigitoBoleto = 0;   // 1: the printed nosso número carries "-" and its digit
    int NossoNumeroRegraPadrao = 0; // 1: bank 237 prints the nosso número in its own grouping
    std::string BoletoResponsabilidade; // "S": the instructions speak for the guarantor

    // Copies every property, the bank's code included.
    void Assign(const TbsContaBancaria& AContaBancaria) { *this = AContaBancaria; }
    bool operator==(const TbsContaBancaria&) const = default;
};

} // namespace bankslip
