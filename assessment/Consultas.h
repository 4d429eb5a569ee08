#pragma once
// The queries of the assessment's SQL set (the .sql files of this folder).

#include "db/Query.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace assessment {

std::string sql(std::string_view nome);
// The query `nome` with its parameters, open on its first row.
std::unique_ptr<db::Query> consulta(std::string_view nome, const std::vector<std::pair<std::string, db::Value>>& params);

} // namespace assessment
