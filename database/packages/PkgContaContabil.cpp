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
            if (args.at(0).isNull())
                return db::Value(0);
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
}

} // namespace database
