#include "Packages.h"

#include "Connection.h"
#include "KelvoNls.h"
#include "PkgErro.h"
#include "PkgInconsistenciaContabil.h"
#include "PkgKelvo.h"

namespace database {

void registerPackages(db::Connection& conn)
{
    registerPkgKelvo(conn);
    registerKelvoNls(conn);
    registerPkgErro(conn);
    registerPkgInconsistenciaContabil(conn);
}

} // namespace database
