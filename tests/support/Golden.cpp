/*
 * Compares produced text with a stored file byte for byte and, when they differ, either rewrites
 * the stored file or keeps the produced text and describes the first difference. matchesGolden()
 * and fileMatchesGolden() both end in compareWithGolden(), which reads the update switch only
 * after a mismatch, so a matching golden file is not touched. Files are read and written in
 * binary, so line ends count as content.
 */
#include "testsupport/Golden.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

namespace testsupport {
namespace {

bool updating()
{
    const char* v = std::getenv("KELVO_UPDATE_GOLDEN");
    // Unset, empty and "0" mean no; another value, even "false", turns rewriting on.
    return v && *v && std::string_view(v) != "0";
}

std::string readAll(const fs::path& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    // Tells whether the file could be opened, so an existing empty file is still told apart from a
    // missing one.
    ok = static_cast<bool>(in);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool writeAll(const fs::path& path, std::string_view text)
{
    std::error_code ec;
    // The error is dropped here: without the folder the file cannot be opened, and the stream
    // state returned below says so.
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing first makes a write error still held in the buffer count.
    return static_cast<bool>(out.flush());
}

// The lines of `text` one by one, split at '\n' (left out); false past the last one.
struct Lines {
    std::string_view text;
    size_t pos = 0;
    bool next(std::string_view& line)
    {
        // A final '\n' ends the last line and starts no new one: "a\n" gives "a", while "a\n\n"
        // gives "a" and an empty line. An empty text gives one empty line.
        if (pos > text.size() || (pos == text.size() && !text.empty() && text.back() == '\n'))
            return false;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            line = text.substr(pos);
            // One past the size marks an unterminated last line as consumed, so the next call
            // returns false.
            pos = text.size() + 1;
        } else {
            line = text.substr(pos, end - pos);
            pos = end + 1;
        }
        return true;
    }
};

std::string firstDifference(std::string_view expected, std::string_view produced)
{
    Lines e{expected}, p{produced};
    std::string_view le, lp;
    for (size_t number = 1;; ++number) {
        const bool he = e.next(le), hp = p.next(lp);
        if (!he && !hp)
            break;
        if (he && hp && le == lp)
            continue;
        std::ostringstream msg;
        msg << "line " << number << " differs";
        if (he && hp) {
            std::size_t column = 0; // the first differing byte, counting from 1
            // When one line is the start of the other, the scan stops at the shorter length: "ab"
            // against "abc" reports column 3.
            while (column < le.size() && column < lp.size() && le[column] == lp[column])
                ++column;
            msg << " at column " << column + 1;
        }
        msg << "\n  expected: "
            << (he ? "\"" + visibleLine(le) + "\"" : std::string("(end of file)")) << "\n       got: "
            << (hp ? "\"" + visibleLine(lp) + "\"" : std::string("(end of file)"));
        return msg.str();
    }
    // Same lines: only the line end of the last line differs.
    return std::string("the last line ends ") + (expected.ends_with('\n') ? "with" : "without")
           + " a line feed in the golden file and " + (produced.ends_with('\n') ? "with" : "without")
           + " one in the produced text";
}

} // namespace

std::string visibleLine(std::string_view line)
{
    std::string out;
    // Unsigned, because a negative char would widen to an int and print as more than two hex
    // digits. A backslash is doubled so that it cannot be mistaken for the start of an escape.
    for (unsigned char c : line) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

::testing::AssertionResult compareWithGolden(std::string_view produced, const fs::path& goldenPath,
                                             const fs::path& actualCopy)
{
    bool exists = false;
    const std::string expected = readAll(goldenPath, exists);
    // `exists` is needed as well: a missing golden file reads as empty text and would otherwise
    // match an empty result.
    if (exists && expected == produced)
        return ::testing::AssertionSuccess();
    if (updating()) {
        if (!writeAll(goldenPath, produced))
            return ::testing::AssertionFailure() << "the golden file " << goldenPath.string() << " cannot be written";
        std::cerr << (exists ? "Rewrote" : "Wrote") << " the golden file " << goldenPath.string()
                  << " (KELVO_UPDATE_GOLDEN is set)\n";
        return ::testing::AssertionSuccess();
    }
    // If the copy cannot be written, the mismatch is still reported, just without the copy's path.
    const bool copied = writeAll(actualCopy, produced);
    auto failure = ::testing::AssertionFailure();
    if (!exists)
        failure << "the golden file " << goldenPath.string() << " is missing";
    else
        failure << goldenPath.string() << ": " << firstDifference(expected, produced);
    if (copied)
        failure << "\n  the produced text is in " << actualCopy.string();
    failure << "\n  (after checking the produced text, KELVO_UPDATE_GOLDEN=1 rewrites the golden file)";
    return failure;
}

::testing::AssertionResult matchesGolden(std::string_view produced, const std::string& golden)
{
    // `golden` must be relative: an absolute path would replace both roots, and the produced copy
    // would then be written over the golden file.
    return compareWithGolden(produced, fs::path(KELVO_TEST_DATA) / golden,
                             fs::path(KELVO_GOLDEN_ACTUAL) / golden);
}

::testing::AssertionResult fileMatchesGolden(const fs::path& produced, const std::string& golden)
{
    bool ok = false;
    const std::string text = readAll(produced, ok);
    // Without this check an unreadable file would be compared as empty text.
    if (!ok)
        return ::testing::AssertionFailure() << "the produced file " << produced.string() << " cannot be read";
    return matchesGolden(text, golden);
}

} // namespace testsupport
