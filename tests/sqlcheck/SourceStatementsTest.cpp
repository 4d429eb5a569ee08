// Every SQL statement written as a fixed text in the system's C++ sources must prepare against
// the schema on each backend, so that a wrong table, column or routine name fails here and not in
// front of a user.
// Texts that the code completes at run time (followed or preceded by '+', or one line of a query
// built line by line) are fragments: only errors that name a missing object count for them.

#include "db/BlockRunner.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "testdb/TestDatabase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Collects the string literals of the C++ sources with a small scanner, keeps those that look like
// SQL and prepares them on a test database. literalsOf yields the texts with their lines,
// looksLikeSql filters them, and the last test runs what is left through the block checker or the
// statement check. A failed prepare counts when the error names a missing object; other errors are
// ignored, since a text may be just a piece of a query. The scanner has a test of its own, because
// a literal it overlooks would go unchecked without notice.
struct Literal {
    std::string text;
    int line = 0;
    bool joined = false; // completed at run time
};

bool isIdentChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The string literals of a C++ source, adjacent ones merged as the compiler merges them.
std::vector<Literal> literalsOf(const std::string& src)
{
    std::vector<Literal> out;
    size_t i = 0;
    int line = 1;
    // The last character of code that was not white space; a '+' here when a literal opens means
    // the text continues something before it.
    char lastCode = 0;
    // Set when the next literal directly follows the last one and belongs to it.
    bool pendingMerge = false;
    // Finds the next character of code after a literal, past spaces and comments. It moves neither
    // i nor line, so a caller that jumps to the result must count the line breaks between. A
    // comment that is not closed gives the end of the source.
    auto skipGap = [&](size_t from) {
        size_t j = from;
        while (j < src.size()) {
            if (std::isspace(static_cast<unsigned char>(src[j]))) {
                ++j;
            } else if (src.compare(j, 2, "//") == 0) {
                j = src.find('\n', j);
                if (j == std::string::npos)
                    return src.size();
            } else if (src.compare(j, 2, "/*") == 0) {
                j = src.find("*/", j + 2);
                if (j == std::string::npos)
                    return src.size();
                j += 2;
            } else {
                break;
            }
        }
        return j;
    };
    while (i < src.size()) {
        char c = src[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (src.compare(i, 2, "//") == 0) {
            i = src.find('\n', i);
            if (i == std::string::npos)
                break;
            // i now stands on the line break, which the next turn counts.
            continue;
        }
        if (src.compare(i, 2, "/*") == 0) {
            size_t end = src.find("*/", i + 2);
            // The minimum also covers a comment without an end, where end is npos.
            for (size_t k = i; k < std::min(end, src.size()); ++k)
                line += src[k] == '\n';
            i = end == std::string::npos ? src.size() : end + 2;
            continue;
        }
        if (c == '\'') {
            // A character literal.
            ++i;
            while (i < src.size() && src[i] != '\'') {
                // An escape takes two characters, so the middle quote of '\'' does not end the
                // literal.
                if (src[i] == '\\')
                    ++i;
                ++i;
            }
            ++i;
            lastCode = '\'';
            continue;
        }
        if (c == '"') {
            // The R must be a prefix and not the end of a longer name: in fooR"..." the character
            // before it is part of an identifier, and the string is read as an ordinary one.
            bool raw = i > 0 && src[i - 1] == 'R' && (i < 2 || !isIdentChar(src[i - 2]) || src[i - 2] == 'u' || src[i - 2] == '8' || src[i - 2] == 'L');
            std::string text;
            int startLine = line;
            if (raw) {
                size_t open = src.find('(', i);
                // The closing mark repeats the delimiter: for R"x( it is )x" and for R"( it is )".
                // Quotes inside the text therefore do not end it.
                std::string delim = ")" + src.substr(i + 1, open - i - 1) + "\"";
                size_t end = src.find(delim, open);
                text = src.substr(open + 1, end - open - 1);
                // startLine was taken before this, so the literal keeps the line it opens on.
                for (char ch : text)
                    line += ch == '\n';
                i = end + delim.size();
            } else {
                ++i;
                while (i < src.size() && src[i] != '"') {
                    if (src[i] == '\\' && i + 1 < src.size()) {
                        char e = src[i + 1];
                        text += e == 'n' ? '\n' : e == 'r' ? '\r' : e == 't' ? '\t' : e;
                        i += 2;
                        continue;
                    }
                    text += src[i++];
                }
                ++i;
            }
            // The suffix must be passed before the gap is examined, or a '+' behind it would not
            // be seen.
            while (i < src.size() && isIdentChar(src[i]))
                ++i; // user-defined literal suffix such as _s
            // A following piece extends the literal already stored, which keeps the line of its
            // first piece.
            if (pendingMerge && !out.empty()) {
                out.back().text += text;
            } else {
                Literal lit;
                lit.text = text;
                lit.line = startLine;
                lit.joined = lastCode == '+';
                out.push_back(lit);
            }
            size_t next = skipGap(i);
            pendingMerge = next < src.size() && (src[next] == '"' || (src.compare(next, 2, "u\"") == 0));
            // Applies to the whole merged literal, so a '+' after its last piece marks it as well.
            if (next < src.size() && src[next] == '+')
                out.back().joined = true;
            lastCode = '"';
            if (pendingMerge) {
                // The scan jumps straight to the next quote, because walking over the gap would
                // clear pendingMerge at the first space. The line breaks jumped over are counted
                // here.
                for (size_t k = i; k < next; ++k)
                    line += src[k] == '\n';
                i = src[next] == 'u' ? next + 1 : next;
            }
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(c)))
            lastCode = c;
        if (c != '"')
            pendingMerge = false;
        ++i;
    }
    return out;
}

