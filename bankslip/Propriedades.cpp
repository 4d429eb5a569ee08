/*
 * Gives access to the fields of a title by dotted path, each with a type, a reader and possibly a
 * writer, and converts their values to and from text. Small builders describe one field of one
 * class; incluir and herdar lift those descriptions to the enclosing or derived class until all of
 * them work on TbsTitulo. PropriedadesTitulo builds the table once and ProcurarPropriedade
 * searches it. Text goes through ValorDeTexto to become a typed value that a writer accepts, and
 * ValorComoTexto goes the other way.
 */
#include "bankslip/Propriedades.h"

#include "bankslip/Erro.h"
#include "base/Text.h"

#include <charconv>
#include <type_traits>

namespace bankslip {
namespace {

// One property of a class C, before it is reached from the title through its path.
template <class C>
struct Membro {
    // Relative to C; each incluir on the way up puts another prefix in front.
    std::string caminho;
    TipoPropriedade tipo;
    std::string_view nomeTipo;
    // A view, not a copy: it points to the static name array of an enumeration and is empty for
    // the other types.
    std::span<const std::string_view> valores;
    std::function<ValorPropriedade(const C&)> ler;
    // Empty for a read-only property, so it has to be tested before it is called.
    std::function<void(C&, const ValorPropriedade&)> escrever;
};

template <class C>
using Membros = std::vector<Membro<C>>;

// Returns a reference into v, valid only while v lives. The held type must match exactly, with no
// conversion: an int is refused where a bool is expected.
template <class T>
const T& exigir(const ValorPropriedade& v)
{
    if (const T* valor = std::get_if<T>(&v))
        return *valor;
    Falhar("Valor de outro tipo para a propriedade", {});
}

// The builders from here on capture the member pointer by value, not an object, so one description
// serves every instance of C passed to its reader or writer.
template <class C>
Membro<C> texto(std::string_view nome, std::string C::*m)
{
    return {std::string(nome), TipoPropriedade::Texto, "texto", {}, [m](const C& c) -> ValorPropriedade { return c.*m; },
            [m](C& c, const ValorPropriedade& v) { c.*m = exigir<std::string>(v); }};
}

// TEstado and TCEP: texts whose writer refuses a value over the capacity.
template <class C, class L>
Membro<C> limitado(std::string_view nome, L C::*m)
{
    return {std::string(nome), TipoPropriedade::Texto, "texto", {},
            [m](const C& c) -> ValorPropriedade { return (c.*m).str(); },
            [m](C& c, const ValorPropriedade& v) { c.*m = exigir<std::string>(v); }};
}

// Stores whatever int it is given. Enumerations also travel as int, but enumeracao checks their
// range.
template <class C>
Membro<C> inteiro(std::string_view nome, int C::*m)
{
    return {std::string(nome), TipoPropriedade::Inteiro, "inteiro", {}, [m](const C& c) -> ValorPropriedade { return c.*m; },
            [m](C& c, const ValorPropriedade& v) { c.*m = exigir<int>(v); }};
}

template <class C>
Membro<C> booleano(std::string_view nome, bool C::*m)
{
    return {std::string(nome), TipoPropriedade::Booleano, "booleano", {}, [m](const C& c) -> ValorPropriedade { return c.*m; },
            [m](C& c, const ValorPropriedade& v) { c.*m = exigir<bool>(v); }};
}

template <class C>
Membro<C> data(std::string_view nome, base::DateTime C::*m)
{
    return {std::string(nome), TipoPropriedade::Data, "data", {}, [m](const C& c) -> ValorPropriedade { return c.*m; },
            [m](C& c, const ValorPropriedade& v) { c.*m = exigir<base::DateTime>(v); }};
}

template <class C>
Membro<C> moeda(std::string_view nome, base::Money C::*m)
{
    return {std::string(nome), TipoPropriedade::Moeda, "moeda", {}, [m](const C& c) -> ValorPropriedade { return c.*m; },
            [m](C& c, const ValorPropriedade& v) { c.*m = exigir<base::Money>(v); }};
}

// Relies on the enumerators being numbered from 0 in the order of their names, since the same
// number serves as enumerator value and as index into the names.
template <class C, class E>
Membro<C> enumeracao(std::string_view nome, E C::*m)
{
    // A constexpr reference, which lets the writer below use it without capturing it.
    constexpr auto& nomes = NomesEnumeracao<E>::valores;
    return {std::string(nome), TipoPropriedade::Enumeracao, NomesEnumeracao<E>::tipo, std::span<const std::string_view>(nomes),
            [m](const C& c) -> ValorPropriedade { return static_cast<int>(c.*m); },
            [m](C& c, const ValorPropriedade& v) {
                const int ordinal = exigir<int>(v);
                // Checked before the cast, so a refused value leaves the field as it was. With
                // three names, 0 to 2 are accepted.
                if (ordinal < 0 || ordinal >= static_cast<int>(nomes.size()))
                    Falhar("Valor %d fora da enumeração %s", {std::to_string(ordinal), NomesEnumeracao<E>::tipo});
                c.*m = static_cast<E>(ordinal);
            }};
}

// The members of a sub-object S held in C's member `m`, under "prefixo.".
template <class C, class S>
void incluir(Membros<C>& destino, std::string_view prefixo, S C::*m, const Membros<S>& membros)
{
    // Each new reader first steps from C to its sub-object and then calls the inner reader.
    // "Cedente.ContaBancaria.Banco.Codigo" is built this way in three steps, from the bank up to
    // the title, and a call runs through the wrappers in the opposite order.
    for (const auto& x : membros) {
        Membro<C> y{std::string(prefixo) + "." + x.caminho, x.tipo, x.nomeTipo, x.valores,
                    [m, ler = x.ler](const C& c) { return ler(c.*m); }, {}};
        // A wrapper around an empty writer would itself look callable and fail only when used, so
        // a read-only property keeps an empty writer at every level.
        if (x.escrever)
            y.escrever = [m, escrever = x.escrever](C& c, const ValorPropriedade& v) { escrever(c.*m, v); };
        destino.push_back(std::move(y));
    }
}

// The members of a base class B as members of its derived class C.
template <class C, class B>
void herdar(Membros<C>& destino, const Membros<B>& membros)
{
    // The wrappers hand a C to functions that take a B, which needs this relation. The path gets
    // no prefix, because inherited members belong to the object itself.
    static_assert(std::is_base_of_v<B, C>);
    for (const auto& x : membros) {
        Membro<C> y{x.caminho, x.tipo, x.nomeTipo, x.valores, [ler = x.ler](const C& c) { return ler(c); }, {}};
        // As in incluir, a missing writer stays missing.
        if (x.escrever)
            y.escrever = [escrever = x.escrever](C& c, const ValorPropriedade& v) { escrever(c, v); };
        destino.push_back(std::move(y));
    }
}

// Estado and CEP use limitado because their type is not std::string: it is read through str().
Membros<TbsEndereco> membrosEndereco()
{
    using E = TbsEndereco;
    return {texto("Rua", &E::Rua),       texto("Numero", &E::Numero), texto("Complemento", &E::Complemento),
            texto("Bairro", &E::Bairro), texto("Cidade", &E::Cidade), limitado("Estado", &E::Estado),
            limitado("CEP", &E::CEP),    texto("EMail", &E::EMail)};
}

// Written out by hand because the bank is reached through methods, not public members. Codigo is
// written through SetCodigo; Digito and Nome have no writer and are read-only.
Membros<TbsBanco> membrosBanco()
{
    return {
        {"Codigo", TipoPropriedade::Texto, "texto", {}, [](const TbsBanco& b) -> ValorPropriedade { return b.Codigo(); },
         [](TbsBanco& b, const ValorPropriedade& v) { b.SetCodigo(exigir<std::string>(v)); }},
        {"Digito", TipoPropriedade::Texto, "texto", {}, [](const TbsBanco& b) -> ValorPropriedade { return b.Digito(); }, {}},
        {"Nome", TipoPropriedade::Texto, "texto", {}, [](const TbsBanco& b) -> ValorPropriedade { return b.Nome(); }, {}},
    };
}

Membros<TbsContaBancaria> membrosConta()
{
    using K = TbsContaBancaria;
    Membros<K> m;
    incluir(m, "Banco", &K::Banco, membrosBanco());
    // The elements of a braced list are const, so push_back copies them.
    for (auto&& x : {texto("CodigoAgencia", &K::CodigoAgencia), texto("DigitoAgencia", &K::DigitoAgencia),
                     texto("PostoAgencia", &K::PostoAgencia), texto("NumeroConta", &K::NumeroConta),
                     texto("DigitoConta", &K::DigitoConta), texto("BancoCorrespondente", &K::BancoCorrespondente),
                     texto("CodigoAgenciaCorrespondente", &K::CodigoAgenciaCorrespondente),
                     texto("DigitoAgenciaCorrespondente", &K::DigitoAgenciaCorrespondente),
                     texto("NumeroContaCorrespondente", &K::NumeroContaCorrespondente),
                     texto("DigitoContaCorrespondente", &K::DigitoContaCorrespondente), texto("CIP", &K::CIP),
                     texto("NomeCliente", &K::NomeCliente), texto("TipoConta", &K::TipoConta),
                     texto("UsoBanco", &K::UsoBanco), texto("TipoContrato", &K::TipoContrato),
                     texto("NumeroContrato", &K::NumeroContrato), texto("DigitoContrato", &K::DigitoContrato),
                     inteiro("ImprimirDigitoBoleto", &K::ImprimirDigitoBoleto),
                     inteiro("NossoNumeroRegraPadrao", &K::NossoNumeroRegraPadrao),
                     texto("BoletoResponsabilidade", &K::BoletoResponsabilidade)})
        m.push_back(x);
    return m;
}

// Used for Sacado and SacadoAvalista and, through membrosCedente, for Cedente; a member added here
// therefore appears in the table under three prefixes.
Membros<TbsPessoa> membrosPessoa()
{
    using P = TbsPessoa;
    Membros<P> m{enumeracao("TipoInscricao", &P::TipoInscricao), texto("NumeroCPFCGC", &P::NumeroCPFCGC),
                 texto("Nome", &P::Nome), texto("EnderecoCedente", &P::EnderecoCedente),
                 texto("RazaoSocial", &P::RazaoSocial)};
    incluir(m, "Endereco", &P::Endereco, membrosEndereco());
    incluir(m, "ContaBancaria", &P::ContaBancaria, membrosConta());
    return m;
}

Membros<TbsCedente> membrosCedente()
{
    using D = TbsCedente;
    Membros<D> m;
    // Brings in the members of the base class under their own names, so "Nome" here becomes
    // "Cedente.Nome" in the title.
    herdar(m, membrosPessoa());
    for (auto&& x : {texto("CodigoConvenio", &D::CodigoConvenio), texto("IdentificacaoEmpresa", &D::IdentificacaoEmpresa),
                     texto("CodigoEmpresaBanco", &D::CodigoEmpresaBanco), texto("CodigoCedente", &D::CodigoCedente),
                     texto("DigitoCodigoCedente", &D::DigitoCodigoCedente),
                     texto("LinhaDigitavelRecibPagador", &D::LinhaDigitavelRecibPagador),
                     booleano("Cedente7posicoes", &D::Cedente7posicoes)})
        m.push_back(x);
    return m;
}

// The top of the tree: the paths built here are the final ones that ProcurarPropriedade compares.
// Renaming one changes what callers must ask for, while the order only decides the order of the
// table.
Membros<TbsTitulo> membrosTitulo()
{
    using T = TbsTitulo;
    Membros<T> m{enumeracao("TipoOcorrencia", &T::TipoOcorrencia), texto("OcorrenciaOriginal", &T::OcorrenciaOriginal),
                 texto("MotivoRejeicaoComando", &T::MotivoRejeicaoComando), texto("LocalPagamento", &T::LocalPagamento)};
    incluir(m, "Cedente", &T::Cedente, membrosCedente());
    incluir(m, "Sacado", &T::Sacado, membrosPessoa());
    incluir(m, "SacadoAvalista", &T::SacadoAvalista, membrosPessoa());
    // Instrucoes is written out in full because no builder above covers a list of lines.
    const Membro<T> resto[] = {
        texto("SeuNumero", &T::SeuNumero),
        texto("NossoNumero", &T::NossoNumero),
        texto("NumeroDocumento", &T::NumeroDocumento),
        texto("Carteira", &T::Carteira),
        enumeracao("AceiteDocumento", &T::AceiteDocumento),
        enumeracao("ImprimeComprovanteEntrega", &T::ImprimeComprovanteEntrega),
        enumeracao("ImprimeFichaRegistro", &T::ImprimeFichaRegistro),
        enumeracao("EspecieDocumento", &T::EspecieDocumento),
        data("DataProcessamento", &T::DataProcessamento),
        data("DataDocumento", &T::DataDocumento),
        data("DataVencimento", &T::DataVencimento),
        data("DataOcorrencia", &T::DataOcorrencia),
        data("DataCredito", &T::DataCredito),
        data("DataAbatimento", &T::DataAbatimento),
        data("DataDesconto", &T::DataDesconto),
        data("DataMoraJuros", &T::DataMoraJuros),
        data("DataProtesto", &T::DataProtesto),
        data("DataBaixa", &T::DataBaixa),
        moeda("ValorDocumento", &T::ValorDocumento),
        moeda("ValorDespesaCobranca", &T::ValorDespesaCobranca),
        moeda("ValorAbatimento", &T::ValorAbatimento),
        moeda("ValorDesconto", &T::ValorDesconto),
        moeda("ValorMoraJuros", &T::ValorMoraJuros),
        moeda("ValorIOF", &T::ValorIOF),
        moeda("ValorOutrasDespesas", &T::ValorOutrasDespesas),
        moeda("ValorOutrosCreditos", &T::ValorOutrosCreditos),
        {"Instrucoes", TipoPropriedade::Linhas, "linhas", {}, [](const T& t) -> ValorPropriedade { return t.Instrucoes; },
         [](T& t, const ValorPropriedade& v) { t.Instrucoes = exigir<std::vector<std::string>>(v); }},
        enumeracao("EmissaoBoleto", &T::EmissaoBoleto),
        moeda("DescontoAbatimento", &T::DescontoAbatimento),
        moeda("ValorCobrado", &T::ValorCobrado),
        texto("Parcela", &T::Parcela),
        inteiro("TipoIdentificadorBoleto", &T::TipoIdentificadorBoleto),
        inteiro("CobrancaRegistrada", &T::CobrancaRegistrada),
        texto("DataJuliana", &T::DataJuliana),
        texto("ChaveASBACE", &T::ChaveASBACE),
        inteiro("GeraObsevacaoPadraoVariaveis", &T::GeraObsevacaoPadraoVariaveis),
    };
    for (const auto& x : resto)
        m.push_back(x);
    return m;
}

// Needs pos + 2 within the text. LerData ignores the result because it has already checked that
// both characters are digits.
bool doisDigitos(std::string_view t, std::size_t pos, int& valor)
{
    return std::from_chars(t.data() + pos, t.data() + pos + 2, valor).ptr == t.data() + pos + 2;
}

} // namespace

const std::vector<Propriedade>& PropriedadesTitulo()
{
    // Built on the first call, and initialised once even if several threads arrive together. It is
    // never changed afterwards, so references and pointers into it stay valid until the program
    // ends.
    static const std::vector<Propriedade> tabela = [] {
        std::vector<Propriedade> t;
        // The list is a temporary that lives until the loop ends, so its strings and functions can
        // be moved out instead of copied.
        for (auto& m : membrosTitulo())
            t.push_back({std::move(m.caminho), m.tipo, m.nomeTipo, m.valores, std::move(m.ler), std::move(m.escrever)});
        return t;
    }();
    return tabela;
}

// Compares the whole path, case included, one entry after another; nullptr when none matches. The
// pointer belongs to the static table and must not be deleted.
const Propriedade* ProcurarPropriedade(std::string_view caminho)
{
    for (const auto& p : PropriedadesTitulo())
        if (p.caminho == caminho)
            return &p;
    return nullptr;
}

std::optional<base::DateTime> LerData(std::string_view t)
{
    int dia = 0, mes = 0, ano = 0;
    // Tests each digit place by itself, since from_chars alone would accept a minus sign, as in
    // "-1/02/2025".
    const auto digitos = [&](std::initializer_list<std::size_t> posicoes) {
        for (std::size_t p : posicoes)
            if (t[p] < '0' || t[p] > '9')
                return false;
        return true;
    };
    // Has to come before the tests below, which index up to t[9] without a bounds check.
    if (t.size() != 10)
        return std::nullopt;
    // The separators choose the form: "22/02/2025" is read as day, month, year, and "2025-02-22"
    // as year, month, day. Missing leading zeros, as in "1/2/2025", already fail the length test.
    if (t[2] == '/' && t[5] == '/' && digitos({0, 1, 3, 4, 6, 7, 8, 9})) {
        doisDigitos(t, 0, dia);
        doisDigitos(t, 3, mes);
        std::from_chars(t.data() + 6, t.data() + 10, ano);
    } else if (t[4] == '-' && t[7] == '-' && digitos({0, 1, 2, 3, 5, 6, 8, 9})) {
        std::from_chars(t.data(), t.data() + 4, ano);
        doisDigitos(t, 5, mes);
        doisDigitos(t, 8, dia);
    } else {
        return std::nullopt;
    }
    // The digits may still name no real day, so the parts are validated before fromParts gets
    // them. Year 0000 is refused here as well.
    if (ano < 1 || !base::DateTime::validParts(ano, mes, dia))
        return std::nullopt;
    return base::DateTime::fromParts(ano, mes, dia);
}

std::optional<base::Money> LerValor(std::string_view t)
{
    const auto virgula = t.find(',');
    // Without a comma virgula is npos, and substr takes the whole text as the integer part.
    const std::string_view inteira = t.substr(0, virgula);
    const std::string_view decimais = virgula == std::string_view::npos ? std::string_view() : t.substr(virgula + 1);
    // Limits the size before parsing: at most 14 digits before the comma and two after it.
    // "1234,56" splits into "1234" and "56", while "1,234" is refused for its three decimals.
    if (inteira.size() > 14 || !base::text::isDigits(inteira) || decimais.size() > 2
        || (virgula != std::string_view::npos && !base::text::isDigits(decimais)))
        return std::nullopt;
    return base::Money::parse(t, ',');
}

std::optional<int> LerInteiro(std::string_view t)
{
    int valor = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    // The number must fill the whole text: "12a", " 5" and "+5" are refused, as is a value too
    // large for int, which from_chars reports in erro. "-5" is accepted.
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size())
        return std::nullopt;
    return valor;
}

