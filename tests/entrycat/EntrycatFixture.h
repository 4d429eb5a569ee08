/*
 * Puts each test in a logged-in session with known rows and collects the errors the application
 * reports. SetUp selects the company, creates the global search forms, hooks the exception handler
 * and then inserts the reference rows; TearDown takes the forms and the handler down again while
 * the database member still exists. Between the two, a test stores categories, opens the list or
 * detail form on demand and reads the tables back as strings. The form pointers are globals, so a
 * list left open would outlast its test if TearDown did not close it.
 */
#pragma once
// The shared test database (testdb::TestDatabase: a fresh database with the schema and packages on
// the run's backend) named "Data_Base" for the category forms: the session user ANA of company 1, the module's search dialogs, and a small fixture of the rows
// a category references (movement types, accounts, cost objects, commitments, species, layouts,
// document models). The category list is created through the module's form factory, as the
// feature entry creates it.

#include "db/BlockRunner.h"
#include "db/Connection.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "entrycat/Categoria_Nota_Entrada.h"
#include "entrycat/Categoria_Nota_Entrada_Detalhe.h"
#include "framework/GlobalForms.h"
#include "testdb/TestDatabase.h"
#include "testsupport/DialogScript.h"
#include "ui/ModuleApplication.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

class EntrycatFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db::runBlock(t.conn(), "BEGIN KELVO.PKG_KELVO.SET_EMPRESA(:empresa); END;", {{"empresa", db::Value(1)}});
        for (auto f : {framework::GlobalForm::PesquisaGlobal, framework::GlobalForm::PesquisaGlobal2,
                       framework::GlobalForm::PesquisaGlobal5})
            framework::CriaFormularioGlobal(f);
        // The handler captures this, so it has to be removed before the fixture dies. A message
        // that lands in erros does not fail a test by itself; a test that expects none has to
        // check the vector.
        ui::ModuleApplication::instance().setExceptionHandler(
            [this](QObject*, const std::exception& e) { erros.push_back(e.what()); });
        if (comFixture())
            fixture();
    }
    // Return false in a derived fixture to start without the rows of fixture(). SetUp runs after
    // construction has finished, so the override is the one called.
    virtual bool comFixture() const { return true; }

    void TearDown() override
    {
        // The list goes before the search forms, and the handler goes last so that it is still in
        // place while the forms are freed.
        fechaLista();
        for (auto f : {framework::GlobalForm::PesquisaGlobal, framework::GlobalForm::PesquisaGlobal2,
                       framework::GlobalForm::PesquisaGlobal5})
            framework::LiberaFormularioGlobal(f);
        ui::ModuleApplication::instance().removeExceptionHandler();
    }

    void exec(const std::string& sql, const testdb::Params& p = {}) { t.execute(sql, p); }

    void fixture()
    {
        // Rows go in before the rows that name their keys, for instance cost object 20 before its
        // link to an account, and group 1 before commitment 3101. Several inserts have no column
        // list, so they depend on the column count and order of their tables.
        exec("INSERT INTO KELVO.CONFIG_KELVO (ATIVA_LOG_AUDITORIA, PLANO_CONTAS_UNIFICADO, CODIGO_PAIS_EMPRESA) "
             "VALUES (1, 0, 1058)");
        for (auto [c, d, o] : std::vector<std::tuple<int, const char*, const char*>>{
                 {1, "COMPRA", "E"}, {2, "DEVOLUCAO", "E"}, {51, "ESTORNO", "S"}, {52, "VENDA", "S"}})
            exec("INSERT INTO KELVO_MAT.TIPO_MOVIMENTACAO VALUES (:C, :D, :O)",
                 {{"C", db::Value(c)}, {"D", db::Value(d)}, {"O", db::Value(o)}});
        // A parent and two leaves: 3101 with cost centre and linked cost objects, 3102 without.
        for (auto [id, conta, d, cl, cc] : std::vector<std::tuple<int, int, const char*, const char*, int>>{
                 {1, 3, "DESPESAS", "3", 0}, {2, 3101, "FRETES", "3.01", 1}, {3, 3102, "TAXAS", "3.02", 0}})
            exec("INSERT INTO KELVO_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CONTA, DESCRICAO, CLASSIFICACAO, "
                 "CODIGO_EMPRESA, ATIVA, POSSUI_CENTRO_CUSTO) VALUES (:I, :C, :D, :CL, 1, 1, :CC)",
                 {{"I", db::Value(id)}, {"C", db::Value(std::to_string(conta))}, {"D", db::Value(d)}, {"CL", db::Value(cl)},
                  {"CC", db::Value(cc)}});
        for (auto [c, d, a] : std::vector<std::tuple<int, const char*, int>>{
                 {10, "ADMINISTRATIVO", 1}, {20, "LOGISTICA", 1}, {90, "ENCERRADO", 0}})
            exec("INSERT INTO KELVO_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (:C, :D, :A)",
                 {{"C", db::Value(c)}, {"D", db::Value(d)}, {"A", db::Value(a)}});
        // The link uses the internal key, not the account number: 2 is the row whose CONTA is
        // 3101. Cost object 10 is active but linked to no account, so a linked and an unlinked one
        // can be told apart.
        exec("INSERT INTO KELVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO VALUES (2, 20)");
        for (auto [c, d, t] : std::vector<std::tuple<int, const char*, const char*>>{
                 {1, "DESPESAS", "D"}, {2, "NAO OPERACIONAIS", "I"}, {3, "RECEITAS", "R"}})
            exec("INSERT INTO KELVO_GER.GRUPO_EMPENHO VALUES (:C, :D, :T)",
                 {{"C", db::Value(c)}, {"D", db::Value(d)}, {"T", db::Value(t)}});
        // The last number is a key of the groups inserted above. 4002 and 4003 each differ from a
        // row such as 3101 by a single zero flag.
        for (auto [c, d, a, f, g] : std::vector<std::tuple<int, const char*, int, int, int>>{
                 {3101, "FRETES", 1, 1, 1}, {3102, "TAXAS", 1, 1, 2}, {3, "GRUPO", 1, 1, 1},
                 {4001, "RECEITA", 1, 1, 3}, {4002, "INATIVO", 0, 1, 1}, {4003, "NAO FINANCEIRO", 1, 0, 1}})
            exec("INSERT INTO KELVO_GER.EMPENHO VALUES (:C, :D, :A, :F, :G)",
                 {{"C", db::Value(c)}, {"D", db::Value(d)}, {"A", db::Value(a)}, {"F", db::Value(f)},
                  {"G", db::Value(g)}});
        exec("INSERT INTO KELVO_FIN.ESPECIE_TITULO VALUES (1, 'DUP', 'DUPLICATA')");
        exec("INSERT INTO KELVO_FIS.LAYOUT_NOTA_FISCAL VALUES (1, 'DANFE')");
        exec("INSERT INTO KELVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) "
             "VALUES (990, '55', 'NF-E', 1)");
        exec("INSERT INTO KELVO_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)");
    }

    // A stored category with the given columns set over the new-category defaults.
    int categoria(const std::string& descricao, const std::vector<std::pair<std::string, db::Value>>& colunas = {})
    {
        // The counter is raised before use, so the first category of a test gets key 101.
        const int id = ++ultimaCategoria;
        std::string nomes = "SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO", valores = ":ID, :DESCRICAO";
        std::vector<std::pair<std::string, db::Value>> p{{"ID", db::Value(id)}, {"DESCRICAO", db::Value(descricao)}};
        // One value per column, so a later write replaces an earlier one: the defaults, then
        // FORMA_PGTO_SEFAZ, then the caller's columns, which win. Names must be spelled as in the
        // defaults, since the map compares them exactly. DESCRICAO must not be passed, as it
        // already stands in the column list.
        std::map<std::string, db::Value> todas;
        for (const auto& [c, v] : entrycat::TF_Categoria_Nota_Entrada::ValoresPadrao())
            todas[c] = v;
        todas["FORMA_PGTO_SEFAZ"] = db::Value("01");
        for (const auto& [c, v] : colunas)
            todas[c] = v;
        // Each column name goes into the statement text and doubles as its parameter name, while
        // the value is only bound.
        for (const auto& [c, v] : todas) {
            nomes += ", " + c;
            valores += ", :" + c;
            p.emplace_back(c, v);
        }
        exec("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (" + nomes + ") VALUES (" + valores + ")", p);
        // An open list reads the new row.
        if (entrycat::F_Categoria_Nota_Entrada) {
            entrycat::F_Categoria_Nota_Entrada->Q_Categoria.close();
            entrycat::F_Categoria_Nota_Entrada->Q_Categoria.open();
        }
        return id;
    }
    int ultimaCategoria = 100;

    // The stored categories, "key|description|column..." in key order.
    std::vector<std::string> tabela(const std::string& colunas = "")
    {
        // The extra columns are pasted in as text, separated by commas. With one category "X"
        // stored, tabela("FORMA_PGTO_SEFAZ") gives "101|X|01".
        return linhas("SELECT SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO" + (colunas.empty() ? "" : ", " + colunas)
                      + " FROM KELVO_MAT.CATEGORIA_NOTA_ENTRADA ORDER BY 1");
    }
    // Every row of a query as the datasets read it, "a|b|c".
    std::vector<std::string> linhas(const std::string& sql)
    {
        db::Query q;
        q.setSql(sql);
        q.open();
        std::vector<std::string> r;
        for (; !q.eof(); q.next()) {
            std::string s;
            for (int i = 0; i < q.fieldCount(); ++i)
                s += (i ? "|" : "") + q.field(i).asString();
            r.push_back(s);
        }
        return r;
    }

    db::Value valor(const std::string& sql) { return t.scalar(sql); }

    entrycat::TF_Categoria_Nota_Entrada& lista()
    {
        // Creates and shows the list on the first call; later calls return the same form. The
        // reference is good only until fechaLista().
        if (!entrycat::F_Categoria_Nota_Entrada) {
            ui::ModuleApplication::instance().createForm(entrycat::F_Categoria_Nota_Entrada);
            entrycat::F_Categoria_Nota_Entrada->onShow();
        }
        return *entrycat::F_Categoria_Nota_Entrada;
    }
    entrycat::TF_Categoria_Nota_Entrada_Detalhe& detalhe()
    {
        // The detail pointer is dereferenced unchecked, so the list has to be up first.
        lista();
        return *entrycat::F_Categoria_Nota_Entrada_Detalhe;
    }
    void fechaLista() { ui::ModuleApplication::instance().freeForm(entrycat::F_Categoria_Nota_Entrada); }

    // The session keeps a user's restrictions once read: each call logs in as a new user.
    void restringe(int noInsert, int noUpdate, int noDelete)
    {
        // The first call makes ANA1, the next ANA2. The restriction row is stored before the
        // session switches to that user, so it is there at the first read.
        const std::string usuario = "ANA" + std::to_string(++usuarios);
        exec("INSERT INTO KELVO.RESTRICAO_USUARIO (USUARIO, CODIGO_EMPRESA, NO_INSERT, NO_UPDATE, NO_DELETE) "
             "VALUES (:U, NULL, :I, :A, :D)",
             {{"U", db::Value(usuario)}, {"I", db::Value(noInsert)}, {"A", db::Value(noUpdate)},
              {"D", db::Value(noDelete)}});
        t.conn().setUser(usuario);
    }
    int usuarios = 0;

    // Static, because it runs while the members are still being initialised.
    static testdb::Options sessaoDeAna()
    {
        testdb::Options o;
        o.user = "ANA";
        return o;
    }
    testdb::TestDatabase t{sessaoDeAna()};
    std::vector<std::string> erros;
};