// True when the text, after leading white space, begins with the word in any letter case. The word
// itself must be given in capitals, since just the text is converted. SELECTED does not match
// SELECT, as the character after the word may not continue an identifier.
bool startsWithWord(const std::string& text, const char* word)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    size_t n = std::strlen(word);
    if (text.size() < i + n)
        return false;
    for (size_t k = 0; k < n; ++k)
        if (std::toupper(static_cast<unsigned char>(text[i + k])) != word[k])
            return false;
    return i + n == text.size() || !isIdentChar(text[i + n]);
}

// A SELECT must also contain a FROM, which drops pieces such as "SELECT " that are completed
// later. The other verbs are accepted on their first word alone, so a message beginning with
// "Update" gets through as well.
bool looksLikeSql(const std::string& text)
{
    std::string upper;
    for (char c : text)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (startsWithWord(text, "SELECT"))
        return upper.find(" FROM ") != std::string::npos || upper.find("\nFROM") != std::string::npos;
    return startsWithWord(text, "INSERT") || startsWithWord(text, "UPDATE") || startsWithWord(text, "DELETE")
        || startsWithWord(text, "BEGIN");
}

// The search is case-sensitive, hence the two spellings of the unknown procedure.
bool namesAMissingObject(const std::string& message)
{
    for (const char* cause : {"no such table", "no such column", "no such function", "not registered",
                              "unknown procedure", "Unknown procedure", "no procedure"})
        if (message.find(cause) != std::string::npos)
            return true;
    return false;
}

std::vector<fs::path> sources()
{
    std::vector<fs::path> out;
    fs::path root(KELVO_SOURCE_DIR);
    for (const char* top : {"frame", "framework", "assessment", "efd", "declarations", "entrycat", "services",
                            "bankslip", "host"}) {
        // Iterating over a folder that does not exist would throw and end the test.
        if (!fs::exists(root / top))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
            if (entry.is_regular_file() && (entry.path().extension() == ".cpp" || entry.path().extension() == ".h"))
                out.push_back(entry.path());
    }
    return out;
}

} // namespace

TEST(SourceStatements, FindsTheLiteralsOfASource)
{
    auto lits = literalsOf("q.setSql(\"SELECT A \" \"FROM T\");\n"
                           "auto s = \"SELECT \" + campo + \" FROM X\";\n"
                           "// \"SELECT NOT FROM A COMMENT\"\n"
                           "auto r = QStringLiteral(R\"(select \"B\" from dual)\");\n"
                           "char c = '\"';\n");
    ASSERT_EQ(lits.size(), 4u);
    EXPECT_EQ(lits[0].text, "SELECT A FROM T");
    EXPECT_FALSE(lits[0].joined);
    EXPECT_TRUE(lits[1].joined);
    EXPECT_TRUE(lits[2].joined);
    EXPECT_EQ(lits[3].text, "select \"B\" from dual");
    EXPECT_EQ(lits[3].line, 4);
}

TEST(SourceStatements, EveryFixedStatementOfTheCodePreparesAgainstTheSchema)
{
    testdb::TestDatabase t({.databaseName = {}});
    db::Connection* conn = &t.conn();
    int checked = 0;
    for (const auto& file : sources()) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        for (const auto& lit : literalsOf(ss.str())) {
            if (!looksLikeSql(lit.text))
                continue;
            try {
                if (db::isAnonymousBlock(lit.text))
                    db::checkBlock(*conn, lit.text);
                else
                    db::Statement(*conn, lit.text).check();
                // Counts the texts that prepared, not those tried.
                ++checked;
            } catch (const std::exception& e) {
                // A text that is no whole statement (one line of a query built line by line, a
                // piece completed at run time) cannot prepare; a name it holds can still be wrong.
                std::string msg = e.what();
                // Null for exceptions of another type, which are then judged by their wording
                // alone. The category catches a missing object whose message has none of the
                // listed phrases.
                const auto* sqlError = dynamic_cast<const db::SqlError*>(&e);
                if (namesAMissingObject(msg)
                    || (sqlError && sqlError->category() == db::SqlError::Category::NoSuchObject))
                    ADD_FAILURE() << fs::relative(file, KELVO_SOURCE_DIR).string() << ":" << lit.line << ": " << msg;
            }
        }
    }
    // Keeps the test from passing when the folders are not found or the scanner returns nothing.
    EXPECT_GT(checked, 0) << "no fixed statement was found in the sources";
}
