/*
 * Loads the guide's TSV tables into an EfdGuide and walks a file's bytes against them, collecting
 * findings instead of stopping at the first. The checker cuts the bytes into lines, tests each
 * one, settles a block when another begins or the input ends, and leaves for last what needs the
 * whole file: code references, block 9 and the required registers. These steps share counters, a
 * stack of open registers and the current block's state, so their order matters. Bad content
 * becomes a finding, while a missing guide table raises.
 */
#include "efdcheck/EfdFileChecker.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace efdcheck {

namespace {

// Returns one part more than there are separators, so empty parts keep their place: "a||b" gives
// "a", "" and "b". An empty text gives one empty part, which is why callers may read element 0
// without a test.
std::vector<std::string> split(const std::string& text, char sep)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    return out;
}

std::vector<std::vector<std::string>> readTsv(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing guide table " + path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // The binary stream can leave a CR before the LF; kept, it would end up in the row's last
        // cell and make a blank line look filled.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (header) {
            header = false;
            continue;
        }
        if (!line.empty())
            rows.push_back(split(line, '\t'));
    }
    return rows;
}

// Joins the digits found anywhere in the text: "014*" gives 14. A text without digits gives -1,
// the value GuideField uses for no size or no decimals.
int number(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    return digits.empty() ? -1 : std::stoi(digits);
}

