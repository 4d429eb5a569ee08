/*
 * Supplies the default versions of driver calls, built on the calls that each backend has to
 * implement.
 */
#include "db/Driver.h"

#include "db/SqlAdapter.h"

namespace db {

std::unique_ptr<NativeStatement> Driver::prepare(const AdaptedSql& adapted, const std::string& statement)
{
    // Only the text goes on; whatever else the adapter found out is dropped here.
    return prepare(adapted.sql, statement);
}

void NativeStatement::readRow(RowSink& sink) const
{
    const int n = columnCount();
    for (int c = 0; c < n; ++c) {
        // The storage kind picks the typed read, so a cell is not read as another kind.
        switch (storage(c)) {
        case Storage::Null: sink.null(c); break;
        case Storage::Integer: sink.integer(c, integerAt(c)); break;
        case Storage::Float: sink.real(c, realAt(c)); break;
        case Storage::Text: sink.text(c, textAt(c)); break;
        case Storage::Blob: sink.blob(c, blobAt(c)); break;
        }
    }
}

Storage NativeStatement::cell(int i, std::string_view& bytes) const
{
    // For a number or NULL `bytes` stays as the caller left it, so the returned kind must be
    // looked at first.
    const Storage kind = storage(i);
    if (kind == Storage::Text)
        bytes = textAt(i);
    else if (kind == Storage::Blob)
        bytes = blobAt(i);
    return kind;
}

} // namespace db
