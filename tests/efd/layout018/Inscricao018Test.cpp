// The report after the file: Q_Inscricao with one case of each section, and the run's question,
// preview and failure after the commit.

#include "layout018/Layout018Fixture.h"

#include "database/demo/NotaBuilder.h"
#include "db/Statement.h"
#include "efd/forms/TF_ExportacaoEFD316.h"
#include "framework/Preview.h"
#include "report/PreviewDialog.h"

#include <QDialog>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class Inscricao018Test : public efdtest::Layout018Fixture {
protected:
    // F0 with one case of each section and a case each section leaves out.
    void SetUp() override
    {
        month = efdtest::buildF0(db().conn());
        auto& d = db();
        // Section 1: an entity of key 7, recorded by both checks.
        d.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, RG_INSCRICAO, UF, CPF_CNPJ, "
                  "TIPO_ENTIDADE) VALUES (60, 60, 'Atacado Irregular', '123', 'RJ', '11222333000181', 'J')");
        // The supplier of the entries, whose CNPJ a sale category names as its intermediary.
        d.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, RG_INSCRICAO, UF, CPF_CNPJ, "
                  "TIPO_ENTIDADE) VALUES (61, 61, 'Laticínio do Vale', 'ISENTO', 'SP', '04252011000110', 'J')");
        // Section 2: a material of key 8, and lines whose description is in key 9: one of a category
        // that lists its items in 0200 (reported), one of a category that does not.
        d.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (40, 'Parafuso sem NCM')");
        d.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
                  "EFD_REGISTRO0200) VALUES (7, 'Compra de leite', 1)");
        d.execute("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
                  "EFD_REGISTRO0200) VALUES (8, 'Uso e consumo', 0)");
        database::demo::NotaWriter writer(d.conn());
        for (int categoria : {7, 8}) {
            database::demo::Nota n = database::demo::notaEntrada(1, "SP", 61, "SP", month.start.addDays(4));
            n.numero = 500 + categoria;
            n.categoria = categoria;
            database::demo::Item i;
            i.codigoProduto = "LEITE";
            i.descricao = "Leite cru";
            i.quantidade = 10;
            i.valorUnitario = 2;
            i.cfop = 1101;
            n.itens = {i};
            writer.grava(n);
        }
        // Section 3: an ECF output of key 12; section 4: an entry note of key 16.
        d.execute("INSERT INTO KELVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, ID_NOTA_FISCAL, CODIGO_EMPRESA, NOTA_SAIDA, "
                  "SERIE) VALUES (70, 9070, 1, 1234, 'E1')");
        d.execute("INSERT INTO KELVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL, CODIGO_EMPRESA, "
                  "NOTA_ENTRADA, SERIE, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (80, 9080, 1, 555, '2', 7)");
        // Section 5: card coupons of the month, the last at its last second, of a category whose
        // intermediary is no entity; one whose intermediary is an entity, one of the month after.
        d.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR) "
                  "VALUES (5, 'Marketplace', '99.888.777/0001-66')");
        d.execute("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR) "
                  "VALUES (6, 'Loja parceira', '04.252.011/0001-10')");
        d.execute("INSERT INTO KELVO_PDV.CARTAO_OPERADORA (ID_CARTAO_OPERADORA, NOME, ID_ENTIDADE) VALUES (1, 'Cartões', 61)");
        d.execute("INSERT INTO KELVO_PDV.CARTAO_TARIFA (ID_CARTAO_TARIFA, ID_CARTAO_OPERADORA, TIPO_CREDITO_DEBITO) "
                  "VALUES (1, 1, 'C')");
        const struct {
            int cupom, categoria;
            base::DateTime quando;
        } cupons[] = {{321, 5, month.end.addSecs(86399)}, {322, 6, month.start}, {323, 5, month.end.addDays(1)}};
        for (const auto& c : cupons) {
            d.execute("INSERT INTO KELVO_PDV.CUPOM (SEQUENCIAL_CUPOM, CODIGO_EMPRESA, NUMERO_CUPOM, DATA_EMISSAO, SITUACAO, "
                      "SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (:c, 1, :c, :d, 'A', :k)",
                      {{"c", db::Value(c.cupom)}, {"d", db::Value(c.quando)}, {"k", db::Value(c.categoria)}});
            d.execute("INSERT INTO KELVO_PDV.CUPOM_RECEBIMENTO (SEQUENCIAL_CUPOM_RECEBIMENTO, SEQUENCIAL_CUPOM, "
                      "ID_CARTAO_TARIFA, ID_CARTAO_OPERADORA, VALOR) VALUES (:c, :c, 1, 1, 10)",
                      {{"c", db::Value(c.cupom)}});
        }
        // Sections 6 and 7: receipts of bills credited through agencies with an invalid CNPJ,
        // without one and with a valid one (left out).
        d.execute("UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_1601 = 1 WHERE CODIGO_EMPRESA = 1");
        d.execute("INSERT INTO KELVO_FIN.ESPECIE_MOVIMENTO (SEQUENCIAL_ESPECIE_MOVIMENTO, DESCRICAO, TIPO_MOVIMENTO) "
                  "VALUES (1, 'Crédito', 'C')");
        d.execute("INSERT INTO KELVO_FIS.EMPRESA_HISTORICO_BANCARIO_EFD (CODIGO_EMPRESA, CODIGO_HISTORICO) VALUES (1, 77)");
        const struct {
            int agencia;
            const char* nome;
            const char* cnpj;
        } agencias[] = {{1, "Agência Centro", "11.222.333/0001-82"}, {2, "Agência Sul", nullptr}, {3, "Agência Sé", "00.000.000/0001-91"}};
        for (const auto& a : agencias) {
            d.execute("INSERT INTO KELVO_FIN.AGENCIA (CODIGO_AGENCIA, NOME, CNPJ) VALUES (:a, :n, :c)",
                      {{"a", db::Value(a.agencia)}, {"n", db::Value(std::string(a.nome))},
                       {"c", a.cnpj ? db::Value(std::string(a.cnpj)) : db::Value()}});
            d.execute("INSERT INTO KELVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_AGENCIA, CODIGO_EMPRESA, "
                      "NUMERO_CONTA) VALUES (:a, :a, 1, 'C')",
                      {{"a", db::Value(a.agencia)}});
            d.execute("INSERT INTO KELVO_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO, CODIGO_EMPRESA, "
                      "SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, SEQUENCIAL_ESPECIE_MOVIMENTO, ORIGEM, CODIGO_HISTORICO, "
                      "VALOR) VALUES (:a, 1, :a, :d, 1, 'R', 77, 50)",
                      {{"a", db::Value(a.agencia)}, {"d", db::Value(month.start.addDays(9))}});
        }
    }

    // The keys the run would have left: key 7 twice for the entity, 8, 9, 12 and 16.
    void keys()
    {
        const char* sql = "INSERT INTO KELVO.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (:k, :n, :c)";
        const struct {
            int chave;
            db::Value numero, caracter;
        } rows[] = {{7, db::Value(60), db::Value(std::string("I"))}, {7, db::Value(60), db::Value(std::string("I"))},
                    {8, db::Value(40), db::Value(std::string("I"))}, {9, db::Value(), db::Value(std::string("Leite cru"))},
                    {12, db::Value(70), db::Value()},                {16, db::Value(80), db::Value()}};
        for (const auto& r : rows)
            db().execute(sql, {{"k", db::Value(r.chave)}, {"n", r.numero}, {"c", r.caracter}});
    }

    // The query's rows as "title|headings|code|name|detail|state|count".
    std::vector<std::string> inscricao()
    {
        db::Statement st(db().conn(), efd::layout("018").sql->get("Q_Inscricao").text().sql);
        st.bind("codigo_empresa", db::Value(month.company));
        st.bind("data_inicial", db::Value(month.start));
        st.bind("data_final", db::Value(month.end));
        std::vector<std::string> out;
        for (bool r = st.execute(); r; r = st.next()) {
            const efd::Inconsistencia l = efd::RB_Inscricao::daLinha(st);
            out.push_back(l.titulo + "|" + l.tituloCodigo + "/" + l.tituloNome + "/" + l.tituloDetalhe + "/" + l.tituloUf + "|"
                          + l.codigo + "|" + l.nome + "|" + l.detalhe + "|" + l.uf + "|" + std::to_string(l.contador));
        }
        return out;
    }

    // A run through the writer's form; its dialogs are the caller's.
    std::unique_ptr<efd::TF_ExportacaoEFD316> form()
    {
        return std::make_unique<efd::TF_ExportacaoEFD316>(nullptr, month.company, month.assessment, 0, month.start,
                                                          month.end, QString::fromStdString(path()), db::Value());
    }
};

