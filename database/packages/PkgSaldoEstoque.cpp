/*
 * Registers a pipelined function that sums the stock movements of one material in one warehouse
 * and returns the totals as a single row.
 */
#include "database/packages/PkgSaldoEstoque.h"

#include "db/Connection.h"
#include "db/Routines.h"
#include "db/Statement.h"

#include <string>
#include <vector>

namespace database {

namespace {

// The order must match the values pushed into the row below.
const std::vector<std::string> kColunasSaldo = {"CODIGO_MATERIAL", "QUANTIDADE", "PESO"};

std::vector<std::vector<db::Value>> saldoEstoqueAtual(db::Connection& conn, const std::vector<db::Value>& a)
{
    std::vector<std::vector<db::Value>> rows;
    for (const db::Value& v : a)
        if (v.isNull())
            return rows;
    db::Statement st(conn, "SELECT NVL(SUM(QUANTIDADE), 0), NVL(SUM(PESO), 0) FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE "
                           "WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_ALMOXARIFADO = :ALMOXARIFADO "
                           "AND CODIGO_MATERIAL = :MATERIAL AND DATA_MOVIMENTO < :FIM");
    st.bind("EMPRESA", a[0]);
    st.bind("ALMOXARIFADO", a[1]);
    st.bind("MATERIAL", a[2]);
    // The next midnight as an exclusive limit takes in the whole day: for 10 May, movements before
    // 11 May count.
    st.bind("FIM", db::Value(a[3].toDateTime().date().addDays(1)));
    // An aggregate without GROUP BY yields one row even when no movement matches.
    st.execute();
    rows.push_back({a[2], st.value(0), st.value(1)});
    return rows;
}

} // namespace

void registerPkgSaldoEstoque(db::Connection& conn)
{
    conn.routines().addPipelined("KELVO_MAT.PKG_SALDO_ESTOQUE.PPL_SALDO_ESTOQUE_ATUAL", kColunasSaldo, 4, 4,
                                 saldoEstoqueAtual);
}

} // namespace database