// Takes DDMMYYYY. The month is tested before it indexes the table of days. 29022024 passes, while
// 29021900 fails because 1900 divides by 100 but not by 400.
bool validDate(const std::string& d)
{
    if (d.size() != 8 || !std::all_of(d.begin(), d.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return false;
    const int day = std::stoi(d.substr(0, 2)), month = std::stoi(d.substr(2, 2)), year = std::stoi(d.substr(4));
    if (month < 1 || month > 12 || day < 1 || year < 1900)
        return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= days[month - 1] + (month == 2 && leap ? 1 : 0);
}

} // namespace

// Registers are read before fields because each field row is attached to its register through
// index_. The index holds positions, not pointers, so it stays right while registers_ grows and
// when the guide is copied. A register row with too few columns raises through at(), and a level
// that is no number raises through stoi.
EfdGuide EfdGuide::load(const std::string& folder, const std::string& code)
{
    EfdGuide g;
    g.code_ = code;
    int order = 0;
    for (const auto& r : readTsv(folder + "/registers-" + code + ".tsv")) {
        GuideRegister reg;
        reg.reg = r.at(0);
        reg.block = r.at(1).empty() ? '?' : r.at(1)[0];
        reg.level = std::stoi(r.at(2));
        reg.occurrence = r.at(3);
        reg.parent = r.at(4);
        reg.order = order++;
        g.index_[reg.reg] = g.registers_.size();
        g.registers_.push_back(std::move(reg));
    }
    for (const auto& f : readTsv(folder + "/fields-" + code + ".tsv")) {
        auto it = g.index_.find(f.at(0));
        if (it == g.index_.end())
            continue;
        GuideField field;
        field.name = f.at(2);
        field.type = f.at(3).empty() ? 'C' : f.at(3)[0];
        const std::string& size = f.at(4);
        field.exact = size.find('*') != std::string::npos;
        field.size = number(size);
        const std::string& dec = f.at(5);
        // "-" and a blank cell both give -1 here; checkDecimals tells them apart. "-" forbids
        // decimals, a blank cell leaves them untested.
        field.decimals = dec == "-" ? -1 : number(dec);
        const std::string note = f.size() > 8 ? f.at(8) : std::string();
        // A note about a blank size cell turns off both tests, one about a blank decimals cell
        // only the decimals test.
        if (note.find("size cell blank") != std::string::npos) {
            field.checkSize = false;
            field.checkDecimals = false;
        }
        if (dec.empty() || note.find("decimals cell blank") != std::string::npos)
            field.checkDecimals = false;
        // Fields are kept in the table's row order. A value is matched to its field by position
        // alone, with the register code itself at index 0.
        g.registers_[it->second].fields.push_back(std::move(field));
    }
    return g;
}

const GuideRegister* EfdGuide::find(const std::string& reg) const
{
    auto it = index_.find(reg);
    return it == index_.end() ? nullptr : &registers_[it->second];
}

// Lists each block once, in order of first appearance; the checker uses a block's index here as
// its rank.
std::vector<char> EfdGuide::blocks() const
{
    std::vector<char> out;
    for (const GuideRegister& r : registers_)
        if (std::find(out.begin(), out.end(), r.block) == out.end())
            out.push_back(r.block);
    return out;
}

namespace {

// The registers of block 0 that declare a code, with the field that holds it. Each but 0300
// declares its code once.
const std::map<std::string, std::string>& declaringRegisters()
{
    static const std::map<std::string, std::string> m = {
        {"0150", "COD_PART"}, {"0190", "UNID"},    {"0200", "COD_ITEM"}, {"0300", "COD_IND_BEM"}, {"0400", "COD_NAT"},
        {"0450", "COD_INF"},  {"0460", "COD_OBS"}, {"0500", "COD_CTA"},  {"0600", "COD_CCUS"},
    };
    return m;
}

// The fields that name a code declared in block 0, by field name, with the register declaring it.
const std::map<std::string, std::string>& referencingFields()
{
    static const std::map<std::string, std::string> m = {
        {"COD_PART", "0150"},      {"COD_PART_IP", "0150"},   {"COD_PART_IT", "0150"},   {"COD_ITEM", "0200"},
        {"COD_ITEM_COMP", "0200"}, {"COD_ITEM_ORI", "0200"},  {"COD_ITEM_DEST", "0200"}, {"COD_INS_SUBST", "0200"},
        {"COD_ITEM_IPM", "0200"},  {"UNID", "0190"},          {"UNID_INV", "0190"},      {"UNID_CONV", "0190"},
        {"COD_NAT", "0400"},       {"COD_INF", "0450"},       {"COD_OBS", "0460"},       {"COD_CTA", "0500"},
        {"COD_CCUS", "0600"},      {"COD_IND_BEM", "0300"},   {"COD_PRNC", "0300"},
    };
    return m;
}

// Serves one file only: the counters and the stack are never reset, and run() moves the findings
// out. It keeps references to the guide and the expectations, so both must outlive it.
class Checker {
public:
    Checker(const EfdGuide& g, const Expected& e) : g_(g), e_(e), blocks_(g.blocks()) {}

    std::vector<Finding> run(const std::string& bytes)
    {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // "ab\r\ncd" gives "ab" and "cd", the second with a finding but still checked. A file that
        // ends in CRLF adds no empty line after it. Empty input gives no lines, and finish() then
        // reports the required registers as absent.
        while (start < bytes.size()) {
            const std::size_t end = bytes.find("\r\n", start);
            if (end == std::string::npos) {
                lines.push_back(bytes.substr(start));
                add(static_cast<int>(lines.size()), "", "the last line has no CRLF line end");
                break;
            }
            lines.push_back(bytes.substr(start, end - start));
            start = end + 2;
        }
        for (std::size_t i = 0; i < lines.size(); ++i)
            line(static_cast<int>(i) + 1, lines[i]);
        // The last block has no following block to trigger its check, so it is closed here.
        endBlock();
        finish(static_cast<int>(lines.size()));
        return std::move(findings_);
    }

private:
    void add(int line, const std::string& reg, std::string message)
    {
        findings_.push_back({line, reg, std::move(message)});
    }

    // An open register. lastChild is the highest table position seen among its children, and
    // children counts them by code. Each line pushes a new entry, so the counts start again under
    // each parent.
    struct Level {
        std::string reg;
        int level;
        int lastChild = -1;
        std::map<std::string, int> children;
    };

    // A malformed line or an unknown register gets one finding and stays out of the register
    // counts, the block's line count and the nesting. It still counts in the total that 9999 is
    // compared with.
    void line(int n, const std::string& text)
    {
        if (text.size() < 2 || text.front() != '|' || text.back() != '|') {
            add(n, "", "the line does not start and end with \"|\"");
            return;
        }
        // Cutting the outer bars first makes "|0000|018|" give "0000" and "018". Index 0 is the
        // register code, and index i is what messages call field i + 1.
        const std::vector<std::string> fields = split(text.substr(1, text.size() - 2), '|');
        const std::string& reg = fields[0];
        const GuideRegister* r = g_.find(reg);
        if (!r) {
            add(n, reg, "register " + reg + " is not in the layout's table");
            return;
        }
        ++counts_[reg];
        if (fields.size() != r->fields.size())
            add(n, reg, std::to_string(fields.size()) + " fields, the table has " + std::to_string(r->fields.size()));

        // Blocks in the table's order.
        const int bi = static_cast<int>(std::find(blocks_.begin(), blocks_.end(), r->block) - blocks_.begin());
        if (r->block != block_) {
            // Must come before the resets below, since it reads the line count and the indicator
            // of the block being left.
            endBlock();
            if (bi < blockIndex_)
                add(n, reg, std::string("block ") + r->block + " comes after a later block");
            if (seenBlocks_.count(r->block))
                add(n, reg, std::string("block ") + r->block + " appears twice");
            seenBlocks_.insert(r->block);
            block_ = r->block;
            // Keeps the highest rank reached. After blocks ranked 0, 2, 0, a block ranked 1 is
            // still reported as late.
            blockIndex_ = std::max(blockIndex_, bi);
            blockLines_ = 0;
            indMov_.clear();
            indMovLine_ = 0;
        }
        ++blockLines_;

        // Parent and level; order and occurrence among siblings.
        while (!stack_.empty() && stack_.back().level >= r->level)
            stack_.pop_back();
        // The top of the stack is now the nearest earlier line of a lower level. For levels 2, 3,
        // 3 the second 3 removes the first, and both find the same parent.
        if (r->level > 0) {
            if (stack_.empty() || stack_.back().reg != r->parent) {
                add(n, reg, reg + " is not under its parent " + r->parent);
            } else {
                Level& p = stack_.back();
                if (r->order < p.lastChild)
                    add(n, reg, reg + " comes after a register that the table puts after it");
                // The maximum keeps one late register from lowering the bar: positions 5, 3, 4
                // report both 3 and 4. An equal position is a repeat and passes.
                p.lastChild = std::max(p.lastChild, r->order);
                if (++p.children[reg] > 1 && r->occurrence == "1:1")
                    add(n, reg, reg + " occurs twice under one " + r->parent);
            }
        }
        // "1" is a limit for the whole file, while "1:1" above is a limit under one parent line.
        if (r->occurrence == "1" && counts_[reg] > 1)
            add(n, reg, reg + " occurs more than once in the file");
        // Pushed even when misplaced, so that its own children are judged against it and not
        // against an older line.
        stack_.push_back({reg, r->level, -1, {}});

        fieldValues(n, *r, fields);
        special(n, reg, fields);
        codes(n, *r, fields);
    }

    // The codes block 0 declares (each once) and the fields of every line that name one.
    void codes(int n, const GuideRegister& r, const std::vector<std::string>& fields)
    {
        const auto declaring = declaringRegisters().find(r.reg);
        const std::size_t count = std::min(fields.size(), r.fields.size());
        for (std::size_t i = 1; i < count; ++i) {
            const std::string& v = fields[i];
            const std::string& name = r.fields[i].name;
            if (v.empty())
                continue;
            if (declaring != declaringRegisters().end() && declaring->second == name) {
                if (!declared_[r.reg].insert(v).second && r.reg != "0300")
                    add(n, r.reg, r.reg + " declares " + name + " \"" + v + "\" a second time");
                // A declaring field is not also stored as a reference, which would only find
                // itself. The line's other fields still go through the lookup below.
                continue;
            }
            const auto target = referencingFields().find(name);
            // Only stored here and resolved in finish(), so a line may name a code that is
            // declared further down.
            if (target != referencingFields().end())
                references_.push_back({n, r.reg, name, v, target->second});
        }
    }

    void fieldValues(int n, const GuideRegister& r, const std::vector<std::string>& fields)
    {
        const std::size_t count = std::min(fields.size(), r.fields.size());
        for (std::size_t i = 1; i < count; ++i) {
            const std::string& v = fields[i];
            const GuideField& f = r.fields[i];
            if (v.empty())
                continue;
            const std::string where = r.reg + " field " + std::to_string(i + 1) + " " + f.name + " \"" + v + "\": ";
            if (f.name.rfind("DT_", 0) == 0 && f.size == 8 && !validDate(v)) {
                add(n, r.reg, where + "not a DDMMYYYY date");
                // One finding is enough for a bad date; a valid one goes on to the type and size
                // tests.
                continue;
            }
            if (f.type == 'N') {
                // "-12,50" splits into "12" and "50". Both parts must be non-empty digits, so
                // ",5", "12," and "1,2,3" are refused as numbers.
                std::size_t p = v[0] == '-' ? 1 : 0;
                const std::size_t comma = v.find(',');
                const std::string intPart = v.substr(p, comma == std::string::npos ? std::string::npos : comma - p);
                const std::string decPart = comma == std::string::npos ? std::string() : v.substr(comma + 1);
                auto digits = [](const std::string& s) {
                    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
                };
                if (!digits(intPart) || (comma != std::string::npos && !digits(decPart))) {
                    add(n, r.reg, where + "not a number");
                    continue;
                }
                if (f.checkDecimals && comma != std::string::npos) {
                    if (f.decimals < 0)
                        add(n, r.reg, where + "has decimals, the field has none");
                    else if (static_cast<int>(decPart.size()) > f.decimals)
                        add(n, r.reg, where + "more than " + std::to_string(f.decimals) + " decimals");
                }
                // Sign and comma do not count towards the size: "-12,50" has 4 digits.
                const int nd = static_cast<int>(intPart.size() + decPart.size());
                if (f.checkSize && f.size > 0) {
                    if (f.exact && nd != f.size)
                        add(n, r.reg, where + "not exactly " + std::to_string(f.size) + " digits");
                    else if (!f.exact && nd > f.size)
                        add(n, r.reg, where + "more than " + std::to_string(f.size) + " digits");
                }
            } else if (f.checkSize && f.size > 0) {
                // Bytes equal characters here because Windows-1252 uses one byte for each.
                const int len = static_cast<int>(v.size());
                if (f.exact && len != f.size)
                    add(n, r.reg, where + "not exactly " + std::to_string(f.size) + " characters");
                else if (!f.exact && len > f.size)
                    add(n, r.reg, where + "more than " + std::to_string(f.size) + " characters");
            }
        }
    }

    void special(int n, const std::string& reg, const std::vector<std::string>& f)
    {
        // A missing field reads as empty, so a short line leads to a mismatch finding instead of
        // an access past the end.
        auto field = [&](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
        if (reg.size() == 4 && reg.substr(1) == "001") {
            indMov_ = field(1);
            indMovLine_ = n;
        }
        if (reg.size() == 4 && reg.substr(1) == "990" && reg[0] != '9') {
            closing_ = {n, reg, field(1)};
        }
        if (reg == "0000") {
            if (field(1) != g_.code())
                add(n, reg, "COD_VER " + field(1) + ", the layout is " + g_.code());
            if (!e_.periodStart.empty() && field(3) != e_.periodStart)
                add(n, reg, "DT_INI " + field(3) + ", the period starts " + e_.periodStart);
            if (!e_.periodEnd.empty() && field(4) != e_.periodEnd)
                add(n, reg, "DT_FIN " + field(4) + ", the period ends " + e_.periodEnd);
        }
        if (reg == "9900")
            listed_.push_back({n, field(1), field(2)});
        if (reg == "9990") {
            line9990_ = n;
            value9990_ = field(1);
        }
        if (reg == "9999") {
            line9999_ = n;
            value9999_ = field(1);
        }
    }

    void endBlock()
    {
        if (block_ == 0)
            return;
        if (block_ != '9') {
            // A block without a closing line is passed over here; finish() reports the absent
            // register.
            if (!closing_.reg.empty() && closing_.reg[0] == block_ &&
                closing_.value != std::to_string(blockLines_))
                add(closing_.line, closing_.reg,
                    closing_.reg + " carries " + closing_.value + ", the block has " + std::to_string(blockLines_) + " lines");
        }
        if (indMovLine_ > 0) {
            const std::string opening = std::string(1, block_) + "001";
            // Two lines are just the opening and the closing, so a third means data. "|C001|1|"
            // followed by "|C990|2|" passes, while "|C001|0|" in the same place is reported.
            if (indMov_ == "1" && blockLines_ != 2)
                add(indMovLine_, opening, opening + " says the block has no data, but it holds other registers");
            if (indMov_ == "0" && blockLines_ < 3)
                add(indMovLine_, opening, opening + " says the block has data, but it holds none");
        }
        closing_ = {};
    }

    void finish(int total)
    {
        for (const Reference& ref : references_)
            if (!declared_[ref.target].count(ref.value))
                add(ref.line, ref.reg, ref.reg + " field " + ref.field + " \"" + ref.value + "\" names no " + ref.target + " line");

        // 9900: one per register present, with its count, in code order.
        std::set<std::string> seen;
        std::string previous;
        for (const auto& l : listed_) {
            // The writer's own three (9900, 9990, 9999) follow the list of the other registers.
            const bool own = l.reg == "9900" || l.reg == "9990" || l.reg == "9999";
            // The comparison is by text, which puts digits before letters: 1001 must be listed
            // before C001, whatever order the table gives the blocks.
            if (!own && !previous.empty() && l.reg < previous)
                add(l.line, "9900", "9900 of " + l.reg + " is out of code order");
            if (!own)
                previous = l.reg;
            if (!seen.insert(l.reg).second)
                add(l.line, "9900", "9900 of " + l.reg + " appears twice");
            auto c = counts_.find(l.reg);
            // The count is compared as text, so "07" does not match 7.
            if (c == counts_.end())
                add(l.line, "9900", "9900 of " + l.reg + ", which the file does not hold");
            else if (l.count != std::to_string(c->second))
                add(l.line, "9900", "9900 of " + l.reg + " carries " + l.count + ", the file has " + std::to_string(c->second));
        }
        for (const auto& [reg, count] : counts_)
            if (!seen.count(reg))
                add(0, "9900", "no 9900 for " + reg);
        // Summed from the register counts by first character, so lines after 9990, such as 9999,
        // are included.
        if (line9990_ > 0) {
            int lines9 = 0;
            for (const auto& [reg, count] : counts_)
                if (reg[0] == '9')
                    lines9 += count;
            if (value9990_ != std::to_string(lines9))
                add(line9990_, "9990", "9990 carries " + value9990_ + ", block 9 has " + std::to_string(lines9) + " lines");
        }
        if (line9999_ > 0 && value9999_ != std::to_string(total))
            add(line9999_, "9999", "9999 carries " + value9999_ + ", the file has " + std::to_string(total) + " lines");
        // total covers every line, malformed ones too, so anything that follows the last 9999
        // shows up here.
        if (line9999_ > 0 && line9999_ != total)
            add(line9999_, "9999", "9999 is not the last line");

        std::vector<std::string> required = {"0000", "0001", "0005", "0100", "0990", "E100", "E110",
                                             "9001", "9900", "9990", "9999"};
        for (char b : blocks_) {
            if (b == '9')
                continue;
            required.push_back(std::string(1, b) + "001");
            required.push_back(std::string(1, b) + "990");
        }
        if (g_.find("1010"))
            required.push_back("1010");
        // Registers the layout does not define are skipped, which lets one fixed list serve
        // different layouts.
        for (const std::string& reg : required)
            if (g_.find(reg) && !counts_.count(reg))
                add(0, reg, "the file has no " + reg);
    }

    struct Listed {
        int line;
        std::string reg, count;
    };
    struct Reference {
        int line;
        std::string reg, field, value, target;
    };
    struct Closing {
        int line = 0;
        std::string reg, value;
    };

    const EfdGuide& g_;
    const Expected& e_;
    std::vector<char> blocks_;
    std::vector<Finding> findings_;
    std::map<std::string, int> counts_;
    std::vector<Level> stack_;
    std::set<char> seenBlocks_;
    char block_ = 0;
    int blockIndex_ = -1;
    int blockLines_ = 0;
    std::string indMov_;
    int indMovLine_ = 0;
    Closing closing_;
    std::vector<Listed> listed_;
    std::map<std::string, std::set<std::string>> declared_;
    std::vector<Reference> references_;
    int line9990_ = 0, line9999_ = 0;
    std::string value9990_, value9999_;
};

} // namespace

std::vector<Finding> checkFile(const EfdGuide& guide, const std::string& bytes, const Expected& expected)
{
    return Checker(guide, expected).run(bytes);
}

// Findings keep the order they were made in, not line order: those from the end of a block or of
// the file come after the findings of later lines they point back to.
std::string describe(const std::vector<Finding>& findings)
{
    std::ostringstream out;
    for (const Finding& f : findings)
        out << "line " << f.line << " [" << f.reg << "]: " << f.message << "\n";
    return out.str();
}

} // namespace efdcheck
