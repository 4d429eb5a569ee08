#include "database/packages/PkgErro.h"

#include "base/Text.h"
#include "db/Connection.h"

#include <cctype>

namespace database {
namespace {

bool comeca(std::string_view texto, std::string_view prefixo)
{
    return texto.substr(0, prefixo.size()) == prefixo;
}


// The text before the statement that the engine appends to its errors ("\nSQL: ...").
std::string_view semComando(std::string_view m)
{
    const std::size_t sql = m.find("\nSQL: ");
    return sql == std::string_view::npos ? m : m.substr(0, sql);
}

// The text without the positions the block runner appends to an error raised inside an anonymous
// block (" (line N of the anonymous block: STATEMENT)", once per enclosing block): where the
// error arose is for the technical message, not for the user.
std::string_view semPosicaoNoBloco(std::string_view m)
{
    constexpr std::string_view abre = " (line ", meio = " of the anonymous block: ";
    const auto posicao = [&m, abre, meio](std::size_t p) {
        std::size_t i = p + abre.size();
        const std::size_t digitos = i;
        while (i < m.size() && std::isdigit(static_cast<unsigned char>(m[i])))
            ++i;
        return i > digitos && m.substr(i, meio.size()) == meio;
    };
    for (;;) {
        while (!m.empty() && static_cast<unsigned char>(m.back()) <= ' ')
            m.remove_suffix(1);
        if (m.empty() || m.back() != ')')
            return m;
        std::size_t p = m.rfind(abre);
        while (p != std::string_view::npos && !posicao(p))
            p = p == 0 ? std::string_view::npos : m.rfind(abre, p - 1);
        if (p == std::string_view::npos)
            return m;
        m = m.substr(0, p);
    }
}

// "ORA-nnnnn: " at the start of a line, with its number; -1 when absent.
int codigoOracle(std::string_view linha, std::string_view* resto)
{
    if (!comeca(linha, "ORA-") || linha.size() < 10 || linha[9] != ':')
        return -1;
    int codigo = 0;
    for (std::size_t i = 4; i < 9; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(linha[i])))
            return -1;
        codigo = codigo * 10 + (linha[i] - '0');
    }
    *resto = linha.substr(10);
    return codigo;
}

// The column named after the constraint text "... failed: TABELA.COLUNA".
std::string colunaDe(std::string_view m, std::string_view marca)
{
    const std::size_t p = m.find(marca);
    std::string_view resto = m.substr(p + marca.size());
    const std::size_t fim = resto.find_first_of("\n,");
    resto = resto.substr(0, fim);
    const std::size_t ponto = resto.rfind('.');
    return std::string(base::text::trimControls(ponto == std::string_view::npos ? resto : resto.substr(ponto + 1)));
}

// The column of a server's NOT NULL failure ('null value in column "razao_social" of relation
// ...'), in the upper case the module writes it in.
std::string colunaDoServidor(std::string_view m)
{
    constexpr std::string_view marca = "null value in column \"";
    std::string_view resto = m.substr(m.find(marca) + marca.size());
    return base::text::upper(resto.substr(0, resto.find('"')));
}

} // namespace

std::string mensagemErro(std::string_view mensagem)
{
    const std::string_view m = semPosicaoNoBloco(semComando(mensagem));
    // The constraint and lock failures in the words of the embedded file and of a server.
    const auto tem = [m](std::string_view palavras) { return m.find(palavras) != std::string_view::npos; };
    if (tem("UNIQUE constraint failed") || tem("ORA-00001:") || tem("duplicate key value violates unique constraint"))
        return "Já existe um registro com esta chave. Verifique os dados informados.";
    if (tem("FOREIGN KEY constraint failed") || tem("violates foreign key constraint"))
        return "O registro está ligado a outros registros e não pode ser gravado nem excluído desta forma.";
    if (tem("NOT NULL constraint failed: "))
        return "O campo " + colunaDe(m, "NOT NULL constraint failed: ") + " é obrigatório.";
    if (tem("violates not-null constraint") && tem("null value in column \""))
        return "O campo " + colunaDoServidor(m) + " é obrigatório.";
    // A save or deletion over a row another user changed or removed since it was read (the update
    // object's check of the stored row); the form reloads the row.
    if (tem("was changed by another session since it was read"))
        return "O registro foi alterado por outro usuário. Os dados foram recarregados; confira e grave de novo.";
    if (tem("was removed by another session since it was read") || tem("rows instead of one (the record was changed"))
        return "O registro foi excluído por outro usuário.";
    if (tem("database is locked") || tem("could not obtain lock") || tem("canceling statement due to lock timeout")
        || tem("deadlock detected"))
        return "O registro está sendo alterado por outro usuário. Tente novamente em instantes.";

    // Each line loses its error code; an application error's line is the whole message.
    std::string texto;
    bool aplicacao = false; // inside an application error's text, which may run over several lines
    std::size_t inicio = 0;
    while (inicio <= m.size()) {
        std::size_t fim = m.find('\n', inicio);
        if (fim == std::string_view::npos)
            fim = m.size();
        std::string_view linha = m.substr(inicio, fim - inicio);
        if (!linha.empty() && linha.back() == '\r')
            linha.remove_suffix(1);
        std::string_view resto;
        const int codigo = codigoOracle(linha, &resto);
        if (aplicacao && codigo >= 0)
            break;
        if (codigo >= 20000 && codigo <= 20999) {
            aplicacao = true;
            texto.clear();
        }
        // The server's call-stack lines ("ORA-06512: at ...") mean nothing to a user.
        if (codigo != 6512) {
            const std::string limpa(base::text::trimControls(codigo >= 0 ? resto : linha));
            if (!limpa.empty()) {
                if (!texto.empty())
                    texto += "\n";
                texto += limpa;
            }
        }
        inicio = fim + 1;
    }
    return texto;
}

void registerPkgErro(db::Connection& conn)
{
    conn.routines().addFunction("KELVO.PKG_ERRO.MENSAGEM_ERRO", 1, 1,
                                [](db::Connection&, const std::vector<db::Value>& args) -> db::Value {
                                    if (args.at(0).isNull())
                                        return {};
                                    const std::string texto = mensagemErro(args[0].toString());
                                    if (texto.empty())
                                        return {};
                                    return db::Value(texto);
                                });
}

} // namespace database
