#pragma once
// The registration of a library's contracts at load, on that library's two registries.
//
// A library registers its contracts once, in its load order; each contract registers nothing
// again when it is reached a second time. Every contract not registered yet is built and checked
// first (services/ContractBuilder.h), together with the uniqueness of the interface identifiers
// over the library; only when all pass are their registrations made, so a faulty table leaves
// the registries as they were and the load fails with a message naming the contract and the
// row. Nothing is unregistered: the registries and what they hold go with the library.

#include "services/ContractTable.h"

#include "soap/InvocationRegistry.h"
#include "soap/Model.h"
#include "soap/TypeRegistry.h"

#include <memory>
#include <mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// A library's contracts in load order.
struct Library {
    const char* name;
    std::span<const table::Contract* const> contracts;
};

// libentrycat.so's contracts: all but the document copy. (libtaxassess.so's, with it, are in
// services/copia.)
const Library& EntrycatLibrary();

// The contracts in the load order common to both libraries, the document copy apart.
std::span<const table::Contract* const> CommonContracts();

// The failure of a load: one line per faulty row.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const std::string& message) : std::runtime_error(message) {}
};

// Two registries and the descriptors of the contracts registered on them.
class Registries {
public:
    Registries() = default;
    Registries(const Registries&) = delete;
    Registries& operator=(const Registries&) = delete;

    soap::TypeRegistry& types() { return types_; }
    soap::InvocationRegistry& invocations() { return invocations_; }
    const soap::TypeRegistry& types() const { return types_; }
    const soap::InvocationRegistry& invocations() const { return invocations_; }

    // The descriptors of a registered contract, by its name or one of its port types' names;
    // null when none.
    const soap::Model* contract(std::string_view name) const;
    // The registered contracts in load order.
    std::vector<const soap::Model*> contracts() const;

    // The canonical text of everything registered, or of one contract.
    std::string dump(const soap::Model* contract = nullptr) const;

private:
    friend void Load(const Library& library, Registries& registries);

    std::vector<std::unique_ptr<soap::Model>> models_;
    std::vector<const table::Contract*> loaded_;
    soap::TypeRegistry types_;
    soap::InvocationRegistry invocations_;
    mutable std::mutex lock_;
};

// The registries of this library, created on first use.
Registries& LibraryRegistries();

// Registers the library's contracts not registered on `registries` yet; throws LoadError.
void Load(const Library& library, Registries& registries);

} // namespace services
