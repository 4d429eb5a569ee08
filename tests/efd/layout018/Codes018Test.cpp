// The code registers of block 0 on fixture F1: the units (0190), the operation natures (0400),
// the notes' own observations (0450) and the book observations (0460), each with the sources
// that reach it and those that do not.

#include "Layout018Fixture.h"

#include <string>
#include <vector>

namespace {

class Codes018Test : public efdtest::Layout018Fixture {
protected:
    // The last six digits of a note's identifier, as 0450 codes it.
    std::string codeOfNote(const char* where)
    {
        const db::Value id = db().scalar(std::string("SELECT MIN(ID_NOTA_FISCAL) FROM KELVO_NFE.NOTA_FISCAL WHERE ") + where);
        std::string digits = std::to_string(id.toInt64());
        digits = digits.size() > 6 ? digits.substr(digits.size() - 6) : std::string(6 - digits.size(), '0') + digits;
        return digits;
    }
};

TEST_F(Codes018Test, UnitsOfListedNotesAssetEntriesAndKey11OnceEachByCode)
{
    month = efdtest::buildF1(db().conn());
    const std::vector<std::string> lines = linesOf(write(), "0190");
    // ARR: the producer's entry, whose items are not listed, reaches it through register 1400's
    // units alone, and has no description row; CX: the indirect export's purchase (and key 11 by
    // register 1110); PC: the fixed asset's entry of the month before; UN: the listed notes.
    EXPECT_EQ(lines, (std::vector<std::string>{"|0190|ARR|ARR|", "|0190|CX|Caixa|", "|0190|PC|Peça|", "|0190|UN|Unidade|"}));
}

TEST_F(Codes018Test, NaturesOfTheListedNotesCfopsWithTheCodeWhereNoNatureIsStored)
{
    month = efdtest::buildF1(db().conn());
    const std::vector<std::string> lines = linesOf(write(), "0400");
    // The company's own electronic outputs and the producer's entry list no items: their CFOPs
    // (5101, 5401, 6101, 6401, 6102, 7101, 1101) are not declared.
    EXPECT_EQ(lines, (std::vector<std::string>{"|0400|1102|Compra para comercialização|", "|0400|1501|1501|",
                                               "|0400|5102|Venda de mercadoria adquirida de terceiros|"}));
}

TEST_F(Codes018Test, ObservationsOfValidNotesTrimmedAndCutTo247)
{
    month = efdtest::buildF1(db().conn());
    const std::vector<std::string> lines = linesOf(write(), "0450");
    // The cancelled output and the consumer's model-65 note carry observations that are not
    // declared.
    // In the order of the notes: the carried output was written before the supplier's entry.
    const std::string longText = std::string(240, 'O') + " e mais";
    EXPECT_EQ(longText.size(), 247U);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "|0450|" + codeOfNote("MODELO = '01'") + "|" + longText + "|",
                         "|0450|" + codeOfNote("OBSERVACOES LIKE '%4411%'") + "|Entrega parcial do pedido 4411|",
                     }));
}

TEST_F(Codes018Test, BookObservationsWithTheirLineBreaksAsBlanksOfValidNotesOnly)
{
    month = efdtest::buildF1(db().conn());
    const std::vector<std::string> lines = linesOf(write(), "0460");
    // 56 characters before the run of 230 'L', cut to 247 characters in all.
    const std::string first = "|0460|000041|Crédito conforme o regulamento;  primeira linha segunda " + std::string(191, 'L') + "|";
    EXPECT_EQ(lines, (std::vector<std::string>{first, "|0460|000042|Mercadoria transportada por terceiro|"}));
}

} // namespace
