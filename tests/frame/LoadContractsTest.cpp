// The outside-service contracts at a library's load: through the frame's load function each
// library's registries hold exactly its contracts, and a faulty table is the frame's load failure,
// which DBSync raises naming the row.

#include "frame/Frame.h"

#include "framework/JsonFieldMaps.h"
#include "framework/TDataModule_Library.h"
#include "services/Registration.h"
#include "services/copia/Taxassess.h"
#include "testsupport/Golden.h"
#include "ui/ModuleApplication.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The registries hold each contract's golden dump, and nothing else.
void expectContracts(const services::Registries& r, std::initializer_list<const char*> contracts)
{
    // Both collections follow the order in which the registries list their contracts, so the
    // comparison with the expected list fails on a missing, extra, repeated or reordered name. The
    // joined text then shows that the full dump is just the contracts' dumps one after another,
    // with nothing before, between or after them.
    std::string joined;
    std::vector<std::string> names;
    for (const soap::Model* m : r.contracts()) {
        EXPECT_TRUE(testsupport::matchesGolden(r.dump(m), "services/" + m->name() + ".dump"));
        joined += r.dump(m);
        names.push_back(m->name());
    }
    EXPECT_EQ(names, std::vector<std::string>(contracts.begin(), contracts.end()));
    EXPECT_TRUE(r.dump() == joined);
}

class LoadContracts : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves a test early, so a loaded library does not stay behind for
    // the next test. After a failed load there is no data module, and LibExit is skipped.
    ~LoadContracts() override
    {
        if (framework::DataModule_Library)
            frame::LibExit();
        ui::ModuleApplication::instance().shutdown();
    }
};

TEST_F(LoadContracts, EachLibraryRegistersExactlyItsContractsBeforeTheLoadBlock)
{
    services::Registries taxassess;
    frame::CarregaModulo(services::TaxassessLibrary(), taxassess);
    ASSERT_NE(framework::DataModule_Library, nullptr) << "the load block ran after the contracts";
    ASSERT_NE(framework::MapaCamposTitulo, nullptr) << "the JSON field maps are built at load";
    EXPECT_FALSE(framework::MapaCamposTitulo->empty());
    expectContracts(taxassess, {"cep", "monitoramento", "carnes", "cargas", "nfe", "cte", "mdfe", "dadosnfe", "destinadas",
                                "rotas", "risco", "pagamentofrete", "averbacao", "copia"});
    const std::string once = taxassess.dump();
    // Load is called directly here, on registries that CarregaModulo has already filled.
    services::Load(services::TaxassessLibrary(), taxassess);
    EXPECT_TRUE(taxassess.dump() == once) << "a second call registers nothing again";
    // The first library is ended before the second is loaded; the second one is left to the
    // fixture's destructor.
    frame::LibExit();

    services::Registries entrycat;
    frame::CarregaModulo(services::EntrycatLibrary(), entrycat);
    // The Taxassess list without its last entry, "copia": 13 contracts instead of 14.
    expectContracts(entrycat, {"cep", "monitoramento", "carnes", "cargas", "nfe", "cte", "mdfe", "dadosnfe", "destinadas",
                               "rotas", "risco", "pagamentofrete", "averbacao"});
}

TEST_F(LoadContracts, AFaultyTableIsTheLoadFailureThatDBSyncRaises)
{
    using namespace services::table;
    // The tables are static because a constexpr pointer, such as &faulty in the list, can only
    // hold the address of an object with static storage.
    static constexpr PortRow ports[] = {
        Port("IFixture", "{00000000-0000-0000-0000-00000000000F}"), Interface(kDefaultService, "utf-8"), Op("Get")};
    static constexpr TypeRow types[] = {Namespace(DC("Fixture")), Class("A"), Class("A")};
    static constexpr Contract faulty{"fixture", ports, types};
    static constexpr const Contract* list[] = {&faulty};
    services::Registries registries;
    // The load itself does not throw: the failure is kept and comes out only at DBSync below. The
    // second row for class A is the fault, and the empty type registry shows that the first A was
    // not left registered either.
    frame::CarregaModulo({"libfixture.so", list}, registries);
    EXPECT_EQ(framework::DataModule_Library, nullptr) << "the load stopped at the contracts";
    EXPECT_EQ(registries.types().size(), 0u);
    try {
        frame::DBSync(nullptr);
        FAIL() << "DBSync runs on a library that did not load";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("O módulo não foi inicializado: "), std::string::npos) << message;
        EXPECT_NE(message.find("contract fixture, class A: the class A is registered twice"), std::string::npos) << message;
    }
}

} // namespace
