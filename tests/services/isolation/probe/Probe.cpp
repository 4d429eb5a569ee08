// A shared library built like a module library, carrying the outside-service contracts of one
// module (PROBE_TAXASSESS: libtaxassess.so's, else libentrycat.so's), registered when it loads on
// its own registries. It exports what the isolation test reads of them.

#include "services/Registration.h"
#ifdef PROBE_TAXASSESS
#include "services/copia/Taxassess.h"
#endif

#include <string>

namespace {

[[gnu::constructor]] void load()
{
#ifdef PROBE_TAXASSESS
    services::Load(services::TaxassessLibrary(), services::LibraryRegistries());
#else
    services::Load(services::EntrycatLibrary(), services::LibraryRegistries());
#endif
}

} // namespace

// The dump of the library's registries, or of one contract ("" when the library has none of that
// name); valid until the next call or the unload.
extern "C" __attribute__((visibility("default"))) const char* soap_probe_dump(const char* contract)
{
    static std::string text;
    const services::Registries& r = services::LibraryRegistries();
    const soap::Model* model = contract ? r.contract(contract) : nullptr;
    text = contract && !model ? std::string() : r.dump(model);
    return text.c_str();
}

// The contract and class a value of that XML type would be read into, or "" for none.
extern "C" __attribute__((visibility("default"))) const char* soap_probe_lookup(const char* uri, const char* xmlName)
{
    static std::string answer;
    const soap::TypeInfo* t = services::LibraryRegistries().types().find(uri, xmlName);
    answer = t ? t->contract->name() + " " + std::string(t->name) : std::string();
    return answer.c_str();
}
