// Registers C195 and C197 of the layout-018 file on scripted sequences of a note's book
// observations: the note's own adjustments always follow its first C195 line, each observation
// tied to an assessment carries its own; a code without the table's 10 characters writes no
// line and puts its note under key 16.

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "textfile/Windows1252.h"

using database::demo::Item;
using database::demo::Nota;

namespace {

// Each test builds its case in a fixed order: a fresh database, the month, the purchase from
// `compraParaUso`, its observations through `observacao`, then `write()`. The note id that
// `compraParaUso` returns ties the observations to the note, and `c19x` picks out of the file the
// lines to compare.
class C197018Test : public efdtest::Layout018Fixture {
protected:
    // An interstate purchase for own use with a rate differential of 12,34 under `codigo`.
    std::int64_t compraParaUso(const std::string& codigo)
    {
        // The ids are fixed (13 here, 77 for the category), so the purchase is meant to be
        // inserted once per database; the tests call `freshDatabase()` before each case.
        db().execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF) "
                     "VALUES (13, 'Fornecedor do Rio', '98765432000198', 'J', 'RJ')");
        // Without a WHERE, the two switches reach every company row; they have to be set before
        // the file is written.
        db().execute("UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_C197 = 1, CONS_DIF_ALIQUOTA_C197 = 'I'");
        // Dated the 4th of `month`, so `month` must already hold the built period when this runs.
        Nota n = database::demo::notaEntrada(1, "SP", 13, "RJ", month.start.addDays(3));
        n.numero = 71;
        n.codAjusteDifal = codigo;
        Item i;
        i.codigoProduto = "P7";
        // The differential of 12,34 is 6% of this value: 205.67 x 0.06 = 12.3402, rounded to
        // cents.
        i.valorUnitario = 205.67;
        i.cfop = 2556;
        n.itens.push_back(i);
        return database::demo::NotaWriter(db().conn()).grava(n);
    }
    // A book observation of the note; `tied` gives it a CAT 66 adjustment of the assessment.
    void observacao(std::int64_t nota, int id, const std::string& texto, bool tied)
    {
        // The id comes back in C195 padded to six digits: 41 is written as 000041.
        db().execute("INSERT INTO KELVO_FIS.OBSERVACAO_LIVRO (ID_OBSERVACAO_LIVRO, DESCRICAO, ID_NOTA_FISCAL) VALUES (:id, :d, :n)",
                     {{"id", db::Value(id)}, {"d", db::Value(texto)}, {"n", db::Value(nota)}});
        // The adjustment reuses the observation's id as its own key, in its description and in its
        // value (id x 1.5), so each expected C197 can be traced to its observation: 42 gives
        // "Ajuste 42" and 63,00, 43 gives 64,50.
        if (tied)
            db().execute("INSERT INTO KELVO_NFE.NOTA_FISCAL_AJUSTE (ID_NOTA_FISCAL_AJUSTE, ID_NOTA_FISCAL, ID_APURACAO_ICMS, "
                         "ID_OBSERVACAO_LIVRO, COD_AJUSTE, DECRICAO, ALIQUOTA_ICMS, BASE_CALCULO_ICMS, VALOR_ICMS, "
                         "OUTROS_VALORES, TIPO_AJUSTE) VALUES (:id, :n, 100, :id, 'SP90090104', :d, 0, 0, 0, :v, 'PC')",
                         {{"id", db::Value(id)}, {"n", db::Value(nota)}, {"d", db::Value("Ajuste " + std::to_string(id))},
                          {"v", db::Value(id * 1.5)}});
    }
    // Both registers stay in one list in file order, because the tests check which C195 each C197
    // follows; a list per register would lose that. The text is converted from Windows-1252 first
    // so that accented descriptions match the literals here.
    std::vector<std::string> c19x(const std::string& bytes) const
    {
        std::vector<std::string> out;
        for (const std::string& l : efdtest::linesOf(textfile::fromWindows1252(bytes)))
            if (l.rfind("|C195|", 0) == 0 || l.rfind("|C197|", 0) == 0)
                out.push_back(l);
        return out;
    }
};

// The note's own line, the same in every case: it appears once, however many observations the note
// has.
const char* const kDifal = "|C197|SP40000001||P7|205,67|18,00|12,34|0,00|";

