#pragma once
// The stand-in of the procedure KELVO.SET_NLS_PARAMETERS: the session's national-language
// settings as the suite's connections use them (decimal comma, point as group separator, dates
// written day/month/year).

namespace db {
class Connection;
}

namespace database {

void registerKelvoNls(db::Connection& conn);

} // namespace database
