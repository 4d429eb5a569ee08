#pragma once
// The bank of an account: its three-digit code selects the handler that answers every
// bank-specific question (ClasseBanco.h).

#include <string>
#include <string_view>

namespace bankslip {

class TbsBanco {
public:
    // The code fitted to three characters (right-aligned, "0" fill, upper-cased): 1, 01 and 001
    // are "001"; an empty text, 0 and 000 are the empty code; 1341 keeps its last three, "341".
    const std::string& Codigo() const { return codigo_; }
    void SetCodigo(std::string_view codigo);

    // The check digit of the code (modulo 11, weight 9); empty for the empty code.
    std::string Digito() const;

    // The name that the bank's handler gives, asked at each read, without the code mapping of a
    // title's operations. Fails with "O banco %s não está disponível" when no handler is
    // registered (the empty code is asked as "000").
    std::string Nome() const;

    void Assign(const TbsBanco& ABanco) { codigo_ = ABanco.codigo_; }
    bool operator==(const TbsBanco&) const = default;

private:
    std::string codigo_;
};

} // namespace bankslip
