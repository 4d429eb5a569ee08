/*
 * Builds, row by row, a January 2024 month for a company of Mato Grosso do Sul or of Mato Grosso
 * and returns the inputs with which the GIA is generated from it. Both builders follow one path:
 * fix the clock, insert companies, states and participants, write the notes through a NotaWriter,
 * then add the closed assessment with its adjustment codes and items. The rows are tied together
 * by literal ids, so a participant, material or adjustment code has to be inserted under the
 * number that later rows use. Ids returned by the writer serve to complete single notes
 * afterwards.
 */
#include "GiaEstadosFixture.h"

#include "database/demo/NotaBuilder.h"

#include "db/Statement.h"

#include <array>
#include <initializer_list>
#include <tuple>

namespace giatest {

namespace dm = database::demo;

namespace {

// Each entry is the state, its GIA code and its region. The state's abbreviation is stored as its
// name too, the same parameter being used twice.
void estados(db::Connection& db, std::initializer_list<std::array<const char*, 3>> lista)
{
    for (const auto& [uf, gia, regiao] : lista)
        db.execute("INSERT INTO KELVO_MAT.ESTADO (UF, NOME, CODIGO_UF_GIA, CODIGO_REGIAO_UF) VALUES (:u, :u, :g, :r)",
                   {{"u", db::Value(uf)}, {"g", db::Value(gia)}, {"r", db::Value(regiao)}});
}

// The participants share one CNPJ and the type 'J', the consumer of the Mato Grosso month
// included, so only id, name, state and city tell them apart. A test that has to distinguish them
// by document number would need other data.
void entidades(db::Connection& db, std::initializer_list<std::tuple<int, const char*, const char*, int>> lista)
{
    for (const auto& [id, nome, uf, ibge] : lista)
        db.execute("INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE, UF, CODIGO_MUNICIPIO) "
                   "VALUES (:id, :n, '11222333000181', 'J', :uf, :ibge)",
                   {{"id", db::Value(id)}, {"n", db::Value(nome)}, {"uf", db::Value(uf)}, {"ibge", db::Value(ibge)}});
}

// Each entry is id, sub-item code, "C" or "D", the reversal flag and the DIEF flag. EFD_GIA is 1
// in every row, so what varies between the codes is just these columns.
void historicos(db::Connection& db, std::initializer_list<std::tuple<int, double, const char*, int, int>> lista)
{
    for (const auto& [id, subitem, tipo, estorno, dief] : lista)
        db.execute("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, CODIGO_SUBITEM, TIPO, ESTORNO, "
                   "EFD_GIA, DIEF) VALUES (:id, 'Ajuste', :s, :t, :e, 1, :d)",
                   {{"id", db::Value(id)}, {"s", db::Value(subitem)}, {"t", db::Value(tipo)}, {"e", db::Value(estorno)},
                    {"d", db::Value(dief)}});
}

void itens(db::Connection& db, int apuracao, std::initializer_list<std::pair<int, double>> lista)
{
    // Ids start from ten times the assessment's number and are raised before use: assessment 200
    // gives 2001, 2002 and so on. More than ten items would run into the range of assessment 201,
    // which starts at 2011.
    int id = apuracao * 10;
    for (const auto& [historico, valor] : lista)
        db.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
                   "VALOR) VALUES (:id, :a, :h, :v)",
                   {{"id", db::Value(++id)}, {"a", db::Value(apuracao)}, {"h", db::Value(historico)}, {"v", db::Value(valor)}});
}

// The note with its number and its one item.
std::int64_t gravaNota(dm::NotaWriter& writer, dm::Nota n, std::int64_t numero, const dm::Item& i)
{
    // The note is taken by value, so number and item are set on a copy. The returned id is what
    // the builders use as ID_NOTA_FISCAL when they update a note or hang a freight on it.
    n.numero = numero;
    n.itens.push_back(i);
    return writer.grava(n);
}

// The own assessment of the period, closed, with its totals.
void apuracao(db::Connection& db, int id, int empresa, const MesGia& m)
{
    // The totals are fixed figures, not sums of the month's notes: 1900.10 of debit less 1118.47
    // of credit gives the 781.63 stored both as tax due and as debit balance. Changing a note
    // therefore leaves them as they are. The closing date is five days after the period's end,
    // here 5 February 2024.
    db.execute("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, DATA_INICIAL, DATA_FINAL, "
               "VALOR_SAIDA, VALOR_ENTRADA, ESTORNO_CREDITO, ESTORNO_DEBITO, SALDO_CREDOR_PERIODO_ANTERIOR, DEDUCAO, "
               "IMPOSTO_RECOLHER, SALDO_CREDOR_TRANSPORTAR, SALDO_DEVEDOR, TOTAL_DEBITO, TOTAL_CREDITO, DATA_FECHAMENTO) "
               "VALUES (:id, :e, 'P', :i, :f, 1850.40, 912.75, 12.5, 0, 140.2, 0, 781.63, 0, 781.63, 1900.1, 1118.47, :fech)",
               {{"id", db::Value(id)}, {"e", db::Value(empresa)}, {"i", db::Value(m.entradas.inicio)},
                {"f", db::Value(m.entradas.fim)}, {"fech", db::Value(m.entradas.fim.addDays(5))}});
}

} // namespace

