#pragma once

#include <QString>

namespace ui {

// Turns a file-dialog filter of the module's form, pairs of description and patterns separated by
// '|' ("Arquivo Texto (*.txt)|*.TXT|Todos (*.*)|*.*"), into Qt's form
// ("Arquivo Texto (*.TXT);;Todos (*.*)"). A pattern list separated by ';' becomes blank-separated.
// A filter already in Qt's form (no '|') is returned unchanged. Qt matches the patterns without
// regard to case, as the original file dialogs did.
QString qtFileFilter(const QString& filter);

} // namespace ui
