/*
 * Values stock as of a given day with four scalar queries: a quantity, a cost in force, an average
 * cost and a last entry price. Each function rejects NULL arguments through algumNulo, turns its
 * day into an exclusive bound with fimDoDia and lets primeiro run the query. They keep no state,
 * so they can be called in any order.
 */
#include "database/packages/PkgInventario.h"

#include "db/Connection.h"
#include "db/Routines.h"
#include "db/Statement.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace database {

namespace {

bool algumNulo(const std::vector<db::Value>& a)
{
    for (const db::Value& v : a)
        if (v.isNull())
            return true;
    return false;
}

// The time is dropped before the day is added: 10 May 15:30 becomes 11 May 00:00, and a "< :FIM"
// test then takes in the whole of 10 May.
db::Value fimDoDia(const db::Value& data)
{
    return db::Value(data.toDateTime().date().addDays(1));
}

using Binds = std::initializer_list<std::pair<const char*, db::Value>>;

// The first column of the statement's first row with its binds, NULL without a row.
db::Value primeiro(db::Connection& conn, const char* sql, Binds binds)
{
    // The bind list is a view of an array that lives only until the caller's full expression ends,
    // so it may be read here but not stored.
    db::Statement st(conn, sql);
    for (const auto& [nome, v] : binds)
        st.bind(nome, v);
    return st.execute() ? st.value(0) : db::Value();
}

db::Value estoqueAtualAlmoxarifado(db::Connection& conn, const std::vector<db::Value>& a)
{
    if (algumNulo(a))
        return {};
    // Here the date is the third argument, while the other three functions take it second.
    return primeiro(conn, "SELECT NVL(SUM(QUANTIDADE), 0) FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE "
                          "WHERE CODIGO_MATERIAL = :MATERIAL AND CODIGO_ALMOXARIFADO = :ALMOXARIFADO "
                          "AND DATA_MOVIMENTO < :FIM",
                    {{"MATERIAL", a[0]}, {"ALMOXARIFADO", a[1]}, {"FIM", fimDoDia(a[2])}});
}

db::Value custoProduto(db::Connection& conn, const std::vector<db::Value>& a)
{
    if (algumNulo(a))
        return {};
    // The sort puts the warehouse's own cost before that of warehouse 0, and only then looks at
    // the date. With a cost of 3 March for warehouse 5 and one of 20 March for warehouse 0, a
    // request for warehouse 5 on 31 March gets the older one, of 3 March.
    return primeiro(conn, "SELECT CUSTO FROM KELVO_PCP.CUSTO_PRODUTO "
                          "WHERE SEQUENCIAL_PRODUTO = :PRODUTO AND CODIGO_ALMOXARIFADO IN (0, :ALMOXARIFADO) "
                          "AND DATA_CUSTO < :FIM ORDER BY CASE WHEN CODIGO_ALMOXARIFADO = 0 THEN 1 ELSE 0 END, "
                          "DATA_CUSTO DESC FETCH FIRST 1 ROWS ONLY",
                    {{"PRODUTO", a[0]}, {"ALMOXARIFADO", a[2]}, {"FIM", fimDoDia(a[1])}});
}

// The material's entry items up to the day, each tested against its note: the query starts from
// the material's items (a join would let the planner walk every entry note of the company, for
// each material of an inventory).
db::Value custoMedio(db::Connection& conn, const std::vector<db::Value>& a)
{
    if (algumNulo(a))
        return {};
    // Totals are divided by quantities, not unit prices averaged: 10 units for 100 and 30 units
    // for 180 give 280 / 40 = 7. NULLIF turns a zero quantity into NULL instead of a division
    // error. NVL keeps notes without a status, since NULL NOT IN (...) would not be true and would
    // drop them.
    return primeiro(conn, "SELECT SUM(i.TOTAL_ITEM) / NULLIF(SUM(i.QUANTIDADE), 0) FROM KELVO_NFE.ITEM_NOTA i "
                          "WHERE i.CODIGO_MATERIAL = :MATERIAL AND EXISTS (SELECT 1 FROM KELVO_NFE.NOTA_FISCAL n "
                          "WHERE n.ID_NOTA_FISCAL = i.ID_NOTA_FISCAL AND n.CODIGO_EMPRESA = :EMPRESA AND n.TIPO_DOCUMENTO = 0 "
                          "AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I') AND n.DATA_SAIDA_ENTRADA < :FIM)",
                    {{"MATERIAL", a[0]}, {"EMPRESA", a[2]}, {"FIM", fimDoDia(a[1])}});
}

db::Value valorUltimaEntrada(db::Connection& conn, const std::vector<db::Value>& a)
{
    if (algumNulo(a))
        return {};
    // No company is taken, so entries of every company compete. The item id decides between lines
    // of the same date and makes the result repeatable.
    return primeiro(conn, "SELECT i.VALOR_UNITARIO "
                          "FROM KELVO_NFE.ITEM_NOTA i JOIN KELVO_NFE.NOTA_FISCAL n ON n.ID_NOTA_FISCAL = i.ID_NOTA_FISCAL "
                          "WHERE i.CODIGO_MATERIAL = :MATERIAL AND n.TIPO_DOCUMENTO = 0 "
                          "AND NVL(n.SITUACAO, 'A') NOT IN ('C', 'G', 'I') AND n.DATA_SAIDA_ENTRADA < :FIM "
                          "ORDER BY n.DATA_SAIDA_ENTRADA DESC, i.ID_ITEM_NOTA DESC FETCH FIRST 1 ROWS ONLY",
                    {{"MATERIAL", a[0]}, {"FIM", fimDoDia(a[1])}});
}

} // namespace

void registerPkgInventario(db::Connection& conn)
{
    auto& r = conn.routines();
    r.addFunction("KELVO_MAT.ESTOQUE_ATUAL_ALMOXARIFADO", 3, 3, estoqueAtualAlmoxarifado);
    r.addFunction("KELVO_PCP.PKG_CUSTO_PRODUTO.CUSTO_PRODUTO", 3, 3, custoProduto);
    r.addFunction("KELVO_MAT.CUSTO_MEDIO", 3, 3, custoMedio);
    r.addFunction("KELVO_MAT.F_VALOR_ULTIMA_ENTRADA", 2, 2, valorUltimaEntrada);
}

} // namespace database
