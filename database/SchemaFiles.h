#pragma once
// The schema files of database/schema, built into the program.

#include <string>
#include <vector>

namespace database {

struct SchemaFile {
    std::string name; // file name, e.g. "01_KELVO.sql"
    std::string text;
};

const std::vector<SchemaFile>& schemaFiles();

} // namespace database