// Each section with its title and headings, trailing blanks included; the entity both checks
// found once, counted twice; the two sections headed "Código" apart, in the sections' order.
TEST_F(Inscricao018Test, EachSectionWithItsTitleHeadingsAndCount)
{
    keys();
    const std::vector<std::string> esperadas = {
        "Inconsistências Inscrição Estadual|Código/Nome/Inscrição/UF|60|Atacado Irregular|123|RJ|2",
        "Inconsistências NCM|Código/Nome/ / |40|Parafuso sem NCM|||1",
        "Inconsistências NCM|Código/Nome/ / ||Leite cru|||1",
        "Notas de Saída do Tipo ECF com Série não Parametrizada no Cadastro de Equipamento ECF|Número Nota Saída/Serie Nota / / "
        "|1234|E1|||1",
        "Notas de Entrada com Diferencial de Alíquota aonde na Categoria não está Parametrizado o Código de Ajuste|"
        "Nota Entrada/Serie Nota/Categoria Entrada/ |555|2|7||1",
        "CNPJ do Intermediador sem Cadastro de Entidade|Cupom/CNPJ/Categoria Saída/ |321|99.888.777/0001-66|5||1",
        "Agência do Intermediador com CNPJ inválido |Código/Nome/CNPJ/ |1|Agência Centro|11.222.333/0001-82||1",
        "Agência do Intermediador sem Cadastro de CNPJ  |Código/Nome/ / |2|Agência Sul|||1",
    };
    EXPECT_EQ(inscricao(), esperadas);
}

