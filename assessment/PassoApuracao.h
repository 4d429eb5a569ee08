#pragma once
// One package step on the row of an assessment detail (the assessment's or a partial's).

#include "db/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace framework {
class TF_DetailGrid5;
}

namespace assessment {

// The row of `form` saved when it is being edited, the block run in a transaction (its own, or
// its part of the caller's) with the row stamped with the database user and the server time,
// posted and applied; on error the transaction is rolled back, the row put back into editing and
// the error raised again.
void executaPassoApuracao(framework::TF_DetailGrid5& form, const char* bloco,
                          const std::vector<std::pair<std::string, db::Value>>& binds);

} // namespace assessment
