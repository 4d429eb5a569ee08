/*
 * Builds titles for tests of bank rules and turns the error text that a rule raises into a string
 * to compare. TituloDeTeste registers the banks, then writes the bank code, the common values and
 * the caller's values in that order. Each write goes through DefinirPropriedade, which looks the
 * path up in the property table and converts the text for that property. A path that the table
 * does not know raises a runtime_error, so a misspelt path cannot pass unnoticed.
 */
#pragma once
// A title with one value in every property that a bank rule reads, set through the property
// table, then the given values over them.

#include "bankslip/Erro.h"
#include "bankslip/Propriedades.h"
#include "bankslip/RegistroBancos.h"
#include "bankslip/TbsTitulo.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The message of the ErroCobranca that `f` raises, or "(nenhum erro)".
inline std::string MensagemDe(const std::function<void()>& f)
{
    // Only ErroCobranca becomes text. Another exception, such as the runtime_error for an unknown
    // path, goes on to the test.
    try {
        f();
    } catch (const bankslip::ErroCobranca& e) {
        return e.what();
    }
    return "(nenhum erro)";
}

inline bankslip::TbsTitulo& DefinirPropriedade(bankslip::TbsTitulo& t, const std::string& caminho, const std::string& valor)
{
    const bankslip::Propriedade* p = bankslip::ProcurarPropriedade(caminho);
    if (!p)
        throw std::runtime_error("no property " + caminho);
    p->escrever(t, bankslip::ValorDeTexto(*p, valor));
    return t;
}

class TituloTeste : public bankslip::TbsTitulo {
public:
    using TbsTitulo::TbsTitulo;
    // A using-declaration does not bring in the base's copy constructor as one of this class, so
    // it is declared here. TituloDeTeste needs it to return its local title by value.
    TituloTeste(const TituloTeste&) = default;
};

inline TituloTeste TituloDeTeste(const std::string& banco, const std::vector<std::pair<const char*, const char*>>& entradas)
{
    bankslip::RegistrarBancos();
    TituloTeste t;
    const std::pair<const char*, const char*> comuns[] = {
        {"Cedente.ContaBancaria.CodigoAgencia", "1234"},
        {"Cedente.ContaBancaria.DigitoAgencia", "5"},
        {"Cedente.ContaBancaria.PostoAgencia", "07"},
        {"Cedente.ContaBancaria.NumeroConta", "12345"},
        {"Cedente.ContaBancaria.DigitoConta", "6"},
        {"Cedente.CodigoCedente", "7654321"},
        {"Cedente.DigitoCodigoCedente", "8"},
        {"Cedente.CodigoConvenio", "1234567"},
        {"Cedente.CodigoEmpresaBanco", "99887766"},
        {"NossoNumero", "1234567"},
        {"Carteira", "09"},
        {"Cedente.ContaBancaria.UsoBanco", " USO1 "},
        {"Cedente.ContaBancaria.TipoConta", "01"},
        {"Cedente.ContaBancaria.TipoContrato", "12"},
        {"Cedente.ContaBancaria.NumeroContrato", "3456789"},
        {"Cedente.ContaBancaria.DigitoContrato", "0"},
        {"Parcela", "1"},
        {"DataJuliana", "0695"},
        {"DataVencimento", "10/03/2025"},
        {"ValorDocumento", "123,45"},
    };
    DefinirPropriedade(t, "Cedente.ContaBancaria.Banco.Codigo", banco);
    for (const auto& [caminho, valor] : comuns)
        DefinirPropriedade(t, caminho, valor);
    // Written last so that they win: an entry {"Carteira", "17"} replaces the "09" above, and of
    // two entries with the same path the later one holds.
    for (const auto& [caminho, valor] : entradas)
        DefinirPropriedade(t, caminho, valor);
    return t;
}
