/*
 * Registers contract tables in two phases: each contract not loaded yet is built and its interface
 * identifiers compared with those in use, and only a run without failures changes the registries.
 * Loading and the model lookups take the same mutex. Models are held by pointer, so a descriptor
 * handed out keeps its address when a later load adds more.
 */
#include "services/Registration.h"

#include "services/ContractBuilder.h"

#include "soap/Dump.h"

#include <algorithm>
#include <map>

namespace services {

const soap::Model* Registries::contract(std::string_view name) const
{
    std::lock_guard guard(lock_);
    // The first match in load order wins; within a contract its own name is tried before its port
    // types' names.
    for (const auto& m : models_) {
        if (m->name() == name)
            return m.get();
        for (const soap::PortTypeInfo& p : m->portTypes())
            if (p.name == name)
                return m.get();
    }
    return nullptr;
}

std::vector<const soap::Model*> Registries::contracts() const
{
    std::lock_guard guard(lock_);
    std::vector<const soap::Model*> list;
    for (const auto& m : models_)
        list.push_back(m.get());
    return list;
}

std::string Registries::dump(const soap::Model* contract) const
{
    return soap::dump(types_, invocations_, contract);
}

Registries& LibraryRegistries()
{
    static Registries registries;
    return registries;
}

void Load(const Library& library, Registries& registries)
{
    std::lock_guard guard(registries.lock_);
    std::vector<std::string> failures;
    std::vector<BuiltContract> built;
    for (const table::Contract* c : library.contracts) {
        if (std::find(registries.loaded_.begin(), registries.loaded_.end(), c) != registries.loaded_.end())
            continue;
        // Catches a contract listed twice in one library, which loaded_ cannot show until the
        // registrations are made.
        if (std::any_of(built.begin(), built.end(), [&](const BuiltContract& b) { return b.table == c; }))
            continue;
        built.push_back(build(*c, failures));
    }
    // A repeated load of the same library builds nothing and ends here.
    if (built.empty())
        return;
    std::map<std::string_view, std::string> guids;
    auto claim = [&](const soap::Model& m) {
        for (const soap::PortTypeInfo& p : m.portTypes()) {
            auto [it, fresh] = guids.emplace(p.guid, m.name() + "'s " + std::string(p.name));
            if (!fresh)
                failures.push_back("contract " + m.name() + ", port type " + std::string(p.name)
                                   + ": the interface identifier " + std::string(p.guid) + " is also "
                                   + it->second + "'s");
        }
    };
    // Registered models claim first, so a clash is reported against the new contract and names the
    // earlier holder.
    for (const auto& m : registries.models_)
        claim(*m);
    for (const BuiltContract& b : built)
        claim(*b.model);
    if (!failures.empty()) {
        std::string message = "The outside-service contracts of " + std::string(library.name) + " cannot be registered:";
        for (const std::string& f : failures)
            message += "\n" + f;
        throw LoadError(message);
    }
    for (BuiltContract& b : built) {
        // Takes b whole, so it runs before the model is moved out.
        registerSteps(b, registries.types_, registries.invocations_);
        registries.loaded_.push_back(b.table);
        registries.models_.push_back(std::move(b.model));
    }
}

} // namespace services
