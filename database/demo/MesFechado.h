#pragma once
// A month of the demo run and closed as a user does it in the assessment detail: "&Apurar", the
// payment data the closing asks for typed where a tax has an amount to pay, then "Fechar", each
// through the routines the form runs (database::fechamento).

#include <cstdint>

namespace base {
class DateTime;
}

namespace db {
class Connection;
}

namespace database::demo {

// Runs the open assessment `idApuracao` at `quando`, types the payment data of every tax it
// leaves to pay (the ICMS on the row; each state of the ST, DIFAL and FCP summaries) that the
// run did not fill, and closes it at the same moment. A refusal of the run or of the closing
// raises with the form's message.
void apuraEFechaMes(db::Connection& conn, std::int64_t idApuracao, const base::DateTime& quando);

} // namespace database::demo