MesGia montaMesMs(db::Connection& db, const std::string& arquivo)
{
    fixaRelogio(db);
    MesGia m;
    // Company 1 and assessment 200 are written out again in the inserts below; the numbers have to
    // agree, or the generator would look for rows that are not there.
    m.entradas = {1, 200, base::DateTime::fromParts(2024, 1, 1), base::DateTime::fromParts(2024, 1, 31), arquivo};
    db.execute("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, TIPO_PESSOA, UF, "
               "CEP, VERSAO_PREF) VALUES (1, 'Kelvo Campo Grande Ltda', '12345678000276', '28.345.678-9', 'J', 'MS', "
               "'79002000', '0210')");
    db.execute("INSERT INTO KELVO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KELVO_USER_DEMO', 1)");
    estados(db, {{"MS", "12", "CO"}, {"SP", "25", "SE"}, {"GO", "09", "CO"}});
    entidades(db, {{20, "Mercado Sul-Mato-Grossense Ltda", "MS", 5002704}, {21, "Atacado Paulista Ltda", "SP", 3550308},
                   {22, "Goiás Insumos Ltda", "GO", 5208707}});

    dm::NotaWriter writer(db);
    // Nine days after the first, so 10 January 2024, well inside the period.
    const base::DateTime dia = m.entradas.inicio.addDays(9);
    const auto grava = [&](dm::Nota n, std::int64_t numero, dm::Item i) { return gravaNota(writer, n, numero, i); };
    // This sale and the next share CFOP, state and rate and differ in amount, 1000 and 250.35, so
    // they have to be added up. GiaMsTest expects five records 01 from the six notes of this
    // month.
    grava(dm::notaSaida(1, "MS", 20, "MS", dia), 1001, item(5102, 1000));
    grava(dm::notaSaida(1, "MS", 20, "MS", dia), 1002, item(5102, 250.35));
    grava(dm::notaSaida(1, "MS", 21, "SP", dia), 1003, item(6102, 2000));
    grava(dm::notaEntrada(1, "MS", 21, "SP", dia), 2001, item(2102, 800));
    // The ids of the two consumables are kept because their differential is filled in by the
    // update below, not by the writer.
    const std::int64_t sp = grava(dm::notaEntrada(1, "MS", 21, "SP", dia), 2002, item(2556, 300));
    const std::int64_t go = grava(dm::notaEntrada(1, "MS", 22, "GO", dia), 2003, item(2556, 120));
    // Base times rate gives the value: 300 at 5 % is 15, 120 at 10 % is 12. The update goes by
    // note, which is exact here as each note has a single item.
    for (const auto& [nota, aliquota, base, valor] : {std::tuple{sp, 5.0, 300.0, 15.0}, std::tuple{go, 10.0, 120.0, 12.0}})
        db.execute("UPDATE KELVO_NFE.ITEM_NOTA SET ALIQ_ICMS_INTERNA_UF_DESTINO = :a, BASE_CALCULO_ICMS_DIFERENCIAL = :b, "
                   "VALOR_ICMS_DIFERENCIAL = :v WHERE ID_NOTA_FISCAL = :n",
                   {{"a", db::Value(aliquota)}, {"b", db::Value(base)}, {"v", db::Value(valor)}, {"n", db::Value(nota)}});

    apuracao(db, 200, 1, m);
    // Each code differs from the plain credits in one respect: 4 is a debit, 5 a reversal, 6
    // flagged for the DIEF.
    historicos(db, {{1, 7.99, "C", 0, 0}, {2, 2.18, "C", 0, 0}, {3, 15, "C", 0, 0}, {4, 2.99, "D", 0, 0},
                    {5, 3.01, "C", 1, 0}, {6, 7.05, "C", 0, 1}});
    // Code 1 comes twice, 100.5 and 20, so a writer has to add up 120.5 for it.
    itens(db, 200, {{1, 100.5}, {1, 20}, {2, 33.33}, {3, 7}, {4, 55.1}, {5, 12.5}, {6, 9}});
    return m;
}

