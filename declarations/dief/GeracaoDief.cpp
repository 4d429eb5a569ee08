/*
 * The DIEF file of one assessment is produced here, from the choice of options to the storing of
 * the finished file in the database. The options and the list of branches are written first, then
 * one snapshot feeds the records, which are written in ascending order of record number, and last
 * the file's bytes go into the assessment's row. Every query is prepared from one SQL set with the
 * assessment's company, id and dates. A value that a record cannot take raises RecusaDeclaracao,
 * which ends the writing at that point. Missing data that the user can correct, such as the
 * accountant's name, is reported in a dialog before the file is begun.
 */
#include "declarations/dief/GeracaoDief.h"

#include "declarations/common/Apuracao.h"
#include "declarations/common/Registro.h"
#include "declarations/dief/Registros.h"

#include "base/Money.h"
#include "base/Text.h"
#include "database/packages/KelvoTexto.h"
#include "db/Connection.h"
#include "db/Snapshot.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "framework/ApuracaoAindaFechada.h"
#include "framework/RotinasBanco.h"
#include "textfile/TextFile.h"
#include "ui/Dialogs.h"

#include <QString>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace declaracoes::dief {

namespace {

using textfile::Record;
using textfile::RecordLayout;

// A column of the current row by its name (the engines fold unquoted names).
db::Value valor(const db::Statement& q, std::string_view nome)
{
    // A linear search for each call, which stops at the first column of that name. A missing
    // column throws instead of giving null, so a wrong SQL file is not taken for an empty value.
    for (int i = 0; i < q.columnCount(); ++i)
        if (base::text::equalsIgnoreCase(q.columnName(i), nome))
            return q.value(i);
    throw std::logic_error("DIEF: the query has no column " + std::string(nome));
}

std::string texto(const db::Value& v)
{
    return v.isNull() ? std::string() : v.toString();
}

std::string aparado(const db::Value& v)
{
    // The trimmed view points into the temporary that `texto` returns, so it is copied into a
    // string before that temporary ends.
    return std::string(base::text::trim(texto(v)));
}

base::Money dinheiro(const db::Value& v)
{
    return v.isNull() ? base::Money() : base::Money::fromDouble(v.toDouble());
}

// The text without the characters of `tira`.
std::string sem(std::string_view t, std::string_view tira)
{
    std::string r;
    for (char c : t)
        if (tira.find(c) == std::string_view::npos)
            r += c;
    return r;
}

db::Value inteiroOuNulo(const std::optional<int>& v)
{
    // An absent number is bound as a null, which keeps it apart from a 0.
    return v ? db::Value(*v) : db::Value();
}

db::Value textoOuNulo(const std::string& t)
{
    return t.empty() ? db::Value() : db::Value(t);
}

// Used both by the Geracao class and by the free functions below, so every DIEF query sees the
// same parameters.
db::Statement prepara(db::Connection& conexao, const char* nome, const ApuracaoDief& a)
{
    db::Statement q(conexao, db::SqlSet::get(kConjunto).text(nome));
    const base::DateTime inicio = base::DateTime::fromParts(a.inicio.year(), a.inicio.month(), a.inicio.day());
    // `proximo` is the first instant after the period: an end of 31/03, whatever its time of day,
    // gives 01/04 at midnight. Queries can then test "less than :proximo" and keep the whole last
    // day, while `fim` is bound as it was read.
    const base::DateTime proximo = base::DateTime::fromParts(a.fim.year(), a.fim.month(), a.fim.day()).addDays(1);
    const std::pair<const char*, db::Value> params[] = {
        {"codigo_empresa", db::Value(a.empresa)},
        {"id_apuracao_icms", db::Value(a.id)},
        {"id_apuracao", db::Value(a.id)},
        {"inicio", db::Value(inicio)},
        {"fim", db::Value(a.fim)},
        {"proximo", db::Value(proximo)},
        {"inicio_ano", db::Value(base::DateTime::fromParts(a.inicio.year() - 1, 1, 1))},
        {"fim_ano", db::Value(base::DateTime::fromParts(a.fim.year(), 1, 1))},
    };
    for (const auto& [n, v] : params)
        if (q.hasParam(n))
            q.bind(n, v);
    return q;
}

// One run of the file: `executa` calls the writers of the records in order, and each prepares its
// own query and writes its lines straight to the file. Connection, inputs and file are borrowed
// references that must outlive the object.
class Geracao {
public:
    Geracao(db::Connection& conexao, const Entradas& e, textfile::TextFile& arquivo)
        : conexao_(conexao), e_(e), arquivo_(arquivo), r_(registros())
    {
    }

