// The structural checker on a small sound layout-018 file and on copies of it with one defect
// each: every defect gives its finding, with its line and register. The same for the
// cross-references: a file whose block 0 declares every code its lines name, and copies with one
// broken reference or one key declared twice.

#include "efdcheck/EfdFileChecker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace efdcheck;

namespace {

// Loaded on the first call and kept for the rest of the program, so the tests share one guide and
// must not need a changed one.
const EfdGuide& guide018()
{
    static const EfdGuide g = EfdGuide::load(std::string(KELVO_TEST_DATA) + "/efd/guide", "018");
    return g;
}

// The lines of a sound file of January 2024 before its closings and block 9.
std::vector<std::string> body()
{
    // The tests edit this list by position: 2 is 0005, 3 is 0100, 5 is C001 and 9 is E110. A line
    // added or moved here shifts those edits.
    return {
        "|0000|018|0|01012024|31012024|EMPRESA DEMO LTDA|12345678000195||SP|110042490114|3550308||||0|",
        "|0001|0|", "|0005|DEMO|01001000|RUA A|10||CENTRO|1133334444||demo@example.com|",
        "|0100|CONTADOR|12345678909|1SP123456||01001000|RUA B|20||CENTRO|1133335555||c@example.com|3550308|",
        "|B001|1|", "|C001|1|", "|D001|1|",
        "|E001|0|", "|E100|01012024|31012024|",
        "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|",
        "|G001|1|", "|H001|1|", "|K001|1|",
        "|1001|0|", "|1010|N|N|N|N|N|N|N|N|N|N|N|N|N|",
    };
}

// Adds each block's closing and block 9, as a writer does.
std::string assemble(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    std::map<std::string, int> counts;
    // The register is the four characters after the first bar. Lines that go through here are
    // counted for the 9900 lines; those pushed straight to `out` are not.
    auto emit = [&](const std::string& l) {
        out.push_back(l);
        ++counts[l.substr(1, 4)];
    };
    // The null character means that no block is open yet, so the first call of `close` writes
    // nothing. Block '0' is a different, nonzero character.
    char block = 0;
    int inBlock = 0;
    // A closing counts itself, hence the + 1: a block C holding just |C001|1| ends with |C990|2|.
    auto close = [&] {
        if (block)
            emit("|" + std::string(1, block) + "990|" + std::to_string(inBlock + 1) + "|");
    };
    for (const std::string& l : lines) {
        // A block ends where the first character of the register changes, so the lines of one
        // block must stand together in `lines`.
        if (l[1] != block) {
            close();
            block = l[1];
            inBlock = 0;
        }
        emit(l);
        ++inBlock;
    }
    close();
    out.push_back("|9001|0|");
    std::vector<std::string> nines;
    // 9001 went straight to `out`, so its count is entered by hand; without it the loop below
    // would give it no 9900 line.
    counts["9001"] = 1;
    for (const auto& [reg, n] : counts)
        nines.push_back("|9900|" + reg + "|" + std::to_string(n) + "|");
    // The number of 9900 lines: one for each counted register and three more, for 9900 itself,
    // 9990 and 9999. The lines of body() with their nine closings give 24 registers, 9001 makes
    // 25, and `listed` is 28.
    const int listed = static_cast<int>(nines.size()) + 3;
    for (const std::string& n : nines)
        out.push_back(n);
    out.push_back("|9900|9900|" + std::to_string(listed) + "|");
    out.push_back("|9900|9990|1|");
    out.push_back("|9900|9999|1|");
    // Block 9 is the 9900 lines plus 9001, 9990 and 9999. For body() that is 31, and with the 24
    // lines before it the 9999 line carries 55.
    out.push_back("|9990|" + std::to_string(listed + 3) + "|");
    out.push_back("|9999|" + std::to_string(out.size() + 1) + "|");
    std::string text;
    for (const std::string& l : out)
        text += l + "\r\n";
    return text;
}

// The line that starts with `start` replaced by `line`.
std::string replaceLine(std::string text, const std::string& start, const std::string& line)
{
    // The newline ties the match to the start of a line, so "|9990|" finds the block's closing and
    // not |9900|9990|1|. The very first line of the file cannot be replaced this way. A start that
    // matches nothing throws, so that a case cannot run on the unchanged file.
    const auto at = text.find("\n" + start);
    if (at == std::string::npos)
        throw std::runtime_error("no line " + start);
    const auto end = text.find("\r\n", at + 1);
    return text.replace(at + 1, end - at - 1, line);
}

// Gives the number, counted from 1, of the first line that equals `line` in full.
int lineOf(const std::string& text, const std::string& line)
{
    int n = 1;
    // The first line has no newline before it and is tested separately. Elsewhere the + 1 steps
    // over the newline, so the loop counts the line ends before the match.
    const std::size_t found = text.rfind(line + "\r\n", 0) == 0 ? 0 : text.find("\n" + line + "\r\n") + 1;
    for (std::size_t at = 0; at < found; ++at)
        if (text[at] == '\n')
            ++n;
    return n;
}

TEST(EfdFileChecker, ASoundFileHasNoFinding)
{
    const std::string file = assemble(body());
    // The two dates are those of the 0000 line. Comparing the described text with "" makes a
    // failure print the findings themselves.
    EXPECT_EQ(describe(checkFile(guide018(), file, {"01012024", "31012024"})), "");
}

TEST(EfdFileChecker, EachDefectGivesItsFindingWithLineAndRegister)
{
    const std::string sound = assemble(body());
    // Edits made here come before assemble, so closings and block 9 count the changed lines and
    // stay consistent. replaceLine works on the finished file and leaves the totals as they were.
    // The C990 put into the body for the IND_MOV case is counted as content, and assemble still
    // adds its own |C990|3| after it.
    auto withBody = [](std::function<void(std::vector<std::string>&)> edit) {
        std::vector<std::string> b = body();
        edit(b);
        return assemble(b);
    };
    // A case asks for one finding that matches and allows others, since an edit may break two
    // things: turning the 9900 of 0005 into one of 0006 also leaves 0005 unlisted.
    struct Case {
        const char* what;
        std::string file;
        std::string reg;
        std::string line; // the line the finding names ("" for the file as a whole)
        std::string message;
    } cases[] = {
        {"field count", replaceLine(sound, "|0001|0|", "|0001|0|X|"), "0001", "|0001|0|X|", "3 fields, the table has 2"},
        {"X990", replaceLine(sound, "|C990|2|", "|C990|3|"), "C990", "|C990|3|", "C990 carries 3, the block has 2 lines"},
        {"a missing 9900", replaceLine(sound, "|9900|0005|1|", "|9900|0006|1|"), "9900", "|9900|0006|1|",
         "9900 of 0006, which the file does not hold"},
        {"a wrong 9900", replaceLine(sound, "|9900|E110|1|", "|9900|E110|2|"), "9900", "|9900|E110|2|",
         "9900 of E110 carries 2, the file has 1"},
        {"9990", replaceLine(sound, "|9990|", "|9990|1|"), "9990", "|9990|1|", "9990 carries 1"},
        {"9999", replaceLine(sound, "|9999|", "|9999|1|"), "9999", "|9999|1|", "9999 carries 1"},
        {"out of order", withBody([](auto& b) { std::swap(b[2], b[3]); }), "0005", "", "comes after a register that the table puts after it"},
        {"wrong parent", withBody([](auto& b) { b.insert(b.begin() + 3, "|0175|01012024|03|X|"); }), "0175", "|0175|01012024|03|X|",
         "0175 is not under its parent 0150"},
        {"1:1 twice", withBody([](auto& b) { b.insert(b.begin() + 10, "|E110|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"); }),
         "E110", "", "E110 occurs twice under one E100"},
        {"IND_MOV 1 with content", withBody([](auto& b) { b[5] = "|C001|1|"; b.insert(b.begin() + 6, "|C990|9|"); }),
         "C001", "|C001|1|", "says the block has no data"},
        {"a required register", withBody([](auto& b) { b.erase(b.begin() + 2); }), "0005", "", "the file has no 0005"},
        {"a malformed number", replaceLine(sound, "|E110|", "|E110|1.000,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|"), "E110", "", "not a number"},
        {"a malformed date", replaceLine(sound, "|E100|01012024|31012024|", "|E100|01012024|31022024|"), "E100",
         "|E100|01012024|31022024|", "not a DDMMYYYY date"},
    };
    for (const Case& c : cases) {
        const std::vector<Finding> found = checkFile(guide018(), c.file, {"01012024", "31012024"});
        bool hit = false;
        // The expected line number is looked up in the defective file, because lines inserted by
        // the edit move the ones after them.
        for (const Finding& f : found)
            if (f.reg == c.reg && f.message.find(c.message) != std::string::npos &&
                (c.line.empty() || f.line == lineOf(c.file, c.line)))
                hit = true;
        EXPECT_TRUE(hit) << c.what << ":\n" << describe(found);
    }
}

// A line of `reg` with `count` fields (REG included): `values` first, the rest empty.
std::string rec(const std::string& reg, int count, const std::map<int, std::string>& values)
{
    std::string l = "|" + reg + "|";
    // Fields are numbered as in the layout, with REG as 1, so the keys of `values` start at 2. For
    // example, rec("C110", 4, {{3, "X"}}) gives |C110||X||.
    for (int i = 2; i <= count; ++i) {
        const auto v = values.find(i);
        l += (v == values.end() ? std::string() : v->second) + "|";
    }
    return l;
}

// The sound file with block 0 declaring a participant, two units, an item with a conversion, an
// asset and its component, a nature, a text, an observation, an account and a cost centre, and a
// note in block C naming them.
std::vector<std::string> bodyWithCodes()
{
    std::vector<std::string> b = body();
    // The order matters as much as the codes: 0220 belongs to the 0200 line above it and each 0305
    // to the 0300 line above it. Asset B2 names B1 as its principal.
    const std::vector<std::string> codes = {
        "|0150|P1|PARTICIPANTE UM|01058|12345678000195|||3550308||RUA X|1||CENTRO|",
        "|0190|UN|UNIDADE|",
        "|0190|CX|CAIXA|",
        "|0200|I1|ITEM UM|||UN|00|12345678||||||",
        "|0220|CX|12,000000||",
        "|0300|B1|1|BEM PRINCIPAL||C1|48|",
        "|0305|CC1|USO|60|",
        "|0300|B2|2|COMPONENTE|B1|C1|48|",
        "|0305|CC1|USO|60|",
        "|0400|N1|VENDA|",
        "|0450|000001|TEXTO|",
        "|0460|000002|OBSERVACAO|",
        "|0500|01012024|01|A|5|C1|CONTA|",
        "|0600|01012024|CC1|CENTRO DE CUSTO|",
    };
    // Position 4 is B001, so the codes go in after 0100, at the end of block 0.
    b.insert(b.begin() + 4, codes.begin(), codes.end());
    // Searched after the insertion above, which may have moved the elements. C001 then changes to
    // 0, because the block now holds data.
    auto c = std::find(b.begin(), b.end(), "|C001|1|");
    *c = "|C001|0|";
    const std::vector<std::string> note = {
        rec("C100", 29, {{2, "0"}, {3, "1"}, {4, "P1"}}),
        "|C110|000001|TEXTO|",
        rec("C170", 38, {{2, "1"}, {3, "I1"}, {6, "UN"}, {12, "N1"}, {37, "C1"}}),
        "|C195|000002|OBSERVACAO|",
    };
    b.insert(c + 1, note.begin(), note.end());
    return b;
}

TEST(EfdFileChecker, AFileWhoseBlock0DeclaresEveryCodeItNamesHasNoFinding)
{
    // This is the ground for the next test: as the unchanged file gives no finding, the single
    // finding expected there comes from the edit.
    const std::string file = assemble(bodyWithCodes());
    EXPECT_EQ(describe(checkFile(guide018(), file, {"01012024", "31012024"})), "");
}

TEST(EfdFileChecker, EachBrokenReferenceAndEachKeyDeclaredTwiceGivesItsFinding)
{
    // Replaces the first line equal to `from` and returns the new line with the file, so the check
    // can find its number. Of the two equal 0305 lines, the one under asset B1 changes.
    auto with = [](const std::string& from, const std::string& to) {
        std::vector<std::string> b = bodyWithCodes();
        auto at = std::find(b.begin(), b.end(), from);
        if (at == b.end())
            throw std::runtime_error("no line " + from);
        *at = to;
        return std::make_pair(assemble(b), to);
    };
    auto adding = [](const std::string& after, const std::string& line) {
        std::vector<std::string> b = bodyWithCodes();
        b.insert(std::find(b.begin(), b.end(), after) + 1, line);
        return std::make_pair(assemble(b), line);
    };
    // Must match the C170 line of bodyWithCodes in every field, since `with` searches for whole
    // lines.
    const std::string c170 = rec("C170", 38, {{2, "1"}, {3, "I1"}, {6, "UN"}, {12, "N1"}, {37, "C1"}});
    struct Case {
        const char* what;
        std::pair<std::string, std::string> fileAndLine;
        std::string reg;
        std::string message;
    } cases[] = {
        {"COD_PART", with(rec("C100", 29, {{2, "0"}, {3, "1"}, {4, "P1"}}), rec("C100", 29, {{2, "0"}, {3, "1"}, {4, "P9"}})),
         "C100", "field COD_PART \"P9\" names no 0150 line"},
        {"COD_ITEM", with(c170, rec("C170", 38, {{2, "1"}, {3, "I9"}, {6, "UN"}, {12, "N1"}, {37, "C1"}})), "C170",
         "field COD_ITEM \"I9\" names no 0200 line"},
        {"UNID", with(c170, rec("C170", 38, {{2, "1"}, {3, "I1"}, {6, "KG"}, {12, "N1"}, {37, "C1"}})), "C170",
         "field UNID \"KG\" names no 0190 line"},
        {"COD_NAT", with(c170, rec("C170", 38, {{2, "1"}, {3, "I1"}, {6, "UN"}, {12, "N9"}, {37, "C1"}})), "C170",
         "field COD_NAT \"N9\" names no 0400 line"},
        {"COD_INF", with("|C110|000001|TEXTO|", "|C110|000009|TEXTO|"), "C110", "field COD_INF \"000009\" names no 0450 line"},
        {"COD_OBS", with("|C195|000002|OBSERVACAO|", "|C195|000009|OBSERVACAO|"), "C195",
         "field COD_OBS \"000009\" names no 0460 line"},
        {"COD_CTA", with(c170, rec("C170", 38, {{2, "1"}, {3, "I1"}, {6, "UN"}, {12, "N1"}, {37, "C9"}})), "C170",
         "field COD_CTA \"C9\" names no 0500 line"},
        {"COD_CCUS", with("|0305|CC1|USO|60|", "|0305|CC9|USO|60|"), "0305", "field COD_CCUS \"CC9\" names no 0600 line"},
        {"COD_PRNC", with("|0300|B2|2|COMPONENTE|B1|C1|48|", "|0300|B2|2|COMPONENTE|B9|C1|48|"), "0300",
         "field COD_PRNC \"B9\" names no 0300 line"},
        {"a key twice", adding("|0190|CX|CAIXA|", "|0190|UN|UNIDADE OUTRA VEZ|"), "0190", "declares UNID \"UN\" a second time"},
    };
    for (const Case& c : cases) {
        const auto& [file, line] = c.fileAndLine;
        const std::vector<Finding> found = checkFile(guide018(), file, {"01012024", "31012024"});
        bool hit = false;
        for (const Finding& f : found)
            if (f.reg == c.reg && f.message.find(c.message) != std::string::npos && f.line == lineOf(file, line))
                hit = true;
        EXPECT_TRUE(hit) << c.what << ":\n" << describe(found);
        // One broken reference must not cause a second finding. This can be asked because both
        // helpers edit before assemble, so the totals still agree.
        EXPECT_EQ(found.size(), 1u) << c.what << ":\n" << describe(found);
    }
}

} // namespace
