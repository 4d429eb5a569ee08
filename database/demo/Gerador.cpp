/*
 * Writes a complete demonstration database from a few options, and reads those options from the
 * command line. geraDemo opens one transaction, refuses a database that already has companies and
 * lets a generator object write the companies, tables, participants and materials, then the demo
 * month's notes, then the month before, which it closes. Completion functions from other modules
 * then add to those notes, and the assessment runs come last because they read the result. All
 * random choices come from one seeded sequence, so the order of the calls is part of the output:
 * an extra draw changes everything drawn after it.
 */
#include "database/demo/Gerador.h"

#include "base/DateTime.h"
#include "database/apuracao/EscritaApuracao.h"
#include "database/demo/DemoBlocoC.h"
#include "database/demo/DemoBlocoK.h"
#include "database/demo/DemoBlocoD.h"
#include "database/demo/DemoBlocosGH.h"
#include "database/demo/DemoBlocoE.h"
#include "database/demo/DemoCodigos.h"
#include "database/demo/DemoData.h"
#include "database/demo/DemoParticipantes.h"
#include "database/demo/DemoPgvat.h"
#include "database/demo/DemoSintegra.h"
#include "database/demo/Documentos.h"
#include "database/demo/Lancamentos.h"
#include "database/demo/MesFechado.h"
#include "database/demo/NotaBuilder.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "inscricao/Inscricao.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <map>

