// The tab "Opções" of the category detail: the pages, the payment means, the state exceptions,
// the EFD adjustments by state, the freight natures, the document model, the transport and freight
// modalities, the energy note, the options of "Outras" and the Sintegra record types.

#include "DetalheFixture.h"

#include "framework/TF_PesquisaGlobal.h"
#include "framework/TF_PesquisaGlobal2.h"
#include "ui/DBCheckBox.h"
#include "ui/DBLookupComboBox.h"
#include "ui/DBMemo.h"
#include "ui/DBRadioGroup.h"
#include "ui/DataGrid.h"

#include <QApplication>
#include <QTabWidget>
#include <QToolButton>

namespace {

using entrycat::TF_Categoria_Nota_Entrada_Detalhe;
using testsupport::DialogScript;
using D = TF_Categoria_Nota_Entrada_Detalhe;

class OpcoesTest : public DetalheTest {
protected:
    void SetUp() override
    {
        DetalheTest::SetUp();
        for (auto [uf, nome] : std::vector<std::pair<const char*, const char*>>{
                 {"SP", "SAO PAULO"}, {"PR", "PARANA"}, {"MG", "MINAS GERAIS"}, {"RJ", "RIO DE JANEIRO"}})
            exec("INSERT INTO KELVO_MAT.ESTADO (UF, NOME) VALUES (:U, :N)", {{"U", db::Value(uf)}, {"N", db::Value(nome)}});
        // Histories 1 and 2 share type, reversal and extra-assessment; 3 differs; 4 is extra-assessment.
        for (auto [id, d, t, e, x] : std::vector<std::tuple<int, const char*, const char*, int, int>>{
                 {1, "CREDITO COMPRA", "C", 0, 0}, {2, "CREDITO OUTRO", "C", 0, 0}, {3, "ESTORNO DEBITO", "D", 1, 0},
                 {4, "ENERGIA EXTRA", "C", 0, 1}})
            exec("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, TIPO, ESTORNO, EXTRA_APURACAO) "
                 "VALUES (:I, :D, :T, :E, :X)",
                 {{"I", db::Value(id)}, {"D", db::Value(d)}, {"T", db::Value(t)}, {"E", db::Value(e)}, {"X", db::Value(x)}});
        for (auto [c, d] : std::vector<std::pair<int, const char*>>{
                 {0, "EMITENTE"}, {1, "DESTINATARIO"}, {2, "TERCEIROS"}, {3, "PROPRIO REMETENTE"},
                 {4, "PROPRIO DESTINATARIO"}, {7, "OUTRA"}, {9, "SEM FRETE"}})
            exec("INSERT INTO KELVO_FIS.MODALIDADE_FRETE_NFE VALUES (:C, :D)", {{"C", db::Value(c)}, {"D", db::Value(d)}});
        exec("INSERT INTO KELVO_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO_MODALIDADE_TRANSPORTE, "
             "DESCRICAO) VALUES (5, '01', 'RODOVIARIO')");
        exec("INSERT INTO KELVO_FIS.BASE_CREDITO_PIS_COFINS VALUES (13, 'OUTRAS OPERACOES')");
        exec("INSERT INTO KELVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS VALUES ('50', 'CREDITO')");
    }

    std::vector<std::string> linhas(const std::string& sql)
    {
        db::Query t;
        t.setSql(sql);
        t.open();
        std::vector<std::string> r;
        for (; !t.eof(); t.next()) {
            std::string s;
            for (int i = 0; i < t.fieldCount(); ++i)
                s += (i ? "|" : "") + t.field(i).asString();
            r.push_back(s);
        }
        return r;
    }
    // Chooses the row of a TF_PesquisaGlobal2 search whose column holds the value.
    static DialogScript::ModalAction escolhe2(const char* coluna, db::Value valor)
    {
        return [coluna, valor](QDialog& p) {
            auto& pesquisa = static_cast<framework::TF_PesquisaGlobal2&>(p);
            EXPECT_TRUE(pesquisa.Query.locate(coluna, valor));
            pesquisa.B_OK->click();
            return ui::mrNone;
        };
    }
    static DialogScript::ModalAction escolhe(const char* coluna, db::Value valor)
    {
        return [coluna, valor](QDialog& p) {
            auto& pesquisa = static_cast<framework::TF_PesquisaGlobal&>(p);
            EXPECT_TRUE(pesquisa.Query.locate(coluna, valor));
            pesquisa.B_OK->click();
            return ui::mrNone;
        };
    }
};

TEST_F(OpcoesTest, EnteringOptionsSelectsTheFiscalParametersAndThePaymentMeansDecideItsDescription)
{
    const int id = categoria("FISCAL", {{"LIVRO_FISCAL", db::Value(0)}});
    DialogScript dialogos;
    abre(id,
         [&](D& f) -> ui::ModalResult {
             f.PageControl2->setCurrentWidget(f.TabOutras);
             f.PageControl1->setCurrentWidget(f.TabOpcoes);
             EXPECT_EQ(f.PageControl2->currentWidget(), f.TabParametrosFiscais);
             EXPECT_FALSE(f.caixa("ISENTA_VALOR_CONTABIL")->isVisibleTo(&f));
             // The fiscal box is locked on an existing category; its handler still follows it.
             f.caixa("LIVRO_FISCAL")->setChecked(true);
             f.AdrockDBCheckBox2Click();
             EXPECT_TRUE(f.caixa("ISENTA_VALOR_CONTABIL")->isVisibleTo(&f));
             struct Caso {
                 const char* meio;
                 bool editavel;
             };
             for (const Caso c : {Caso{"99", true}, Caso{"01", false}, Caso{"99", true}, Caso{"17", false}}) {
                 SCOPED_TRACE(c.meio);
                 const int i = f.DBLKPgtoSEFAZ->findText(QString::fromUtf8(c.meio), Qt::MatchStartsWith);
                 EXPECT_GE(i, 0);
                 f.DBLKPgtoSEFAZ->setCurrentIndex(i);
                 f.DBLKPgtoSEFAZExit();
                 EXPECT_EQ(f.DBEditDescMeioPagamento->isReadOnly(), !c.editavel);
                 EXPECT_EQ(f.DBEditDescMeioPagamento->palette().color(QPalette::Base),
                           c.editavel ? QColor(Qt::white) : QApplication::palette("QMenu").color(QPalette::Window));
             }
             // Every activation runs the handler again.
             f.DBLKPgtoSEFAZ->setCurrentIndex(f.DBLKPgtoSEFAZ->findText(QStringLiteral("99"), Qt::MatchStartsWith));
             f.onActivate();
             EXPECT_FALSE(f.DBEditDescMeioPagamento->isReadOnly());
             f.Cancela();
             return ui::mrCancel;
         },
         dialogos);
}

TEST_F(OpcoesTest, TheExceptionButtonsFollowTheBoxAndTheList)
{
    const int vazia = categoria("SEM EXCECAO", {{"PERMITIR_TRANSP_INTERESTADUAL", db::Value(1)}});
    const int cheia = categoria("COM EXCECAO", {{"PERMITIR_TRANSP_INTERESTADUAL", db::Value(1)}});
    exec("INSERT INTO KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP VALUES (900, :C, 'SP')", {{"C", db::Value(cheia)}});
    struct Caso {
        int categoria;
        bool marcada;
        bool inclui, exclui;
    };
    const Caso casos[] = {{vazia, true, true, false}, {vazia, false, false, false}, {cheia, true, true, true},
                          {cheia, false, false, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.categoria) + (c.marcada ? " ticked" : " unticked"));
        DialogScript dialogos;
        abre(c.categoria,
             [&](D& f) -> ui::ModalResult {
                 f.caixa("PERMITIR_TRANSP_INTERESTADUAL")->click();
                 if (c.marcada)
                     f.caixa("PERMITIR_TRANSP_INTERESTADUAL")->click();
                 EXPECT_EQ(f.btnIncluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled(), c.inclui);
                 EXPECT_EQ(f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled(), c.exclui);
                 f.Cancela();
                 return ui::mrCancel;
             },
             dialogos);
    }
}

