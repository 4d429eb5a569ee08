/*
 * Checks the tables that tie data set columns to the JSON fields of an API, and the pair of calls
 * that builds and releases them. The tables are global pointers, so the fixture builds them before
 * each test and releases them afterwards. The tests then read the globals directly. Entries are
 * checked by position as well as by key, so adding, removing or moving an entry means adjusting
 * the numbers here.
 */
#include "framework/JsonFieldMaps.h"

#include <gtest/gtest.h>

#include <string>

using namespace framework;

namespace {

class JsonFieldMapsTest : public ::testing::Test {
protected:
    // The maps outlive a single test object because they are globals; pairing the build with the
    // release in TearDown keeps one test's maps from reaching the next.
    void SetUp() override { criaMapasJson(); }
    void TearDown() override { liberaMapasJson(); }
};

TEST_F(JsonFieldMapsTest, BuildsTheFiveMapsWithTheirEntryCounts)
{
    // Asserted rather than expected, because the size checks below dereference these pointers.
    ASSERT_TRUE(MapaCamposTitulo && MapaCamposImpressao && MapaCamposCedente && MapaCamposConta
                && MapaCamposConvenio);
    EXPECT_EQ(MapaCamposTitulo->size(), 58u);
    EXPECT_EQ(MapaCamposImpressao->size(), 1u);
    EXPECT_EQ(MapaCamposCedente->size(), 11u);
    EXPECT_EQ(MapaCamposConta->size(), 10u);
    EXPECT_EQ(MapaCamposConvenio->size(), 15u);
}

TEST_F(JsonFieldMapsTest, TitleEntriesAreKeyedByColumnInOrder)
{
    const ListaMapaCampos& t = *MapaCamposTitulo;
    struct Case {
        std::size_t posicao;
        const char* chave;
        const char* api;
        TJSONTipoCampo tipo;
    } cases[] = {
        {0, "LOCAL_PAGAMENTO", "TituloLocalPagamento", TJSONTipoCampo::tpString},
        {13, "SacadoEnderecoPais", "SacadoEnderecoPais", TJSONTipoCampo::tpString},
        {22, "VALOR", "TituloValor", TJSONTipoCampo::tpMoney},
        {25, "", "TituloCodDesconto", TJSONTipoCampo::tpString},
        {26, "DATA_DESCONTO", "TituloDataDesconto", TJSONTipoCampo::tpString},
        {38, "DIAS_PROTESTO", "TituloPrazoProtesto", TJSONTipoCampo::tpString},
        {57, "", "TituloTipoCobranca", TJSONTipoCampo::tpString},
    };
    for (const Case& c : cases) {
        const EntradaMapaCampos& e = t.at(c.posicao);
        // Key and column name must agree even when both are empty, as at positions 25 and 57. Such
        // entries share the key "", so only their position or their API name tells them apart.
        EXPECT_EQ(e.chave, c.chave) << c.posicao;
        EXPECT_EQ(e.dados->NomeColunaDataSet(), c.chave) << c.posicao;
        EXPECT_EQ(e.dados->NomeColunaAPI(), c.api) << c.posicao;
        EXPECT_EQ(e.dados->TipoDoCampoJSON(), c.tipo) << c.posicao;
    }
    // Each comparison adds 0 or 1. Of the 58 entries 26 have no column, which leaves 32 with one,
    // and the single money entry is VALOR at position 22. An empty API name is not allowed in this
    // map.
    int semColuna = 0;
    int dinheiro = 0;
    for (const EntradaMapaCampos& e : t) {
        semColuna += e.chave.empty();
        dinheiro += e.dados->TipoDoCampoJSON() == TJSONTipoCampo::tpMoney;
        EXPECT_FALSE(e.dados->NomeColunaAPI().empty());
    }
    EXPECT_EQ(semColuna, 26);
    EXPECT_EQ(dinheiro, 1);
}

TEST_F(JsonFieldMapsTest, ThePrintingMapHoldsTheIntegerPrintType)
{
    const EntradaMapaCampos& e = MapaCamposImpressao->at(0);
    EXPECT_EQ(e.chave, "TIPO_IMPRESSAO_PLUGBOLETO");
    EXPECT_EQ(e.dados->NomeColunaAPI(), "TipoImpressao");
    EXPECT_EQ(e.dados->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
}

TEST_F(JsonFieldMapsTest, TheLastThreeMapsAreKeyedByJsonFieldWithEmptyNames)
{
    struct Case {
        const ListaMapaCampos* mapa;
        std::size_t posicao;
        const char* chave;
        TJSONTipoCampo tipo;
    } cases[] = {
        {MapaCamposCedente.get(), 0, "CedenteRazaoSocial", TJSONTipoCampo::tpString},
        {MapaCamposCedente.get(), 10, "CedenteEmail", TJSONTipoCampo::tpString},
        {MapaCamposConta.get(), 7, "ContaCodigoEmpresa", TJSONTipoCampo::tpString},
        {MapaCamposConta.get(), 8, "ContaValidacaoAtiva", TJSONTipoCampo::tpBoolean},
        {MapaCamposConta.get(), 9, "ContaImpressaoAtualizada", TJSONTipoCampo::tpBoolean},
        {MapaCamposConvenio.get(), 5, "ConvenioReiniciarDiariamente", TJSONTipoCampo::tpBoolean},
        {MapaCamposConvenio.get(), 6, "ConvenioNumeroRemessa", TJSONTipoCampo::tpString},
        {MapaCamposConvenio.get(), 8, "Conta", TJSONTipoCampo::tpInteger},
        {MapaCamposConvenio.get(), 9, "ConvenioDensidaDeRemessa", TJSONTipoCampo::tpInteger},
        {MapaCamposConvenio.get(), 14, "ConvenioNossoNumeroBanco", TJSONTipoCampo::tpBoolean},
    };
    for (const Case& c : cases) {
        const EntradaMapaCampos& e = c.mapa->at(c.posicao);
        EXPECT_EQ(e.chave, c.chave);
        EXPECT_EQ(e.dados->TipoDoCampoJSON(), c.tipo) << c.chave;
    }
    // In these three maps the JSON field name lives in the key alone, so code that reads the
    // column or API name from an entry gets an empty text.
    for (const ListaMapaCampos* mapa : {MapaCamposCedente.get(), MapaCamposConta.get(), MapaCamposConvenio.get()})
        for (const EntradaMapaCampos& e : *mapa) {
            EXPECT_TRUE(e.dados->NomeColunaDataSet().empty()) << e.chave;
            EXPECT_TRUE(e.dados->NomeColunaAPI().empty()) << e.chave;
        }
}

TEST_F(JsonFieldMapsTest, TheValueKindsKeepTheirOrdinals)
{
    // The casts pin the numeric values: a new kind inserted ahead of tpDate or tpMoney would shift
    // them and fail here.
    EXPECT_EQ(static_cast<int>(TJSONTipoCampo::tpString), 0);
    EXPECT_EQ(static_cast<int>(TJSONTipoCampo::tpDate), 4);
    EXPECT_EQ(static_cast<int>(TJSONTipoCampo::tpMoney), 6);
}

TEST_F(JsonFieldMapsTest, UnloadFreesEveryMapAndIsHarmlessTwice)
{
    // The release has to leave null pointers behind, since the second call runs on maps that are
    // already gone. The rebuild that follows must start from empty maps, giving 58 entries again,
    // and it also leaves TearDown something to release.
    liberaMapasJson();
    EXPECT_FALSE(MapaCamposTitulo || MapaCamposImpressao || MapaCamposCedente || MapaCamposConta
                 || MapaCamposConvenio);
    liberaMapasJson();
    criaMapasJson();
    EXPECT_EQ(MapaCamposTitulo->size(), 58u);
}

TEST(TDeDadosParaJSON, StoresAndReplacesItsThreeValues)
{
    // Needs no fixture, as the object is built directly from its three values and is independent
    // of the global maps. Each setter replaces one value and leaves the other two alone.
    TDeDadosParaJSON d("VALOR", "TituloValor", TJSONTipoCampo::tpMoney);
    EXPECT_EQ(d.NomeColunaDataSet(), "VALOR");
    d.setNomeColunaDataSet("DESCONTO");
    d.setNomeColunaAPI("TituloValorDescontoTaxa");
    d.setTipoDoCampoJSON(TJSONTipoCampo::tpNumeric);
    EXPECT_EQ(d.NomeColunaDataSet(), "DESCONTO");
    EXPECT_EQ(d.NomeColunaAPI(), "TituloValorDescontoTaxa");
    EXPECT_EQ(d.TipoDoCampoJSON(), TJSONTipoCampo::tpNumeric);
}

} // namespace
