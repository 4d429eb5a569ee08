#include "database/demo/DemoBlocoK.h"

#include "base/DateTime.h"
#include "db/Connection.h"
#include "db/Statement.h"

#include <cstdint>
#include <string>

namespace database::demo {

namespace {

db::Value um(db::Connection& c, const char* sql)
{
    db::Statement st(c, sql);
    st.execute();
    return st.value(0);
}

// The plant's items. A product item ('P') is its material with a main product of the given code;
// the EFD item types are those of KELVO_FIS.TIPO_ITEM_EFD (4 work in progress, 5 finished, 6 by-
// product, 2 raw material, 3 packaging).
struct ItemPlanta {
    const char* produto; // null: a material item
    const char* nome;
    const char* unidade;
    int tipoEfd;
};
constexpr ItemPlanta kItens[] = {
    {"BOV-CARCACA", "Carcaça bovina resfriada", "KG", 4},
    {"BOV-TRASEIRO", "Traseiro bovino resfriado", "KG", 4},
    {"BOV-DIANTEIRO", "Dianteiro bovino resfriado", "KG", 4},
    {"BOV-PICANHA", "Picanha bovina embalada a vácuo", "KG", 5},
    {"BOV-ACEM", "Acém bovino embalado a vácuo", "KG", 5},
    {"BOV-RETALHO", "Retalho bovino", "KG", 5},
    {"BOV-MIUDOS", "Miúdos bovinos congelados", "KG", 6},
    {nullptr, "Sal grosso", "KG", 2},
    {nullptr, "Embalagem plástica a vácuo", "UN", 3},
};

} // namespace

void completaBlocoK(db::Connection& c, int ano, int mes)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano, mes, 1);
    const base::DateTime anterior = inicio.addMonths(-1);

    const std::int64_t material0 = um(c, "SELECT NVL(MAX(CODIGO_MATERIAL), 0) FROM KELVO_MAT.MATERIAL").toInt64();
    const std::int64_t produto0 = um(c, "SELECT NVL(MAX(SEQUENCIAL_PRODUTO), 0) FROM KELVO_VEN.PRODUTO").toInt64();
    const std::int64_t classificacao =
        um(c, "SELECT NVL(MAX(ID_CLASSIFICACAO_FISCAL), 0) + 1 FROM KELVO_FIS.CLASSIFICACAO_FISCAL").toInt64();
    c.execute("INSERT INTO KELVO_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, DESCRICAO) "
              "VALUES (:id, '02013000', 'Carnes de bovino desossadas, frescas ou refrigeradas')",
              {{"id", db::Value(classificacao)}});
    std::int64_t material = material0;
    for (const ItemPlanta& item : kItens) {
        ++material;
        c.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, "
                  "ID_TIPO_ITEM_EFD, ID_CLASSIFICACAO_FISCAL) VALUES (:m, :n, 'A', :u, :t, :efd, :cf)",
                  {{"m", db::Value(material)}, {"n", db::Value(std::string(item.nome))},
                   {"u", db::Value(std::string(item.unidade))}, {"t", db::Value(std::string(item.produto ? "P" : "M"))},
                   {"efd", db::Value(item.tipoEfd)},
                   {"cf", item.produto ? db::Value(classificacao) : db::Value()}});
        if (item.produto)
            c.execute("INSERT INTO KELVO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, CODIGO_MATERIAL, PRINCIPAL, "
                      "DESCRICAO, CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL, DATA_CADASTRO) "
                      "VALUES (:s, :p, :m, 1, :n, :u, :cf, :cad)",
                      {{"s", db::Value(produto0 + (material - material0))}, {"p", db::Value(std::string(item.produto))},
                       {"m", db::Value(material)}, {"n", db::Value(std::string(item.nome))},
                       {"u", db::Value(std::string(item.unidade))}, {"cf", db::Value(classificacao)},
                       {"cad", db::Value(base::DateTime::fromParts(2021, 3, 1))}});
    }
    const auto codigo = [&](int posicao) { return db::Value(material0 + posicao); };

    // The cold store of a supplier of the head office holds part of its cuts.
    const db::Value armazem = um(c, "SELECT MIN(f.ID_ENTIDADE) FROM KELVO_MAT.FORNECEDOR f "
                                    "JOIN KELVO_VEN.ENTIDADE e ON e.ID_ENTIDADE = f.ID_ENTIDADE "
                                    "WHERE e.UF = 'SP' AND e.TIPO_ENTIDADE = 'J'");
    const std::int64_t almoxarifado0 =
        um(c, "SELECT NVL(MAX(CODIGO_ALMOXARIFADO), 0) FROM KELVO_MAT.ALMOXARIFADO").toInt64();
    const db::Value camara(almoxarifado0 + 1);
    const db::Value terceiro(almoxarifado0 + 2);
    c.execute("INSERT INTO KELVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, TERCEIROS) "
              "VALUES (:a, 1, 'Câmara fria da planta', 0)",
              {{"a", camara}});
    c.execute("INSERT INTO KELVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO, TERCEIROS, "
              "ID_ENTIDADE_RELACIONADA) VALUES (:a, 1, 'Entreposto frigorífico de terceiro', 1, :e)",
              {{"a", terceiro}, {"e", armazem}});

    // Opening balances (the month before) and the month's movements: quantity and weight.
    struct Movimento {
        int item;     // position in kItens, from 1
        bool proprio; // the plant's cold room, else the third party's store
        int dia;      // 0: the opening balance
        double quantidade, peso;
    };
    const Movimento movimentos[] = {
        {1, true, 0, 12, 3240.5},   {1, true, 10, 40, 10850.25}, {1, true, 20, -44, -11900.75},
        {2, true, 0, 8, 640},       {2, true, 15, -3, -241.5},
        {3, true, 12, 6, 430.8},
        {4, true, 0, 150, 210.4},   {4, true, 18, 300, 421.35}, {4, true, 25, -380, -533.2},
        {4, false, 0, 500, 700.125}, {4, false, 22, -120, -168.03},
        {5, false, 14, 90, 180.9},
        {6, true, 0, 50, 50},       {6, true, 28, -50, -50},
        {7, true, 16, 25, 612.333},
        {8, true, 0, 40, 1000},     {8, true, 19, -12, -300},
        {9, true, 0, 5000, 5000},   {9, true, 26, -1800, -1800},
    };
    std::int64_t id = um(c, "SELECT NVL(MAX(ID_CONTA_CORRENTE_ESTOQUE), 0) FROM KELVO_MAT.CONTA_CORRENTE_ESTOQUE").toInt64();
    for (const Movimento& m : movimentos) {
        const db::Value local = m.proprio ? camara : terceiro;
        c.execute("INSERT INTO KELVO_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO) SELECT :m, :a FROM DUAL "
                  "WHERE NOT EXISTS (SELECT 1 FROM KELVO_MAT.ESTOQUE x WHERE x.CODIGO_MATERIAL = :m AND x.CODIGO_ALMOXARIFADO = :a)",
                  {{"m", codigo(m.item)}, {"a", local}});
        c.execute("INSERT INTO KELVO_MAT.CONTA_CORRENTE_ESTOQUE (ID_CONTA_CORRENTE_ESTOQUE, CODIGO_EMPRESA, "
                  "CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, DATA_MOVIMENTO, QUANTIDADE, PESO) VALUES (:id, 1, :a, :m, :d, :q, :p)",
                  {{"id", db::Value(++id)}, {"a", local}, {"m", codigo(m.item)},
                   {"d", db::Value(m.dia == 0 ? anterior.addDays(3) : inicio.addDays(m.dia - 1))},
                   {"q", db::Value(m.quantidade)}, {"p", db::Value(m.peso)}});
    }
}

} // namespace database::demo
