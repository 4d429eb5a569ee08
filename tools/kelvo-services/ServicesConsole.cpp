#include "tools/kelvo-services/ServicesConsole.h"

#include "services/Registration.h"
#include "services/copia/Taxassess.h"

#include "soap/Error.h"
#include "soap/Namespaces.h"

#include <ostream>

namespace services {
namespace {

constexpr int kUsage = 1;
constexpr int kUnknown = 2;
constexpr int kLoad = 3;

const char* const kUsageText =
    "usage: kelvo-services dump [--library taxassess|entrycat] [--contract NAME] | lookup NAMESPACE XMLNAME | "
    "name CONTRACT CLASS | action PORTTYPE OPERATION";

} // namespace

int runServicesConsole(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string library = "taxassess";
    std::string contractName;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--library" || args[i] == "--contract") {
            if (i + 1 >= args.size()) {
                err << "kelvo-services: " << args[i] << " needs a value\n";
                return kUsage;
            }
            std::string& option = args[i] == "--library" ? library : contractName;
            option = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            err << "kelvo-services: unknown option " << args[i] << "\n";
            return kUsage;
        } else {
            words.push_back(args[i]);
        }
    }
    if (library != "taxassess" && library != "entrycat") {
        err << "kelvo-services: unknown library " << library << " (taxassess or entrycat)\n";
        return kUsage;
    }
    const std::size_t arity = words.empty() ? 0 : words[0] == "dump" ? 1 : 3;
    if (words.empty() || words.size() != arity
        || (words[0] != "dump" && words[0] != "lookup" && words[0] != "name" && words[0] != "action")) {
        err << kUsageText << "\n";
        return kUsage;
    }

    Registries registries;
    try {
        Load(library == "taxassess" ? TaxassessLibrary() : EntrycatLibrary(), registries);
    } catch (const LoadError& e) {
        err << "kelvo-services: " << e.what() << "\n";
        return kLoad;
    }
    const std::string& command = words[0];
    try {
        if (command == "dump") {
            const soap::Model* contract = nullptr;
            if (!contractName.empty() && !(contract = registries.contract(contractName))) {
                err << "kelvo-services: lib" << library << ".so has no contract " << contractName << "\n";
                return kUnknown;
            }
            out << registries.dump(contract);
            return 0;
        }
        if (command == "lookup") {
            const soap::TypeInfo* t = registries.types().find(soap::namespaceFromExpression(words[1]), words[2]);
            if (!t) {
                err << "kelvo-services: nothing is registered as " << words[2] << " in " << words[1] << "\n";
                return kUnknown;
            }
            out << t->name << " (" << t->contract->name() << ")\n";
            return 0;
        }
        const soap::Model* contract = registries.contract(words[1]);
        if (!contract) {
            err << "kelvo-services: lib" << library << ".so has no contract " << words[1] << "\n";
            return kUnknown;
        }
        if (command == "name") {
            const soap::TypeInfo* t = contract->type(words[2]);
            const auto xml = t ? registries.types().xmlName(*t) : std::nullopt;
            if (!xml) {
                err << "kelvo-services: the contract " << contract->name() << " registers no type " << words[2] << "\n";
                return kUnknown;
            }
            out << xml->uri << " " << xml->name << "\n";
            return 0;
        }
        const soap::PortTypeInfo* port = contract->portType(words[1]);
        if (!port) {
            err << "kelvo-services: " << words[1] << " is not a port type\n";
            return kUnknown;
        }
        out << registries.invocations().soapAction(*port, words[2]) << "\n";
        return 0;
    } catch (const soap::Error& e) {
        err << "kelvo-services: " << e.what() << "\n";
        return kUnknown;
    }
}

} // namespace services