TEST_F(Inscricao018Test, ACompanyThatWritesNo1601HasNoAgencySection)
{
    db().execute("UPDATE KELVO_FIS.EMPRESA SET GERAR_REGISTRO_1601 = 0");
    for (const std::string& l : inscricao())
        EXPECT_EQ(l.find("Agência"), std::string::npos) << l;
}

// The run: the question after the file; Yes previews the sections with their footers, No shows
// nothing; both end with the notice.
TEST_F(Inscricao018Test, TheRunAsksAfterTheFileAndPreviewsOnYes)
{
    std::vector<std::string> textos;
    {
        testsupport::DialogScript dialogs;
        dialogs.expectMessage(ui::MessageKind::Information, efd::RB_Inscricao::pergunta(), ui::mrYes);
        dialogs.expectModal(QStringLiteral("F_Preview"), [&](QDialog& d) {
            // The file is complete while the preview is shown.
            EXPECT_NE(efdtest::readBytes(path()).find("|9999|"), std::string::npos);
            for (const report::Page& p : static_cast<report::PreviewDialog&>(d).document().pages)
                for (const report::Primitive& x : p.primitives)
                    if (x.kind == report::Primitive::Kind::Text && !x.text.trimmed().isEmpty())
                        textos.push_back(x.text.toStdString());
            return ui::mrCancel;
        });
        dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
        auto f = form();
        f->B_ImprimeClick(nullptr);
        EXPECT_TRUE(f->ArquivoGerado());
    }
    EXPECT_EQ(framework::F_Preview, nullptr);
    // The preview shows every title of what the run found (its keys stay after it) in the query's
    // order, each section closed by its footer with the sum of its counts.
    const std::string rodape = efd::RB_Inscricao::textoRodape().toStdString();
    std::vector<std::string> titulos, somas;
    std::map<std::string, std::int64_t> porTitulo;
    for (const std::string& l : inscricao()) {
        const std::string titulo = l.substr(0, l.find('|'));
        if (porTitulo.find(titulo) == porTitulo.end())
            titulos.push_back(titulo);
        porTitulo[titulo] += std::stoll(l.substr(l.rfind('|') + 1));
    }
    for (const std::string& t : titulos)
        somas.push_back(std::to_string(porTitulo[t]));
    std::vector<std::string> vistos, rodapes;
    for (std::size_t i = 0; i < textos.size(); ++i) {
        if (porTitulo.count(textos[i]))
            vistos.push_back(textos[i]);
        if (textos[i] == rodape && i + 1 < textos.size())
            rodapes.push_back(textos[i + 1]);
    }
    EXPECT_EQ(vistos, titulos);
    EXPECT_EQ(rodapes, somas);
    // The period's own cases are there whatever the run's keys hold.
    for (const char* t : {"CNPJ do Intermediador sem Cadastro de Entidade", "Agência do Intermediador com CNPJ inválido ",
                          "Agência do Intermediador sem Cadastro de CNPJ  "})
        EXPECT_EQ(porTitulo.count(t), 1u) << t;

    testsupport::DialogScript dialogs;
    dialogs.expectMessage(ui::MessageKind::Information, efd::RB_Inscricao::pergunta(), ui::mrNo);
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    form()->B_ImprimeClick(nullptr);
}