// The value must hold the type that p.tipo announces, as the property's own reader returns it;
// otherwise std::get throws std::bad_variant_access, not ErroCobranca.
std::string ValorComoTexto(const Propriedade& p, const ValorPropriedade& v)
{
    switch (p.tipo) {
    case TipoPropriedade::Texto:
        return std::get<std::string>(v);
    case TipoPropriedade::Inteiro:
        return std::to_string(std::get<int>(v));
    case TipoPropriedade::Booleano:
        return std::get<bool>(v) ? "True" : "False";
    case TipoPropriedade::Data: {
        const auto& d = std::get<base::DateTime>(v);
        // An unset date (0) becomes an empty text, which ValorDeTexto turns back into an unset
        // date.
        return d.msecs() == 0 ? std::string() : d.toBrDate();
    }
    case TipoPropriedade::Moeda:
        return std::get<base::Money>(v).toString(',');
    case TipoPropriedade::Enumeracao: {
        const int ordinal = std::get<int>(v);
        // The reader does not check the range, so a field may hold a number without a name; it is
        // then shown as the number itself.
        return ordinal >= 0 && ordinal < static_cast<int>(p.valores.size()) ? std::string(p.valores[ordinal])
                                                                            : std::to_string(ordinal);
    }
    case TipoPropriedade::Linhas: {
        std::string texto;
        for (const auto& linha : std::get<std::vector<std::string>>(v))
            texto += (texto.empty() ? "" : "\n") + linha;
        return texto;
    }
    }
    return {};
}

