#pragma once
// What the demo month gives block D of the EFD file: company 1's CT-e to the final consumer in RJ
// of its rate-differential sale, with its transport document (start and end cities, key) and the
// destination's differential; on the CT-e bought, a book observation, the rate differential of
// goods for own use under a document adjustment code (the company writes D197); and a telephone
// bill of model 22 bought. The CT-e issued and the bill only with `documentos` (the month's
// documents have room for them); the CAT 66 adjustment of the observation when the month closes,
// with the CAT 66 adjustments of the other notes.

namespace db {
class Connection;
}

namespace database::demo {

class NotaWriter;

void completaBlocoD(db::Connection& conn, NotaWriter& writer, int ano, int mes, bool documentos);
void ajusteCat66BlocoD(db::Connection& conn, int ano, int mes);

} // namespace database::demo
