#include "Packages.h"

#include "Connection.h"
#include "KelvoNls.h"
#include "PkgKelvo.h"

namespace database {

void registerPackages(db::Connection& conn)
{
    registerPkgKelvo(conn);
    registerKelvoNls(conn);
}

} // namespace database