// Only converts: nothing is stored until the caller passes the result to a writer. Text that does
// not fit the type ends in ErroCobranca with the path, the text and the expected form.
ValorPropriedade ValorDeTexto(const Propriedade& p, std::string_view texto)
{
    // Never returns, as Falhar throws; the declared return type just lets each case end with
    // "return recusar(...)". For "abc" in DataVencimento the message starts with: DataVencimento:
    // "abc" não é uma data.
    const auto recusar = [&](std::string_view forma) -> ValorPropriedade {
        Falhar("%s: \"%s\" não é %s", {p.caminho, texto, forma});
    };
    switch (p.tipo) {
    case TipoPropriedade::Texto:
        // Any text is accepted here; a capacity limit, as for CEP, shows only when the writer
        // stores the value.
        return std::string(texto);
    case TipoPropriedade::Inteiro:
        if (auto n = LerInteiro(texto))
            return *n;
        return recusar("um número inteiro");
    case TipoPropriedade::Booleano:
        // Just these spellings count, case included: "TRUE" is refused.
        if (texto == "True" || texto == "true" || texto == "1")
            return true;
        if (texto == "False" || texto == "false" || texto == "0")
            return false;
        return recusar("True nem False");
    case TipoPropriedade::Data:
        if (texto.empty())
            return base::DateTime();
        if (auto d = LerData(texto))
            return *d;
        return recusar("uma data dd/mm/aaaa ou aaaa-mm-dd");
    case TipoPropriedade::Moeda:
        if (auto m = LerValor(texto))
            return *m;
        return recusar("um valor com vírgula decimal e até duas casas (1234,56)");
    case TipoPropriedade::Enumeracao:
        // The name must match exactly, and its index becomes the ordinal. That index is below the
        // number of names, so it passes the range check in the enumeration's writer.
        for (std::size_t i = 0; i < p.valores.size(); ++i)
            if (p.valores[i] == texto)
                return static_cast<int>(i);
        return recusar(std::string("um valor de ") + std::string(p.nomeTipo));
    case TipoPropriedade::Linhas: {
        std::vector<std::string> linhas;
        std::size_t inicio = 0;
        // An empty text gives no lines at all, not one empty line. The "<=" allows one more turn
        // after a final line break, so "a\n" gives "a" and an empty line.
        while (inicio <= texto.size() && !texto.empty()) {
            const auto fim = texto.find('\n', inicio);
            linhas.emplace_back(texto.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio));
            if (fim == std::string_view::npos)
                break;
            inicio = fim + 1;
        }
        return linhas;
    }
    }
    return {};
}

} // namespace bankslip