TEST_F(C197018Test, TheNotesOwnLinesFollowItsFirstObservationAndEachTiedOneCarriesItsOwn)
{
    struct Obs {
        int id;
        std::string texto;
        bool tied;
    };
    // In the last case the observations are inserted as 41, 44, 45 but expected as 45, 44, 41, so
    // neither insertion nor id order can satisfy it; the note's own line moves with whichever C195
    // comes first.
    struct Case {
        const char* what;
        std::vector<Obs> observacoes;
        std::vector<std::string> lines;
    } cases[] = {
        {"untied, then tied",
         {{41, "Compra para uso e consumo", false}, {42, "Portaria CAT 66", true}},
         {"|C195|000041|Compra para uso e consumo|", kDifal, "|C195|000042|Portaria CAT 66|",
          "|C197|SP90090104|Ajuste 42||0,00|0,00|0,00|63,00|"}},
        {"tied only: the note's own lines are not lost",
         {{42, "Portaria CAT 66", true}},
         {"|C195|000042|Portaria CAT 66|", kDifal, "|C197|SP90090104|Ajuste 42||0,00|0,00|0,00|63,00|"}},
        {"two tied",
         {{42, "Portaria CAT 66", true}, {43, "Portaria CAT 66 - complemento", true}},
         {"|C195|000042|Portaria CAT 66|", kDifal, "|C197|SP90090104|Ajuste 42||0,00|0,00|0,00|63,00|",
          "|C195|000043|Portaria CAT 66 - complemento|", "|C197|SP90090104|Ajuste 43||0,00|0,00|0,00|64,50|"}},
        {"the FUNDERSUL and rate-differential texts come first, in their codes' order",
         {{41, "Compra para uso e consumo", false},
          {44, "Recolhimento da contribuição destinada ao FUNDERSUL", false},
          {45, "Dif. Aliquota no vr de 12,34", false}},
         {"|C195|000045|Dif. Aliquota no vr de 12,34|", kDifal,
          "|C195|000044|Recolhimento da contribuição destinada ao FUNDERSUL|", "|C195|000041|Compra para uso e consumo|"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        const std::int64_t nota = compraParaUso("SP40000001");
        for (const Obs& o : c.observacoes)
            observacao(nota, o.id, o.texto, o.tied);
        const std::string bytes = write();
        EXPECT_EQ(c19x(bytes), c.lines);
        EXPECT_EQ(findings(bytes), "");
    }
}

TEST_F(C197018Test, ACodeWithoutTenCharactersWritesNoLineAndNamesTheNoteUnderKey16)
{
    // `line` decides both expectations: true means a C197 and nothing under key 16, false means
    // the C195 alone and the note listed under the key.
    struct Case {
        const char* what;
        std::string note;     // the note's code
        std::string category; // the entry category's
        bool line;
    } cases[] = {
        {"the assessment's code of 8 characters", "SP000207", "", false},
        {"no code", "", "", false},
        {"the note's code of 10", "SP40000001", "", true},
        {"the category's code of 10 beside the note's of 8", "SP000207", "SP40000001", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshDatabase();
        month = efdtest::buildF0(db().conn());
        const std::int64_t nota = compraParaUso(c.note);
        // Only the last case has a category; it is linked from both the note and its entry record.
        if (!c.category.empty()) {
            db().execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
                         "CODIGO_AJUSTE_DIF_ALIQUOTA) VALUES (77, 'Uso e consumo', :c)",
                         {{"c", db::Value(c.category)}});
            db().execute("UPDATE KELVO_NFE.NOTA_FISCAL SET CATEGORIA = 77 WHERE ID_NOTA_FISCAL = :n", {{"n", db::Value(nota)}});
            db().execute("UPDATE KELVO_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 77 WHERE ID_NOTA_FISCAL = :n",
                         {{"n", db::Value(nota)}});
        }
        // A single untied observation brings no C197 of its own, so a second line can only be the
        // note's.
        observacao(nota, 41, "Compra para uso e consumo", false);
        const std::string bytes = write();
        const std::vector<std::string> lines = c19x(bytes);
        // Stops here on an empty list, since the next message reads `lines.back()`.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.size(), c.line ? 2u : 1u) << lines.back();
        // Read after `write()`, as the run fills the key.
        const std::vector<std::string> key16 =
            db().rows("SELECT TO_CHAR(NUMERO) FROM KELVO.CLAUSULA_IN WHERE CHAVE = 16 ORDER BY NUMERO");
        // Key 16 holds the entry's sequential number, not ID_NOTA_FISCAL, so the expected value is
        // looked up from the note; both sides are compared as text.
        const std::string sequencia =
            db().scalar("SELECT TO_CHAR(SEQUENCIAL_NOTA_ENTRADA) FROM KELVO_MAT.NOTA_ENTRADA WHERE ID_NOTA_FISCAL = :n",
                        {{"n", db::Value(nota)}})
                .toString();
        EXPECT_EQ(key16, c.line ? std::vector<std::string>{} : std::vector<std::string>{sequencia});
        EXPECT_EQ(findings(bytes), "");
    }
}

} // namespace