namespace database::demo {
namespace {

// A deterministic generator: the same seed gives the same sequence on every platform (the
// standard distributions may differ between libraries, the engine does not).
class Sorteio {
public:
    // Unsigned arithmetic wraps modulo 2^64, so any seed is accepted, and seed 0 still starts from
    // a state other than zero.
    explicit Sorteio(std::uint64_t semente) : estado_(semente * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E5ULL) {}
    // Each call moves the single state on by one step. Adding, removing or reordering a call
    // anywhere in the generator therefore shifts the later draws and gives a different database
    // for the same seed.
    std::uint64_t proximo()
    {
        // splitmix64
        std::uint64_t z = (estado_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Both ends are included: entre(1, 48) takes the remainder by 48, 0 to 47, and adds 1. `ate`
    // must not be below `de`; with `ate` = `de` - 1 the divisor would be zero.
    int entre(int de, int ate) { return de + static_cast<int>(proximo() % static_cast<std::uint64_t>(ate - de + 1)); }
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The result
    // runs from 0 up to but not including 1, which is why chance(1) holds for every draw and
    // chance(0) for none.
    double fracao() { return static_cast<double>(proximo() >> 11) / 9007199254740992.0; }
    bool chance(double p) { return fracao() < p; }
    // The list must not be empty, since its size is the divisor. The reference points into the
    // list, so it lasts only until the list is changed.
    template <class T>
    const T& um(const std::vector<T>& v) { return v[proximo() % v.size()]; }
    // Built as text so that leading zeros survive: a draw of 0, 4, 2 gives "042".
    std::string digitos(int n)
    {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += static_cast<char>('0' + proximo() % 10);
        return s;
    }

private:
    std::uint64_t estado_;
};

struct Municipio {
    const char* nome;
    const char* uf;
    int ibge;
};

// The IBGE codes of the demo's municipalities.
constexpr std::array<Municipio, 15> kMunicipios = {{
    {"São Paulo", "SP", 3550308},  {"Campinas", "SP", 3509502},       {"Campo Grande", "MS", 5002704},
    {"Rio Verde", "GO", 5218805},  {"Rondonópolis", "MT", 5107602},   {"Rio de Janeiro", "RJ", 3304557},
    {"Belo Horizonte", "MG", 3106200}, {"Curitiba", "PR", 4106902},   {"Porto Alegre", "RS", 4314902},
    {"Salvador", "BA", 2927408},   {"Recife", "PE", 2611606},         {"Goiânia", "GO", 5208707},
    {"Vitória", "ES", 3205309},    {"Manaus", "AM", 1302603},         {"Fortaleza", "CE", 2304400},
}};

// The first municipality of the state wins, so the order of the table matters: SP gives São Paulo
// and not Campinas, GO gives Rio Verde and not Goiânia. A state missing from the table falls back
// to São Paulo.
const Municipio& municipio(const std::string& uf)
{
    for (const Municipio& m : kMunicipios)
        if (uf == m.uf)
            return m;
    return kMunicipios[0];
}

// The digits of a state registration that the state-registration library accepts: drawn at
// random after the state's fixed prefix until one passes.
std::string inscricaoEstadual(Sorteio& s, const std::string& uf)
{
    // `digitos` is the whole length with the prefix counted in: for MS, "28" and 9 leave 7 digits
    // to draw; for MT, "0013" and 11 also leave 7.
    struct Forma {
        const char* uf;
        const char* prefixo;
        int digitos;
    };
    static constexpr Forma formas[] = {{"SP", "", 12}, {"MS", "28", 9}, {"GO", "10", 9}, {"MT", "0013", 11},
                                       {"RJ", "", 8},  {"MG", "", 13},  {"PR", "", 10},  {"RS", "", 10},
                                       {"BA", "", 9},  {"PE", "", 9},   {"ES", "", 9},   {"AM", "04", 9},
                                       {"CE", "", 9}};
    for (const Forma& f : formas) {
        if (uf != f.uf)
            continue;
        const std::string prefixo = f.prefixo;
        // A random number rarely has matching check digits, so many tries may be needed. The
        // number of tries differs from one registration to the next but repeats for the same seed.
        // The cap turns a rule that no number can meet into an error instead of an endless loop.
        for (int tentativa = 0; tentativa < 200000; ++tentativa) {
            const std::string ie = prefixo + s.digitos(f.digitos - static_cast<int>(prefixo.size()));
            if (inscricao::valida(ie, uf))
                return ie;
        }
    }
    // Reached after the last failed try, and also at once for a state that has no row in the table
    // above.
    throw db::SqlError("No state registration of " + uf + " could be drawn for the demo.");
}

struct Produto {
    const char* nome;
    const char* ncm;
    const char* unidade;
    double preco;
    double ipi;
    double mva; // > 0: sold under substitution
    bool grao;  // FUNDERSUL and FUNDEINFRA goods, sold in tonnes
};

// The position in this table is part of the data: the product code is "P" plus the position plus
// one. The fixed documents use positions 0 and 8, the fund documents 10 and 11 as the grain, so
// new products belong at the end.
constexpr Produto kProdutos[] = {
    {"Arroz tipo 1 5 kg", "10063021", "PCT", 24.90, 0, 0, false},
    {"Feijão carioca 1 kg", "07133319", "PCT", 8.49, 0, 0, false},
    {"Óleo de soja 900 ml", "15079011", "UN", 7.35, 0, 0, false},
    {"Biscoito recheado 140 g", "19053100", "PCT", 3.19, 5, 0, false},
    {"Macarrão espaguete 500 g", "19021900", "PCT", 4.59, 0, 0, false},
    {"Café torrado 500 g", "09012100", "PCT", 17.80, 0, 0, false},
    {"Molho de tomate 340 g", "21032010", "UN", 2.99, 5, 0, false},
    {"Chocolate em barra 90 g", "18063210", "UN", 6.25, 5, 42.08, false},
    {"Refrigerante 2 l", "22021000", "UN", 8.90, 4, 70, false},
    {"Cerveja lata 350 ml", "22030000", "UN", 3.75, 6, 70, false},
    {"Soja em grãos", "12019000", "T", 2150.00, 0, 0, true},
    {"Milho em grãos", "10059010", "T", 980.00, 0, 0, true},
};

struct Material {
    const char* nome;
    const char* ncm;
    const char* unidade;
    double preco;
    double ipi;
    char tipo; // 'M' raw material, 'C' consumable, 'A' asset
};

// The material family of a kind of material and the stock class the Mato Grosso GIA declares it
// in (KELVO_FIS.CLASSIFICACAO_MATERIAL_GIA).
struct Familia {
    char tipo;
    int codigo;
    const char* classe;
};

constexpr Familia kFamilias[] = {{'M', 10, "PR"}, {'C', 20, "MC"}, {'A', 30, "BA"}};

// The kinds here must match the letters in the material table; an unknown letter gives family 0,
// which has no stock class.
int familia(char tipo)
{
    for (const Familia& f : kFamilias)
        if (f.tipo == tipo)
            return f.codigo;
    return 0;
}

// The position plus one is the material code, as materiais() numbers the rows in this order and
// itemMaterial() derives the code from the position. Moving a row changes what code 3 means in
// fixos().
constexpr Material kMateriais[] = {
    {"Farinha de trigo 50 kg", "11010010", "SC", 135.00, 0, 'M'},
    {"Açúcar cristal 50 kg", "17019900", "SC", 189.00, 0, 'M'},
    {"Embalagem plástica", "39232190", "MIL", 310.00, 9.75, 'M'},
    {"Caixa de papelão", "48191000", "UN", 2.40, 9.75, 'M'},
    {"Detergente industrial 5 l", "34022000", "GL", 39.90, 0, 'C'},
    {"Papel A4 500 folhas", "48025610", "PCT", 27.50, 0, 'C'},
    {"Empacotadora automática", "84224090", "UN", 185000.00, 0, 'A'},
};

// The histories of the demo; the codes of São Paulo's table 5.1.1.
struct Historico {
    int id;
    const char* descricao;
    double subitem;
    const char* codigo;
    const char* tipo;
    int estorno;
    int extra;
};

constexpr Historico kHistoricos[] = {
    {1, "Outros débitos", 2.99, "SP000299", "D", 0, 0},
    {2, "Diferencial de alíquota - uso, consumo e ativo", 2.07, "SP000207", "D", 0, 0},
    {3, "Estorno de créditos - mercadoria perecida ou extraviada", 3.01, "SP010301", "C", 1, 0},
    {4, "Outros créditos", 7.99, "SP020799", "C", 0, 0},
    {5, "Crédito presumido sobre saídas", 7.99, "SP020799", "C", 0, 0},
    {6, "Estorno de débitos - débito indevido", 8.99, "SP030899", "D", 1, 0},
    {7, "Estorno de créditos - crédito presumido de devoluções", 3.99, "SP010399", "C", 1, 0},
    {8, "Dedução do imposto apurado", 14.99, "SP041499", "E", 0, 0},
    {9, "Débito especial", 5.99, "SP059999", "D", 0, 1},
    {10, "FEEF/MT", 0, nullptr, "D", 0, 1},
    {11, "FUNDERSUL", 0, nullptr, "D", 0, 1},
    {12, "FUNDEINFRA", 0, nullptr, "T", 0, 0},
    {13, "Ressarcimento de substituição tributária", 7.19, "SP020719", "C", 0, 0},
    {14, "Outros créditos - ICMS-ST", 0, "SP120799", "C", 0, 0},
    {15, "Deduções - DIFAL", 0, "SP249999", "E", 0, 0},
    {16, "Outros débitos - FCP", 0, "SP309999", "D", 0, 0},
    {17, "Devolução de saídas - outros débitos", 2.99, "SP000299", "D", 0, 0},
    {kHistoricoRessarcimento, "Outros débitos - ressarcimento de ICMS retido por substituição", 2.10, "SP000299", "D", 0, 0},
    {kHistoricoRessarcimentoSt, "Ressarcimento de ICMS retido por substituição tributária", 2.18, "SP000218", "D", 0, 0},
};

// Must stay equal to the id of the presumed-credit row in the table above, as the items carry this
// number to point to that history.
constexpr int kHistoricoCreditoPresumido = 5;

// What every company of the demo carries, and a company of an office's own does not.
constexpr const char* kFantasiaDemo = "Demonstração";
constexpr const char* kEmailDemo = "fiscal@demonstracao.com.br";
// The upper end of the company codes that soEmpresasDaDemo() accepts. A demo company with a higher
// code would make the whole database count as not being a demo, so this grows with the list in
// empresas().
constexpr int kUltimaEmpresaDemo = 6;

struct Empresa {
    int codigo;
    const char* razao;
    const char* uf;
    int estabelecimento;
    const char* cidade;
};

// What the generator remembers of a participant after its row is written, so that notes can be
// drawn without reading the database again. The kind in `tipo` exists only here and is not stored
// as such.
struct Entidade {
    std::int64_t id;
    std::string uf;
    // Holds a CPF for a final consumer and is empty for a participant abroad.
    std::string cnpj;
    bool contribuinte;
    // entidades() also gives the kinds 7, for the importer, and 8, for the supplier under tax
    // substitution, once those two have been created.
    int tipo; // 0 contributor, 1 final consumer, 2 SUFRAMA, 3 abroad, 4 Simples, 5 carrier, 6 electricity
    // Equal to `id` for a supplier and 0 for a customer; entrada() copies it to the note, so the
    // return of a sale carries no supplier.
    std::int64_t fornecedor = 0;
    std::string ie;
};

// Writes one demo and is then finished with: gera() fixes the order of the steps, and each step
// leaves in the members what later ones need, such as companies, participants, open assessments
// and counters.
class Gerador {
public:
    // The options are kept by reference, so they must outlive the object; geraDemo() uses the
    // generator within a single expression, where they do.
    Gerador(db::Connection& conn, const Opcoes& o)
        : conn_(conn), o_(o), s_(o.semente), writer_(conn), ano_(o.ano), mes_(o.mes)
    {
    }
    void gera();

private:
    void exec(const char* sql, const std::vector<std::pair<std::string, db::Value>>& p) { conn_.execute(sql, p); }
    void empresas();
    void tabelas();
    void entidades();
    void materiais();
    void apuracoes();
    void documentos();
    void dadosGia();
    base::DateTime dia();
    Item itemProduto(int cfop, const std::string& cst, bool st = false);
    Item itemMaterial(int cfop, char tipo);
    Nota saida(int empresa, const Entidade& e, int cfop);
    Nota entrada(int empresa, const Entidade& e);
    std::int64_t grava(Nota& n);
    void documentoDoMix(bool maisEntradas);
    void documentosDosFundos();
    void documentosDasDeclaracoes();
    void documentosDoSintegra();
    std::int64_t sequencialSaida(std::int64_t idNota);
    std::vector<int> empresasApuradas() const;
    void mesAnterior();
    void parcial();
    void apuraMes();
    void fechaMes();
    std::int64_t novaApuracao(int empresa, int ultimoDia = 0);
    void fixos();
    int empresaDoDocumento();
    const Entidade& cliente(int tipo, const std::string& uf = {});
    const Entidade& fornecedor(int tipo = 0, const std::string& uf = {});
    const Entidade& escolhe(const std::vector<Entidade>& lista, int tipo, const std::string& uf);

    db::Connection& conn_;
    const Opcoes& o_;
    Sorteio s_;
    NotaWriter writer_;
    std::string raiz_;
    std::map<int, std::string> cnpjEmpresa_;
    // Also serves as the list of companies: tabelas(), materiais() and dadosGia() loop over it to
    // write one set of rows for each, so empresas() must have filled it first.
    std::map<int, std::string> ufEmpresa_;
    std::vector<Entidade> clientes_;
    std::vector<Entidade> fornecedores_;
    std::int64_t escritorio_ = 0;
    std::vector<std::int64_t> apuracoesDoMes_; // the demo month's, one per company assessed
    // The last exit number of each company. A company not seen yet starts at 0 and so its first
    // note is 1. The count runs on through both months, and as the demo month is written first,
    // the notes of the month before have the higher numbers.
    std::map<int, std::int64_t> numero_;
    // Whether companies 4, 5 and 6 exist; set at the start of gera(), from 200 documents on.
    bool filiais_ = false;
    bool completo_ = false; // beyond the smallest demo: the month run, every kind of typed entry
    // Counts the notes that pass through grava(). The loop in documentos() and the progress report
    // depend on it, so a note given directly to the writer is outside the requested number.
    int escritos_ = 0;
    int participantes_ = 0; // the notes the participants' completion writes
    int blocoD_ = 0;        // the notes block D's completion writes
    // dia(), novaApuracao() and the document methods take their period from these two.
    // mesAnterior() sets them one month back and restores them at its end.
    int ano_ = 0; // the month whose documents are being written
    int mes_ = 0;
};

// Any day of the month being written, each equally likely. The last day comes from the first of
// the next month less one, so February 2024 gives 29.
base::DateTime Gerador::dia()
{
    const base::DateTime inicio = base::DateTime::fromParts(ano_, mes_, 1);
    const int dias = inicio.addMonths(1).addDays(-1).day();
    return base::DateTime::fromParts(ano_, mes_, s_.entre(1, dias));
}

// The postcode of each demo company's city (KELVO_FIN.CEP), by its establishment's city.
const char* cepDaCidade(int cidade)
{
    // The argument is the establishment number and not the company code: company 4 is
    // establishment 3 and so gets the postcode of Campo Grande.
    switch (cidade) {
    case 2: return "13015000"; // Campinas
    case 3: return "79002000"; // Campo Grande
    case 4: return "75901000"; // Rio Verde
    case 5: return "78700000"; // Rondonópolis
    default: return "01310100"; // São Paulo
    }
}

void Gerador::empresas()
{
    // The companies' root begins with 4 and the drawn participants' roots with 1, so a participant
    // cannot get the CNPJ of one of the companies.
    raiz_ = "4" + s_.digitos(7);
    // Companies 1 and 3 share establishment 1 and therefore the same CNPJ. The list must keep
    // company 1 before company 3, because the state registration drawn for the first is copied to
    // the other.
    const Empresa lista[] = {
        {1, "Comércio de Alimentos Demonstração Ltda", "SP", 1, "São Paulo"},
        {2, "Indústria Demonstração Filial Ltda", "SP", 2, "Campinas"},
        {3, "Comércio de Alimentos Demonstração Ltda - Loja", "SP", 1, "São Paulo"},
        {4, "Comércio de Alimentos Demonstração Ltda - Campo Grande", "MS", 3, "Campo Grande"},
        {5, "Comércio de Alimentos Demonstração Ltda - Rio Verde", "GO", 4, "Rio Verde"},
        {kUltimaEmpresaDemo, "Comércio de Alimentos Demonstração Ltda - Rondonópolis", "MT", 5, "Rondonópolis"},
    };
    std::string ieMatriz;
    for (const Empresa& e : lista) {
        if (e.codigo >= 4 && !filiais_)
            continue;
        const std::string cgc = cnpj(raiz_, e.estabelecimento);
        std::string ie = e.codigo == 3 ? ieMatriz : inscricaoEstadual(s_, e.uf);
        if (e.codigo == 1)
            ieMatriz = ie;
        cnpjEmpresa_[e.codigo] = cgc;
        ufEmpresa_[e.codigo] = e.uf;
        // The lookup by state would give São Paulo for both companies of that state, so the code
        // of Campinas is given directly.
        const int ibge = e.codigo == 2 ? 3509502 : municipio(e.uf).ibge;
        // Companies 1 and 2 get no insert: their rows must already be there, and the UPDATE below
        // fills them like the others.
        if (e.codigo > 2)
            exec("INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:C, :R)",
                 {{"C", db::Value(e.codigo)}, {"R", db::Value(e.razao)}});
        // The values that differ by company: block K's start date and the CAT 66 switches go to
        // companies 1 and 3 only, and the DIFAL adjustment is off for company 2 alone. The fantasy
        // name and the e-mail are the marks by which soEmpresasDaDemo() recognizes the rows.
        exec("UPDATE KELVO_FIS.EMPRESA SET RAZAO_SOCIAL = :R, CGC = :CGC, INSCRICAO_ESTADUAL = :IE, TIPO_PESSOA = 'J', "
             "UF = :UF, VERSAO_PREF = '0210', DATA_VIGENCIA_BLOCO_K = :BLOCO_K, PERFIL_EFD = 'A', "
             "GERA_BLOCO_1010_EFD_FISCAL = 1, GERA_REGISTRO_C197_PCAT66 = :CAT66, GERA_REGISTRO_D197_PCAT66 = :CAT66, "
             "GERA_BLOCO_1400 = 0, GERAR_REGISTRO_C197 = 1, GERA_AJUSTE_DIFAL_E110 = :DIFAL, NOME_FANTASIA = :F, "
             "ENDERECO = 'Avenida das Indústrias', NUMERO = :NUM, BAIRRO = 'Centro', CEP = :CEP, CIDADE = :CIDADE, "
             "CODIGO_MUNICIPIO = :IBGE, FONE = '1133334444', E_MAIL = :EMAIL, "
             "RAMO_ATIVIDADE = 'Indústria e comércio de alimentos' WHERE CODIGO_EMPRESA = :C",
             {{"C", db::Value(e.codigo)}, {"R", db::Value(e.razao)}, {"CGC", db::Value(cgc)}, {"IE", db::Value(ie)},
              {"UF", db::Value(e.uf)},
              {"BLOCO_K", e.codigo == 1 || e.codigo == 3 ? db::Value(base::DateTime::fromParts(2022, 1, 1)) : db::Value()},
              {"CAT66", db::Value(e.codigo == 1 || e.codigo == 3 ? 1 : 0)},
              {"DIFAL", db::Value(e.codigo == 2 ? 0 : 1)}, {"F", db::Value(kFantasiaDemo)},
              {"EMAIL", db::Value(kEmailDemo)},
              {"NUM", db::Value(std::to_string(100 * e.estabelecimento))},
              {"CEP", db::Value(cepDaCidade(e.estabelecimento))}, {"CIDADE", db::Value(e.cidade)},
              {"IBGE", db::Value(ibge)}});
        exec("INSERT INTO KELVO.USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES (:U, :C)",
             {{"U", db::Value(kDemoUser)}, {"C", db::Value(e.codigo)}});
        // The remaining companies become branches of company 1, with ids such as 102 for company
        // 2. Company 3 is left out, having the same registrations as the head office.
        if (e.codigo != 1 && e.codigo != 3)
            exec("INSERT INTO KELVO_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL, COLIGADA, ATIVO, CODIGO_FILIAL, "
                 "ID_FILIAL) VALUES (1, :C, 0, 1, :C, :ID)",
                 {{"C", db::Value(e.codigo)}, {"ID", db::Value(100 + e.codigo)}});
    }
}

// Writes the tables that the notes and assessments refer to by number. It runs after empresas(),
// whose list of companies decides how many parameter rows there are, and before any note.
void Gerador::tabelas()
{
    for (const Historico& h : kHistoricos)
        exec("INSERT INTO KELVO_FIS.HISTORICO_ICMS (ID_HISTORICO_ICMS, DESCRICAO, DESCRICAO_FUNDAMENTACAO_LEGAL, "
             "CODIGO_SUBITEM, CODIGO_AJUSTE, TIPO, ESTORNO, EXTRA_APURACAO, EFD_GIA, DIEF) VALUES (:ID, :D, :F, :S, "
             ":C, :T, :E, :X, 1, 0)",
             {{"ID", db::Value(h.id)}, {"D", db::Value(h.descricao)}, {"F", db::Value("RICMS/SP")},
              {"S", h.subitem > 0 ? db::Value(h.subitem) : db::Value()},
              {"C", h.codigo ? db::Value(h.codigo) : db::Value()}, {"T", db::Value(h.tipo)},
              {"E", db::Value(h.estorno)}, {"X", db::Value(h.extra)}});
    const struct {
        int id;
        const char* d;
        const char* t;
        int e;
    } ipi[] = {{1, "Outros créditos de IPI", "C", 0}, {2, "Dedução do IPI", "E", 0}, {3, "Outros débitos de IPI", "D", 0},
               {4, "Estorno de créditos de IPI", "C", 1}};
    for (const auto& h : ipi)
        exec("INSERT INTO KELVO_FIS.HISTORICO_IPI (ID_HISTORICO_IPI, DESCRICAO, DESCRICAO_FUNDAMENTACAO_LEGAL, TIPO, "
             "ESTORNO) VALUES (:ID, :D, 'RIPI', :T, :E)",
             {{"ID", db::Value(h.id)}, {"D", db::Value(h.d)}, {"T", db::Value(h.t)}, {"E", db::Value(h.e)}});
    // One row of book parameters for each company. The fixed numbers at the end point to the
    // histories: 10 for FEEF, 11 for FUNDERSUL, 2 for DIFAL, 7 and 6 for the two reversals, with a
    // 10 between them that is the FUNDERSUL due day. Only a company in MT gets a FEEF percentage,
    // and only 1 and 3 a DIFAL obligation and revenue code.
    for (const auto& [codigo, uf] : ufEmpresa_)
        exec("INSERT INTO KELVO_FIS.PARAMETRO_LIVROS (CODIGO_EMPRESA, ID_TABELA_OBRIGACAO_FUNDERSUL, "
             "ID_TABELA_OBRIGACAO_FEEF, ID_TABELA_OBRIGACAO_DIFAL, CODIGO_RECEITA_DIFAL, PERCENTUAL_FEEF, "
             "ID_HISTORICO_FEEF, ID_HISTORICO_FUNDERSUL, DIA_VENCIMENTO_FUNDERSUL, ID_HISTORICO_DIFAL, "
             "ID_HISTORICO_ESTORNO_CRED_PRES, ID_HISTORICO_ESTORNO_DEB_INDEV) VALUES (:C, 8, 8, :OBRIG_DIFAL, "
             ":RECEITA_DIFAL, :FEEF, 10, 11, 10, 2, 7, 6)",
             {{"C", db::Value(codigo)},
              {"OBRIG_DIFAL", codigo == 1 || codigo == 3 ? db::Value(4) : db::Value()},
              {"RECEITA_DIFAL", codigo == 1 || codigo == 3 ? db::Value("100102") : db::Value()},
              {"FEEF", uf == "MT" ? db::Value(15.0) : db::Value()}});
    // Written for company 5 even in a demo without branches; the switch is then 0.
    exec("INSERT INTO KELVO_VEN.PARAMETROS (CODIGO_EMPRESA, GERAR_CONTRIBUICAO_FUNDEINFRA, RECOLHIMENTO_FUNDEINFRA, "
         "DIA_VENCIMENTO_FUNDEINFRA) VALUES (:C, :G, 'A', 10)",
         {{"C", db::Value(5)}, {"G", db::Value(filiais_ ? 1 : 0)}});
    // These ids are used as plain numbers by the notes: saida() starts with 1, the remittances of
    // the mix take 2 and the grain of company 5 takes 3. Later categories are numbered after the
    // highest one.
    const struct {
        int id;
        const char* d;
        int isenta;
    } pedidos[] = {{1, "Venda de mercadorias", 0}, {2, "Remessa e transferência", 1}, {3, "Venda de grãos", 0}};
    for (const auto& c : pedidos)
        exec("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ISENTA_VALOR_CONTABIL) "
             "VALUES (:ID, :D, :I)",
             {{"ID", db::Value(c.id)}, {"D", db::Value(c.d)}, {"I", db::Value(c.isenta)}});
    // Ties order category 3 in GO to history 12 at a rate of 1.65. The grain notes of company 5
    // carry that category, so changing the id here without changing them would break the link.
    exec("INSERT INTO KELVO_VEN.CATEGORIA_AJUSTES_EFD (FINALIDADE, SEQUENCIAL_CATEGORIA_PEDIDO, UF, ID_HISTORICO_ICMS, "
         "ALIQUOTA) VALUES ('FI', 3, 'GO', 12, 1.65)",
         {});
    // The last three numbers say whether the category credits ICMS, IPI and the rate difference.
    // Own-use goods and assets (3 and 4) credit neither tax and carry the DIFAL adjustment code;
    // the notes of those categories turn off `creditaIcms` to agree with this.
    const struct {
        int id;
        const char* d;
        const char* difal;
        int icms, ipi, dif;
    } entradas[] = {{1, "Compra para revenda", nullptr, 1, 0, 0},   {2, "Compra para industrialização", nullptr, 1, 1, 0},
                    {3, "Uso e consumo", "SP000207", 0, 0, 1},      {4, "Ativo imobilizado", "SP000207", 0, 0, 1},
                    {5, "Compra sujeita à substituição", nullptr, 0, 0, 0}, {6, "Frete sobre compras", nullptr, 1, 0, 0},
                    {7, "Devolução de vendas", nullptr, 1, 0, 0},   {8, "Energia elétrica", nullptr, 1, 0, 0}};
    for (const auto& c : entradas)
        exec("INSERT INTO KELVO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, "
             "CODIGO_AJUSTE_DIF_ALIQUOTA, ISENTA_VALOR_CONTABIL, CREDITA_ICMS, CREDITA_IPI, CREDITA_DIFERENCIAL_ALIQUOTA) "
             "VALUES (:ID, :D, :DIF, 0, :I, :P, :F)",
             {{"ID", db::Value(c.id)}, {"D", db::Value(c.d)}, {"DIF", c.difal ? db::Value(c.difal) : db::Value()},
              {"I", db::Value(c.icms)}, {"P", db::Value(c.ipi)}, {"F", db::Value(c.dif)}});
    // The states with their GIA code and region; "DE" marks the declarant's region, that of the
    // Mato Grosso branch whose GIA reads it.
    for (const auto& [uf, nome, gia, regiao] : std::vector<std::array<const char*, 4>>{
             {"SP", "São Paulo", "25", "SE"},   {"RJ", "Rio de Janeiro", "19", "SE"},
             {"MG", "Minas Gerais", "13", "SE"}, {"PR", "Paraná", "16", "SU"},
             {"RS", "Rio Grande do Sul", "21", "SU"}, {"BA", "Bahia", "05", "NE"},
             {"PE", "Pernambuco", "17", "NE"},  {"GO", "Goiás", "09", "CO"},
             {"ES", "Espírito Santo", "08", "SE"}, {"AM", "Amazonas", "04", "NO"},
             {"CE", "Ceará", "06", "NE"},       {"MS", "Mato Grosso do Sul", "12", "CO"},
             {"MT", "Mato Grosso", "11", "DE"}})
        exec("INSERT INTO KELVO_MAT.ESTADO (UF, NOME, CODIGO_UF_GIA, CODIGO_REGIAO_UF) VALUES (:U, :N, :G, :R)",
             {{"U", db::Value(uf)}, {"N", db::Value(nome)}, {"G", db::Value(gia)}, {"R", db::Value(regiao)}});
}

// Creates the customers and suppliers that the notes are drawn from. The lists hold at least the
// participants that the fixed documents ask for, whatever the requested size, and grow with the
// number of documents beyond that.
void Gerador::entidades()
{
    db::Statement ent(conn_, "INSERT INTO KELVO_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, E_MAIL, CPF_CNPJ, "
                             "RG_INSCRICAO, TIPO_ENTIDADE, UF, CEP, CODIGO_MUNICIPIO, SUFRAMA, DATA_VALIDADE_SUFRAMA, "
                             "SIMPLES_NACIONAL) VALUES (:ID, :ID, :NOME, :FANTASIA, :EMAIL, :DOC, :IE, :TIPO, :UF, :CEP, "
                             ":IBGE, :SUFRAMA, :VAL_SUFRAMA, :SIMPLES)");
    db::Statement forn(conn_, "INSERT INTO KELVO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL, UF, SITUACAO) "
                              "VALUES (:C, :ID, :NOME, :UF, 'A')");
    db::Statement cli(conn_, "INSERT INTO KELVO_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, UF, SITUACAO) "
                             "VALUES (:C, :ID, :NOME, :UF, 'A')");
    // Customers and suppliers take their ids from one sequence, and the id doubles as the customer
    // or supplier code, so the codes have gaps in either table.
    std::int64_t proximo = 1;
    // Writes the entity with its customer or supplier row and returns what the generator must
    // remember. The statements are prepared once outside and reset after each use, so that the
    // next participant can bind new values.
    auto nova = [&](const std::string& nome, const std::string& uf, int tipo, bool fornecedor) -> Entidade {
        Entidade e;
        e.id = proximo++;
        e.uf = uf;
        e.tipo = tipo;
        // Final consumers (1) and participants abroad (3) are not contributors; the remaining
        // kinds are and get a drawn state registration. The others are stored with an empty one.
        e.contribuinte = tipo == 0 || tipo == 2 || tipo == 4 || tipo >= 5;
        const bool pessoa = tipo == 1;
        const bool exterior = tipo == 3;
        e.cnpj = exterior ? "" : pessoa ? cpf(s_.digitos(9)) : cnpj("1" + s_.digitos(7), 1);
        const std::string ie = e.contribuinte ? inscricaoEstadual(s_, uf) : pessoa ? "" : "";
        e.ie = ie;
        const Municipio& m = municipio(uf);
        ent.bind("ID", db::Value(e.id));
        ent.bind("NOME", db::Value(nome));
        // The first word of the name; without a space find() returns npos and the whole name is
        // taken.
        ent.bind("FANTASIA", db::Value(nome.substr(0, nome.find(' '))));
        ent.bind("EMAIL", db::Value(fornecedor ? "contato@fornecedor.com.br" : ""));
        ent.bind("DOC", db::Value(e.cnpj));
        ent.bind("IE", db::Value(ie));
        ent.bind("TIPO", db::Value(exterior ? "E" : pessoa ? "F" : "J"));
        ent.bind("UF", db::Value(exterior ? "EX" : uf));
        ent.bind("CEP", db::Value(exterior ? "" : "01001000"));
        ent.bind("IBGE", exterior ? db::Value() : db::Value(m.ibge));
        ent.bind("SUFRAMA", tipo == 2 ? db::Value("200100001") : db::Value());
        // Valid until the end of the second year after the demo year: a demo of 2024 gives 31
        // December 2026.
        ent.bind("VAL_SUFRAMA", tipo == 2 ? db::Value(base::DateTime::fromParts(o_.ano + 2, 12, 31)) : db::Value());
        ent.bind("SIMPLES", db::Value(tipo == 4 ? 1 : 0));
        ent.execute();
        ent.reset();
        // A participant abroad is created with a Brazilian state only so that the lookups above
        // have one to work with. The remembered state is changed to match the "EX" already stored
        // in its row.
        if (exterior)
            e.uf = "EX";
        if (fornecedor) {
            e.fornecedor = e.id;
            forn.bind("C", db::Value(e.id));
            forn.bind("ID", db::Value(e.id));
            forn.bind("NOME", db::Value(nome));
            forn.bind("UF", db::Value(e.uf));
            forn.execute();
            forn.reset();
        } else {
            cli.bind("C", db::Value(e.id));
            cli.bind("ID", db::Value(e.id));
            cli.bind("NOME", db::Value(nome));
            cli.bind("UF", db::Value(e.uf));
            cli.execute();
            cli.reset();
        }
        return e;
    };
    // The accountant's office is created first and kept out of the supplier list, so no note is
    // drawn for it; the assessments refer to it by `escritorio_`.
    const Entidade office = nova("Escritório Contábil Exatidão Ltda", "SP", 0, true);
    escritorio_ = office.id;

    // One customer for every 50 documents with a floor of 20: 12 documents give 20 and 5000 give
    // 100. The three special customers below count towards this number.
    const int nClientes = std::max(20, o_.notas / 50);
    const std::vector<std::string> outrosEstados = {"RJ", "MG", "PR", "RS", "BA", "PE", "GO", "ES"};
    const std::vector<std::string> consumidores = {"RJ", "MG", "BA", "PE", "CE"};
    clientes_.push_back(nova("Comercial Amazônia Distribuidora Ltda", "AM", 2, false));
    clientes_.push_back(nova("Mercadinho Simples Ltda ME", "SP", 4, false));
    clientes_.push_back(nova("Global Foods Trading Inc", "SP", 3, false));
    // Out of ten customers six are in São Paulo, three in other states and one is a final
    // consumer. For example k = 6 takes position 6 of the states, GO, and k = 9 is the first
    // consumer, in RJ.
    for (int k = 0; static_cast<int>(clientes_.size()) < nClientes; ++k) {
        if (k % 10 < 6)
            clientes_.push_back(nova("Supermercado Paulista " + std::to_string(k + 1) + " Ltda", "SP", 0, false));
        else if (k % 10 < 9)
            clientes_.push_back(nova("Distribuidora " + std::to_string(k + 1) + " Ltda",
                                     outrosEstados[static_cast<std::size_t>(k) % outrosEstados.size()], 0, false));
        else
            clientes_.push_back(nova("Consumidor Final " + std::to_string(k + 1),
                                     consumidores[static_cast<std::size_t>(k / 10) % consumidores.size()], 1, false));
    }
    // These come on top of the number above and guarantee a consumer and a contributor for each
    // state in the two lists. The fixed documents rely on it, as they ask for a consumer in RJ and
    // a contributor in MG even in the smallest demo.
    for (const std::string& uf : consumidores)
        clientes_.push_back(nova("Consumidor Internet " + uf, uf, 1, false));
    for (const std::string& uf : outrosEstados)
        clientes_.push_back(nova("Atacadista " + uf + " Ltda", uf, 0, false));

    const int nFornecedores = std::max(10, o_.notas / 200);
    // The first two suppliers must keep their places, since apuracoes() and mesAnterior() read
    // positions 0 and 1 for the typed entries.
    fornecedores_.push_back(nova("Importadora Atlântico Ltda", "SP", 0, true));
    // The kind is changed after the row is written, as it lives only in memory. It keeps the
    // importer out of the draws for ordinary suppliers, which ask for kind 0, and lets the mix ask
    // for it by 7.
    fornecedores_.back().tipo = 7;
    fornecedores_.push_back(nova("Bebidas Substituto Tributário S.A.", "SP", 0, true));
    fornecedores_.back().tipo = 8;
    fornecedores_.push_back(nova("Transportadora Rápida Ltda", "SP", 5, true));
    fornecedores_.push_back(nova("Distribuidora de Energia Paulista S.A.", "SP", 6, true));
    // São Paulo is listed twice so that half of the ordinary suppliers are in that state.
    const std::vector<std::string> ufs = {"SP", "SP", "MG", "PR"};
    for (int k = 0; static_cast<int>(fornecedores_.size()) < nFornecedores; ++k)
        fornecedores_.push_back(nova((k % 2 ? "Indústria " : "Atacado ") + std::to_string(k + 1) + " Ltda",
                                     ufs[static_cast<std::size_t>(k) % ufs.size()], 0, true));
}

void Gerador::materiais()
{
    db::Statement st(conn_, "INSERT INTO KELVO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_UNIDADE_MEDIDA, NCM, "
                            "CODIGO_FAMILIA) VALUES (:C, :N, 'A', :U, :NCM, :F)");
    // Codes run from 1 in table order, the same rule by which itemMaterial() turns a position into
    // a code.
    int codigo = 1;
    for (const Material& m : kMateriais) {
        st.bind("C", db::Value(codigo++));
        st.bind("N", db::Value(m.nome));
        st.bind("U", db::Value(m.unidade));
        st.bind("NCM", db::Value(m.ncm));
        st.bind("F", db::Value(familia(m.tipo)));
        st.execute();
        st.reset();
    }
    // Every company declares the families in the same stock classes.
    for (const auto& [empresa, uf] : ufEmpresa_)
        for (const Familia& f : kFamilias)
            exec("INSERT INTO KELVO_FIS.CLASSIFICACAO_MATERIAL_GIA (CODIGO_EMPRESA, CODIGO_FAMILIA, TIPO) VALUES (:E, :F, :T)",
                 {{"E", db::Value(empresa)}, {"F", db::Value(f.codigo)}, {"T", db::Value(f.classe)}});
}

// An open assessment of the month being written (up to `ultimoDia` when given), with the
// accountant and the office.
std::int64_t Gerador::novaApuracao(int empresa, int ultimoDia)
{
    const base::DateTime inicio = base::DateTime::fromParts(ano_, mes_, 1);
    // A day above 0 ends the period there, as the partial assessment does with 15; 0 means the
    // last day of the month.
    const base::DateTime fim = ultimoDia > 0 ? base::DateTime::fromParts(ano_, mes_, ultimoDia)
                                             : inicio.addMonths(1).addDays(-1);
    const std::string cpfContador = cpf("123456789");
    const std::int64_t id = conn_.nextval("KELVO_FIS.SQ_APURACAO_ICMS");
    // The totals start at zero, to be filled when the assessment is run. Block K is asked for on
    // company 1 only, and the closing 17 is the history for returns of exits. The state comes from
    // the company, so the company must have been created.
    exec("INSERT INTO KELVO_FIS.APURACAO_ICMS (ID_APURACAO_ICMS, CODIGO_EMPRESA, TIPO, ANO, MES, DATA_INICIAL, "
         "DATA_FINAL, UF, TIPO_ESCRITURACAO, ATIVIDADE_PREPONDERANTE, VALOR_SAIDA, VALOR_ENTRADA, VALOR_SAIDA_SUBST, "
         "VALOR_ENTRADA_SUBST, ESTORNO_CREDITO, ESTORNO_DEBITO, SALDO_CREDOR_PERIODO_ANTERIOR, DEDUCAO, "
         "IMPOSTO_RECOLHER, SALDO_CREDOR_TRANSPORTAR, SALDO_DEVEDOR, TOTAL_DEBITO, TOTAL_CREDITO, NOME_CONTADOR, "
         "CPF_CONTADOR, CRC_CONTADOR, ID_ENTIDADE_ESCRITORIO, GERA_BLOCO_1400, GERA_BLOCO_K, TIPO_DOC_BLOCO_K, "
         "BLOCO_K_COMPLETO, UTILIZA_DATA_AVERBACAO_1100, CONSIDERA_NOTA_CANCELADA_1100, GERA_REGISTRO_C197, "
         "SAIDA_CREDITO_REGISTRO_E110, SAIDA_REGISTRO_E111, DEVOLUCAO_SAIDA_DEBITO_E110, "
         "DEVOLUCAO_SAIDA_CREDITO_E110, DEVOLUCAO_SAIDA_E111, ID_HISTORICO_ICMS) VALUES (:ID, :EMPRESA, 'P', :ANO, "
         ":MES, :INICIO, :FIM, :UF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'Maria Aparecida Souza', :CPF, "
         "'1SP123456/O-0', :ESCRITORIO, 0, :BLOCO_K, 0, 0, 0, 0, 1, 1, 0, 1, 1, 1, 17)",
         {{"ID", db::Value(id)}, {"EMPRESA", db::Value(empresa)}, {"ANO", db::Value(ano_)}, {"MES", db::Value(mes_)},
          {"INICIO", db::Value(inicio)}, {"FIM", db::Value(fim)}, {"UF", db::Value(ufEmpresa_[empresa])},
          {"CPF", db::Value(cpfContador)},
          {"ESCRITORIO", db::Value(escritorio_)}, {"BLOCO_K", db::Value(empresa == 1 ? 1 : 0)}});
    return id;
}

// The companies with an assessment of their own: the head office (company 3 is consolidated into
// it), Campinas and, when they exist, the branches of the funds.
std::vector<int> Gerador::empresasApuradas() const
{
    // Company 1 must stay first: apuracoes() and apuraMes() take the first assessment of the month
    // as the head office's.
    return filiais_ ? std::vector<int>{1, 2, 4, 5, 6} : std::vector<int>{1, 2};
}

// The first row of the demo month for every company assessed, open, with the accountant and the
// office, and the entries typed on the head office's.
void Gerador::apuracoes()
{
    // The ids are kept in the order of the companies, for apuraMes() and fechaMes() to run them
    // later. They must exist before the typed entries, which are attached to the first of them.
    for (int empresa : empresasApuradas())
        apuracoesDoMes_.push_back(novaApuracao(empresa));
    const base::DateTime inicio = base::DateTime::fromParts(ano_, mes_, 1);
    lancamentosDoMes(conn_, apuracoesDoMes_.front(),
                     {fornecedores_[0].id, fornecedores_[1].ie, inicio, inicio.addMonths(1).addDays(-1)}, completo_);
}

// A participant of the kind, in the state (empty: any; "-SP": any but São Paulo), drawn at random.
const Entidade& Gerador::escolhe(const std::vector<Entidade>& lista, int tipo, const std::string& uf)
{
    auto serve = [&](const Entidade& e) {
        return e.tipo == tipo && (uf.empty() || (uf == "-SP" ? e.uf != "SP" : e.uf == uf));
    };
    // Draws until one fits, which keeps the choice even among those that fit. After 1000 misses
    // the list is searched in order, so a rare participant is still found. With no match the first
    // of the list is returned whatever its kind or state, so a caller that depends on either must
    // ask for one that exists.
    for (int tentativa = 0; tentativa < 1000; ++tentativa) {
        const Entidade& e = s_.um(lista);
        if (serve(e))
            return e;
    }
    for (const Entidade& e : lista)
        if (serve(e))
            return e;
    return lista.front();
}

const Entidade& Gerador::cliente(int tipo, const std::string& uf)
{
    return escolhe(clientes_, tipo, uf);
}

const Entidade& Gerador::fornecedor(int tipo, const std::string& uf)
{
    return escolhe(fornecedores_, tipo, uf);
}

Item Gerador::itemProduto(int cfop, const std::string& cst, bool st)
{
    const Produto* p = nullptr;
    // Looks for a product that is not grain and is under substitution exactly when `st` asks for
    // it: seven products qualify without it and three with it. After 100 misses the last one drawn
    // is used.
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        p = &kProdutos[s_.proximo() % std::size(kProdutos)];
        if (!p->grao && (p->mva > 0) == st)
            break;
    }
    Item i;
    // Larger demos get more product codes for the same goods. With 12 products, 60000 documents
    // give 60000 / 500 / 12 + 1 = 11 variants, while a demo below 6000 documents has the single
    // variant 1. The draw is made in either case.
    const int variante = s_.entre(1, std::max(1, o_.notas / 500 / static_cast<int>(std::size(kProdutos)) + 1));
    i.codigoProduto = "P" + std::to_string((p - kProdutos) + 1) + "-" + std::to_string(variante);
    i.descricao = p->nome;
    i.ncm = p->ncm;
    i.unidade = p->unidade;
    // Multiples of 10 from 10 to 480; the returns in the mix divide this by ten and still get
    // whole units.
    i.quantidade = s_.entre(1, 48) * 10;
    i.valorUnitario = p->preco;
    i.cfop = cfop;
    i.cst = cst;
    i.aliquotaIpi = p->ipi;
    i.cstIpi = p->ipi > 0 ? "50" : "53";
    i.mva = p->mva;
    // One item in ten has a discount of 2 % of its value, rounded: 100 units at 24.90 are 2490.00
    // and the discount is 49.80. Freight is drawn separately, so an item may have both.
    if (s_.chance(0.1))
        i.acessorios.desconto = regras::arredonda(i.quantidade * i.valorUnitario * 0.02);
    if (s_.chance(0.2))
        i.acessorios.frete = s_.entre(20, 300);
    return i;
}

Item Gerador::itemMaterial(int cfop, char tipo)
{
    // Gathers the positions of the wanted kind and draws one of them. The kind must be one of the
    // letters in the table, as an empty list cannot be drawn from.
    std::vector<int> candidatos;
    for (std::size_t k = 0; k < std::size(kMateriais); ++k)
        if (kMateriais[k].tipo == tipo)
            candidatos.push_back(static_cast<int>(k));
    const int k = s_.um(candidatos);
    const Material& m = kMateriais[k];
    Item i;
    i.codigoMaterial = k + 1;
    i.descricao = m.nome;
    i.ncm = m.ncm;
    i.unidade = m.unidade;
    // An asset comes as a single unit; other materials in multiples of 5, from 5 to 200.
    i.quantidade = tipo == 'A' ? 1 : s_.entre(1, 40) * 5;
    i.valorUnitario = m.preco;
    i.cfop = cfop;
    i.aliquotaIpi = m.ipi;
    i.cstIpi = m.ipi > 0 ? "00" : "03";
    return i;
}

// Starts an exit on a drawn day with the company's CNPJ and its next number. The CFOP that counts
// is the one on each item, so a caller that has not chosen it yet may pass 0. Taking the number
// here means that a note which is built must also be saved, or the numbering gets a gap.
Nota Gerador::saida(int empresa, const Entidade& e, int cfop)
{
    Nota n = notaSaida(empresa, ufEmpresa_[empresa], e.id, e.uf, dia());
    n.cnpjEmitente = cnpjEmpresa_[empresa];
    n.numero = ++numero_[empresa];
    n.categoria = 1;
    n.consumidorFinal = e.tipo == 1;
    // Final consumers and participants abroad are marked 9, a recipient that is not a contributor;
    // the rest 1.
    n.indIeDest = e.tipo == 1 || e.tipo == 3 ? 9 : 1;
    (void)cfop;
    return n;
}

Nota Gerador::entrada(int empresa, const Entidade& e)
{
    Nota n = notaEntrada(empresa, ufEmpresa_[empresa], e.id, e.uf, dia());
    // Issued up to three days before it is received, so an entry on the first of the month can
    // have an issue date in the month before.
    n.emissao = n.entrada.addDays(-s_.entre(0, 3));
    n.cnpjEmitente = e.cnpj;
    // The supplier numbers its own notes, so the number is drawn instead of taken from the
    // company's count. Returns of sales, which the company issues itself, are also built from here
    // and keep a drawn number.
    n.numero = s_.entre(1000, 999999);
    n.serie = "1";
    n.fornecedor = e.fornecedor;
    return n;
}

std::int64_t Gerador::grava(Nota& n)
{
    // The id returned is the note's own; callers that link an exit to other tables turn it into
    // the exit's sequential with sequencialSaida().
    const std::int64_t id = writer_.grava(n);
    ++escritos_;
    // The progress counts the documents of the demo month; the month before's come on top.
    if (o_.progresso && escritos_ % 10000 == 0 && escritos_ < o_.notas)
        o_.progresso(escritos_, o_.notas);
    return id;
}

int Gerador::empresaDoDocumento()
{
    // With branches, r below 0.06 gives companies 4 to 6 two per cent each: 0.03 / 0.02 is cut to
    // 1 and gives company 5. Company 2 then has 10 %, or 16 % without branches. The remaining 84 %
    // is split between company 3, with a fifth, and company 1.
    const double r = s_.fracao();
    if (filiais_ && r < 0.06)
        return 4 + static_cast<int>(r / 0.02);
    if (r < 0.16)
        return 2;
    return s_.chance(0.2) ? 3 : 1;
}

// One document of the month's mix, by its share of the documents (exits 65 %, entries 35 %).
void Gerador::documentoDoMix(bool maisEntradas)
{
    // The company is drawn first, because its state decides between the internal and interstate
    // codes in most branches below.
    const int empresa = empresaDoDocumento();
    const std::string& ufEmp = ufEmpresa_[empresa];
    // More entries: the month ends with a credit balance.
    // Purchases for resale and production inputs, which credit ICMS (and the inputs IPI).
    const double r = maisEntradas && s_.chance(0.8) ? 65 + s_.fracao() * 22 : s_.fracao() * 100;
    // Drawn before the kind of document is chosen, so it uses a draw even for kinds with a single
    // item, such as freight and energy.
    const int itens = s_.entre(1, 5);
    auto produtos = [&](Nota& n, int cfop, const std::string& cst, bool st = false) {
        for (int k = 0; k < itens; ++k)
            n.itens.push_back(itemProduto(cfop, cst, st));
    };
    // The limits are cumulative percentages: 30 for internal sales, the next 15 for interstate
    // ones, and so on up to 100. When more entries are wanted, r mostly falls from 65 to 87, which
    // is exactly the resale purchases and the production inputs.
    if (r < 30) {
        Nota n = saida(empresa, cliente(0, ufEmp), 5102);
        // Half of the sales are of own production and half of bought goods. Only own production
        // keeps the product's IPI rate, so the rate is cleared on the others after the items are
        // built.
        const bool producao = s_.chance(0.5);
        const bool presumido = ufEmp == "SP" && s_.chance(0.2);
        produtos(n, producao ? 5101 : 5102, "00");
        if (!producao)
            for (Item& i : n.itens)
                i.aliquotaIpi = 0;
        if (presumido)
            for (Item& i : n.itens) {
                // The three fields go together: the rate, the history it is posted to and the
                // adjustment code, which must agree with that history's row. One in five of the
                // sales of São Paulo companies gets them.
                i.aliquotaCreditoPresumido = 2.5;
                i.historicoCreditoPresumido = kHistoricoCreditoPresumido;
                i.codAjustePresumidoApuracao = "SP020799";
            }
        if (ufEmp == "MS")
            for (Item& i : n.itens)
                i.fundersulPorTonelada = 0;
        grava(n);
    } else if (r < 45) {
        Nota n = saida(empresa, cliente(0, "-SP"), 6102);
        const bool producao = s_.chance(0.5);
        produtos(n, producao ? 6101 : 6102, "00");
        if (!producao)
            for (Item& i : n.itens)
                i.aliquotaIpi = 0;
        grava(n);
    } else if (r < 53) {
        const Entidade& c = cliente(1);
        Nota n = saida(empresa, c, 6108);
        produtos(n, 6108, "00");
        for (Item& i : n.itens)
            i.aliquotaIpi = 0;
        grava(n);
    } else if (r < 59) {
        const bool interna = s_.chance(0.5);
        // The interstate half goes to MG or PR, the same two states for every company.
        const Entidade& c = interna ? cliente(0, ufEmp) : cliente(0, s_.chance(0.5) ? "MG" : "PR");
        Nota n = saida(empresa, c, 0);
        produtos(n, interna ? (s_.chance(0.5) ? 5401 : 5403) : (s_.chance(0.5) ? 6401 : 6403), "10", true);
        for (Item& i : n.itens)
            i.aliquotaIpi = 0;
        grava(n);
    } else if (r < 61) {
        // Half are exports and half are sales to the free-trade-area customer. The relief reason
        // is set on the latter alone.
        const bool exporta = s_.chance(0.5);
        Nota n = saida(empresa, cliente(exporta ? 3 : 2), 0);
        produtos(n, exporta ? 7101 : 6109, exporta ? "41" : "40");
        for (Item& i : n.itens) {
            i.aliquotaIpi = 0;
            if (!exporta)
                i.motivoDesoneracao = "7";
        }
        grava(n);
    } else if (r < 64) {
        Nota n = saida(empresa, cliente(0, ufEmp), 0);
        n.categoria = 2;
        // Half the notes are 5915, a quarter 5949 and a quarter 5152, since the second draw is
        // made only when the first fails. Each code takes its own CST in the next line.
        const int cfop = s_.chance(0.5) ? 5915 : (s_.chance(0.5) ? 5949 : 5152);
        produtos(n, cfop, cfop == 5915 ? "50" : cfop == 5949 ? "90" : "00");
        for (Item& i : n.itens)
            i.aliquotaIpi = 0;
        grava(n);
    } else if (r < 65) {
        // A purchase going back: an exit whose recipient is a supplier, with purpose 4, which
        // marks a return in the NF-e.
        const Entidade& f = fornecedor();
        Nota n = saida(empresa, f, 0);
        n.finalidade = 4;
        produtos(n, f.uf == ufEmp ? 5202 : 6202, "00");
        for (Item& i : n.itens)
            i.aliquotaIpi = 0;
        grava(n);
    } else if (r < 77) {
        const bool importado = s_.chance(0.1);
        // The importer is reached only through its own kind, so goods of foreign origin come from
        // that supplier alone.
        const Entidade& f = importado ? fornecedor(7) : fornecedor();
        Nota n = entrada(empresa, f);
        n.categoria = 1;
        produtos(n, f.uf == ufEmp ? 1102 : 2102, "00");
        for (Item& i : n.itens) {
            i.aliquotaIpi = 0;
            if (importado)
                i.origem = 2;
        }
        grava(n);
    } else if (r < 87) {
        const Entidade& f = fornecedor();
        Nota n = entrada(empresa, f);
        n.categoria = 2;
        for (int k = 0; k < itens; ++k)
            n.itens.push_back(itemMaterial(f.uf == ufEmp ? 1101 : 2101, 'M'));
        grava(n);
    } else if (r < 90) {
        const Entidade& f = fornecedor(0, s_.chance(0.5) ? ufEmp : "-SP");
        Nota n = entrada(empresa, f);
        n.categoria = 3;
        n.creditaIcms = false;
        for (int k = 0; k < itens; ++k)
            n.itens.push_back(itemMaterial(f.uf == ufEmp ? 1556 : 2556, 'C'));
        grava(n);
    } else if (r < 93) {
        // The tax was withheld earlier in the chain, so the item has CST 60 and the note gives no
        // ICMS credit, as its category 5 says.
        const Entidade& f = fornecedor(8);
        Nota n = entrada(empresa, f);
        n.categoria = 5;
        n.creditaIcms = false;
        produtos(n, f.uf == ufEmp ? 1403 : 2403, "60", true);
        for (Item& i : n.itens)
            i.aliquotaIpi = 0;
        grava(n);
    } else if (r < 96) {
        const Entidade& f = fornecedor(5);
        Nota n = entrada(empresa, f);
        n.modelo = "57";
        n.especie = "CTE";
        n.categoria = 6;
        // A service item has neither product nor material code; its value is the unit price,
        // without a quantity set here.
        Item i;
        i.descricao = "Frete sobre compras";
        i.valorUnitario = s_.entre(150, 2500);
        i.cfop = f.uf == ufEmp ? 1352 : 2352;
        i.aliquotaIcms = f.uf == ufEmp ? 12.0 : 12.0;
        n.itens.push_back(i);
        grava(n);
    } else if (r < 98) {
        const bool st = s_.chance(0.3);
        // The other party of a returned sale is a customer, so the entry is built from a customer
        // instead of a supplier. `emitente` 0 says that the company issued the note itself.
        const Entidade& c = cliente(0, s_.chance(0.7) ? ufEmp : "-SP");
        Nota n = entrada(empresa, c);
        n.emitente = 0;
        n.finalidade = 4;
        n.categoria = 7;
        const bool interna = c.uf == ufEmp;
        produtos(n, st ? (interna ? 1411 : 2411) : (interna ? 1202 : 2202), st ? "10" : "00", st);
        for (Item& i : n.itens) {
            i.aliquotaIpi = 0;
            // A return is a tenth of a usual sale: a drawn quantity of 480 becomes 48 and the
            // smallest, 10, becomes 1.
            i.quantidade = std::max(1.0, i.quantidade / 10);
        }
        grava(n);
    } else {
        // The last two per cent are shared equally by asset purchases and electricity bills.
        if (s_.chance(0.5)) {
            const Entidade& f = fornecedor(0, s_.chance(0.5) ? ufEmp : "-SP");
            Nota n = entrada(empresa, f);
            n.categoria = 4;
            n.creditaIcms = false;
            n.itens.push_back(itemMaterial(f.uf == ufEmp ? 1551 : 2551, 'A'));
            grava(n);
        } else {
            const Entidade& f = fornecedor(6);
            Nota n = entrada(empresa, f);
            n.modelo = "66";
            n.especie = "NF3E";
            n.categoria = 8;
            Item i;
            i.descricao = "Energia elétrica";
            i.unidade = "KWH";
            i.quantidade = s_.entre(2000, 40000);
            i.valorUnitario = 0.92;
            i.cfop = 1253;
            n.itens.push_back(i);
            grava(n);
        }
    }
}

// The documents every demo has: the 12 of the smallest demo, and 9 more from 50 documents on.
void Gerador::fixos()
{
    const std::string sp = "SP";
    // Built by hand instead of through itemProduto() so that the value is known in advance: 100
    // units at 24.90 are 2490.00, with no drawn discount or freight.
    auto item = [&](int cfop, const std::string& cst, double qtde, double preco) {
        Item i;
        i.codigoProduto = "P1-1";
        i.descricao = kProdutos[0].nome;
        i.ncm = kProdutos[0].ncm;
        i.unidade = kProdutos[0].unidade;
        i.quantidade = qtde;
        i.valorUnitario = preco;
        i.cfop = cfop;
        i.cst = cst;
        return i;
    };
    auto comPresumido = [](Item i) {
        i.aliquotaCreditoPresumido = 2.5;
        i.historicoCreditoPresumido = kHistoricoCreditoPresumido;
        i.codAjustePresumidoApuracao = "SP020799";
        return i;
    };
    // An internal sale with IPI and presumed credit.
    Nota venda = saida(1, cliente(0, sp), 5101);
    // The same presumed credit is put on the return of this product further down, 10 units against
    // the 100 sold here, so that there is a credit to reverse.
    Item vi = comPresumido(item(5101, "00", 100, 24.90));
    vi.aliquotaIpi = 5;
    vi.cstIpi = "50";
    venda.itens.push_back(vi);
    grava(venda);
    // An interstate sale at 12 %.
    Nota inter = saida(1, cliente(0, "RJ"), 6102);
    inter.itens.push_back(item(6102, "00", 200, 8.49));
    grava(inter);
    // A sale to a final consumer in RJ with DIFAL and FCP.
    Nota difal = saida(1, cliente(1, "RJ"), 6108);
    difal.itens.push_back(item(6108, "00", 2, 17.80));
    grava(difal);
    // Internal and interstate sales under substitution.
    Item st = item(5405, "10", 120, 8.90);
    // The code follows the same rule as the drawn items: position 8 plus one, variant 1. This one
    // item is reused with changes for the interstate sale and again for the return, so the order
    // of the assignments matters.
    st.codigoProduto = "P9-1";
    st.descricao = kProdutos[8].nome;
    st.ncm = kProdutos[8].ncm;
    st.mva = kProdutos[8].mva;
    st.cfop = 5403;
    Nota stInterna = saida(1, cliente(0, sp), 5403);
    stInterna.itens.push_back(st);
    grava(stInterna);
    Nota stInter = saida(1, cliente(0, "MG"), 6403);
    st.cfop = 6403;
    stInter.itens.push_back(st);
    grava(stInter);
    // A SUFRAMA sale with relief.
    Nota suframa = saida(1, cliente(2), 6109);
    Item si = item(6109, "40", 300, 7.35);
    si.motivoDesoneracao = "7";
    suframa.itens.push_back(si);
    grava(suframa);
    // A cancelled exit.
    Nota cancelada = saida(1, cliente(0, sp), 5102);
    // A cancelled note is saved with its items like any other; the situation letter alone tells it
    // apart.
    cancelada.situacao = "C";
    cancelada.itens.push_back(item(5102, "00", 50, 24.90));
    grava(cancelada);
    // A resale purchase, a production input with IPI credit, an interstate consumable with own-use
    // DIFAL, the return of the presumed-credit sale and a transport document.
    Nota revenda = entrada(1, fornecedor(0, sp));
    revenda.categoria = 1;
    revenda.itens.push_back(item(1102, "00", 500, 15.00));
    grava(revenda);
    Nota insumo = entrada(1, fornecedor(0, "-SP"));
    insumo.categoria = 2;
    Item ii = itemMaterial(2101, 'M');
    // The drawn material leaves its quantity, and these lines make it material 3, whose IPI rate
    // of 9.75 is above zero.
    ii.codigoMaterial = 3;
    ii.descricao = kMateriais[2].nome;
    ii.aliquotaIpi = kMateriais[2].ipi;
    ii.valorUnitario = kMateriais[2].preco;
    insumo.itens.push_back(ii);
    grava(insumo);
    Nota consumo = entrada(1, fornecedor(0, "-SP"));
    consumo.categoria = 3;
    consumo.creditaIcms = false;
    consumo.codAjusteDifal = "SP000207";
    consumo.itens.push_back(itemMaterial(2556, 'C'));
    grava(consumo);
    Nota devolucao = entrada(1, cliente(0, sp));
    devolucao.emitente = 0;
    devolucao.finalidade = 4;
    devolucao.categoria = 7;
    devolucao.itens.push_back(comPresumido(item(1201, "00", 10, 24.90)));
    grava(devolucao);
    Nota cte = entrada(1, fornecedor(5));
    cte.modelo = "57";
    cte.especie = "CTE";
    cte.categoria = 6;
    Item frete;
    frete.descricao = "Frete sobre compras";
    frete.valorUnitario = 850;
    frete.cfop = 1352;
    frete.aliquotaIcms = 12.0;
    cte.itens.push_back(frete);
    grava(cte);
    // Twelve notes are written up to here, as many as the smallest demo has, so with that size
    // documentos() has nothing left to draw.
    if (o_.notas < 50)
        return;

    Nota denegada = saida(1, cliente(0, sp), 5102);
    denegada.situacao = "G";
    denegada.itens.push_back(item(5102, "00", 40, 24.90));
    grava(denegada);
    Nota complementar = saida(1, cliente(0, sp), 5102);
    complementar.finalidade = 2;
    complementar.itens.push_back(item(5102, "00", 1, 150.00));
    grava(complementar);
    Nota devSt = entrada(1, cliente(0, sp));
    devSt.emitente = 0;
    devSt.finalidade = 4;
    devSt.categoria = 7;
    // The item now becomes a return of 12 units of the 120 sold; it still has the margin and CST
    // of the sale.
    st.cfop = 1411;
    st.quantidade = 12;
    devSt.itens.push_back(st);
    grava(devSt);
    Nota devDifal = entrada(1, cliente(1, "RJ"));
    devDifal.emitente = 0;
    devDifal.finalidade = 4;
    devDifal.categoria = 7;
    // saida() derives these two marks from the customer's kind but entrada() does not, so a return
    // from a consumer sets them itself.
    devDifal.indIeDest = 9;
    devDifal.consumidorFinal = true;
    devDifal.itens.push_back(item(2202, "00", 1, 17.80));
    grava(devDifal);
    Nota devCompra = saida(1, fornecedor(0, sp), 5202);
    devCompra.finalidade = 4;
    devCompra.itens.push_back(item(5202, "00", 20, 15.00));
    grava(devCompra);
    Nota indevido = saida(1, cliente(0, sp), 5102);
    Item ind = item(5102, "00", 30, 24.90);
    // The mark is on the item, so one note may hold both ordinary items and items whose debit is
    // to be reversed.
    ind.estornaDebitoIndevido = true;
    indevido.itens.push_back(ind);
    grava(indevido);
    Nota exporta = saida(1, cliente(3), 7101);
    exporta.itens.push_back(item(7101, "41", 1000, 22.00));
    grava(exporta);
    Nota energia = entrada(1, fornecedor(6));
    energia.modelo = "66";
    energia.especie = "NF3E";
    energia.categoria = 8;
    Item kwh;
    kwh.descricao = "Energia elétrica";
    kwh.unidade = "KWH";
    kwh.quantidade = 18000;
    kwh.valorUnitario = 0.92;
    kwh.cfop = 1253;
    energia.itens.push_back(kwh);
    grava(energia);
    Nota ativo = entrada(1, fornecedor(0, sp));
    ativo.categoria = 4;
    ativo.creditaIcms = false;
    ativo.itens.push_back(itemMaterial(1551, 'A'));
    grava(ativo);
}

// The branches' exits the funds are computed on: grain sold from Campo Grande with the FUNDERSUL
// the invoicing charges per tonne, grain sold from Rio Verde under the order category whose 'FI'
// row gives the FUNDEINFRA rate, and a SUFRAMA sale from Rondonópolis whose relieved ICMS the
// FEEF is a share of.
void Gerador::documentosDosFundos()
{
    // Builds but does not save the note, so that each caller can add what its fund needs first.
    // The product position must be that of a grain, whose unit is the tonne; the buyer is in São
    // Paulo, hence the interstate CFOP.
    auto grao = [&](int empresa, int produto, double toneladas) {
        const Produto& p = kProdutos[produto];
        Item i;
        i.codigoProduto = "P" + std::to_string(produto + 1) + "-1";
        i.descricao = p.nome;
        i.ncm = p.ncm;
        i.unidade = p.unidade;
        i.quantidade = toneladas;
        i.valorUnitario = p.preco;
        i.cfop = 6102;
        i.cstIpi = "53";
        Nota n = saida(empresa, cliente(0, "SP"), 6102);
        n.itens.push_back(i);
        return n;
    };
    // Soya and maize are positions 10 and 11. At 12.40 a tonne, 32 tonnes make 396.80 and 45.5
    // tonnes 564.20.
    for (const auto& [produto, toneladas] : {std::pair{10, 32.0}, std::pair{11, 45.5}}) {
        Nota n = grao(4, produto, toneladas);
        n.itens.front().fundersulPorTonelada = 12.40;
        grava(n);
    }
    for (const auto& [produto, toneladas] : {std::pair{10, 28.0}, std::pair{11, 60.0}}) {
        Nota n = grao(5, produto, toneladas);
        // Category 3 is what leads to the rate of 1.65: the adjustment row in tabelas() is found
        // by this category and the state GO.
        n.categoria = 3;
        grava(n);
    }
    Nota suframa = saida(6, cliente(2), 6109);
    Item si = itemProduto(6109, "40");
    si.aliquotaIpi = 0;
    si.motivoDesoneracao = "7";
    suframa.itens.push_back(si);
    grava(suframa);
}

std::int64_t Gerador::sequencialSaida(std::int64_t idNota)
{
    // The note's id and the exit's sequential are different keys. The freight, transport and order
    // tables below refer to the second, which exists once the writer has saved the exit; 0 means
    // that there is no such row.
    db::Statement st(conn_, "SELECT SEQUENCIAL_NOTA_SAIDA FROM KELVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :ID");
    st.bind("ID", db::Value(idNota));
    return st.execute() ? st.value(0).toInt64() : 0;
}

// The head office's documents of the month before that the state declarations declare besides
// the mix: for São Paulo's DIPAM-B a producer's entry (origin "FE") at its rural property in
// Campinas, a freight service picked up in Campinas and a sale carried under a transport document;
// a sale to the free-trade-area customer; an export with its sales order, export invoice,
// container and closed order; and, with the branches, a sale of the Mato Grosso branch carried
// under a freight document picked up in Rondonópolis. The keys of these rows are 2 and up: the
// participants' completion of the demo month takes 1.
void Gerador::documentosDasDeclaracoes()
{
    const base::DateTime inicio = base::DateTime::fromParts(ano_, mes_, 1);
    auto item = [&](int cfop, const char* cst, double quantidade, double preco) {
        // The drawn product gives the name and code, and the quantity, price and accessories are
        // replaced so that the value is exact: 120 at 18.40 are 2208.00.
        Item i = itemProduto(cfop, cst);
        i.quantidade = quantidade;
        i.valorUnitario = preco;
        i.aliquotaIpi = 0;
        i.acessorios = {};
        return i;
    };

    // Written before the producer's note, which points to it by the key 2.
    exec("INSERT INTO KELVO_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, INSCRICAO_PRODUTOR, CNPJ_PROPRIEDADE, CEP) "
         "VALUES (2, :IE, NULL, '13015000')",
         {{"IE", db::Value(inscricaoEstadual(s_, "SP"))}});
    Nota produtor = entrada(1, fornecedor(0, "SP"));
    produtor.origem = "FE";
    produtor.categoria = 1;
    produtor.propriedadeRural = 2;
    produtor.itens.push_back(item(1102, "00", 120, 18.40));
    grava(produtor);

    Nota frete = saida(1, cliente(0, "SP"), 5352);
    Item servico;
    servico.descricao = "Prestação de serviço de transporte";
    servico.quantidade = 1;
    servico.valorUnitario = 1380.00;
    servico.cfop = 5352;
    servico.cstIpi = "53";
    frete.itens.push_back(servico);
    // The freight document needs the sequential of the exit, so the note must be saved before the
    // row below can be written.
    const std::int64_t seqFrete = sequencialSaida(grava(frete));
    exec("INSERT INTO KELVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, SEQUENCIAL_NOTA_SAIDA_FRETE, SEQUENCIAL_NOTA_SAIDA, "
         "DATA_EMISSAO, CODIGO_EMPRESA, SERIE, NUMERO_CTRC, ID_CIDADE_COLETA, ID_CIDADE_ENTREGA, VALOR_TOTAL) "
         "VALUES (1, :SEQ, NULL, :DATA, 1, '1', 1201, 2, 1, 1380.00)",
         {{"SEQ", db::Value(seqFrete)}, {"DATA", db::Value(inicio.addDays(11))}});

    Nota transportada = saida(1, cliente(0, "SP"), 5102);
    transportada.itens.push_back(item(5102, "00", 60, 24.90));
    const std::int64_t seqTransportada = sequencialSaida(grava(transportada));
    exec("INSERT INTO KELVO_FIS.CTE (ID_CTE, SEQUENCIAL_NOTA_SAIDA, CHAVE_ACESSO, SITUACAO, ID_CIDADE_INICIO, "
         "ID_CIDADE_FIM) VALUES (1, :SEQ, NULL, 'A', 1, 1)",
         {{"SEQ", db::Value(seqTransportada)}});

    Nota suframa = saida(1, cliente(2), 6109);
    Item si = item(6109, "40", 200, 8.49);
    // The relief reason goes with CST 40 on each free-trade-area sale the generator writes, in the
    // mix and in the fixed documents too.
    si.motivoDesoneracao = "7";
    suframa.itens.push_back(si);
    grava(suframa);

    Nota exporta = saida(1, cliente(3), 7101);
    exporta.itens.push_back(item(7101, "41", 800, 22.00));
    const std::int64_t seqExporta = sequencialSaida(grava(exporta));
    // To the United States (KELVO_FIS.PAIS 3, BACEN 2496).
    exec("INSERT INTO KELVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, PAIS_DESTINO) VALUES (2, 1, 3)", {});
    // The rows are written in the order in which they refer to each other: sales order, invoice,
    // closed order with the exit's sequential, and the container that joins invoice and order. The
    // export registration number is repeated on the container and must be the same as on the
    // invoice.
    exec("INSERT INTO KELVO_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, TIPO_DECLARACAO_EXP, NUMERO_DECLARACAO_EXP, "
         "DATA_DECLARACAO_EXP, NUMERO_RE, NUMERO_BL, DATA_BL, DATA_AVERBACAO_SD) VALUES (2, 2, '1', '24BR0001234567', "
         ":DECLARACAO, '240012345001', 'BL2024-0042', :BL, :AVERBACAO)",
         {{"DECLARACAO", db::Value(inicio.addDays(14))}, {"BL", db::Value(inicio.addDays(16))},
          {"AVERBACAO", db::Value(inicio.addDays(18))}});
    exec("INSERT INTO KELVO_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SITUACAO, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 'F', :SEQ)",
         {{"SEQ", db::Value(seqExporta)}});
    exec("INSERT INTO KELVO_VEN.CONTAINER (ID_CONTAINER, ID_INVOICE, SEQUENCIAL_PEDIDO, NUMERO_RE, SITUACAO, "
         "EXPORTACAO_INDIRETA) VALUES (2, 2, 2, '240012345001', 'A', 0)",
         {});

    // Company 6 exists only with the branches, so what follows would have no company to belong to.
    if (!filiais_)
        return;
    Nota mt = saida(6, cliente(0, "SP"), 6102);
    mt.itens.push_back(item(6102, "00", 90, 7.35));
    const std::int64_t seqMt = sequencialSaida(grava(mt));
    // The same sequential fills both columns: the document that carries the freight and the note
    // of the goods carried are one exit here.
    exec("INSERT INTO KELVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, SEQUENCIAL_NOTA_SAIDA_FRETE, SEQUENCIAL_NOTA_SAIDA, "
         "DATA_EMISSAO, CODIGO_EMPRESA, SERIE, NUMERO_CTRC, ID_CIDADE_COLETA, ID_CIDADE_ENTREGA, VALOR_TOTAL) "
         "VALUES (2, :SEQ, :SEQ, :DATA, 6, '1', 3405, 5, 1, 940.00)",
         {{"SEQ", db::Value(seqMt)}, {"DATA", db::Value(inicio.addDays(8))}});
}

// The month before's documents of the Sintegra records the mix does not give: a transport service
// (records 70 and 71) and a communication service (76 and 77) of categories of their own, two sales
// to consumers on model 02 (61), a sale under tax substitution (53) and company 4's purchase of
// cattle from a Mato Grosso do Sul producer (88 "ST", made one by completaSintegra).
void Gerador::documentosDoSintegra()
{
    const base::DateTime inicio = base::DateTime::fromParts(ano_, mes_, 1);
    // Creates an order category that writes only the records named in `registros` and returns its
    // id. The common switches are set to 0 and not left null, because completaSintegra() later
    // fills each null with 1.
    const auto categoria = [&](const char* descricao, const char* operacao, const char* registros) {
        // With the three categories of tabelas() in place the next id is 4; each call reads the
        // maximum again and so gets a new one.
        db::Statement maior(conn_, "SELECT NVL(MAX(SEQUENCIAL_CATEGORIA_PEDIDO), 0) + 1 FROM KELVO_VEN.CATEGORIA_PEDIDO");
        maior.execute();
        const std::int64_t id = maior.value(0).toInt64();
        maior.reset();
        exec("INSERT INTO KELVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ISENTA_VALOR_CONTABIL, "
             "OPERACAO, LIVRO_FISCAL) VALUES (:ID, :D, 0, :O, 1)",
             {{"ID", db::Value(id)}, {"D", db::Value(descricao)}, {"O", operacao ? db::Value(operacao) : db::Value()}});
        // `registros` is joined into the statement as text, because column names cannot be bound.
        // It must come from constants in this code, as it does in the calls below.
        conn_.execute(std::string("UPDATE KELVO_VEN.CATEGORIA_PEDIDO SET REGISTRO_50 = 0, REGISTRO_51 = 0, REGISTRO_53 = 0, "
                                  "REGISTRO_54 = 0, REGISTRO_75 = 0, REGISTRO_88 = 0, ") +
                          registros + " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :ID",
                      {{"ID", db::Value(id)}});
        return id;
    };
    const auto servico = [](const char* descricao, int cfop, double valor) {
        Item i;
        i.descricao = descricao;
        i.quantidade = 1;
        i.valorUnitario = valor;
        i.cfop = cfop;
        i.cstIpi = "53";
        return i;
    };

    // Built with notaSaida() and not with saida(), which would draw the day. The CNPJ and the next
    // number, which saida() would set, must therefore be given here.
    Nota transporte = notaSaida(1, ufEmpresa_[1], cliente(0, "SP").id, "SP", inicio.addDays(9));
    transporte.cnpjEmitente = cnpjEmpresa_[1];
    transporte.numero = ++numero_[1];
    transporte.modelo = "57";
    transporte.especie = "CTE";
    transporte.categoria = categoria("Prestação de serviço de transporte", nullptr, "REGISTRO_70 = 1, REGISTRO_71 = 1");
    transporte.itens.push_back(servico("Frete de mercadorias", 5352, 865.40));
    grava(transporte);

    Nota comunicacao = notaSaida(1, ufEmpresa_[1], cliente(0, "SP").id, "SP", inicio.addDays(12));
    comunicacao.cnpjEmitente = cnpjEmpresa_[1];
    comunicacao.numero = ++numero_[1];
    comunicacao.modelo = "22";
    comunicacao.especie = "NFST";
    comunicacao.categoria = categoria("Serviço de comunicação", nullptr,
                                      "REGISTRO_76 = 1, REGISTRO_77 = 1, TIPO_REGISTRO_76 = 1, TIPO_REGISTRO_77 = 1");
    Item dados = servico("Serviço de comunicação de dados", 5303, 412.00);
    // A service has no entry in the product table, so the code is given by hand.
    dados.codigoProduto = "COM-1";
    comunicacao.itens.push_back(dados);
    grava(comunicacao);

    // One category for both sales, created outside the loop; inside it there would be a new one
    // for each note.
    const std::int64_t consumidor = categoria("Venda a consumidor", "V", "REGISTRO_61 = 1");
    for (int k = 0; k < 2; ++k) {
        Nota venda = notaSaida(1, ufEmpresa_[1], cliente(1, "SP").id, "SP", inicio.addDays(14));
        venda.cnpjEmitente = cnpjEmpresa_[1];
        venda.numero = ++numero_[1];
        venda.modelo = "02";
        venda.especie = "NFVC";
        venda.serie = "D1";
        venda.consumidorFinal = true;
        venda.indIeDest = 9;
        venda.categoria = consumidor;
        Item i = itemProduto(5102, "00");
        i.aliquotaIpi = 0;
        i.acessorios = {};
        venda.itens.push_back(i);
        grava(venda);
    }

    Nota st = saida(1, cliente(0, "SP"), 5401);
    Item comSt = itemProduto(5401, "10", true);
    comSt.aliquotaIpi = 0;
    comSt.acessorios = {};
    st.itens.push_back(comSt);
    grava(st);

    Nota gado = entrada(4, fornecedor(0, "MS"));
    gado.categoria = 2;
    // Overrides the drawn dates with the seventh day of the month, and the issue date is set equal
    // to it.
    gado.entrada = inicio.addDays(6);
    gado.emissao = gado.entrada;
    Item bois;
    bois.descricao = "Boi gordo para abate";
    bois.ncm = "01022990";
    bois.unidade = "CB";
    bois.quantidade = 30;
    bois.valorUnitario = 3150.00;
    bois.cfop = 1101;
    bois.cst = "90";
    bois.cstIpi = "03";
    gado.itens.push_back(bois);
    grava(gado);
}

void Gerador::documentos()
{
    // The fixed and fund documents come first because they count towards the requested number; the
    // mix then fills what is left.
    fixos();
    if (filiais_)
        documentosDosFundos();
    // The participants' notes are among the month's documents when the mix has room for them.
    participantes_ = o_.notas - escritos_ >= kNotasParticipantes ? kNotasParticipantes : 0;
    // From 50 documents on, block D's CT-e issued and telephone bill are among them too.
    blocoD_ = completo_ && o_.notas - escritos_ - participantes_ >= 2 ? 2 : 0;
    // Leaves room for the notes that the completions write later. With 1000 documents, 21 fixed
    // and 5 for the funds are followed by 969 of the mix, up to 995; the remaining 5 are the three
    // for the participants and the two for block D.
    while (escritos_ < o_.notas - participantes_ - blocoD_)
        documentoDoMix(false);
    if (o_.inconsistencias) {
        Nota digitacao = entrada(1, fornecedor(0, "SP"));
        digitacao.situacao = "D";
        digitacao.itens.push_back(itemMaterial(1101, 'M'));
        // Saved through the writer directly, so these two notes come on top of the requested
        // number and do not appear in the progress.
        writer_.grava(digitacao);
        Nota contingencia = saida(1, cliente(0, "SP"), 5102);
        contingencia.situacao = "P";
        contingencia.formaEmissao = 5;
        contingencia.itens.push_back(itemProduto(5102, "00"));
        contingencia.itens.back().aliquotaIpi = 0;
        writer_.grava(contingencia);
    }
    // A last report after the loop, since grava() reports only at multiples of 10000 and a small
    // demo would otherwise show nothing. The notes kept for the completions are not yet in the
    // count.
    if (o_.progresso)
        o_.progresso(escritos_, o_.notas);
}

// The month before the demo month, at a tenth of its documents and with more entries, run and
// closed as a user does it: the demo month opens with the credit it carries.
void Gerador::mesAnterior()
{
    const base::DateTime atual = base::DateTime::fromParts(o_.ano, o_.mes, 1);
    const base::DateTime anterior = atual.addMonths(-1);
    // From here to the end of the method everything is dated in the month before. A demo month of
    // January moves to December of the year before, which is why the year is taken from the date
    // too.
    ano_ = anterior.year();
    mes_ = anterior.month();
    std::vector<std::int64_t> ids;
    std::map<int, std::int64_t> porEmpresa;
    // The assessments are created open before the notes and run after them, as the run has to find
    // the month's documents complete.
    for (int empresa : empresasApuradas())
        ids.push_back(porEmpresa[empresa] = novaApuracao(empresa));
    // The month's stock of production inputs at the head office.
    Nota insumos = entrada(1, fornecedor(0, "SP"));
    insumos.categoria = 2;
    for (int k = 0; k < 5; ++k)
        insumos.itens.push_back(itemMaterial(1101, 'M'));
    grava(insumos);
    if (filiais_)
        documentosDosFundos();
    // A demo of 1000 documents gives 100 here; below 130 the minimum applies. The other documents
    // of this method come on top of that.
    const int notas = std::max(kMinimoNotas, o_.notas / 10);
    for (int k = 0; k < notas; ++k)
        documentoDoMix(true);
    // Beyond the smallest demo: what the state declarations of the month read.
    if (completo_) {
        documentosDasDeclaracoes();
        documentosDoSintegra();
        lancamentosDoMesAnterior(conn_, porEmpresa,
                                 {fornecedores_[0].id, fornecedores_[1].ie, anterior, atual.addDays(-1)});
    }
    // Closed on the fifth of the demo month at 10:00: four days after the first plus ten hours in
    // milliseconds.
    for (std::int64_t id : ids)
        apuraEFechaMes(conn_, id, atual.addDays(4).addMsecs(10 * 3600 * 1000));
    // Back to the demo month, because parcial() creates its assessment from these members right
    // after this.
    ano_ = o_.ano;
    mes_ = o_.mes;
}

// With --parcial: a partial assessment of days 1 to 15 of the demo month for company 1, linked
// to the month's assessment, with one typed entry, run through the partial's steps and its
// write-backs as its form runs it; the month's assessment itself stays unrun.
void Gerador::parcial()
{
    // Must be read before the partial assessment is created: that one has the same company and
    // first day, and the query would then match both.
    db::Statement principal(conn_, "SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                                   "AND DATA_INICIAL = :I");
    principal.bind("I", db::Value(base::DateTime::fromParts(ano_, mes_, 1)));
    principal.execute();
    const db::Value idPrincipal = principal.value(0);
    principal.reset();
    const std::int64_t id = novaApuracao(1, 15);
    exec("INSERT INTO KELVO_FIS.RELACIONAMENTO_APURACAO_ICMS (ID_RELACIONAMENTO_APURACAO, ID_APURACAO_ICMS_PARCIAL, "
         "ID_APURACAO_ICMS_PRINCIPAL) VALUES (KELVO_FIS.SQ_RELACIONA_APURACAO_ICMS.NEXTVAL, :P, :ID)",
         {{"P", db::Value(id)}, {"ID", idPrincipal}});
    // The adjustment code is copied from history 4 rather than repeated here, so the entry follows
    // the table. If that history did not exist, the SELECT would give no row and nothing would be
    // written.
    exec("INSERT INTO KELVO_FIS.APURACAO_ICMS_ITEM (ID_APURACAO_ICMS_ITEM, ID_APURACAO_ICMS, ID_HISTORICO_ICMS, "
         "OBSERVACAO, VALOR, CODIGO_AJUSTE, ORIGEM, AUTOMATICO) SELECT KELVO_FIS.SQ_APURACAO_ICMS_ITEM.NEXTVAL, :ID, "
         "h.ID_HISTORICO_ICMS, 'Crédito de importação da primeira quinzena', 486.75, h.CODIGO_AJUSTE, 'M', 0 "
         "FROM KELVO_FIS.HISTORICO_ICMS h WHERE h.ID_HISTORICO_ICMS = 4",
         {{"ID", db::Value(id)}});
    // Run on the 16th at 9:00, the day after the partial period ends.
    const base::DateTime apuracao = base::DateTime::fromParts(ano_, mes_, 16).addMsecs(9 * 3600 * 1000);
    fechamento::apuraParcial(conn_, id, db::Value(apuracao), kDemoUser);
}

// From 50 documents on: the demo month run for every company as "&Apurar" runs it, three days after
// its end, and left open; then the entries typed on the head office's state rows the run made. The
// smallest demo keeps its month unrun.
void Gerador::apuraMes()
{
    // Two days after the first of the next month: a demo of 2024-06 is run on 2024-07-03 at 9:00.
    const base::DateTime quando = base::DateTime::fromParts(o_.ano, o_.mes, 1).addMonths(1).addDays(2).addMsecs(9 * 3600 * 1000);
    for (std::int64_t id : apuracoesDoMes_)
        fechamento::apura(conn_, id, db::Value(quando), kDemoUser);
    // These entries are attached to the state rows of the head office, which exist only after the
    // loop above has run.
    lancamentosPorUF(conn_, apuracoesDoMes_.front());
    lancamentosBlocoE(conn_, o_.ano, o_.mes);
}

// With --fecha-mes: the demo month run again and closed as the month before it, five days after its end
// (company 1 with its CAT 66 adjustments generated first).
void Gerador::fechaMes()
{
    const base::DateTime quando = base::DateTime::fromParts(o_.ano, o_.mes, 1).addMonths(1).addDays(4).addMsecs(10 * 3600 * 1000);
    // The closing documents and the CAT 66 adjustments come first because the run in the loop has
    // to count them; once a month is closed they would come too late.
    documentosDoFechamento(conn_, o_.ano, o_.mes);
    ajustesPortariaCat66(conn_, o_.ano, o_.mes);
    ajusteCat66BlocoD(conn_, o_.ano, o_.mes);
    for (std::int64_t id : apuracoesDoMes_)
        apuraEFechaMes(conn_, id, quando);
}

// What the state declarations read beyond the assessment: the companies' GIA data (company 2
// prefers the older GIA version), the head company's exercise configuration of the demo year and
// the tax domicile of the free-trade-area customer.
void Gerador::dadosGia()
{
    // Replaces the VERSAO_PREF that empresas() wrote, so the value set here is the one that
    // counts: '0200' for company 2 and '0210' for the others.
    for (const auto& [codigo, uf] : ufEmpresa_)
        exec("UPDATE KELVO_FIS.EMPRESA SET VERSAO_FRONT_END = '0100', CNAE = '4639-7/01', TIPO_CONTRIBUINTE = '1', "
             "ESCRITA_CONTABIL_REGULAR = 1, DATA_JUCEMAT = :JUCEMAT, DATA_SEFAZ = :SEFAZ, VERSAO_PREF = :PREF "
             "WHERE CODIGO_EMPRESA = :C",
             {{"C", db::Value(codigo)}, {"JUCEMAT", db::Value(base::DateTime::fromParts(2010, 3, 15))},
              {"SEFAZ", db::Value(base::DateTime::fromParts(2010, 4, 1))},
              {"PREF", db::Value(codigo == 2 ? "0200" : "0210")}});
    // The demo year's and, when the month before falls in the year before, that year's too.
    const int anoAnterior = base::DateTime::fromParts(o_.ano, o_.mes, 1).addMonths(-1).year();
    // For January 2024 the loop runs for 2023 and 2024, for any other month of 2024 just once.
    for (int ano = anoAnterior; ano <= o_.ano; ++ano)
        exec("INSERT INTO KELVO_FIS.CONFIGURACAO_EXERCICIO (ID_CONFIGURACAO_EXERCICIO, CODIGO_EMPRESA, DATA_INICIO, "
             "DATA_FINAL, CONTADOR_NOME, CONTADOR_CPF, CONTADOR_CRC) VALUES (KELVO_FIS.SQ_CONFIGURACAO_EXERCICIO.NEXTVAL, 1, "
             ":INICIO, :FIM, 'Contador Demonstração', '52998224725', 'SP-123456/O-7')",
             {{"INICIO", db::Value(base::DateTime::fromParts(ano, 1, 1))},
              {"FIM", db::Value(base::DateTime::fromParts(ano, 12, 31))}});
    // The SUFRAMA registration is filled only for kind 2, so this reaches the free-trade-area
    // customer; entidades() must have run before.
    exec("UPDATE KELVO_VEN.ENTIDADE SET CODIGO_DOMICILIO_TRIBUTARIO = '255' WHERE SUFRAMA IS NOT NULL", {});
}

// The order is part of the design. The two size flags come first, as empresas() already reads one.
// The month before is written after the demo month but closed before the completions, and the runs
// of the demo month come last so that they see what the completions added.
void Gerador::gera()
{
    // From 200 documents on there are branches, which is also enough room for the fixed and fund
    // documents. The lower limit of 50 for the next flag matches the test in fixos().
    filiais_ = o_.notas >= 200;
    completo_ = o_.notas >= 50;
    empresas();
    tabelas();
    entidades();
    dadosGia();
    materiais();
    apuracoes();
    documentos();
    mesAnterior();
    if (o_.parcial)
        parcial();
    // The flag passes on whether documentos() kept room for the three notes. If it did not, the
    // completion still adds its other rows but no notes.
    completaParticipantes(conn_, writer_, o_.ano, o_.mes, participantes_ > 0);
    completaCodigos(conn_, o_.ano, o_.mes);
    completaBlocoC(conn_, o_.ano, o_.mes);
    completaBlocoD(conn_, writer_, o_.ano, o_.mes, blocoD_ > 0);
    if (completo_)
        completaBlocoE(conn_, o_.ano, o_.mes);
    if (completo_)
        completaSintegra(conn_, o_.ano, o_.mes);
    completaBlocoK(conn_, o_.ano, o_.mes);
    completaBlocosGH(conn_, o_.ano, o_.mes);
    if (completo_)
        completaPgvat(conn_, o_.ano, o_.mes);
    if (completo_)
        apuraMes();
    if (o_.fechaMes)
        fechaMes();
}

// An empty company table is taken as the sign of a new database; a query without a result counts
// as empty too.
bool temEmpresa(db::Connection& conn)
{
    db::Statement st(conn, "SELECT COUNT(*) N FROM KELVO_FIS.EMPRESA");
    return st.execute() && st.value(0, db::ColumnType::Integer).toInt() > 0;
}

// Accepts the text only if the whole of it is a number that fits an int: "12a", "+12" and the
// empty text are refused, "-5" is accepted and left to the caller's range check.
std::optional<int> inteiro(const std::string& s)
{
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

} // namespace

// Returns nothing when all options were understood, and otherwise the message for the user.
// Options read before a wrong one have already changed `o`, so the caller should not use it after
// an error.
std::optional<std::string> leOpcoes(const std::vector<std::string>& args, Opcoes& o, std::string* database)
{
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Takes the next argument as the value and moves the loop past it. It does so whatever the
        // argument looks like: in "--notas --parcial" the second becomes the value, which the
        // number check then refuses.
        auto valor = [&](std::string& out) -> bool {
            if (k + 1 >= args.size())
                return false;
            out = args[++k];
            return true;
        };
        std::string v;
        if (a == "--inconsistencias") {
            o.inconsistencias = true;
        } else if (a == "--parcial") {
            o.parcial = true;
        } else if (a == "--fecha-mes") {
            o.fechaMes = true;
        } else if (a == "--notas") {
            if (!valor(v))
                return "A opção --notas precisa de um valor: o número de documentos, de 12 a 1000000.";
            auto n = inteiro(v);
            if (!n || *n < kMinimoNotas || *n > kMaximoNotas)
                return "--notas " + v + ": o número de documentos é um número inteiro de 12 a 1000000.";
            o.notas = *n;
        } else if (a == "--mes") {
            if (!valor(v))
                return "A opção --mes precisa de um valor: o mês como AAAA-MM (2024-06).";
            std::optional<int> ano;
            std::optional<int> mes;
            // The exact length and the dash are checked first, so "2024-6" is refused. In
            // "2024--6" the month is read as -6 and fails the range check below.
            if (v.size() == 7 && v[4] == '-') {
                ano = inteiro(v.substr(0, 4));
                mes = inteiro(v.substr(5, 2));
            }
            if (!ano || !mes || *mes < 1 || *mes > 12 || *ano < 2009 || *ano > 2099)
                return "--mes " + v + ": o mês se escreve AAAA-MM, de 2009-01 em diante (2024-06).";
            o.ano = *ano;
            o.mes = *mes;
        } else if (a == "--seed") {
            if (!valor(v))
                return "A opção --seed precisa de um valor: um número inteiro.";
            std::uint64_t s = 0;
            // Read as unsigned 64 bits, wider than inteiro() allows; a minus sign or a number too
            // large for it is refused.
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), s);
            if (v.empty() || ec != std::errc() || end != v.data() + v.size())
                return "--seed " + v + ": a semente é um número inteiro de 0 para cima.";
            // A null `database` makes the next test fail, so for a caller that does not offer the
            // option it is reported as unknown.
            o.semente = s;
        } else if (a == "--database" && database) {
            if (!valor(v) || v.empty())
                return "A opção --database precisa de um valor: um arquivo de banco de dados ou um endereço postgresql://.";
            *database = v;
        } else {
            return "A opção " + a + " não existe.";
        }
    }
    return std::nullopt;
}

bool soEmpresasDaDemo(db::Connection& conn)
{
    // Counts the companies that lack one of the marks. NVL is needed because a comparison with
    // NULL is not true, and a company without a name would otherwise go uncounted. With no
    // companies at all the count is 0 and the answer is true.
    db::Statement st(conn, "SELECT COUNT(*) N FROM KELVO_FIS.EMPRESA WHERE NVL(NOME_FANTASIA, ' ') <> :FANTASIA "
                           "OR NVL(E_MAIL, ' ') <> :EMAIL OR CODIGO_EMPRESA NOT BETWEEN 1 AND :ULTIMA");
    st.bind("FANTASIA", db::Value(kFantasiaDemo));
    st.bind("EMAIL", db::Value(kEmailDemo));
    st.bind("ULTIMA", db::Value(kUltimaEmpresaDemo));
    return st.execute() && st.value(0, db::ColumnType::Integer).toInt() == 0;
}

// The text says that nothing was written, so it may be thrown only before the first write or after
// a rollback, as geraDemo() does.
db::SqlError bancoComEmpresas(const db::Connection& conn)
{
    return db::SqlError("O banco de dados " + conn.path()
                        + " já tem empresas: a demonstração só é escrita num banco novo, e nada foi escrito.");
}

void geraDemo(db::Connection& conn, const Opcoes& opcoes)
{
    // Checked again although leOpcoes() has the same limits, because the options may be filled by
    // other code; it comes before the transaction is opened.
    if (opcoes.notas < kMinimoNotas || opcoes.notas > kMaximoNotas)
        throw db::SqlError("A demonstração leva de 12 a 1000000 documentos, não " + std::to_string(opcoes.notas) + ".");
    db::Transaction transaction(conn);
    // Tested inside the transaction and before the first write, so a refusal leaves nothing to
    // undo.
    if (temEmpresa(conn))
        throw bancoComEmpresas(conn);
    try {
        escreveLinhasBasicas(conn);
        // The basic rows must be there first, since the generator updates companies 1 and 2
        // without inserting them.
        Gerador(conn, opcoes).gera();
    } catch (const db::SqlError& e) {
        // On a server a second generator started at the same moment sees no company either, and
        // meets the first one's rows only at their keys: once the first has committed, the
        // refusal is the one a database with companies gets.
        if (e.category() != db::SqlError::Category::Constraint)
            throw;
        // The rollback comes before the new test for two reasons: it removes this run's own
        // companies, which would otherwise be counted, and PostgreSQL refuses further queries in a
        // transaction that has failed.
        transaction.rollback();
        if (temEmpresa(conn))
            throw bancoComEmpresas(conn);
        // Still no company, so the constraint was broken for another reason, and the original
        // error goes on unchanged.
        throw;
    }
    // The single commit for everything above: the database gets the whole demo or none of it.
    transaction.commit();
}

} // namespace database::demo
