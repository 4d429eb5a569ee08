/*
 * Registers a procedure that sets the number and date formats of the connection calling it, then
 * flags that session as configured.
 */
#include "KelvoNls.h"

#include "db/Connection.h"

namespace database {

void registerKelvoNls(db::Connection& conn)
{
    conn.routines().addProcedure("KELVO.SET_NLS_PARAMETERS", 0, 0, [](db::Connection& c, std::vector<db::Value>&) {
        auto& nls = c.nls();
        nls.decimal = ',';
        nls.group = '.';
        nls.dateFormat = "DD/MM/RRRR";
        c.setSessionValue("KELVO.NLS_DEFINIDO", db::Value(true));
    });
}

} // namespace database
