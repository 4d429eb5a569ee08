#pragma once
// A file the assessment's dispatch starts is written only from a closed month. The dispatch checks
// the row the form holds; the writer checks the row again as the database holds it, inside the
// one read transaction the file is written from (db::Snapshot), so that a month another user
// reopened meanwhile (or deleted) never reaches a file.
//
//     db::Snapshot snapshot(conexao);
//     framework::exigeApuracaoAindaFechada(conexao, apuracao, "EFD", dialogs); // ui::Abort when not
//     ... every register ...

namespace db {
class Connection;
}

namespace ui {
class Dialogs;
}

namespace framework {

// Tells the user and raises ui::Abort when the assessment is not closed, or not there, as stored
// now; `arquivo` names the file in the message ("EFD", "DMA").
void exigeApuracaoAindaFechada(db::Connection& conexao, int apuracao, const char* arquivo, ui::Dialogs& dialogs);

} // namespace framework
