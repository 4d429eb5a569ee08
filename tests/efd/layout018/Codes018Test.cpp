// The code registers of block 0 on fixture F1: the units (0190), the operation natures (0400),
// the notes' own observations (0450) and the book observations (0460), each with the sources
// that reach it and those that do not.

#include "layout018/Layout018Fixture.h"

#include "textfile/Windows1252.h"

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
    // register 1110); PC: the fixed asset's entry of the month before; DZ, FD, KG and UN: the
    // listed notes.
    EXPECT_EQ(lines, (std::vector<std::string>{"|0190|ARR|ARR|", "|0190|CX|Caixa|", "|0190|DZ|Dúzia|", "|0190|FD|Fardo|",
                                               "|0190|KG|Quilograma|", "|0190|PC|Peça|", "|0190|UN|Unidade|"}));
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
                         "|0450|" + codeOfNote("OBSERVACOES LIKE 'Devolu%'") + "|Devolução parcial da nota 1016|",
                         "|0450|" + codeOfNote("OBSERVACOES LIKE 'Nota emitida%'") + "|Nota emitida para a venda ao consumidor|",
                         "|0450|" + codeOfNote("OBSERVACOES LIKE 'Suprimentos%'") + "|Suprimentos do pedido 77|",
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

TEST_F(Codes018Test, ItemsOnceEachFromTheirFirstSourceWithTheirMasterData)
{
    month = efdtest::buildF1(db().conn());
    const std::vector<std::string> lines = linesOf(write(), "0200");
    // M1: the fixed asset's line of the month before, no product or material: the line's
    // description and unit, type 04 without NCM. P1: the product's description, bar code and
    // CEST without dots, its material's unit, type, NCM digits, genre and internal rate. P100: the
    // indirect export's purchase before the export's line; accents, tab and line break taken out
    // of the product's description. SPDIPAM25: the producer's paddy of register 1400, coded by
    // its DIPAM code, with its material's name and type and the line's unit.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "|0200|M1|Mercadoria|||PC|04|||||18,00||",
                         "|0200|P1|Arroz Tipo 1 Pacote 5 kg|7891234567895||UN|00|10063021||10||7,00|1703100|",
                         "|0200|P100|Acucarcristalpara exportacao|||CX|04|||||18,00||",
                         "|0200|SPDIPAM25|Arroz em casca|||ARR|04|||||18,00||",
                     }));
}

TEST_F(Codes018Test, ItemsWithoutNcmAreReportedByMaterialOrDescription)
{
    month = efdtest::buildF1(db().conn());
    write();
    // Read on the run's connection: the key lists are its own.
    EXPECT_EQ(db().rows("SELECT NUMERO FROM KELVO.CLAUSULA_IN WHERE CHAVE = 8 ORDER BY NUMERO"),
              (std::vector<std::string>{"509"}));
    EXPECT_EQ(db().rows("SELECT CARACTER FROM KELVO.CLAUSULA_IN WHERE CHAVE = 9 ORDER BY CARACTER"),
              (std::vector<std::string>{"Acucarcristalpara exportacao", "Mercadoria"}));
}

// The lines of register reg (0205 or 0220) right after an item's 0200 line, up to the next 0200.
std::vector<std::string> childrenOf(const std::vector<std::string>& all, const std::string& item, const std::string& reg)
{
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& l : all) {
        if (l.rfind("|0200|", 0) == 0) {
            inside = l.rfind("|0200|" + item + "|", 0) == 0;
            continue;
        }
        if (inside && l.rfind("|" + reg + "|", 0) == 0)
            out.push_back(l);
    }
    return out;
}

TEST_F(Codes018Test, TheUnitsAnItemConvertsFromWithTheirFactorAndBarCode)
{
    month = efdtest::buildF1(db().conn());
    const std::vector<std::string> all = efdtest::linesOf(textfile::fromWindows1252(write()));
    // DZ: a factor of a third, rounded to six decimals, and "SEM GTIN" gives the product's bar
    // code; FD: 12 with the line's GTIN; KG: a unit of the item without a conversion, factor 1.
    EXPECT_EQ(childrenOf(all, "P1", "0220"),
              (std::vector<std::string>{"|0220|DZ|0,333333|7891234567895|", "|0220|FD|12|17891234567892|",
                                        "|0220|KG|1|7891234567895|"}));
    EXPECT_EQ(childrenOf(all, "SPDIPAM25", "0220"), std::vector<std::string>{}) << "no unit besides its inventory unit";
}

