// Two libraries that carry the outside-service contracts, loaded in one process, keep registries
// of their own: what one registers is absent from the other, and unloading one leaves the other's
// as it was. Run with AddressSanitizer by ./test: no leak and no invalid access at the unload.

#include "soap/Namespaces.h"
#include "testsupport/Golden.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using DumpFn = const char* (*)(const char*);
using LookupFn = const char* (*)(const char*, const char*);

struct Probe {
    explicit Probe(const char* path) : handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle)
            throw std::runtime_error(dlerror());
        dump = reinterpret_cast<DumpFn>(dlsym(handle, "soap_probe_dump"));
        lookup = reinterpret_cast<LookupFn>(dlsym(handle, "soap_probe_lookup"));
    }
    ~Probe() { unload(); }
    void unload()
    {
        if (handle)
            dlclose(handle);
        handle = nullptr;
    }
    void* handle;
    DumpFn dump = nullptr;
    LookupFn lookup = nullptr;
};

TEST(RegistriesOfTwoLibraries, AreApartAndOneUnloadLeavesTheOther)
{
    Probe taxassess(KELVO_PROBE_TAXASSESS);
    Probe other(KELVO_PROBE_ENTRYCAT);
    ASSERT_TRUE(taxassess.dump && taxassess.lookup && other.dump && other.lookup);
    std::string joined;
    for (const char* c : {"cep", "monitoramento", "carnes", "cargas", "nfe", "cte", "mdfe", "dadosnfe", "destinadas", "rotas",
                          "risco", "pagamentofrete", "averbacao"}) {
        const std::string dump = other.dump(c);
        EXPECT_TRUE(testsupport::matchesGolden(dump, std::string("services/") + c + ".dump"));
        EXPECT_TRUE(dump == taxassess.dump(c)) << c;
        joined += dump;
    }
    const std::string before = other.dump(nullptr);
    EXPECT_TRUE(before == joined) << "the library without the document copy holds the others";
    EXPECT_TRUE(std::string(taxassess.dump(nullptr)) == joined + taxassess.dump("copia"));
    EXPECT_TRUE(testsupport::matchesGolden(taxassess.dump("copia"), "services/copia.dump"));
    const std::string soapLogin(soap::DefaultServiceNamespace);
    EXPECT_EQ(std::string(taxassess.lookup(soapLogin.c_str(), "SoapLogin")), "copia SoapLogin2");
    EXPECT_EQ(std::string(other.lookup(soapLogin.c_str(), "SoapLogin")), "") << "registered in the other library only";

    taxassess.unload();
    EXPECT_TRUE(std::string(other.dump(nullptr)) == before) << "the other library's registries outlive the unload";
    EXPECT_EQ(std::string(other.lookup(soap::dataContractNamespace("Dominio.ObjetosDeValor").c_str(), "Motorista")),
              "cargas Motorista5");
}

} // namespace
