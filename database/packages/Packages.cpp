#include "Packages.h"

#include "Connection.h"

namespace database {

void registerPackages(db::Connection& conn)
{
    (void)conn;
}

} // namespace database
