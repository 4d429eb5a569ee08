/*
 * Turns the command line into one query on what a module library registers, and writes the answer
 * to `out`. Options are pulled out first and the remaining words form the command, whose shape is
 * checked before anything is loaded. The chosen library then fills a local Registries object, and
 * the command reads from it: dump walks the whole, lookup goes from XML name to type, name and
 * action start from a contract. Each refusal is written to `err` and returns its status at once.
 */
#include "tools/kelvo-services/ServicesConsole.h"

#include "services/Registration.h"
#include "services/copia/Taxassess.h"

#include "soap/Error.h"
#include "soap/Namespaces.h"

#include <ostream>

namespace services {
namespace {

// The consoles' exit statuses: 1 a name the registrations do not know or a table refused at load,
// 2 a usage error.
constexpr int kUnknown = 1;
constexpr int kLoad = 1;
constexpr int kUsage = 2;

const char* const kUsageText =
    "Uso: kelvo-services dump [--library taxassess|entrycat] [--contract NOME] | lookup NAMESPACE NOMEXML | "
    "name CONTRATO CLASSE | action PORTTYPE OPERACAO";

const char* const kHelpText =
    "Mostra o que uma biblioteca de módulo registra dos contratos dos serviços externos:\n"
    "  dump                      os registros, na ordem de carga (--contract NOME: só os de um contrato)\n"
    "  lookup NAMESPACE NOMEXML  a classe registrada com esse nome XML\n"
    "  name CONTRATO CLASSE      o namespace e o nome XML de uma classe ou tipo\n"
    "  action PORTTYPE OPERACAO  a ação SOAP de uma operação\n"
    "--library taxassess|entrycat escolhe a biblioteca (taxassess quando não dada).\n"
    "Saída: 0 feito; 1 um nome desconhecido ou uma tabela de contratos recusada; 2 erro de uso.\n";

} // namespace

int runServicesConsole(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string library = "taxassess";
    std::string contractName;
    std::vector<std::string> words;
    // Options and command words may be mixed in any order; a repeated option keeps its last value.
    // Only words starting with two dashes are refused as unknown options, so "-x" is collected as
    // a command word.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-h" || args[i] == "--help") {
            out << kUsageText << "\n" << kHelpText;
            return 0;
        }
        if (args[i] == "--library" || args[i] == "--contract") {
            if (i + 1 >= args.size()) {
                err << "kelvo-services: A opção " << args[i] << " precisa de um valor. Veja kelvo-services --help.\n";
                return kUsage;
            }
            // The target is bound while args[i] is still the option's name; the next line moves
            // the index on to the value.
            std::string& option = args[i] == "--library" ? library : contractName;
            option = args[++i];
        } else if (args[i].rfind("--", 0) == 0) {
            err << "kelvo-services: A opção " << args[i] << " não existe. Veja kelvo-services --help.\n";
            return kUsage;
        } else {
            words.push_back(args[i]);
        }
    }
    if (library != "taxassess" && library != "entrycat") {
        err << "kelvo-services: A biblioteca " << library << " não existe: é taxassess ou entrycat.\n";
        return kUsage;
    }
    // The count includes the command word: "dump" stands alone, while "lookup", "name" and
    // "action" take two arguments, making 3. An unknown word such as "list" also gets 3, so the
    // name comparison below is still needed, as is the empty test, where 0 words would match an
    // arity of 0.
    const std::size_t arity = words.empty() ? 0 : words[0] == "dump" ? 1 : 3;
    if (words.empty() || words.size() != arity
        || (words[0] != "dump" && words[0] != "lookup" && words[0] != "name" && words[0] != "action")) {
        err << "kelvo-services: " << kUsageText << "\n";
        return kUsage;
    }

    Registries registries;
    try {
        // Any name other than taxassess selects entrycat here, which is right only because the
        // check above has already refused all others.
        Load(library == "taxassess" ? TaxassessLibrary() : EntrycatLibrary(), registries);
    } catch (const LoadError& e) {
        err << "kelvo-services: " << e.what() << "\n";
        return kLoad;
    }
    const std::string& command = words[0];
    try {
        if (command == "dump") {
            // A null contract stands for no filter, so the dump covers every contract.
            const soap::Model* contract = nullptr;
            if (!contractName.empty() && !(contract = registries.contract(contractName))) {
                err << "kelvo-services: A biblioteca lib" << library << ".so não tem o contrato " << contractName << ".\n";
                return kUnknown;
            }
            out << registries.dump(contract);
            return 0;
        }
        if (command == "lookup") {
            const soap::TypeInfo* t = registries.types().find(soap::namespaceFromExpression(words[1]), words[2]);
            if (!t) {
                err << "kelvo-services: Nada está registrado como " << words[2] << " em " << words[1] << ".\n";
                return kUnknown;
            }
            out << t->name << " (" << t->contract->name() << ")\n";
            return 0;
        }
        const soap::Model* contract = registries.contract(words[1]);
        if (!contract) {
            err << "kelvo-services: A biblioteca lib" << library << ".so não tem o contrato " << words[1] << ".\n";
            return kUnknown;
        }
        if (command == "name") {
            const soap::TypeInfo* t = contract->type(words[2]);
            // Two failures become one empty result: the contract has no such type, or the type has
            // no registered XML name.
            const auto xml = t ? registries.types().xmlName(*t) : std::nullopt;
            if (!xml) {
                err << "kelvo-services: O contrato " << contract->name() << " não registra o tipo " << words[2] << ".\n";
                return kUnknown;
            }
            out << xml->uri << " " << xml->name << "\n";
            return 0;
        }
        // Finding the contract is not enough here, since it can also be named by its role: "nfe"
        // may pass the check above yet be no port type, while "INFe" serves as both.
        const soap::PortTypeInfo* port = contract->portType(words[1]);
        if (!port) {
            err << "kelvo-services: " << words[1] << " não é um port type.\n";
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
