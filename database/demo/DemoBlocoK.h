#pragma once
// What the demo month gives block K of the EFD file: the head office's meat plant (company 1, block
// K on, complete layout, one production document per month). Its items: the carcass, the quarters
// and cuts it produces, the offal, the salt and the vacuum packaging it consumes; its warehouses:
// the plant's cold room and a third party's cold store holding company 1's own goods. The stock
// account of each item carries an opening balance of the month before and the month's movements;
// the beef trimmings end the month at zero. Its month of production: a closed slaughter lot of ten
// heads with its carcasses weighed and quartered, deboning on three orders (one closed only in the
// next month) with their weighings and a leftover, the offal of the slaughter, burgers entered by
// hand with the salt and packaging served for them, trimmings reclassified as chuck and composed
// into burgers on an entry line, jerked beef processed by another party, returned with an entry
// note whose raw material the technical sheet registers as a substitute, chuck reprocessed from
// the forequarter with salt, picanha and chuck deboned together with their packaging, and jerked
// beef and burgers processed together by another party, returned with the next entry note.

namespace db {
class Connection;
}

namespace database::demo {

void completaBlocoK(db::Connection& conn, int ano, int mes);

} // namespace database::demo
