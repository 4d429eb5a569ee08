#pragma once
// The beneficiary of a collection title: a party with its codes at the bank.

#include "bankslip/TbsPessoa.h"

#include <string>

namespace bankslip {

class TbsCedente : public TbsPessoa {
public:
    std::string CodigoConvenio; // banks 001, 707, 212, 224, 246, 604, 643, 745
    std::string IdentificacaoEmpresa;
    std::string CodigoEmpresaBanco; // bank 653
    std::string CodigoCedente;
    std::string DigitoCodigoCedente;
    std::string LinhaDigitavelRecibPagador; // "1": the payer's receipt shows the digitable line
    bool Cedente7posicoes = false; // bank 104: a beneficiary code of 7 places and no digit

    using TbsPessoa::Assign;
    // Copies every property, the codes at the bank included.
    void Assign(const TbsCedente& ACedente) { *this = ACedente; }
    bool operator==(const TbsCedente&) const = default;
};

} // namespace bankslip
