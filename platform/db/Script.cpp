#include "db/Script.h"

#include "db/SqlError.h"

#include <cctype>

namespace db {
namespace {

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool startsWithWord(std::string_view s, std::string_view word)
{
    if (s.size() < word.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != word[i])
            return false;
    return s.size() == word.size() || !(std::isalnum(static_cast<unsigned char>(s[word.size()])) || s[word.size()] == '_');
}

// The text without leading blanks and comments, to see how a statement begins.
std::string_view leadingCode(std::string_view s)
{
    for (;;) {
        s = trim(s);
        if (s.substr(0, 2) == "--") {
            auto nl = s.find('\n');
            if (nl == std::string_view::npos)
                return {};
            s.remove_prefix(nl + 1);
        } else if (s.substr(0, 2) == "/*") {
            auto end = s.find("*/", 2);
            if (end == std::string_view::npos)
                return {};
            s.remove_prefix(end + 2);
        } else {
            return s;
        }
    }
}

} // namespace

std::vector<ScriptStatement> splitScript(std::string_view script)
{
    std::vector<ScriptStatement> out;
    std::string current;
    int startLine = 0;
    int line = 1;
    bool inString = false, inQuoted = false, inBlockComment = false;
    size_t lineStart = 0;

    auto flush = [&](bool isBlock) {
        std::string text(trim(current));
        if (!trim(text).empty() && !leadingCode(text).empty())
            out.push_back({std::string(trim(text)), startLine});
        current.clear();
        startLine = 0;
    };

    while (lineStart <= script.size()) {
        size_t nl = script.find('\n', lineStart);
        std::string_view lineText = script.substr(lineStart, nl == std::string_view::npos ? std::string_view::npos : nl - lineStart);
        bool inBlock = !current.empty()
            && (startsWithWord(leadingCode(current), "BEGIN") || startsWithWord(leadingCode(current), "DECLARE"));
        if (!inString && !inQuoted && !inBlockComment && trim(lineText) == "/") {
            flush(true);
        } else {
            bool lineComment = false;
            char lastCode = 0;
            size_t lastCodePos = 0;
            bool lineHasCode = false;
            for (size_t i = 0; i < lineText.size(); ++i) {
                char c = lineText[i];
                char next = i + 1 < lineText.size() ? lineText[i + 1] : 0;
                if (inBlockComment) {
                    if (c == '*' && next == '/') {
                        inBlockComment = false;
                        ++i;
                    }
                    continue;
                }
                if (inString) {
                    if (c == '\'')
                        inString = false;
                    lastCode = c;
                    continue;
                }
                if (inQuoted) {
                    if (c == '"')
                        inQuoted = false;
                    lastCode = c;
                    continue;
                }
                if (lineComment)
                    continue;
                if (c == '-' && next == '-') {
                    lineComment = true;
                    continue;
                }
                if (c == '/' && next == '*') {
                    inBlockComment = true;
                    ++i;
                    continue;
                }
                if (c == '\'')
                    inString = true;
                else if (c == '"')
                    inQuoted = true;
                if (!std::isspace(static_cast<unsigned char>(c))) {
                    lastCode = c;
                    lastCodePos = i;
                    lineHasCode = true;
                }
            }
            if (startLine == 0 && (lineHasCode || inString || inQuoted))
                startLine = line;
            size_t lineOffset = current.size();
            current.append(lineText);
            current += '\n';
            bool blockNow = inBlock
                || startsWithWord(leadingCode(current), "BEGIN") || startsWithWord(leadingCode(current), "DECLARE");
            if (!blockNow && !inString && !inQuoted && !inBlockComment && lastCode == ';') {
                // The statement ends at its semicolon; a comment after it on the line is dropped.
                current.resize(lineOffset + lastCodePos);
                flush(false);
            }
        }
        if (nl == std::string_view::npos)
            break;
        lineStart = nl + 1;
        ++line;
    }
    if (inString || inQuoted)
        throw SqlError("The script ends inside a quoted text (statement from line " + std::to_string(startLine) + ")");
    if (!trim(current).empty())
        flush(startsWithWord(leadingCode(current), "BEGIN") || startsWithWord(leadingCode(current), "DECLARE"));
    return out;
}

} // namespace db
