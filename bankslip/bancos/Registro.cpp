/*
 * Fills one remittance record field by field from a title and encodes it into a line. The setters
 * find the field in the layout, check or fold the value and store it in the record, each returning
 * the object so that calls can be chained. What does not fit ends in Recusar, which throws with
 * the title's label, except for text in a remittance that is not strict, which is cut with a
 * warning. linha() comes last, once the fields are set. The free functions supply the payer's
 * block, the inscription code and the check of the layout to be made before any record is built.
 */
#include "Registro.h"

#include "Campos.h"
#include "Retorno.h"

#include "bankslip/Erro.h"
#include "bankslip/Formatacao.h"

namespace bankslip::bancos {
namespace {

std::string posicoes(const textfile::Field& f)
{
    return "posições " + std::to_string(f.start()) + " a " + std::to_string(f.end());
}

// Gives the significant digits: "00120" becomes "120", while "000" and an empty text both become
// "0".
std::string semZerosEsquerda(std::string s)
{
    const auto primeiro = s.find_first_not_of('0');
    return primeiro == std::string::npos ? std::string("0") : s.substr(primeiro);
}

} // namespace

// The layout, the remittance and the title are held by reference, so they must outlive this
// object.
Registro::Registro(const textfile::RecordLayout& layout, TbsCobranca& cobranca, const TbsTitulo& titulo, int indice)
    : layout_(layout), cobranca_(cobranca), titulo_(titulo), indice_(indice), record_(layout)
{
}

std::string Registro::Rotulo() const
{
    return "Título " + std::to_string(indice_ + 1) + " (nosso número " + titulo_.NossoNumero + ")";
}

void Registro::Recusar(const std::string& mensagem) const
{
    throw ErroCobranca(Rotulo() + ": " + mensagem);
}

const textfile::Field& Registro::campo(std::string_view nome) const
{
    return layout_.fields()[layout_.indexOf(nome)];
}

Registro& Registro::set(std::string_view campo, textfile::FieldValue valor)
{
    record_.set(campo, std::move(valor));
    return *this;
}

Registro& Registro::texto(std::string_view nome, std::string_view valor)
{
    const textfile::Field& f = campo(nome);
    const int largura = f.width();
    // Folded whole (a character may fold to two, "ß" to "SS"), then its trailing fill dropped.
    std::string dobrado = FormatarCampo(valor, static_cast<int>(2 * ContarCaracteres(valor)) + 1, true, ' ');
    // For a text of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased.
    dobrado.erase(dobrado.find_last_not_of(' ') + 1);
    if (static_cast<int>(dobrado.size()) > largura) {
        // Called before the cut so that the message reports the full folded length; in a strict
        // remittance it throws and the field is never set. With 42 folded characters and a width
        // of 40, the first 40 are kept.
        cortar(f, valor, dobrado.size());
        dobrado.resize(static_cast<std::size_t>(largura));
    }
    return set(nome, std::move(dobrado));
}

void Registro::cortar(const textfile::Field& f, std::string_view valor, std::size_t tamanho)
{
    const int largura = f.width();
    // Recusar throws, so the warning below is reached only when the remittance is not strict. Both
    // messages quote the value as given, not its folded form.
    if (cobranca_.Estrito)
        Recusar(f.name() + " tem " + std::to_string(tamanho) + " caracteres e o campo, " + std::to_string(largura) + " ("
                + posicoes(f) + "): \"" + std::string(valor) + "\"");
    cobranca_.Avisar({indice_ + 1, 0, f.name(), largura, std::string(valor),
                      Rotulo() + ": " + f.name() + " cortado em " + std::to_string(largura) + " caracteres (" + posicoes(f)
                          + "): \"" + std::string(valor) + "\""});
}

Registro& Registro::numero(std::string_view nome, std::string_view valor)
{
    const textfile::Field& f = campo(nome);
    // Leading zeros go before the length is measured, so "000123" fits a field of 3 while "1234"
    // is refused. Only the length is checked here.
    const std::string digitos = semZerosEsquerda(Aparado(valor));
    if (static_cast<int>(digitos.size()) > f.width())
        Recusar(f.name() + " \"" + std::string(valor) + "\" tem " + std::to_string(digitos.size())
                + " algarismos significativos e o campo, " + std::to_string(f.width()) + " (" + posicoes(f) + ")");
    return set(nome, digitos);
}

Registro& Registro::numero(std::string_view nome, std::int64_t valor)
{
    return set(nome, valor);
}

Registro& Registro::cep(std::string_view nome, std::string_view valor)
{
    const textfile::Field& f = campo(nome);
    // Unlike numero, leading zeros are kept and counted, since they are part of a postcode:
    // "01310" stays five characters.
    std::string cep = Aparado(valor);
    if (static_cast<int>(cep.size()) > f.width())
        Recusar(f.name() + " \"" + std::string(valor) + "\" tem " + std::to_string(cep.size()) + " caracteres e o campo, "
                + std::to_string(f.width()) + " (" + posicoes(f) + ")");
    if (cep.empty())
        cep = "0";
    return set(nome, std::move(cep));
}

Registro& Registro::valor(std::string_view nome, base::Money valor)
{
    return set(nome, valor);
}

Registro& Registro::data(std::string_view nome, base::DateTime valor)
{
    // A default-built DateTime stands for a date that was not set.
    if (valor == base::DateTime())
        Recusar(campo(nome).name() + " não informada (" + posicoes(campo(nome)) + ")");
    return set(nome, valor);
}

Registro& Registro::dataOpcional(std::string_view nome, base::DateTime valor)
{
    // An unset date is stored as an empty value instead of being refused, which is the one
    // difference from data().
    if (valor == base::DateTime())
        return set(nome, textfile::FieldValue());
    return set(nome, valor);
}

Registro& Registro::codigo(std::string_view nome, std::string valor)
{
    return set(nome, std::move(valor));
}

std::string Registro::linha() const
{
    // A layout error knows nothing of the title, so it is thrown again through Recusar, which adds
    // the label. Recusar never returns, so this path needs no return value.
    try {
        return layout_.encode(record_);
    } catch (const textfile::RecordError& e) {
        Recusar(e.what());
    }
}

void EnderecoSacado(Registro& r, const TbsPessoa& s)
{
    const auto& e = s.Endereco;
    // The layout must define all six names. When number and complement are empty, the blanks left
    // at the end of the joined address are dropped by texto.
    r.texto("Sacado.Nome", s.Nome)
        .texto("Sacado.Endereco", Juntar({e.Rua, " ", e.Numero, " ", e.Complemento}))
        .texto("Sacado.Endereco.Bairro", e.Bairro)
        .cep("Sacado.Endereco.CEP", e.CEP)
        .texto("Sacado.Endereco.Cidade", e.Cidade)
        .texto("Sacado.Endereco.Estado", e.Estado);
}

std::string_view Inscricao400(TTipoInscricao tipo)
{
    switch (tipo) {
    case tiPessoaFisica: return "01";
    case tiPessoaJuridica: return "02";
    default: return "03";
    }
}

void ExigirLeiaute(const TbsCobranca& c, std::string_view banco, TLayoutArquivo layout, bool marcaTeste)
{
    const auto nome = [](TLayoutArquivo l) { return std::string(l == laCNAB240 ? "CNAB240" : l == laCNAB400 ? "CNAB400" : "pedido"); };
    // The layout is checked first and the message names the one asked for; the test-remittance
    // check below can then speak of `layout`, which by that point is the same one.
    if (c.LayoutArquivo != layout)
        Falhar("O banco %s não tem o leiaute %s.", {std::string(banco), nome(c.LayoutArquivo)});
    if (c.TipoMovimento == tmRemessaTeste && !marcaTeste)
        Falhar("O banco %s não tem remessa de teste no leiaute %s: o arquivo seria igual a uma remessa real.",
               {std::string(banco), nome(layout)});
}

} // namespace bankslip::bancos
