#pragma once
// The SQL files of a library, embedded into it. A set is one folder of `.sql` files, one
// statement per file, named after the file ("Q_RegistroC100"), with its fragments in the
// sub-folder `_fragments/`. A set may name a base set: a file of the set replaces the base's file
// of the same name, a file the base lacks is added, and the rest comes from the base (and from its
// base, and so on).
//
// A fragment is included anywhere in a text, inside an expression too, by a comment:
//     WHERE codigo_empresa IN (/*@include grupo_empresa*/)
// It is looked up from the set whose statement is asked for, along that set's chain, so a set that
// replaces a fragment changes every statement it inherits that includes it. Fragments may include
// fragments. A missing or circular fragment raises SqlError naming the file.
//
// In CMake, beside the library:   kelvo_sql(kelvo_efd NAME efd/017 DIR sql BASE efd/018)
// In the code:                     db::SqlSet::get("efd/017").text("Q_RegistroC100")

#include "db/SqlError.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// One embedded file, as the generated code lists it.
struct SqlSource {
    const char* name;  // the file name without ".sql"
    bool fragment;     // from `_fragments/`
    const char* text;
};

class SqlSet {
public:
    struct Included {
        std::string name; // the fragment ("grupo_empresa")
        std::string set;  // the set whose file was expanded
        bool operator==(const Included& o) const { return name == o.name && set == o.set; }
    };
    struct File {
        std::string text; // fragments expanded
        std::string set;  // the set that holds the file (the set asked, or one of its bases)
        std::string path; // the source file, from the project's folder ("efd/layouts/018/sql/Q_Registro0000.sql")
        std::vector<Included> fragments; // every fragment expanded into the text (nested ones too), once each
    };

    // The set `name` linked into this program or library; raises SqlError when there is none.
    static const SqlSet& get(std::string_view name);
    static const SqlSet* tryGet(std::string_view name);
    // Every set linked in, by name.
    static std::vector<const SqlSet*> all();

    const std::string& name() const { return name_; }
    const std::string& folder() const { return folder_; }
    // The base set; raises SqlError when the set names a base that is not linked in.
    const SqlSet* base() const;

    // The statement `name` as this set sees it; nullopt when neither it nor a base has the file.
    // A fragment missing or included in a circle raises SqlError.
    std::optional<File> find(std::string_view statement) const;
    // As find(); a missing file raises SqlError naming the set.
    File file(std::string_view statement) const;
    std::string text(std::string_view statement) const { return file(statement).text; }
    // The fragment `name` as this set sees it (expanded), for the fragments' own tests.
    std::optional<File> fragment(std::string_view name) const;
    // The names of the statements this set sees, its own and its bases', sorted.
    std::vector<std::string> statements() const;
    // The names of its own statements (the files of its folder) and of its own fragments.
    std::vector<std::string> ownStatements() const;
    std::vector<std::string> ownFragments() const;

    SqlSet(std::string name, std::string folder, std::string base, const SqlSource* files, std::size_t count);
    SqlSet(const SqlSet&) = delete;
    SqlSet& operator=(const SqlSet&) = delete;

private:
    struct Raw {
        std::string_view text;
        const SqlSet* owner;
    };
    std::optional<Raw> lookup(std::string_view name, bool fragment) const;
    std::string expand(const Raw& raw, std::string_view name, bool fragment, std::vector<std::string>& stack,
                       std::vector<Included>& included) const;
    std::string pathOf(std::string_view name, bool fragment) const;

    std::string name_;
    std::string folder_;
    std::string baseName_;
    std::map<std::string, std::string_view, std::less<>> statements_;
    std::map<std::string, std::string_view, std::less<>> fragments_;
    mutable std::mutex mutex_;
    mutable std::map<std::string, File, std::less<>> cache_;
};

// A static object of the generated code registers its set when the library is loaded.
struct SqlSetRegistration {
    SqlSetRegistration(const char* name, const char* folder, const char* base, const SqlSource* files,
                       std::size_t count);
};

} // namespace db
