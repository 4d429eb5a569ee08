#pragma once
// The schema files of database/schema, built into the program.

#include <string>
#include <vector>

namespace database {

struct SchemaFile {
    std::string name; // file name, e.g. "01_KELVO.sql"; a backend's own file "sqlite/05_X.sql"
    std::string text;
    // Empty for the portable files; else the backend whose own SQL the file is written in
    // ("sqlite", "postgresql"): run natively on that backend only, after the portable sections
    // of the same version.
    std::string backend{};
};

const std::vector<SchemaFile>& schemaFiles();

} // namespace database
