/*
 * Answers three read-only questions with one query each: one function returns a set of rows, the
 * other two a single value. registerPkgEstoqueSintegra enters them in the connection's routine
 * registry under their SQL names. They share no state, and each returns early on a NULL among its
 * first three arguments, before any date is converted.
 */
#include "database/packages/PkgEstoqueSintegra.h"

#include "db/Connection.h"
#include "db/Routines.h"
#include "db/Statement.h"

#include <string>
#include <vector>

namespace database {

namespace {

// These name the columns of the rows by position, so they must follow the SELECT list of
// inutilizacoes.
const std::vector<std::string> kColunasInutilizacao = {"DATA_CRIACAO", "SERIE", "NUMERO"};

std::vector<std::vector<db::Value>> inutilizacoes(db::Connection& conn, const std::vector<db::Value>& a)
{
    std::vector<std::vector<db::Value>> rows;
    if (a.at(0).isNull() || a.at(1).isNull() || a.at(2).isNull())
        return rows;
    db::Statement st(conn, "SELECT DATA_CRIACAO, SERIE, NUMERO FROM KELVO_FIS.CTE_INUTILIZACAO "
                           "WHERE CODIGO_EMPRESA = :EMPRESA AND DATA_CRIACAO >= :INICIO AND DATA_CRIACAO < :FIM "
                           "ORDER BY DATA_CRIACAO, SERIE, NUMERO");
    st.bind("EMPRESA", a[0]);
    st.bind("INICIO", db::Value(a[1].toDateTime().date()));
    // The exclusive bound is the next midnight: an end date of 31 January binds 1 February 00:00,
    // which keeps a row stamped 31 January 23:59.
    st.bind("FIM", db::Value(a[2].toDateTime().date().addDays(1)));
    for (bool more = st.execute(); more; more = st.next())
        rows.push_back({st.value(0), st.value(1), st.value(2)});
    return rows;
}

db::Value estoqueAtual(db::Connection& conn, const std::vector<db::Value>& a)
{
    if (a.at(0).isNull() || a.at(1).isNull() || a.at(2).isNull())
        return {};
    db::Statement st(conn, "SELECT NVL(SUM(QUANTIDADE), 0) FROM KELVO_MAT.MOVIMENTACAO_ESTOQUE "
                           "WHERE CODIGO_MATERIAL = :MATERIAL AND CODIGO_EMPRESA = :EMPRESA AND DATA_MOVIMENTACAO < :FIM");
    st.bind("MATERIAL", a[0]);
    // The arguments arrive as material, date, company, so the company is a[2] and the date a[1].
    st.bind("EMPRESA", a[2]);
    st.bind("FIM", db::Value(a[1].toDateTime().date().addDays(1)));
    // An aggregate without GROUP BY yields one row even when nothing matches, so the result of
    // execute() needs no test.
    st.execute();
    return st.value(0);
}

db::Value precoCalculadoData(db::Connection& conn, const std::vector<db::Value>& a)
{
    if (a.at(0).isNull() || a.at(1).isNull() || a.at(2).isNull())
        return {};
    db::Statement st(conn, "SELECT PRECO FROM KELVO_VEN.PRECO_TABELA_PRODUTO "
                           "WHERE SEQUENCIAL_TABELA_PRECO = :TABELA AND SEQUENCIAL_PRODUTO = :PRODUTO "
                           "AND DATA_VIGENCIA < :FIM ORDER BY DATA_VIGENCIA DESC FETCH FIRST 1 ROWS ONLY");
    st.bind("TABELA", a[0]);
    st.bind("PRODUTO", a[1]);
    st.bind("FIM", db::Value(a[2].toDateTime().date().addDays(1)));
    return st.execute() ? st.value(0) : db::Value();
}

} // namespace

void registerPkgEstoqueSintegra(db::Connection& conn)
{
    auto& r = conn.routines();
    r.addPipelined("KELVO_FIS.PKG_CTE.PPL_INUTILIZACAO_CTE", kColunasInutilizacao, 3, 4, inutilizacoes);
    r.addFunction("KELVO_MAT.ESTOQUE_ATUAL", 3, 3, estoqueAtual);
    r.addFunction("KELVO_VEN.PKG_AJUSTE_PRECO_ITEM.PRECO_CALCULADO_DATA", 3, 3, precoCalculadoData);
}

} // namespace database
