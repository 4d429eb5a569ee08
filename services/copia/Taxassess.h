#pragma once
// libtaxassess.so's contracts: those of libentrycat.so, then the document copy.

#include "services/Registration.h"

namespace services {

const Library& TaxassessLibrary();

} // namespace services
