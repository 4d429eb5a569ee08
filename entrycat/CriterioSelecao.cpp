/*
 * Turns a typed filter criterion into SQL text plus bound parameters in two passes. separa first
 * cuts the whole text into tokens, so a bad character raises before any grammar is read; Leitor
 * then walks the tokens by recursive descent, each method consuming what it recognises and
 * returning the SQL for it. The output is assembled from fixed keywords, field names taken from
 * the caller's list and parameter names, while the values collect in parametros_. Every refusal is
 * a CriterioInvalido, so a caller gets a complete condition or none.
 */
#include "entrycat/CriterioSelecao.h"

#include "base/DateTime.h"
#include "base/Decimal.h"
#include "base/Text.h"
#include "framework/ClausulaSql.h"

#include <cctype>
#include <cmath>
#include <optional>

namespace entrycat {
namespace {

// Nome and NomeAspas stay apart because only a bare name can act as a keyword or TO_DATE: a field
// called NOT can still be reached by writing it in double quotes.
enum class Tipo { Nome, NomeAspas, Texto, Numero, Simbolo, Fim };

// posicao is the zero-based offset where the token starts, opening quote included; messages add 1
// to it.
struct Token {
    Tipo tipo;
    std::string texto; // a name or a symbol as written; a text without its quotes
    std::size_t posicao;
};


std::vector<Token> separa(std::string_view s)
{
    std::vector<Token> tokens;
    std::size_t i = 0;
    // Always throws. The loops below count on that, since they go on reading s[i] after the end
    // check.
    const auto erro = [](std::size_t pos, const std::string& o) {
        throw CriterioInvalido(o + " (posição " + std::to_string(pos + 1) + ")");
    };
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        const std::size_t inicio = i;
        if (c == '\'') {
            std::string texto;
            ++i;
            for (;;) {
                if (i >= s.size())
                    erro(inicio, "texto sem a aspa final");
                if (s[i] == '\'') {
                    // A doubled quote is one quote inside the text, so 'D''Agua' yields D'Agua; a
                    // single one closes it.
                    if (i + 1 < s.size() && s[i + 1] == '\'') {
                        texto += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                texto += s[i++];
            }
            tokens.push_back({Tipo::Texto, texto, inicio});
        } else if (c == '"') {
            const auto fim = s.find('"', i + 1);
            if (fim == std::string_view::npos)
                erro(inicio, "nome de campo sem a aspa final");
            tokens.push_back({Tipo::NomeAspas, std::string(s.substr(i + 1, fim - i - 1)), inicio});
            // A comma never belongs to a bare number: 12,5 becomes 12, a comma and 5, and the
            // reader then refuses the comma. A decimal comma needs quotes, as in '12,5'.
            i = fim + 1;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.'))
                ++i;
            tokens.push_back({Tipo::Numero, std::string(s.substr(inicio, i - inicio)), inicio});
        } else if (std::isalpha(c) || c == '_') {
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' || s[i] == '$' || s[i] == '#'))
                ++i;
            // This test must precede the symbol branch, which would otherwise accept the two
            // dashes as two minus signs.
            tokens.push_back({Tipo::Nome, std::string(s.substr(inicio, i - inicio)), inicio});
        } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
            erro(inicio, "comentário não permitido");
        } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            erro(inicio, "comentário não permitido");
        } else if (c == '<' || c == '>' || c == '=' || c == '(' || c == ')' || c == ',' || c == '-') {
            std::string simbolo(1, static_cast<char>(c));
            ++i;
            // Takes the longer operator first, so "<=" is one token and the parser can compare
            // whole symbols in any order.
            if ((c == '<' && i < s.size() && (s[i] == '=' || s[i] == '>')) || (c == '>' && i < s.size() && s[i] == '='))
                simbolo += s[i++];
            tokens.push_back({Tipo::Simbolo, simbolo, inicio});
        } else {
            erro(inicio, std::string("caractere não permitido: ") + static_cast<char>(c));
        }
    }
    // The end token keeps atual() valid: the parser steps only past a token it has matched, and
    // never past this one.
    tokens.push_back({Tipo::Fim, {}, s.size()});
    return tokens;
}

class Leitor {
public:
    Leitor(std::string_view texto, const std::vector<CampoFiltro>& campos, int primeiro)
        : tokens_(separa(texto)), campos_(campos), proximo_(primeiro)
    {
    }