MesGia montaMesMt(db::Connection& db, const std::string& arquivo)
{
    fixaRelogio(db);
    MesGia m;
    m.entradas = {6, 300, base::DateTime::fromParts(2024, 1, 1), base::DateTime::fromParts(2024, 1, 31), arquivo};
    // One statement serves the three companies; phone, versions and contributor type are literals
    // in it, and what differs is bound.
    const char* empresa = "INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, "
                          "TIPO_PESSOA, UF, CEP, FONE, VERSAO_PREF, VERSAO_FRONT_END, CNAE, TIPO_CONTRIBUINTE, "
                          "ESCRITA_CONTABIL_REGULAR, DATA_JUCEMAT, DATA_SEFAZ) VALUES (:c, :r, :cgc, :ie, 'J', :uf, :cep, "
                          "'(66)3421-0000', '0210', '2.3.1', :cnae, '1', 1, :j, :s)";
    const struct {
        int codigo;
        const char* razao;
        const char* cgc;
        const char* ie;
        const char* uf;
        const char* cep;
        const char* cnae;
    } empresas[] = {{1, "Kelvo Matriz Ltda", "12345678000195", "110042490114", "SP", "01001000", "4639-7.01"},
                    {6, "Grãos & Cia <Norte> Ltda", "12345678000519", "0013.345.678-1", "MT", "78700000", nullptr},
                    {7, "Grãos & Cia <Norte> Ltda - Loja", "12345678000519", "0013.345.678-1", "MT", "78700000", nullptr}};
    // Companies 6 and 7 have the same CNPJ and registration, so the month has two establishments
    // that only their number and name separate. A null cnae is bound as a null value, not as text.
    for (const auto& e : empresas) {
        db.execute(empresa, {{"c", db::Value(e.codigo)}, {"r", db::Value(e.razao)}, {"cgc", db::Value(e.cgc)},
                             {"ie", db::Value(e.ie)}, {"uf", db::Value(e.uf)}, {"cep", db::Value(e.cep)},
                             {"cnae", e.cnae ? db::Value(e.cnae) : db::Value()},
                             {"j", db::Value(base::DateTime::fromParts(2010, 3, 15))},
                             {"s", db::Value(base::DateTime::fromParts(2010, 4, 1))}});
        db.execute("INSERT INTO KELVO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KELVO_USER_DEMO', :c)",
                   {{"c", db::Value(e.codigo)}});
    }
    // COLIGADA 0 makes company 1 the head company of 6. GiaMtTest sets it to 1 to provoke the
    // refusal for a company without one.
    db.execute("INSERT INTO KELVO_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, COLIGADA) VALUES (1, 6, 0)");
    // The exercise belongs to company 1, although the document is that of company 6: the
    // accountant's data are reached through the head company.
    db.execute("INSERT INTO KELVO_FIS.CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, DATA_INICIO, "
               "DATA_FINAL, CONTADOR_CRC) VALUES (1, 1, :i, :f, 'MT-012345/O-8')",
               {{"i", db::Value(base::DateTime::fromParts(2024, 1, 1))}, {"f", db::Value(base::DateTime::fromParts(2024, 12, 31))}});
    estados(db, {{"MT", "11", "DE"}, {"SP", "25", "SE"}, {"GO", "09", "CO"}});
    entidades(db, {{20, "Cerealista Rondonópolis Ltda", "MT", 5107602}, {21, "Atacado Paulista Ltda", "SP", 3550308},
                   {22, "Consumidor Goiano", "GO", 5208707}});
    // The soy is classified through its family, 10, and not by its own code, and the
    // classification row is for company 6 alone.
    db.execute("INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_FAMILIA) VALUES (1, 'Soja', 'A', 10)");
    db.execute("INSERT INTO KELVO_FIS.CLASSIFICACAO_MATERIAL_GIA (CODIGO_EMPRESA, CODIGO_FAMILIA, TIPO) VALUES (6, 10, 'PR')");

    dm::NotaWriter writer(db);
    const base::DateTime dia = m.entradas.inicio.addDays(9);
    const auto grava = [&](dm::Nota n, std::int64_t numero, dm::Item i) { return gravaNota(writer, n, numero, i); };
    // One item serves two entries, on 5 December 2023 and on 10 January 2024, so the material has
    // a purchase before the period as well as one in it.
    dm::Item soja = item(1101, 5000);
    soja.codigoMaterial = 1;
    grava(dm::notaEntrada(6, "MT", 20, "MT", base::DateTime::fromParts(2023, 12, 5)), 2001, soja);
    grava(dm::notaEntrada(6, "MT", 20, "MT", dia), 2002, soja);
    grava(dm::notaEntrada(6, "MT", 21, "SP", dia), 2003, item(2102, 800));
    const std::int64_t frete = grava(dm::notaSaida(6, "MT", 21, "SP", dia), 1001, item(6102, 2000));
    // The freight refers to the exit's sequence number, which the writer does not return, hence
    // the select by note id. If no exit had that id, the insert would add no row and raise no
    // error.
    db.execute("INSERT INTO KELVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, SEQUENCIAL_NOTA_SAIDA_FRETE, DATA_EMISSAO, ID_CIDADE_COLETA) "
               "SELECT 1, s.SEQUENCIAL_NOTA_SAIDA, :d, 5 FROM KELVO_MAT.NOTA_SAIDA s WHERE s.ID_NOTA_FISCAL = :n",
               {{"d", db::Value(dia)}, {"n", db::Value(frete)}});
    grava(dm::notaSaida(6, "MT", 22, "GO", dia), 1002, item(6108, 150));
    // The one note issued by company 7; the older writer, which declares company 6 alone, must not
    // count its 430.10.
    grava(dm::notaSaida(7, "MT", 20, "MT", dia), 1004, item(5102, 430.1));
    dm::Item venda = item(5101, 1200);
    venda.codigoMaterial = 1;
    grava(dm::notaSaida(6, "MT", 20, "MT", dia), 1003, venda);

    // The totals are those of the Mato Grosso do Sul month; what sets the two assessments apart is
    // their items.
    apuracao(db, 300, 6, m);
    // Number 3 is skipped so that 1, 2 and 4 mean the same codes in both months.
    historicos(db, {{1, 7.99, "C", 0, 0}, {2, 2.18, "C", 0, 0}, {4, 2.99, "D", 0, 0}});
    itens(db, 300, {{1, 64.2}, {2, 18.75}, {4, 31}});
    return m;
}

} // namespace giatest
