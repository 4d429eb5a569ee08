#pragma once
// Writes the lines of the EFD file: a node's row through the framework's line writer
// (GravaLinhaArquivo with type 1, "|" and the node's field count, 0 for the "#FIM#" column), and
// the lines the run builds itself (closings, block 9, hand lines) in the same line form. Counting
// is the caller's: each kind of line counts differently (RegisterCounts).

#include "efd/engine/Layout.h"
#include "efd/engine/Row.h"
#include "efd/engine/Trace.h"

#include <string>
#include <vector>

namespace textfile {
class TextFile;
}

namespace efd {

class LineWriter {
public:
    LineWriter(textfile::TextFile& file, Trim trim, Trace* trace) : file_(file), trim_(trim), trace_(trace) {}

    // The current row of `row` with the node's fields. `cursorId` names the live cursor the row
    // belongs to (for the trace); empty for a copied row.
    void writeRow(const Node& node, const Row& row, const std::string& cursorId);
    // "|f1|f2|...|" as the fields stand.
    void writeFields(const std::vector<std::string>& fields);
    // A hand line's fields, trimmed or not as the node's (or the layout's) trim policy says.
    void writeHand(const Node& node, std::vector<std::string> fields);

private:
    textfile::TextFile& file_;
    Trim trim_;
    Trace* trace_;
};

} // namespace efd