TEST_F(Inscricao018Test, NoInconsistencyAsksNothing)
{
    freshDatabase();
    month = efdtest::buildF0(db().conn());
    testsupport::DialogScript dialogs;
    dialogs.expectInformation(QStringLiteral("Processamento Concluído!"));
    auto f = form();
    f->B_ImprimeClick(nullptr);
    EXPECT_TRUE(f->ArquivoGerado());
}

// A failure of the preview, or of the query, comes after the commit: the error reaches the error
// form as itself, the file stays complete, the run is a success and no notice follows.
TEST_F(Inscricao018Test, AFailureAfterTheFileLeavesItWrittenAndTheRunASuccess)
{
    {
        testsupport::DialogScript dialogs;
        dialogs.expectMessage(ui::MessageKind::Information, efd::RB_Inscricao::pergunta(), ui::mrYes);
        dialogs.expectModal(QStringLiteral("F_Preview"), [](QDialog&) -> ui::ModalResult { throw std::runtime_error("sem impressora"); });
        auto f = form();
        try {
            f->B_ImprimeClick(nullptr);
            ADD_FAILURE() << "the preview's error was swallowed";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "sem impressora");
        }
        EXPECT_TRUE(f->ArquivoGerado());
        EXPECT_EQ(framework::F_Preview, nullptr);
    }
    const std::string bytes = efdtest::readBytes(path());
    EXPECT_EQ(findings(bytes), "");

    KELVO_SQLITE_ONLY(testdb::kOwnSqlFunctions);
    // The CNPJ check fails inside the query, which alone calls it.
    db().conn().routines().addFunction("KELVO_MAT.CNPJ", 1, 1, [](db::Connection&, const std::vector<db::Value>&) -> db::Value {
        throw std::runtime_error("ORA-06550: KELVO_MAT.CNPJ");
    });
    std::remove(path().c_str());
    testsupport::DialogScript dialogs;
    auto f = form();
    try {
        f->B_ImprimeClick(nullptr);
        ADD_FAILURE() << "the query's error was swallowed";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("KELVO_MAT.CNPJ"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(f->ArquivoGerado());
    EXPECT_EQ(efdtest::readBytes(path()), bytes);
}

} // namespace