TEST_F(OpcoesTest, IncludingAStateSavesANewCategoryFirstAndOffersOnlyStatesOfNoList)
{
    const int outra = categoria("OUTRA", {{"PERMITIR_TRANSP_INTERESTADUAL", db::Value(1)}});
    exec("INSERT INTO KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP VALUES (900, :C, 'PR')", {{"C", db::Value(outra)}});
    DialogScript dialogos;
    int nova = 0;
    abre(0,
         [&](D& f) -> ui::ModalResult {
             digita(f.DBEdit2, QStringLiteral("TRANSPORTE"));
             digita(f.DBEdit3, QStringLiteral("1"));
             digita(f.DBEditDescMeioPagamento, QStringLiteral("BOLETO"));
             f.caixa("PERMITIR_TRANSP_INTERESTADUAL")->click();
             EXPECT_TRUE(f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled() == false);
             dialogos.expectModal(QStringLiteral("F_PesquisaGlobal2"), [&](QDialog& p) {
                 auto& pesquisa = static_cast<framework::TF_PesquisaGlobal2&>(p);
                 // The new category is stored before its row.
                 nova = q().fieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").asInteger();
                 EXPECT_EQ(linhas("SELECT DESCRICAO FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
                                  + std::to_string(nova)),
                           std::vector<std::string>{"TRANSPORTE"});
                 std::vector<std::string> ufs;
                 for (pesquisa.Query.first(); !pesquisa.Query.eof(); pesquisa.Query.next())
                     ufs.push_back(pesquisa.Query.field(1).asString());
                 EXPECT_EQ(ufs, (std::vector<std::string>{"MG", "RJ", "SP"}));
                 EXPECT_EQ(pesquisa.Query.field(1).displayLabel(), "UF      ");
                 EXPECT_TRUE(pesquisa.Query.locate("Estado", db::Value("SAO PAULO")));
                 pesquisa.B_OK->click();
                 return ui::mrNone;
             });
             f.btnIncluirPermitiAquisicaoServicoTransporteInterestadual->click();
             EXPECT_TRUE(f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled());
             EXPECT_EQ(f.Q_CategoriaExcecaoUfCfop.fieldByName("NOME_UF").asString(), "SAO PAULO");
             EXPECT_EQ(linhas("SELECT UF FROM KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
                              + std::to_string(nova)),
                       std::vector<std::string>{"SP"});
             EXPECT_EQ(q().state(), db::DataSetState::Edit);
             // Delete asks; No keeps the row.
             dialogos.expectConfirm(QStringLiteral("Deseja excluir o registro?"), ui::mrNo);
             f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->click();
             EXPECT_EQ(linhas("SELECT COUNT(*) FROM KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP"), std::vector<std::string>{"2"});
             dialogos.expectConfirm(QStringLiteral("Deseja excluir o registro?"), ui::mrYes);
             f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->click();
             EXPECT_FALSE(f.btnExcluirPermitiAquisicaoServicoTransporteInterestadual->isEnabled());
             f.B_Grava->click();
             return ui::mrNone;
         },
         dialogos);
    EXPECT_EQ(linhas("SELECT UF FROM KELVO_MAT.CATEGORIA_EXCECAO_UF_CFOP ORDER BY 1"), std::vector<std::string>{"PR"});
    EXPECT_TRUE(erros.empty()) << (erros.empty() ? std::string() : erros.front());
}

} // namespace
