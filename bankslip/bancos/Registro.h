#pragma once
// One remittance record of a title being built on its layout (textfile::RecordLayout), with the
// rules every bank's layout shares:
//  - texto (X(n)): through FormatarCampo, upper-cased, trimmed and folded; a longer text is cut
//    to its field and the cut is kept as a warning of the remittance, or refused when the
//    remittance is strict;
//  - numero (9(n)): never cut; a value with more significant digits than its field, or with
//    anything but digits, is refused;
//  - valor (V(n)): whole centavos; a negative amount or one too large for the field is refused;
//  - data: a required date that is unset is refused; a two-digit year must read back (1970 to
//    2069); an optional date of 0 is written as zeros.
// Every refusal names the title (its position and nosso número), the field and its width.

#include "bankslip/TbsCobranca.h"
#include "bankslip/TbsTitulo.h"

#include "textfile/RecordLayout.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace bankslip::bancos {

class Registro {
public:
    // `indice`: the title's position in the list, counting from 0.
    Registro(const textfile::RecordLayout& layout, TbsCobranca& cobranca, const TbsTitulo& titulo, int indice);

    Registro& texto(std::string_view campo, std::string_view valor);
    Registro& numero(std::string_view campo, std::string_view valor);
    Registro& numero(std::string_view campo, std::int64_t valor);
    // A postcode: left-aligned and filled with "0" after it, never cut.
    Registro& cep(std::string_view campo, std::string_view valor);
    Registro& valor(std::string_view campo, base::Money valor);
    Registro& data(std::string_view campo, base::DateTime valor);
    Registro& dataOpcional(std::string_view campo, base::DateTime valor);
    // A code that the layout computes ("01", "A"), written as it stands.
    Registro& codigo(std::string_view campo, std::string valor);

    // The line; refuses what the layout does not take.
    std::string linha() const;

    // "Título 2 (nosso número 12345678)".
    std::string Rotulo() const;
    [[noreturn]] void Recusar(const std::string& mensagem) const;

private:
    void cortar(const textfile::Field& f, std::string_view valor, std::size_t tamanho);
    const textfile::Field& campo(std::string_view nome) const;
    Registro& set(std::string_view campo, textfile::FieldValue valor);

    const textfile::RecordLayout& layout_;
    TbsCobranca& cobranca_;
    const TbsTitulo& titulo_;
    int indice_;
    textfile::Record record_;
};

// The payer's name and address, under the same names in every layout: Sacado.Nome,
// Sacado.Endereco (street, number and complement joined), its Bairro, CEP, Cidade and Estado.
void EnderecoSacado(Registro& r, const TbsPessoa& sacado);

// "01" a natural person, "02" a company, "03" another inscription (CNAB400).
std::string_view Inscricao400(TTipoInscricao tipo);

// Refuses a remittance that a layout of the bank cannot write as asked, before anything is
// built: another layout than `layout` ("O banco 341 não tem o leiaute CNAB240."), or a test
// remittance where the layout has no mark for one.
void ExigirLeiaute(const TbsCobranca& cobranca, std::string_view banco, TLayoutArquivo layout, bool marcaTeste);

} // namespace bankslip::bancos