TEST_F(Codes018Test, TheUnitsOfAnItemInRegister0200sOtherSources)
{
    // Each case gives an item a unit that only one of register 0200's sources besides the listed
    // notes uses, and the lines that item's 0220 then has.
    const struct {
        const char* source;
        std::vector<std::string> setup;
        const char* item;
        std::vector<std::string> lines;
    } cases[] = {
        // The export's own output lists no items: its unit, one no other note uses, only through
        // register 1105.
        {"1105", {"UPDATE KELVO_NFE.ITEM_NOTA SET UNIDADE_MEDIDA = 'BD' WHERE CODIGO_PRODUTO = 'P100' AND UNIDADE_MEDIDA = 'UN'"},
         "P100", {"|0220|BD|1||"}},
        // The fixed asset's entry of the month before, its item now of a material stocked in units.
        {"fixed asset",
         {"INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL) "
          "VALUES (610, 'Empacotadora', 'A', 'UN', 'M')",
          "UPDATE KELVO_NFE.ITEM_NOTA SET CODIGO_MATERIAL = 610 WHERE CODIGO_PRODUTO = 'M1'"},
         "M1", {"|0220|PC|1||"}},
        // A rate differential on the supplier's entry (with a book observation, its items not
        // listed), of a company that writes C197, in a unit no other note uses; the item is stocked in
        // units.
        {"C197",
         {"UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_C197 = 1 WHERE CODIGO_EMPRESA = 1",
          "UPDATE KELVO_NFE.NOTA_FISCAL SET GERAREGISTROITEM = 0 WHERE OBSERVACOES LIKE '%4411%'",
          "INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL) "
          "VALUES (611, 'Lapis', 'A', 'UN', 'M')",
          "UPDATE KELVO_NFE.ITEM_NOTA SET CODIGO_PRODUTO = NULL, CODIGO_MATERIAL = 611, UNIDADE_MEDIDA = 'TON', "
          "DIFERENCIAL_ALIQUOTA_ICMS = 6 WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM KELVO_NFE.NOTA_FISCAL "
          "WHERE OBSERVACOES LIKE '%4411%')"},
         "M611", {"|0220|TON|1||"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        freshDatabase(); // each case on a month of its own
        month = efdtest::buildF1(db().conn());
        for (const std::string& sql : c.setup)
            db().execute(sql);
        const std::string bytes = write();
        EXPECT_EQ(childrenOf(efdtest::linesOf(textfile::fromWindows1252(bytes)), c.item, "0220"), c.lines);
        EXPECT_EQ(findings(bytes), "");
    }
}

TEST_F(Codes018Test, ThePreviousDescriptionOnceWithItsPeriod)
{
    month = efdtest::buildF1(db().conn());
    const std::string d = efdtest::ddmmyyyy(month.start).substr(2);
    auto log = [&](int id, const char* antes, const char* depois, int day) {
        db().execute("INSERT INTO KELVO.PARAMETRO_LOG (ID_PARAMETRO_LOG, TABELA, CAMPO, CHAVE_TABELA, VALOR_ANTERIOR, "
                     "VALOR_NOVO, DATA_ALTERACAO) VALUES (:id, 'KELVO_VEN.PRODUTO', 'DESCRICAO_FATURAMENTO', '2', :de, "
                     ":para, :d)",
                     {{"id", db::Value(id)}, {"de", antes ? db::Value(std::string(antes)) : db::Value()},
                      {"para", db::Value(std::string(depois))}, {"d", db::Value(month.start.addDays(day - 1))}});
    };
    // P1: two changes, one line: the latest, from the day the earlier one set its previous value.
    std::vector<std::string> all = efdtest::linesOf(textfile::fromWindows1252(write()));
    EXPECT_EQ(childrenOf(all, "P1", "0205").at(0), "|0205|Arroz Tipo 1 5 kg|05" + d + "|12" + d + "||");
    // P100: a change logged with its value unchanged gives no line.
    log(10, "Açúcar", "Açúcar", 3);
    all = efdtest::linesOf(textfile::fromWindows1252(write()));
    EXPECT_EQ(childrenOf(all, "P100", "0205"), std::vector<std::string>{});
    // No previous value, no creation date: from the period start.
    log(11, nullptr, "Açúcar cristal", 8);
    all = efdtest::linesOf(textfile::fromWindows1252(write()));
    EXPECT_EQ(childrenOf(all, "P100", "0205"), (std::vector<std::string>{"|0205|SEM DESCRICAO ANTERIOR|01" + d + "|08" + d + "||"}));
    // With its creation date, from that date.
    db().execute("UPDATE KELVO_VEN.PRODUTO SET DATA_CADASTRO = :d WHERE SEQUENCIAL_PRODUTO = 2",
                 {{"d", db::Value(base::DateTime::fromParts(2022, 11, 30))}});
    all = efdtest::linesOf(textfile::fromWindows1252(write()));
    EXPECT_EQ(childrenOf(all, "P100", "0205"), (std::vector<std::string>{"|0205|SEM DESCRICAO ANTERIOR|30112022|08" + d + "||"}));
}

TEST_F(Codes018Test, TheCestIsLeftOutBeforeTheDateItIsDeclaredFrom)
{
    month = efdtest::buildF1(db().conn());
    const struct {
        int daysAfterStart;
        const char* cest;
    } cases[] = {{0, "1703100"}, {1, ""}};
    for (const auto& c : cases) {
        db().execute("UPDATE KELVO.CONFIG_KELVO SET INICIO_VIGENCIA_CODIGO_CEST = :d",
                     {{"d", db::Value(month.start.addDays(c.daysAfterStart))}});
        const std::vector<std::string> lines = linesOf(write(), "0200");
        ASSERT_EQ(lines.size(), 4U);
        EXPECT_EQ(lines[1].substr(lines[1].rfind('|', lines[1].size() - 2) + 1), std::string(c.cest) + "|")
            << c.daysAfterStart;
    }
}

} // namespace
