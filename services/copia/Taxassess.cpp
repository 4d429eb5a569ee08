/*
 * Appends the document copy to the common contracts, once, on first use.
 */
#include "services/copia/Taxassess.h"

#include "services/Contracts.h"

#include <vector>

namespace services {

const Library& TaxassessLibrary()
{
    static const std::vector<const table::Contract*> list = [] {
        std::vector<const table::Contract*> l(CommonContracts().begin(), CommonContracts().end());
        l.push_back(&contracts::Copia);
        return l;
    }();
    // Library holds only a span, so the list must be static too.
    static const Library library{"libtaxassess.so", list};
    return library;
}

} // namespace services
