#pragma once
// Check digits of the federal registrations (Receita Federal's modulo-11 rules): a CNPJ is 12
// digits (root of 8, establishment of 4) and two check digits, a CPF 9 digits and two.

#include <string>
#include <string_view>

namespace database::demo {

// The 14 digits of the CNPJ of `raiz` (8 digits) and `estabelecimento` (1 for /0001).
std::string cnpj(std::string_view raiz, int estabelecimento);
// The 11 digits of the CPF of the first 9.
std::string cpf(std::string_view nove);

bool cnpjValido(std::string_view digitos);
bool cpfValido(std::string_view digitos);

} // namespace database::demo
