#pragma once
// A postal address of a party of a collection title.

#include <string>
#include <string_view>

namespace bankslip {

// A text of at most `Capacidade` characters. A longer value is refused with an error naming the
// property, never cut: "01310-100" in a postcode of 8 characters would become another postcode.
template <std::size_t Capacidade, class Nome>
class TextoLimitado {
public:
    TextoLimitado() = default;
    explicit TextoLimitado(std::string_view valor) { atribuir(valor); }
    TextoLimitado& operator=(std::string_view valor)
    {
        atribuir(valor);
        return *this;
    }
    TextoLimitado& operator=(const char* valor) { return *this = std::string_view(valor); }
    TextoLimitado& operator=(const std::string& valor) { return *this = std::string_view(valor); }

    const std::string& str() const { return valor_; }
    operator std::string_view() const { return valor_; }
    bool empty() const { return valor_.empty(); }
    bool operator==(const TextoLimitado&) const = default;
    friend bool operator==(const TextoLimitado& a, std::string_view b) { return a.valor_ == b; }

    static constexpr std::size_t capacidade = Capacidade;

private:
    void atribuir(std::string_view valor);
    std::string valor_;
};

// Refuses `valor` when it has more than `capacidade` characters (UTF-8 characters, not bytes).
void ExigirCapacidade(std::string_view propriedade, std::string_view valor, std::size_t capacidade);

template <std::size_t Capacidade, class Nome>
void TextoLimitado<Capacidade, Nome>::atribuir(std::string_view valor)
{
    ExigirCapacidade(Nome::valor, valor, Capacidade);
    valor_.assign(valor);
}

struct NomeEstado {
    static constexpr std::string_view valor = "Estado";
};
struct NomeCEP {
    static constexpr std::string_view valor = "CEP";
};

// A state code ("SP") and a postcode without punctuation ("01310100").
using TEstado = TextoLimitado<2, NomeEstado>;
using TCEP = TextoLimitado<8, NomeCEP>;

class TbsEndereco {
public:
    std::string Rua;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    TEstado Estado;
    TCEP CEP;
    std::string EMail;

    void Assign(const TbsEndereco& AEndereco) { *this = AEndereco; }
    bool operator==(const TbsEndereco&) const = default;
};

} // namespace bankslip
