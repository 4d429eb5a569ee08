// Block D of the layout-018 file on F0D, document by document: the children each model gets, the
// fields a cancelled document keeps, the textual order of the numbers, the observations with their
// adjustments, the communication documents of both directions; then the profile that declares no
// output of D500, and a month without block D.

#include "layout018/Layout018Fixture.h"

#include "textfile/Windows1252.h"

namespace {

// Builds a month of documents in a test database, has the fixture write the layout-018 file and
// compares its block D line by line. Tests first assign the month, then add the F0D documents or
// alter rows, and only then call write(), since the file reflects the database at that moment. One
// test checks the whole block and the stored golden file; the others change one condition each and
// look at the lines it affects. Block lines pass through one helper that decodes the bytes and
// keeps file order.
class BlockD018Test : public efdtest::Layout018Fixture {
protected:
    std::vector<std::string> blockD(const std::string& bytes) const
    {
        std::vector<std::string> out;
        // Decoding comes first so that accented text such as "Prestação" compares equal to the
        // literals below. rfind with position 0 can match only at the start of the line, so a "|D"
        // further along does not count.
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|D", 0) == 0)
                out.push_back(l);
        return out;
    }
};

TEST_F(BlockD018Test, EachDocumentOfF0DGetsTheChildrenOfItsModel)
{
    month = efdtest::buildF0(db().conn());
    // The F0 month alone yields an empty block D, so the D lines expected here all come from this
    // call, which needs the month built just before.
    efdtest::addF0D(db().conn(), month);
    // One run feeds all the checks: the golden comparison takes the raw bytes, while blockD
    // decodes them first.
    const std::string bytes = write();
    EXPECT_EQ(findings(bytes), "");
    EXPECT_TRUE(efdtest::matchesEfdGolden(bytes, "efd/018/F0D.txt"));

    // The order of this array is part of the expectation, because its lines are concatenated to
    // form the block. Numbers sort as text, hence 10, 11, 12, 13, 9 among the D100 documents, with
    // the D500 ones after them. Amounts agree within a document: in the last bill 99,90 + 49,90
    // gives 149,80, and 17,98 + 8,98 gives 26,96. A new F0D document needs its entry at its sorted
    // place.
    struct Document {
        const char* what;
        std::vector<std::string> lines; // its lines in block D, in file order
    } documents[] = {
        {"the model-07 output numbered 10 comes before 9: its two lines numbered, then the freight; CST 100 as 000",
         {"|D100|1|0|61|07|00|1||10||04012024|04012024|||150,50|0,00|9|150,50|150,50|27,09|0,00|||3550308|3509502|",
          "|D110|1|FRETE|100,00|0|", "|D110|2|FRETE2|50,50|0|", "|D120|3550308|3509502|ABC1D23|SP|",
          "|D190|000|5353|18,00|150,50|150,50|27,09|0,00||"}},
        {"the cargo bill of model 8B: freight, sender and recipient, the carried note",
         {"|D100|1|0|61|8B|00|1||11||05012024|05012024|||150,00|0,00|9|150,00|150,00|27,00|0,00|||3550308|3509502|",
          "|D130|||1|3550308|3304557|XYZ9A87|150,00|1,50|2,00|3,25|0,00|150,00|SP|",
          "|D160||61222333000160||3550308|11144477735||3304557|",
          "|D162|55|1|500|05012024|400,00|400,00|3|52,34|50,00|",
          "|D190|000|5353|18,00|150,00|150,00|27,00|0,00||"}},
        {"the cancelled CT-e keeps its identification and its key",
         {"|D100|1|0||57|02|1||12|35240112345678000195570010000000121000000127||||||||||||||||"}},
        {"the twin's CT-e bought for own use (no ICMS credit): no child of an output; each equal line of the differential under the first "
         "observation, each CAT 66 adjustment under its own",
         {"|D100|0|1|62|57|00|1||13|33240162333444000171570010000000131000000131|07012024|07012024|0||200,00|0,00|9|"
          "200,00|0,00|0,00|0,00|||3304557|3550308|",
          "|D190|000|2556|12,00|200,00|0,00|0,00|0,00||",
          "|D195|000091|Frete de material de uso e consumo|",
          "|D197|SP10090718||FRETE|100,00|18,00|0,00|6,00|", "|D197|SP10090718||FRETE|100,00|18,00|0,00|6,00|",
          "|D197|SP90090104|Ajuste 2||0,00|0,00|0,00|4,50|",
          "|D195|000092|Portaria CAT 66|", "|D197|SP90090104|Ajuste 3||0,00|0,00|0,00|3,00|"}},
        {"the CT-e to a consumer in RJ: its rate differential, its analysis, its observation; no D110",
         {"|D100|1|0|60|57|00|1||9|35240112345678000195570010000000091000000095|03012024|03012024|0||300,00|0,00|9|"
          "300,00|300,00|36,00|0,00|||3550308|3304557|",
          "|D101|6,00|24,00|0,00|", "|D190|000|6357|12,00|300,00|300,00|36,00|0,00||",
          "|D195|000081|Prestação a consumidor final de outro estado|", "|D197|SP90090104|Ajuste 1||0,00|0,00|0,00|7,50|"}},
        {"the telephone bill bought: no D510",
         {"|D500|0|1|63|22|00|1||20|08012024|08012024|189,90|0,00|189,90|0|0|0|189,90|34,18||0,00|0,00||1|",
          "|D590|000|1303|18,00|189,90|189,90|34,18|0,00|0,00|0,00||"}},
        {"the communication bill issued: its lines numbered with the material's classification",
         {"|D500|1|0|61|21|00|1||21|09012024|09012024|149,80|0,00|149,80|0|0|0|149,80|26,96||0,00|0,00||1|",
          "|D510|1|T1|0104|1,000|UN|99,90|0,00|000|5303|99,90|18,00|17,98|0,00|0,00|0|61|0,00|0,00||",
          "|D510|2|T1|0104|1,000|UN|49,90|0,00|000|5303|49,90|18,00|8,98|0,00|0,00|0|61|0,00|0,00||",
          "|D590|000|5303|18,00|149,80|149,80|26,96|0,00|0,00|0,00||"}},
    };
    std::vector<std::string> expected = {"|D001|0|"};
    for (const Document& d : documents)
        expected.insert(expected.end(), d.lines.begin(), d.lines.end());
    // The closing count includes the D990 line itself, hence the + 1: the opening line and 30
    // document lines make 31, so the line reads |D990|32|. It must be appended after the
    // documents, while size() still lacks it.
    expected.push_back("|D990|" + std::to_string(expected.size() + 1) + "|");
    const std::vector<std::string> got = blockD(bytes);
    EXPECT_EQ(got, expected);
    // Document by document, to name the one that differs.
    for (const Document& d : documents) {
        SCOPED_TRACE(d.what);
        const auto at = std::find(got.begin(), got.end(), d.lines.front());
        // Stops the test here, because the next statement builds a range from this iterator and
        // needs a line to start at.
        ASSERT_NE(at, got.end());
        // The length is capped at what remains of the block, so a file cut short shows as a
        // difference instead of reading past the end.
        EXPECT_EQ(std::vector<std::string>(at, at + std::min<std::ptrdiff_t>(d.lines.size(), got.end() - at)), d.lines);
    }
    // The cousin's CT-e is not the company's.
    for (const std::string& l : got)
        EXPECT_EQ(l.find("||15|"), std::string::npos) << l;
}

TEST_F(BlockD018Test, AProfileBCompanyDeclaresTheCommunicationDocumentsItBoughtOnly)
{
    month = efdtest::buildF0(db().conn());
    efdtest::addF0D(db().conn(), month);
    // The profile has to change before write(). The same data then gives one D500 line, where the
    // full test expects two.
    db().execute("UPDATE KELVO_FIS.EMPRESA SET PERFIL_EFD = 'B'");
    const std::vector<std::string> lines = linesOf(write(), "D500");
    ASSERT_EQ(lines.size(), 1u);
    // The prefix identifies the bought bill, |D500|0|1|63|22|; the issued one would begin
    // |D500|1|0|61|21|.
    EXPECT_EQ(lines.front().rfind("|D500|0|1|63|22|", 0), 0u) << lines.front();
}

TEST_F(BlockD018Test, AMonthWithoutTransportOrCommunicationDocumentsHasAnEmptyBlockD)
{
    month = efdtest::buildF0(db().conn());
    const std::vector<std::string> lines = blockD(write());
    // The opening line carries 1 when the block is empty and 0 when it has documents; the count of
    // 2 covers the opening and closing lines.
    EXPECT_EQ(lines, (std::vector<std::string>{"|D001|1|", "|D990|2|"}));
}

// A transport document whose participant's city has no IBGE code is written with the field empty,
// as the query gives it, and the run goes on.
TEST_F(BlockD018Test, AnOutputToAParticipantWithoutCityLeavesTheDestinationEmpty)
{
    month = efdtest::buildF0(db().conn());
    efdtest::addF0D(db().conn(), month);
    db().execute("DELETE FROM KELVO_FIS.CTE WHERE ID_CTE = 1");
    const std::string bytes = write();
    const std::vector<std::string> d100 = linesOf(bytes, "D100");
    // Model, series and number pick out the document; the bar after 9 keeps longer numbers that
    // begin with 9 from matching.
    const auto semCidade = std::find_if(d100.begin(), d100.end(), [](const std::string& l) { return l.find("|57|00|1||9|") != std::string::npos; });
    ASSERT_NE(semCidade, d100.end());
    // The last ten characters hold the origin city and the empty destination. With the row in
    // place the line ends in |3550308|3304557| instead, so the origin must stay while the
    // destination goes blank.
    EXPECT_EQ(semCidade->substr(semCidade->size() - 10), "|3550308||") << *semCidade;
}

} // namespace
