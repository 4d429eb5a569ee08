#pragma once
// A structural check of an EFD ICMS/IPI file against the official register tables of its layout
// (tests/data/efd/guide/registers-NNN.tsv and fields-NNN.tsv): line form, registers and field
// counts, block and register order, parents and levels, occurrences, the X001 indicator against
// the block's content, the closing counts, block 9, the registers every file holds, the period of
// 0000, and every non-empty field by its type and size. Then the cross-references: every code a
// line names by its field (COD_PART, COD_ITEM and the other item fields, UNID, UNID_INV, UNID_CONV,
// COD_NAT, COD_INF, COD_OBS, COD_CTA, COD_CCUS, COD_IND_BEM, COD_PRNC) is declared in block 0 by
// its register (0150, 0200, 0190, 0400, 0450, 0460, 0500, 0600, 0300), and the keys of 0150, 0190,
// 0200, 0400, 0450, 0460, 0500 and 0600 are declared once. Each finding names its line and
// register.

#include <map>
#include <string>
#include <vector>

namespace efdcheck {

struct Finding {
    int line = 0; // 1-based; 0 for the file as a whole
    std::string reg;
    std::string message;
};

struct GuideField {
    std::string name;
    char type = 'C';     // 'C' or 'N'
    int size = -1;       // -1: no size
    bool exact = false;  // "NNN*": exactly that size
    int decimals = -1;   // -1: none ("-"), for N fields
    bool checkSize = true;
    bool checkDecimals = true;
};

struct GuideRegister {
    std::string reg;
    char block = '0';
    int level = 0;
    std::string occurrence;
    std::string parent;
    int order = 0; // position in the guide's table
    std::vector<GuideField> fields;
};

class EfdGuide {
public:
    // Reads the tables of layout `code` ("018") from `folder`; raises when they are missing.
    static EfdGuide load(const std::string& folder, const std::string& code);

    const std::string& code() const { return code_; }
    const GuideRegister* find(const std::string& reg) const;
    const std::vector<GuideRegister>& registers() const { return registers_; }
    std::vector<char> blocks() const; // in the guide's order

private:
    std::string code_;
    std::vector<GuideRegister> registers_;
    std::map<std::string, std::size_t> index_;
};

struct Expected {
    std::string periodStart; // "DDMMYYYY"; empty: not checked
    std::string periodEnd;
};

// The findings for the file's bytes (Windows-1252, CRLF); empty when the file is sound.
std::vector<Finding> checkFile(const EfdGuide& guide, const std::string& bytes, const Expected& expected = {});
std::string describe(const std::vector<Finding>& findings);

} // namespace efdcheck
