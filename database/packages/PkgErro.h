#pragma once
// The stand-in of the package KELVO.PKG_ERRO:
//
//   MENSAGEM_ERRO(mensagem)  the text for the user of a raw database or program message: the
//                            statement and backend detail after the first "SQL:" line are left
//                            out, and so are the positions in anonymous blocks that the block
//                            runner appends (" (line N of the anonymous block: ...)"); an
//                            application error (ORA-20000 to ORA-20999) gives its own text (its
//                            lines up to the next error code), the server's call-stack lines are
//                            dropped, known constraint and lock failures (in the embedded
//                            file's words and in a server's) become plain sentences, other
//                            messages lose only their error-code prefix; NULL for NULL.
//                            The server's twin is KELVO.PKG_ERRO__MENSAGEM_ERRO
//                            (schema/postgresql/01_KELVO.sql), with the same cases.

#include <string>
#include <string_view>

namespace db {
class Connection;
}

namespace database {

void registerPkgErro(db::Connection& conn);

// The rule itself, for tests and for callers outside SQL.
std::string mensagemErro(std::string_view mensagem);

} // namespace database