    // Good for one call per reader, as the parameters are moved out. A blank criterion returns
    // empty SQL and no parameters; tokens left after a full condition, as in A = 1 B, are refused.
    CondicaoFiltro le()
    {
        CondicaoFiltro r;
        if (atual().tipo == Tipo::Fim)
            return r;
        r.sql = ou();
        if (atual().tipo != Tipo::Fim)
            falha("texto inesperado: " + atual().texto);
        r.parametros = std::move(parametros_);
        return r;
    }

private:
    const Token& atual() const { return tokens_[pos_]; }
    bool palavra(const char* p) const { return atual().tipo == Tipo::Nome && base::text::upper(atual().texto) == p; }
    bool simbolo(const char* p) const { return atual().tipo == Tipo::Simbolo && atual().texto == p; }
    [[noreturn]] void falha(const std::string& o) const
    {
        throw CriterioInvalido(o + " (posição " + std::to_string(atual().posicao + 1) + ")");
    }
    void espera(const char* p)
    {
        if (!simbolo(p))
            falha(std::string("esperado \"") + p + "\"");
        ++pos_;
    }

    // ou, e and nao mirror SQL precedence, with OR loosest and NOT tightest, so the rebuilt text
    // groups as it was read without extra brackets. Brackets the user typed are written back by
    // nao.
    std::string ou()
    {
        std::string s = e();
        while (palavra("OR")) {
            ++pos_;
            s += " OR " + e();
        }
        return s;
    }
    std::string e()
    {
        std::string s = nao();
        while (palavra("AND")) {
            ++pos_;
            s += " AND " + nao();
        }
        return s;
    }
    std::string nao()
    {
        if (palavra("NOT")) {
            ++pos_;
            return "NOT " + nao();
        }
        if (simbolo("(")) {
            ++pos_;
            std::string s = ou();
            espera(")");
            return "(" + s + ")";
        }
        return predicado();
    }

    // Finds the field without regard to case and returns the caller's entry, so the SQL carries
    // the list's spelling and not the user's. With repeated names the first entry wins.
    const CampoFiltro& campo()
    {
        const Token& t = atual();
        if (t.tipo != Tipo::Nome && t.tipo != Tipo::NomeAspas)
            falha("esperado um campo");
        const std::string nome = base::text::upper(t.texto);
        for (const CampoFiltro& c : campos_)
            if (base::text::upper(c.nome) == nome) {
                // Step forward first, so that the next test looks at the token after the name; t
                // still refers to the name.
                ++pos_;
                // A bare name followed by "(" would be a function call.
                if (t.tipo == Tipo::Nome && simbolo("("))
                    falha("função não permitida: " + t.texto);
                return c;
            }
        falha("campo desconhecido: " + t.texto);
    }

    std::string predicado()
    {
        const CampoFiltro& c = campo();
        const std::string nome = framework::NomeEntreAspas(c.nome);
        if (palavra("IS")) {
            ++pos_;
            bool negado = false;
            if (palavra("NOT")) {
                negado = true;
                ++pos_;
            }
            if (!palavra("NULL"))
                falha("esperado NULL");
            ++pos_;
            return nome + (negado ? " IS NOT NULL" : " IS NULL");
        }
        bool negado = false;
        if (palavra("NOT")) {
            negado = true;
            ++pos_;
            // After a field, NOT is valid only before LIKE or BETWEEN; a negated comparison puts
            // NOT before the field.
            if (!palavra("LIKE") && !palavra("BETWEEN"))
                falha("esperado LIKE ou BETWEEN");
        }
        if (palavra("LIKE")) {
            ++pos_;
            if (c.tipo != db::FieldType::String && c.tipo != db::FieldType::Unknown)
                falha("LIKE só se aplica a campos de texto: " + c.nome);
            // The pattern must be a quoted text and is bound as typed, wildcards included.
            if (atual().tipo != Tipo::Texto)
                falha("esperado um texto entre aspas simples");
            const std::string p = parametro(db::Value(atual().texto));
            ++pos_;
            return nome + (negado ? " NOT LIKE " : " LIKE ") + p;
        }
        if (palavra("BETWEEN")) {
            ++pos_;
            const std::string a = literal(c);
            // This AND belongs to BETWEEN and is consumed here, so e() does not take it for a
            // conjunction: in V BETWEEN 1 AND 5 AND X = 2 only the second AND joins predicates.
            if (!palavra("AND"))
                falha("esperado AND");
            ++pos_;
            const std::string b = literal(c);
            return nome + (negado ? " NOT BETWEEN " : " BETWEEN ") + a + " AND " + b;
        }
        for (const char* op : {"=", "<>", "<=", ">=", "<", ">"})
            if (simbolo(op)) {
                ++pos_;
                return nome + " " + op + " " + literal(c);
            }
        falha("esperado um operador");
    }

