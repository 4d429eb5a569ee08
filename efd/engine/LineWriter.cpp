/*
 * Formats register lines, passes each to the trace when there is one, and writes it to the file.
 * Rows go through the framework's writer, while lists of fields are joined here, so {"C001", "0"}
 * becomes "|C001|0|".
 */
#include "efd/engine/LineWriter.h"

#include "framework/LinhaRegistro.h"
#include "framework/RotinasArquivo.h"

#include "textfile/TextFile.h"

namespace efd {

namespace {

std::string lineOf(const std::vector<std::string>& fields)
{
    std::string line = "|";
    for (const std::string& f : fields) {
        line += f;
        line += '|';
    }
    return line;
}

} // namespace

void LineWriter::writeRow(const Node& node, const Row& row, const std::string& cursorId)
{
    // A trim setting on the node wins, even when it is false; otherwise the layout's policy
    // decides.
    const bool trim = node.trim ? *node.trim : trim_ == Trim::Values;
    const int fields = node.fields.kind == Fields::Kind::Count ? node.fields.count : 0;
    if (trace_ && !cursorId.empty())
        trace_->rowLine(cursorId, fields, trim);
    // A copied row has no cursor to name, so the trace gets its finished text instead.
    if (trace_ && cursorId.empty())
        trace_->textLine(framework::TextoLinhaArquivo(row, fields, "|", 1, trim));
    framework::GravaLinhaArquivo(row, fields, "|", file_, 1, trim);
}

void LineWriter::writeHand(const Node& node, std::vector<std::string> fields)
{
    if (node.trim ? *node.trim : trim_ == Trim::Values)
        for (std::string& f : fields)
            f = std::string(framework::AparaControle(f));
    writeFields(fields);
}

void LineWriter::writeFields(const std::vector<std::string>& fields)
{
    const std::string line = lineOf(fields);
    if (trace_)
        trace_->textLine(line);
    file_.writeLine(line);
}

} // namespace efd
