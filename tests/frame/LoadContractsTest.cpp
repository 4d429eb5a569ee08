// The outside-service contracts at a library's load: through the frame's load function each
// library's registries hold exactly its contracts, and a faulty table is the frame's load failure,
// which DBSync raises naming the row.

#include "frame/Frame.h"

#include "framework/TDataModule_Library.h"
#include "services/Registration.h"
#include "services/copia/Taxassess.h"
#include "ui/ModuleApplication.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

std::string golden(const std::string& contract)
{
    std::ifstream in(std::string(KELVO_TEST_DATA) + "/services/" + contract + ".dump", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string goldens(std::initializer_list<const char*> contracts)
{
    std::string all;
    for (const char* c : contracts)
        all += golden(c);
    return all;
}

class LoadContracts : public ::testing::Test {
protected:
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
    EXPECT_TRUE(taxassess.dump()
                == goldens({"cep", "monitoramento", "carnes", "nfe", "cte", "mdfe", "dadosnfe", "destinadas", "rotas",
                            "risco", "pagamentofrete", "averbacao", "copia"}));
    const std::string once = taxassess.dump();
    services::Load(services::TaxassessLibrary(), taxassess);
    EXPECT_TRUE(taxassess.dump() == once) << "a second call registers nothing again";
    frame::LibExit();

    services::Registries entrycat;
    frame::CarregaModulo(services::EntrycatLibrary(), entrycat);
    EXPECT_TRUE(entrycat.dump()
                == goldens({"cep", "monitoramento", "carnes", "nfe", "cte", "mdfe", "dadosnfe", "destinadas", "rotas",
                            "risco", "pagamentofrete", "averbacao"}));
    EXPECT_EQ(entrycat.contract("copia"), nullptr);
}

TEST_F(LoadContracts, AFaultyTableIsTheLoadFailureThatDBSyncRaises)
{
    using namespace services::table;
    static constexpr PortRow ports[] = {
        Port("IFixture", "{00000000-0000-0000-0000-00000000000F}"), Interface(kDefaultService, "utf-8"), Op("Get")};
    static constexpr TypeRow types[] = {Namespace(DC("Fixture")), Class("A"), Class("A")};
    static constexpr Contract faulty{"fixture", ports, types};
    static constexpr const Contract* list[] = {&faulty};
    services::Registries registries;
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
