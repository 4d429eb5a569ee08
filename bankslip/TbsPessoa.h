#pragma once
// A party of a collection title (payer, guarantor; the beneficiary derives from it), with its
// address and bank account.

#include "bankslip/Enumeracoes.h"
#include "bankslip/TbsContaBancaria.h"
#include "bankslip/TbsEndereco.h"

#include <string>

namespace bankslip {

class TbsPessoa {
public:
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    std::string NumeroCPFCGC; // CPF or CNPJ without punctuation
    std::string Nome;
    std::string EnderecoCedente; // the address as one line
    std::string RazaoSocial;
    TbsEndereco Endereco;
    TbsContaBancaria ContaBancaria;

    // Copies every property of a party (of a beneficiary, its party part only).
    void Assign(const TbsPessoa& APessoa) { *this = APessoa; }
    bool operator==(const TbsPessoa&) const = default;
};

} // namespace bankslip
