#pragma once
// What the demo month gives block K of the EFD file: the head office's meat plant (company 1, block
// K on, complete layout, one production document per month). Its items: the carcass, the quarters
// and cuts it produces, the offal, the salt and the vacuum packaging it consumes; its warehouses:
// the plant's cold room and a third party's cold store holding company 1's own goods. The stock
// account of each item carries an opening balance of the month before and the month's movements;
// the beef trimmings end the month at zero.

namespace db {
class Connection;
}

namespace database::demo {

void completaBlocoK(db::Connection& conn, int ano, int mes);

} // namespace database::demo