    void executa();

private:
    db::Statement prepara(const char* nome) const { return dief::prepara(conexao_, nome, e_.apuracao); }
    // The line is encoded in full before anything reaches the file, so a refused record leaves no
    // partial line behind.
    void escreve(const Record& r, const std::string& referencia) { arquivo_.writeLine(declaracoes::linha(r, referencia)); }
    // Fields without a column of their name stay unset, and the caller may still overwrite the
    // others before writing. The columns are matched again at each call.
    Record registro(const RecordLayout& layout, const db::Statement& q) const
    {
        Record r(layout);
        ColunasRegistro(layout, q).preenche(r, q);
        return r;
    }
    bool registro10();
    void registro11();
    void anoAnterior();
    void linhaAnoAnterior(const RecordLayout& layout, const char* consulta, const char* prefixo, int codigos,
                          const char* soma);
    void primeira(const char* consulta, const RecordLayout& layout);
    int registros21();
    void registro23();

    db::Connection& conexao_;
    const Entradas& e_;
    textfile::TextFile& arquivo_;
    const Registros& r_;
    std::string empresa_ = "empresa";
};

// Record 10: the identifiers as their digits, of their widths; the phones, the accountant's
// document and the municipality in the declaration's forms. False when the company has no group.
bool Geracao::registro10()
{
    db::Statement q = prepara("Q_88_Subtipo10");
    // Without a row nothing is written, and the false result also makes `executa` leave out
    // records 11 and 23.
    if (!q.execute())
        return false;
    const std::string ref = "empresa " + std::to_string(e_.apuracao.empresa);
    // The lambda always throws, so the code after each check can rely on the value having passed
    // it.
    const auto recusa = [&](const std::string& campo, const std::string& motivo) {
        throw RecusaDeclaracao("DIEF, registro 10, campo " + campo + ": " + motivo + " (" + ref + ")");
    };
    // All columns named as fields are copied first; the lines below then replace those that need
    // cleaning or checking. Setting them before this copy would have no effect, as the new record
    // replaces nothing set earlier.
    Record r = registro(r_.r10, q);
    const std::string inscricao = database::soNumero(texto(valor(q, "INSCRICAO_ESTADUAL")));
    // The length is tested on the digits alone, so dots and dashes in the stored value do no harm,
    // while the message quotes the value as it was stored.
    if (inscricao.size() != 9)
        recusa("INSCRICAO_ESTADUAL", "a inscrição estadual \"" + aparado(valor(q, "INSCRICAO_ESTADUAL")) + "\" não tem 9 algarismos");
    r.set("INSCRICAO_ESTADUAL", inscricao);
    const std::string cnpj = database::soNumero(texto(valor(q, "CNPJ")));
    if (cnpj.size() != 14)
        recusa("CNPJ", "o CNPJ \"" + aparado(valor(q, "CNPJ")) + "\" não tem 14 algarismos");
    r.set("CNPJ", cnpj);
    // A null city means that the postal code was not matched to one, so the message names the CEP,
    // the value the user has to correct.
    if (valor(q, "ID_CIDADE").isNull())
        recusa("COD_MUNICIPIO", "o CEP \"" + aparado(valor(q, "CEP")) + "\" não leva a nenhuma cidade");
    const std::string municipio = aparado(valor(q, "CODIGO_GIA"));
    if (!municipio.empty()) {
        if (!base::text::isDigits(municipio) || municipio.size() > 6)
            recusa("COD_MUNICIPIO", "o código \"" + municipio + "\" da cidade não cabe em 6 algarismos");
        // Zeros are added on the left up to six digits: "123" becomes "000123". The test above
        // keeps the subtraction from going below zero.
        r.set("COD_MUNICIPIO", std::string(6 - municipio.size(), '0') + municipio);
    }
    r.set("COD_ENDERECAMENTO_POSTAL", sem(texto(valor(q, "CEP")), "-"));
    const auto [ddd, fone] = formas::telefone(texto(valor(q, "FONE")));
    r.set("DDD_FONE", ddd);
    r.set("FONE", fone);
    const auto [dddContador, foneContador] = formas::telefone(texto(valor(q, "TELEFONE_CONTADOR_DIEF")));
    r.set("DDD_FONE_CONTADOR", dddContador);
    r.set("FONE_CONTADOR", foneContador);
    const std::string cpf = texto(valor(q, "CPF_CONTADOR_DIEF"));
    // An empty document is accepted and the field is not set here; one that is filled in must have
    // a valid length.
    if (!cpf.empty()) {
        const auto doc = formas::documentoContador(cpf);
        if (!doc)
            recusa("CPF_CNPJ_CONTADOR", "o CPF ou CNPJ \"" + cpf + "\" do contador não tem 11 nem 14 algarismos");
        r.set("CPF_CNPJ_CONTADOR", *doc);
    }
    const db::Value troca = valor(q, "TROCA_MUNICIPIO_DIEF");
    if (!troca.isNull())
        r.set("TROCA_MUNICIPIO", std::to_string(troca.toInt64()));
    escreve(r, ref);
    q.reset();
    return true;
}

// Record 11: the sums per CFOP as the file writes it (its digits, four of them), the entries'
// lines before the exits'.
void Geracao::registro11()
{
    // These names serve twice, as columns of the query and as fields of the record, and their
    // order is the order of the five sums. A name changed here must be changed in both places.
    static constexpr const char* kColunas[] = {"VALOR_CONTABIL", "BASE_CALCULO_ICMS", "VALOR_ICMS", "VALOR_ICMS_ISENTAS",
                                               "VALOR_ICMS_OUTRAS"};
    // The key is the part and then the CFOP, and the map keeps it sorted, which gives the order of
    // the lines whatever order the query returns. Nothing is written until all rows are read,
    // since a later row may still add to an earlier CFOP.
    std::map<std::pair<std::int64_t, std::string>, std::array<base::Money, 5>> linhas;
    db::Statement q = prepara("Q_88_Subtipo11");
    for (bool ok = q.execute(); ok; ok = q.next()) {
        std::string cfop = sem(texto(valor(q, "CFOP")), ".,-");
        // The code is brought to exactly four characters: "5.102" gives "5102", "102" gives
        // "0102", and "5.102-01" gives "5102" because the rest is cut. Different codes of the
        // query can thus meet in one key.
        if (cfop.size() < 4)
            cfop.insert(0, 4 - cfop.size(), '0');
        cfop.resize(4);
        // The first use of a key creates five zero amounts, and later rows with the same key are
        // added to them. Each value becomes Money before it is added, so the sum is not carried in
        // floating point.
        auto& s = linhas[{valor(q, "PARTE").toInt64(), cfop}];
        for (std::size_t i = 0; i < 5; ++i)
            s[i] += dinheiro(valor(q, kColunas[i]));
    }
    for (const auto& [chave, s] : linhas) {
        Record r(r_.r11);
        r.set("CFOP", chave.second);
        for (std::size_t i = 0; i < 5; ++i)
            r.set(kColunas[i], s[i]);
        escreve(r, "CFOP " + chave.second);
    }
}

// Records 13 to 15 of one code list: the values in code order and their sum; the layouts take
// exactly the codes of the declaration.
void Geracao::linhaAnoAnterior(const RecordLayout& layout, const char* consulta, const char* prefixo, int codigos,
                               const char* soma)
{
    Record r(layout);
    base::Money total;
    int n = 0;
    db::Statement q = prepara(consulta);
    for (bool ok = q.execute(); ok; ok = q.next()) {
        // The count goes up before the test, so one row too many is noticed before a field that
        // the layout lacks is set. With 3 codes expected, a fourth row makes `n` 4 and ends the
        // loop.
        if (++n > codigos)
            break;
        const base::Money v = dinheiro(valor(q, "V_VALUE"));
        // The field's name comes from the row's position, such as ESTOQUE_1 for the first row, so
        // the query's order decides which value goes into which field.
        r.set(prefixo + std::to_string(n), v);
        total += v;
    }
    q.reset();
    // Too few rows are refused as well as too many, since a missing code would shift the values
    // after it. The check comes before the record is encoded, so no line is written for a list of
    // the wrong size.
    if (n != codigos)
        throw RecusaDeclaracao(layout.name() + ": a declaração tem " + std::to_string(codigos) + " códigos de "
                               + (codigos == kCodigosDespesa ? "despesa" : "estoque") + " e a tabela de parâmetros "
                               + (n > codigos ? "tem mais" : "tem " + std::to_string(n)) + ".");
    // When a sum query is given, its total replaces the one added up in the loop; with nullptr, as
    // for record 13, the loop's total stays.
    if (soma) {
        db::Statement s = prepara(soma);
        s.execute();
        total = dinheiro(valor(s, "V_TOTAL"));
        s.reset();
    }
    r.set("TOTAL", total);
    escreve(r, "ano anterior");
}

void Geracao::anoAnterior()
{
    // The previous year's figures go only into the declaration of an assessment that starts in
    // February, and only when the option asks for them.
    if (e_.configuracao.geraDadosAnoAnterior == 1 && e_.apuracao.mes == 2) {
        linhaAnoAnterior(r_.r13, "Q_88_Subtipo13", "DESPESA_", kCodigosDespesa, nullptr);
        linhaAnoAnterior(r_.r14, "Q_88_Subtipo14", "ESTOQUE_", kCodigosEstoque, "Q_Soma14");
        linhaAnoAnterior(r_.r15, "Q_88_Subtipo15", "ESTOQUE_", kCodigosEstoque, "Q_Soma15");
        return;
    }
    // In all other cases the three records are still present, filled with zeros after their
    // four-digit type: 158 positions for 8813 and 60 for each of the other two.
    arquivo_.writeLine("8813" + std::string(154, '0'));
    arquivo_.writeLine("8814" + std::string(56, '0'));
    arquivo_.writeLine("8815" + std::string(56, '0'));
}

// Records 18 to 20: one line of the assessment's figures.
void Geracao::primeira(const char* consulta, const RecordLayout& layout)
{
    db::Statement q = prepara(consulta);
    // Only the first row is used, and an assessment without one simply has no line of this type.
    if (!q.execute())
        return;
    escreve(registro(layout, q), "apuração " + std::to_string(e_.apuracao.id));
    q.reset();
}

int Geracao::registros21()
{
    int n = 0;
    db::Statement q = prepara("Q_88_Subtipo21_A3");
    for (bool ok = q.execute(); ok; ok = q.next()) {
        // The revenue code serves as the reference, so a refused row can be found by it in the
        // message.
        escreve(registro(r_.r21, q), "receita " + aparado(valor(q, "CODIGO_RECEITA")));
        ++n;
    }
    return n;
}

// Record 23: the partner as "   " and the CPF of a person, else the CNPJ; the ST code of one
// character.
void Geracao::registro23()
{
    db::Statement q = prepara("Q_88_Subtipo23_A2");
    for (bool ok = q.execute(); ok; ok = q.next()) {
        const std::string codigo = aparado(valor(q, "CODIGO_ST"));
        // The reference is built before the check, so both this refusal and one raised by the
        // layout name the same document and operation.
        const std::string ref = "documentos " + aparado(valor(q, "DOCUMENTO")) + ", operação ST " + codigo;
        if (codigo.size() != 1)
            throw RecusaDeclaracao("DIEF, registro 23, campo CODIGO_ST: a operação ST DIEF \"" + codigo
                                   + "\" não tem um caractere (" + ref + ")");
        Record r(r_.r23);
        r.set("NATUREZA", texto(valor(q, "NATUREZA")));
        r.set("TIPO_OPERACAO", texto(valor(q, "TIPO_OPERACAO")));
        r.set("CODIGO_ST", codigo);
        const std::string doc = texto(valor(q, "DOCUMENTO"));
        // The three blanks bring a CPF of 11 digits to 14 positions, the length of a CNPJ. The
        // document is taken untrimmed from the query.
        r.set("PARTICIPANTE", valor(q, "PESSOA_FISICA").toInt64() == 1 ? "   " + doc : doc);
        r.set("UF_PARTICIPANTE", texto(valor(q, "UF_PARTICIPANTE")));
        r.set("VALOR_CONTABIL", dinheiro(valor(q, "VALOR_CONTABIL")));
        r.set("VALOR_ICMS_ST", dinheiro(valor(q, "VALOR_ICMS_ST")));
        const db::Value municipio = valor(q, "MUNICIPIO");
        // A null municipality leaves the field unset, and the layout decides what an unset field
        // becomes.
        if (!municipio.isNull())
            r.set("MUNICIPIO", aparado(municipio));
        escreve(r, ref);
    }
}

// The order of these calls is the order of the records in the file. A company without a group
// loses records 10, 11 and 23, while 12 to 15 are still written and 18 to 21 depend on their own
// queries.
void Geracao::executa()
{
    const bool grupo = registro10();
    if (grupo)
        registro11();
    // Record 12 has no query: it is its type and 42 zeros, 46 positions in all.
    arquivo_.writeLine("8812" + std::string(42, '0'));
    anoAnterior();
    primeira("Q_88_Subtipo18", r_.r18);
    primeira("Q_88_Subtipo19", r_.r19);
    primeira("Q_88_Subtipo20", r_.r20);
    registros21();
    if (grupo)
        registro23();
}

// The stored file and the stamp, in one transaction.
void gravaArquivoNaApuracao(db::Connection& conexao, int apuracao, const std::string& caminho)
{
    // The whole file is read into memory, in binary so that its line ends are stored as they are.
    // This happens before the transaction starts, so a file that cannot be opened throws without
    // touching the assessment.
    std::ifstream in(caminho, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (!in)
        throw std::runtime_error("O arquivo " + caminho + " não pôde ser lido.");
    db::Transaction tx(conexao);
    // The blob, the user and the date are set by one UPDATE, so the row cannot hold a new file
    // with an old stamp. USER and SYSDATE are those of the database, not of the workstation.
    db::Statement s(conexao, "/*PRG# 26216*/ UPDATE KELVO_FIS.APURACAO_ICMS SET ARQUIVO_DIEF = :arquivo, "
                             "USUARIO_GERACAO_DIEF = USER, DATA_GERACAO_DIEF = SYSDATE "
                             "WHERE ID_APURACAO_ICMS = :id_apuracao_icms");
    s.bind("arquivo", db::Value(db::Blob{bytes.str()}));
    s.bind("id_apuracao_icms", db::Value(apuracao));
    s.execute();
    tx.commit();
}

int inteiro(const std::string& v)
{
    // `defineOpcao` calls this after its check against the accepted values, which are all digits
    // for the numeric options, so std::stoi does not meet other text there.
    return std::stoi(v);
}

} // namespace

// The table of options that `defineOpcao` checks against. An empty list of values means that any
// text is accepted. It is built at the first call and shared afterwards.
const std::vector<OpcaoDief>& opcoesDief()
{
    static const std::vector<OpcaoDief> opcoes = {
        {"TIPO_DECLARACAO_DIEF", {"01", "02", "03"}},
        {"TIPO_TRIBUTACAO_IMPOSTO_DIEF", {"0", "1", "2", "3", "4"}},
        {"FORMA_TRIBUTACAO_IMPOSTO_DIEF", {"1", "2"}},
        {"TIPO_CONTRIBUINTE_DIEF", {"0", "1", "2", "3"}},
        {"TROCA_MUNICIPIO_DIEF", {"0", "1"}},
        {"NOME_CONTADOR_DIEF", {}},
        {"CPF_CONTADOR_DIEF", {}},
        {"CRC_CONTADOR_DIEF", {}},
        {"EMAIL_CONTADOR_DIEF", {}},
        {"TELEFONE_CONTADOR_DIEF", {}},
        {"UF_CONTADOR_DIEF", {}},
        {"GERA_DADOS_ANO_ANTERIOR", {"0", "1"}},
    };
    return opcoes;
}

// Name and value are both checked before `c` is touched, so a refused option leaves the
// configuration as it was. Names are compared exactly, with upper and lower case kept apart.
void defineOpcao(Configuracao& c, const std::string& coluna, const std::string& v)
{
    const OpcaoDief* opcao = nullptr;
    for (const OpcaoDief& o : opcoesDief())
        if (coluna == o.coluna)
            opcao = &o;
    if (!opcao) {
        std::string nomes;
        for (const OpcaoDief& o : opcoesDief())
            nomes += std::string(" ") + o.coluna;
        throw std::invalid_argument("A declaração dief não tem a opção " + coluna + "; as suas opções são:" + nomes + ".");
    }
    if (!opcao->valores.empty()) {
        bool aceito = false;
        std::string lista;
        // The loop does not stop at a match because it also collects the accepted values for the
        // message. The comparison is by text: "01" is taken for TIPO_DECLARACAO_DIEF, and "1" is
        // not.
        for (const std::string& x : opcao->valores) {
            aceito = aceito || x == v;
            lista += ' ' + x;
        }
        if (!aceito)
            throw std::invalid_argument("A opção " + coluna + " aceita um destes valores:" + lista + "; não \"" + v + "\".");
    }
    // Each option of the table must appear in one of the two lists below, this one for texts or
    // the next for numbers. An option added only to the table would be accepted and then set
    // nothing.
    const std::pair<const char*, std::string*> textos[] = {
        {"TIPO_DECLARACAO_DIEF", &c.tipoDeclaracao}, {"NOME_CONTADOR_DIEF", &c.nomeContador},
        {"CPF_CONTADOR_DIEF", &c.cpfContador},       {"CRC_CONTADOR_DIEF", &c.crcContador},
        {"EMAIL_CONTADOR_DIEF", &c.emailContador},   {"TELEFONE_CONTADOR_DIEF", &c.telefoneContador},
        {"UF_CONTADOR_DIEF", &c.ufContador},
    };
    for (const auto& [n, campo] : textos)
        if (coluna == n)
            *campo = v;
    const std::pair<const char*, int*> numeros[] = {
        {"TIPO_TRIBUTACAO_IMPOSTO_DIEF", &c.tipoTributacao}, {"FORMA_TRIBUTACAO_IMPOSTO_DIEF", &c.formaTributacao},
        {"TIPO_CONTRIBUINTE_DIEF", &c.tipoContribuinte},     {"TROCA_MUNICIPIO_DIEF", &c.trocaMunicipio},
        {"GERA_DADOS_ANO_ANTERIOR", &c.geraDadosAnoAnterior},
    };
    for (const auto& [n, campo] : numeros)
        if (coluna == n)
            *campo = inteiro(v);
}

ApuracaoDief leApuracaoDief(db::Connection& conexao, int apuracao)
{
    const ApuracaoDeclaracao d = leApuracao(conexao, apuracao);
    ApuracaoDief a;
    a.id = apuracao;
    a.empresa = d.empresa;
    a.inicio = d.inicio;
    a.fim = d.fim;
    // The month comes from the first day of the period, and `Geracao::anoAnterior` uses it to
    // recognise February.
    a.mes = d.inicio.month();
    a.fechada = d.fechada;
    return a;
}

// The values offered at first: those stored for the assessment and the chosen company, with the
// class's defaults wherever a number is null. If they hold no accountant's name, the accountant's
// data come from a second query.
Configuracao configuracaoInicial(db::Connection& conexao, const ApuracaoDief& a, int empresaEscolhida)
{
    Configuracao c;
    // A copy carries the chosen company into the first query; the assessment passed in keeps its
    // own company, which the accountant's query uses.
    ApuracaoDief escolhida = a;
    escolhida.empresa = empresaEscolhida;
    db::Statement q = prepara(conexao, "Q_Dief", escolhida);
    if (q.execute()) {
        // A null column leaves the field as it is, so the default of Configuracao survives.
        const auto numero = [&](const char* coluna, int& campo) {
            const db::Value v = valor(q, coluna);
            if (!v.isNull())
                campo = static_cast<int>(v.toInt64());
        };
        const db::Value tipo = valor(q, "TIPO_DECLARACAO_DIEF");
        if (!tipo.isNull()) {
            char t[8];
            // The database holds a number while the option is a text of two digits: 1 becomes
            // "01", the form that `opcoesDief` lists. `atualizaDief` turns it back into a number.
            std::snprintf(t, sizeof t, "%02d", static_cast<int>(tipo.toInt64()));
            c.tipoDeclaracao = t;
        }
        numero("TIPO_TRIBUTACAO_IMPOSTO_DIEF", c.tipoTributacao);
        numero("FORMA_TRIBUTACAO_IMPOSTO_DIEF", c.formaTributacao);
        numero("TIPO_CONTRIBUINTE_DIEF", c.tipoContribuinte);
        numero("TROCA_MUNICIPIO_DIEF", c.trocaMunicipio);
        c.nomeContador = texto(valor(q, "NOME_CONTADOR_DIEF"));
        c.cpfContador = texto(valor(q, "CPF_CONTADOR_DIEF"));
        c.crcContador = texto(valor(q, "CRC_CONTADOR_DIEF"));
        c.emailContador = texto(valor(q, "EMAIL_CONTADOR_DIEF"));
        c.telefoneContador = texto(valor(q, "TELEFONE_CONTADOR_DIEF"));
        c.ufContador = texto(valor(q, "UF_CONTADOR_DIEF"));
        q.reset();
    }
    // A name of blanks counts as missing. All six accountant fields are then replaced together, so
    // the data of two different accountants are not mixed.
    if (base::text::trim(c.nomeContador).empty()) {
        db::Statement k = prepara(conexao, "Q_Contador", a);
        if (k.execute()) {
            c.nomeContador = texto(valor(k, "CONTADOR_NOME"));
            c.cpfContador = texto(valor(k, "CONTADOR_CPF"));
            c.crcContador = texto(valor(k, "CONTADOR_CRC"));
            c.emailContador = texto(valor(k, "CONTADOR_EMAIL"));
            c.telefoneContador = texto(valor(k, "CONTADOR_FONE"));
            c.ufContador = texto(valor(k, "CONTADOR_UF"));
            k.reset();
        }
    }
    return c;
}

void atualizaDief(db::Connection& conexao, int apuracao, const Configuracao& c)
{
    db::Transaction tx(conexao);
    db::Statement s(conexao, "UPDATE KELVO_FIS.APURACAO_ICMS SET TIPO_DECLARACAO_DIEF = :tipo_declaracao_dief, "
                             "TIPO_TRIBUTACAO_IMPOSTO_DIEF = :tipo_tributacao_imposto_dief, "
                             "FORMA_TRIBUTACAO_IMPOSTO_DIEF = :forma_tributacao_imposto_dief, "
                             "TIPO_CONTRIBUINTE_DIEF = :tipo_contribuinte_dief, TROCA_MUNICIPIO_DIEF = :troca_municipio_dief, "
                             "NOME_CONTADOR_DIEF = :nome_contador_dief, CPF_CONTADOR_DIEF = :cpf_contador_dief, "
                             "CRC_CONTADOR_DIEF = :crc_contador_dief, EMAIL_CONTADOR_DIEF = :email_contador_dief, "
                             "TELEFONE_CONTADOR_DIEF = :telefone_contador_dief, UF_CONTADOR_DIEF = :uf_contador_dief, "
                             "GERA_DADOS_ANO_ANTERIOR = :gera_dados_ano_anterior "
                             "WHERE ID_APURACAO_ICMS = :id_apuracao_icms");
    // "01" is stored as 1; an empty text or one with anything but digits is stored as null instead
    // of making std::stoi throw.
    const auto numero = [](const std::string& t) -> std::optional<int> {
        if (t.empty() || !base::text::isDigits(t))
            return std::nullopt;
        return std::stoi(t);
    };
    s.bind("tipo_declaracao_dief", inteiroOuNulo(numero(c.tipoDeclaracao)));
    s.bind("tipo_tributacao_imposto_dief", db::Value(c.tipoTributacao));
    s.bind("forma_tributacao_imposto_dief", db::Value(c.formaTributacao));
    s.bind("tipo_contribuinte_dief", db::Value(c.tipoContribuinte));
    s.bind("troca_municipio_dief", db::Value(c.trocaMunicipio));
    // Empty texts are written as null, which `configuracaoInicial` reads back as empty texts.
    s.bind("nome_contador_dief", textoOuNulo(c.nomeContador));
    s.bind("cpf_contador_dief", textoOuNulo(c.cpfContador));
    s.bind("crc_contador_dief", textoOuNulo(c.crcContador));
    s.bind("email_contador_dief", textoOuNulo(c.emailContador));
    s.bind("telefone_contador_dief", textoOuNulo(c.telefoneContador));
    s.bind("uf_contador_dief", textoOuNulo(c.ufContador));
    // Any value other than 1 is stored as 0, so the column holds only those two.
    s.bind("gera_dados_ano_anterior", db::Value(c.geraDadosAnoAnterior == 1 ? 1 : 0));
    s.bind("id_apuracao_icms", db::Value(apuracao));
    s.execute();
    tx.commit();
}

std::vector<std::string> cfopsSemOperacaoSt(db::Connection& conexao, const ApuracaoDief& a)
{
    // The set removes repeated CFOPs and sorts them as text, so the message names each one once
    // and in a steady order.
    std::set<std::string> cfops;
    db::Statement q = prepara(conexao, "Q_ValidaRegistro88A2", a);
    for (bool ok = q.execute(); ok; ok = q.next())
        cfops.insert(aparado(q.value(0)));
    return {cfops.begin(), cfops.end()};
}

std::string mensagemRegistro88A2(const std::vector<std::string>& cfops)
{
    std::string lista;
    // The comma goes before each code except the first: 5403 and 6403 give "5403,6403".
    for (const std::string& c : cfops)
        lista += (lista.empty() ? "" : ",") + c;
    return "Atenção! Encontramos CFOPs no registros do tipo 88 - Subtipo 23 - Anexo II com o campo \"Operação ST DIEF\" "
           "sem preenchimento! Por favor, verifique os códigos ("
           + lista + ")";
}

// Fills the work list of the company's branches. The old rows of key 55 are deleted first, so a
// second run does not add to the list of the first; the delete and the inserts must use the same
// key.
void carregaFiliais(db::Connection& conexao, int empresa)
{
    db::Statement limpa(conexao, framework::SqlLimpaClausulaIN);
    limpa.bind("Chave", db::Value(55));
    limpa.execute();
    db::Statement insere(conexao, framework::SqlInsereClausulaIN(db::Kind::Int32));
    ApuracaoDief a;
    a.empresa = empresa;
    db::Statement q = prepara(conexao, "Q_Filiais", a);
    for (bool ok = q.execute(); ok; ok = q.next()) {
        insere.bind("CHAVE", db::Value(55));
        insere.bind("DADOS", q.value(0));
        insere.execute();
        // The one insert statement is prepared once and reset after each row, ready for the next
        // values.
        insere.reset();
    }
}

// Runs the whole generation for inputs already gathered. An empty result means that no file was
// made, whether a check stopped it or the generation itself gave no path.
framework::GeracaoArquivo::Resultado geraArquivoDief(db::Connection& conexao, const Entradas& e, ui::Dialogs& dialogs)
{
    if (base::text::trim(e.configuracao.nomeContador).empty()) {
        dialogs.warning(QString::fromUtf8(kSemResponsavel));
        return {};
    }
    // The options are committed before the CFOP check, so they stay stored even when that check
    // ends the run. They must also precede the snapshot, or the records would be made from the old
    // options.
    atualizaDief(conexao, e.apuracao.id, e.configuracao);
    if (const auto cfops = cfopsSemOperacaoSt(conexao, e.apuracao); !cfops.empty()) {
        dialogs.error(QString::fromStdString(mensagemRegistro88A2(cfops)));
        return {};
    }
    // The branch list is written before the snapshot opens, so it belongs to the state that the
    // records are read from.
    carregaFiliais(conexao, e.apuracao.empresa);
    framework::GeracaoArquivo geracao(e.arquivo, framework::FalhaArquivo::EnvolveDief, dialogs);
    const auto resultado = geracao.executa([&](framework::GeracaoArquivo& g) {
        // Every record from one state of the database, whatever another user commits meanwhile.
        db::Snapshot snapshot(conexao);
        // Tested inside the snapshot, so the assessment's closed state and its figures come from
        // the same moment.
        if (e.exigeFechada)
            framework::exigeApuracaoAindaFechada(conexao, e.apuracao.id, "DIEF", dialogs);
        Geracao(conexao, e, g.arquivo()).executa();
        snapshot.end();
        // Reached only when every record was written: an exception above skips it, and the file is
        // not concluded.
        g.conclui();
    });
    // Without a path there is nothing to store, so neither the assessment's row nor the success
    // message is touched.
    if (resultado.caminho.empty())
        return resultado;
    gravaArquivoNaApuracao(conexao, e.apuracao.id, resultado.caminho);
    dialogs.information(QString::fromUtf8(kSucesso), QString::fromUtf8(kTituloSucesso));
    return resultado;
}

// The entry for a caller that has just the assessment's id, a path and the options. It gives
// nullopt whenever no file results, so a value that is returned has a path.
std::optional<framework::GeracaoArquivo::Resultado> geraDiefDaApuracao(db::Connection& conexao, int apuracao,
                                                                       const std::string& arquivo,
                                                                       const Configuracao& configuracao,
                                                                       ui::Dialogs& dialogs)
{
    const ApuracaoDief a = leApuracaoDief(conexao, apuracao);
    // Only the closed state is filled in, next to the path, for the test of whether a file can be
    // made. A reason found here is shown before anything is written to the database.
    ApuracaoDeclaracao d;
    d.fechada = a.fechada;
    if (const std::string motivo = motivoSemArquivo(d, arquivo, "DIEF"); !motivo.empty()) {
        dialogs.information(QString::fromStdString(motivo));
        return std::nullopt;
    }
    Entradas e;
    e.apuracao = a;
    e.configuracao = configuracao;
    e.arquivo = std::string(base::text::trim(arquivo));
    // The closed state was read above, outside the snapshot; this asks for a second test at
    // generation, in case the assessment was reopened in between.
    e.exigeFechada = true;
    auto r = geraArquivoDief(conexao, e, dialogs);
    if (r.caminho.empty())
        return std::nullopt;
    return r;
}

namespace formas {

// Splits a phone into area code and number: "(11) 5555-0100" gives "11" and "55550100". Up to ten
// characters are kept after the area code and the rest is dropped. A text of two characters or
// fewer goes wholly to the area code, which also covers an empty one.
std::pair<std::string, std::string> telefone(std::string_view fone)
{
    const std::string limpo = sem(fone, "()- ");
    if (limpo.size() <= 2)
        return {limpo, {}};
    return {limpo.substr(0, 2), limpo.substr(2, 10)};
}

std::optional<std::string> documentoContador(std::string_view documento)
{
    const std::string d = sem(documento, ".-/");
    if (!base::text::isDigits(d) || (d.size() != 11 && d.size() != 14))
        return std::nullopt;
    // Both forms come out 14 positions wide, a CPF with three blanks before its 11 digits, as
    // `registro23` writes the partner's.
    return d.size() == 11 ? "   " + d : d;
}

} // namespace formas

} // namespace declaracoes::dief
