/*
 * Adds three chart-of-accounts functions to the connection's routine registry: two query the
 * tables through the connection each call receives, and one only counts characters in its
 * argument. They keep no state between calls.
 */
#include "database/packages/PkgContaContabil.h"

#include "db/Connection.h"
#include "db/Statement.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace database {

void registerPkgContaContabil(db::Connection& conn)
{
    conn.routines().addFunction(
        "KELVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS", 1, 1,
        [](db::Connection& c, const std::vector<db::Value>& args) {
            // A null code counts as a leaf and gives 0, whereas the other two functions answer
            // null with null.
            if (args.at(0).isNull())
                return db::Value(0);
            // The dot before the wildcard keeps siblings apart: "1.1" matches "1.1.01" but not
            // "1.10". Two null companies are paired explicitly, since SQL equality never matches
            // nulls.
            db::Statement st(c, "SELECT 1 FROM KELVO_FIS.CONTA_CONTABIL P "
                                "JOIN KELVO_FIS.CONTA_CONTABIL F "
                                "ON (F.CODIGO_EMPRESA = P.CODIGO_EMPRESA OR "
                                "(F.CODIGO_EMPRESA IS NULL AND P.CODIGO_EMPRESA IS NULL)) "
                                "AND F.CLASSIFICACAO LIKE P.CLASSIFICACAO || '.%' "
                                "WHERE P.CODIGO_CONTA_CONTABIL = :CODIGO FETCH FIRST 1 ROWS ONLY");
            st.bind("CODIGO", args.at(0));
            return db::Value(st.execute() ? 1 : 0);
        });
    // The level of a classification: its number of parts separated by dots ("1.2.01" is 3).
    conn.routines().addFunction(
        "KELVO_FIS.PKG_CONTA_CONTABIL.NIVEL", 1, 1,
        [](db::Connection&, const std::vector<db::Value>& args) {
            if (args.at(0).isNull())
                return db::Value();
            const std::string c = args.at(0).toString();
            return db::Value(static_cast<std::int64_t>(std::count(c.begin(), c.end(), '.') + 1));
        });
    conn.routines().addFunction(
        "KELVO_FIS.PKG_CONTA_CONTABIL.SALDO_ANTERIOR", 6, 6,
        [](db::Connection& c, const std::vector<db::Value>& args) {
            // Without this guard a null would match no rows and the sum would come back as 0, like
            // a real zero balance.
            if (args.at(0).isNull() || args.at(1).isNull() || args.at(2).isNull())
                return db::Value();
            // TRUNC drops the time of day, so movements of the given day stay out whatever its
            // hour. Establishment 3 reads ID_FILIAL 2.
            db::Statement st(c, "SELECT NVL(SUM(NVL(S.TOTAL_DEBITO, 0) - NVL(S.TOTAL_CREDITO, 0)), 0) "
                                "FROM KELVO_FIS.SALDO_CONTA S WHERE S.CODIGO_CONTA_CONTABIL = :CONTA "
                                "AND S.DATA < TRUNC(:DATA) AND NVL(S.ID_FILIAL, 0) = :ESTABELECIMENTO - 1");
            st.bind("CONTA", args[0]);
            st.bind("DATA", args[1]);
            st.bind("ESTABELECIMENTO", args[2]);
            // The result of execute needs no check, because an aggregate without GROUP BY yields
            // one row even when nothing matches.
            st.execute();
            const db::Value saldo = st.value(0);
            st.reset();
            return saldo;
        });
}

} // namespace database