    // Binds one value and returns its placeholder. With proximo_ at 3 it stores FILTRO_3, returns
    // :FILTRO_3 and leaves 4 for the next, so numbers follow the order of the literals.
    std::string parametro(db::Value v)
    {
        std::string nome = std::string(PrefixoParametroFiltro) + std::to_string(proximo_++);
        parametros_.emplace_back(nome, std::move(v));
        return ":" + nome;
    }

    // A literal converted to the type of the field it is compared with.
    std::string literal(const CampoFiltro& c)
    {
        // What was read decides which of these are set: TO_DATE sets only data, a quoted text only
        // texto, a bare number both numero and texto. The switch below tells the forms apart by
        // that.
        std::optional<base::DateTime> data;
        std::optional<double> numero;
        std::optional<std::string> texto;
        bool negativo = false;
        if (simbolo("-")) {
            negativo = true;
            ++pos_;
        }
        const Token& u = atual();
        // A minus sign is accepted only before a bare number; before TO_DATE or a quoted text it
        // ends in the last branch and raises.
        if (u.tipo == Tipo::Nome && base::text::upper(u.texto) == "TO_DATE" && !negativo) {
            ++pos_;
            espera("(");
            if (atual().tipo != Tipo::Texto)
                falha("esperada uma data entre aspas simples");
            data = base::DateTime::parseBr(atual().texto);
            if (!data)
                falha("data inválida: " + atual().texto);
            ++pos_;
            espera(",");
            // The mask is only checked, in any case, and has no effect on how the date was parsed
            // above.
            if (atual().tipo != Tipo::Texto || base::text::upper(atual().texto) != "DD-MM-YYYY")
                falha("esperada a máscara 'DD-MM-YYYY'");
            ++pos_;
            espera(")");
        } else if (u.tipo == Tipo::Numero) {
            numero = base::decimal::parse(u.texto, '.');
            if (!numero)
                falha("número inválido: " + u.texto);
            if (negativo)
                *numero = -*numero;
            // Keeps the digits as typed, so a text field compared with 007 receives "007" and not
            // "7".
            texto = (negativo ? "-" : "") + u.texto;
            ++pos_;
        } else if (u.tipo == Tipo::Texto && !negativo) {
            texto = u.texto;
            ++pos_;
        } else {
            falha("esperado um valor");
        }
        switch (c.tipo) {
        case db::FieldType::DateTime:
            // Only a quoted text is tried as a date; a bare number against a date field raises.
            if (!data && texto && !numero)
                data = base::DateTime::parseBr(*texto);
            if (!data)
                throw CriterioInvalido("o campo " + c.nome + " espera uma data (DD/MM/AAAA)");
            return parametro(db::Value(*data));
        case db::FieldType::Integer:
        case db::FieldType::Float:
            // A quoted number is read with a decimal comma, a bare one with a point: '2,5' and 2.5
            // both give 2.5.
            if (!numero && texto)
                numero = base::decimal::parse(*texto, ',');
            if (!numero || data)
                throw CriterioInvalido("o campo " + c.nome + " espera um número");
            // Whole values go as integers, so 3.0 binds as 3 while 3.5 stays a double. Below 9e15
            // a double holds whole numbers exactly, so the cast loses nothing.
            if (c.tipo == db::FieldType::Integer && *numero == std::floor(*numero) && std::fabs(*numero) < 9e15)
                return parametro(db::Value(static_cast<std::int64_t>(*numero)));
            return parametro(db::Value(*numero));
        case db::FieldType::String:
            if (data)
                throw CriterioInvalido("o campo " + c.nome + " espera um texto");
            // texto is set here, because every literal that is not a date fills it.
            return parametro(db::Value(*texto));
        // For other field types, Unknown among them, the literal's own form picks the type of the
        // value.
        default:
            if (data)
                return parametro(db::Value(*data));
            if (numero)
                return parametro(db::Value(*numero));
            return parametro(db::Value(*texto));
        }
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    // A reference to the caller's list, which must live as long as the reader.
    const std::vector<CampoFiltro>& campos_;
    int proximo_;
    std::vector<std::pair<std::string, db::Value>> parametros_;
};

} // namespace

CondicaoFiltro InterpretaCriterio(std::string_view criterio, const std::vector<CampoFiltro>& campos, int primeiro)
{
    return Leitor(criterio, campos, primeiro).le();
}

} // namespace entrycat
