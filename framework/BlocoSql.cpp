/*
 * Rewrites marked blocks of SQL text between a live form and a commented-out form. padroes
 * supplies the delimiters to find and the ones that replace them, AlternaBlocosSql walks through
 * markers and their blocks, and AtivaDesativaBlocoSQL applies the result to a query's text.
 */
#include "framework/BlocoSql.h"

#include "db/Query.h"
#include "framework/RotinasArquivo.h"

namespace framework {

namespace {

struct Padroes {
    std::string inicio, fim, novoInicio, novoFim;
};

Padroes padroes(const std::string& nome, bool ativar)
{
    std::string ligadoInicio = "/*" + nome + "(I)*/";
    std::string ligadoFim = "/*" + nome + "(F)*/";
    std::string desligadoInicio = "/*" + nome + "(R)";
    std::string desligadoFim = nome + "(R)*/";
    if (ativar)
        return {std::move(desligadoInicio), std::move(desligadoFim), std::move(ligadoInicio), std::move(ligadoFim)};
    return {std::move(ligadoInicio), std::move(ligadoFim), std::move(desligadoInicio), std::move(desligadoFim)};
}

} // namespace

std::string AlternaBlocosSql(std::string_view Sql, const std::vector<std::string>& Marcadores, bool Ativar)
{
    std::string texto(Sql);
    for (const std::string& nome : Marcadores) {
        const Padroes p = padroes(nome, Ativar);
        // A converted block no longer carries the delimiter being searched for, so the next find
        // reaches another block and the loop ends.
        for (;;) {
            const auto inicio = texto.find(p.inicio);
            if (inicio == std::string::npos)
                break;
            // The search starts behind the opening delimiter because in the off form both
            // delimiters contain the name and (R), and one stretch of text could otherwise match
            // as both.
            const auto fim = texto.find(p.fim, inicio + p.inicio.size());
            if (fim == std::string::npos)
                break;
            const auto depois = fim + p.fim.size();
            std::string bloco = texto.substr(inicio, depois - inicio);
            bloco = SubstituiTexto(bloco, p.inicio, p.novoInicio);
            bloco = SubstituiTexto(bloco, p.fim, p.novoFim);
            bloco = Ativar ? SubstituiTexto(bloco, "::", ":") : SubstituiTexto(bloco, ":", "::");
            texto.replace(inicio, depois - inicio, bloco);
        }
    }
    return texto;
}

void AtivaDesativaBlocoSQL(db::Query& Query, const std::vector<std::string>& Marcadores, bool Ativar)
{
    Query.setSql(AlternaBlocosSql(Query.sqlText(), Marcadores, Ativar));
}

} // namespace framework
