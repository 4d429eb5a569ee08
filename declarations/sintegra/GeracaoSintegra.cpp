/*
 * Writes the Sintegra file of one company and period, record type by record type, from named
 * queries. A run goes through one snapshot of the database: each query row becomes a record, is
 * completed by derived fields and an optional hook, and is encoded, written and counted by type.
 * Those counts feed the closing records 90, which therefore come last. Rows with missing data
 * either stop the run with a refusal or are noted in one of two inconsistency lists kept beside
 * the file. The entry points check the options and the assessment before the file is begun.
 */
#include "declarations/sintegra/GeracaoSintegra.h"

#include "declarations/common/Apuracao.h"
#include "declarations/common/Registro.h"
#include "declarations/sintegra/FormasCampo.h"
#include "declarations/sintegra/ListaInconsistencia.h"
#include "declarations/sintegra/Registros.h"

#include "base/Text.h"
#include "database/packages/KelvoTexto.h"
#include "db/Connection.h"
#include "db/Snapshot.h"
#include "framework/ApuracaoAindaFechada.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "framework/RotinasArquivo.h"
#include "framework/RotinasBanco.h"
#include "textfile/TextFile.h"
#include "ui/Abort.h"
#include "ui/Dialogs.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

namespace declaracoes::sintegra {

namespace {

using textfile::Record;
using textfile::RecordLayout;

// The columns of a statement by name, resolved once per run of the query.
class Linha {
public:
    // Build it after the query has run, when its columns are known. It keeps a reference to the
    // statement and reads the current row, so one object serves every row but must not outlive the
    // statement or be read after a reset.
    explicit Linha(const db::Statement& q) : q_(q)
    {
        // Keys are stored in upper case, so the names passed to the lookups must be in upper case
        // too.
        for (int i = 0; i < q.columnCount(); ++i)
            indices_[db::upper(q.columnName(i))] = i;
    }
    bool tem(const char* nome) const { return indices_.count(nome) != 0; }
    // A column the query does not have reads as null, just like a null in the row; tem() tells the
    // two apart.
    db::Value valor(const char* nome) const
    {
        const auto it = indices_.find(nome);
        return it == indices_.end() ? db::Value() : q_.value(it->second);
    }
    textfile::FieldValue campo(const char* nome) const { return declaracoes::valorCampo(valor(nome)); }
    std::string texto(const char* nome) const
    {
        const db::Value v = valor(nome);
        return v.isNull() ? std::string() : v.toString();
    }

private:
    const db::Statement& q_;
    // The transparent comparison lets a plain const char* be looked up without building a string
    // for each access.
    std::map<std::string, int, std::less<>> indices_;
};

// The field forms a record takes from the raw columns of its query (participant, document,
// situation); a field its query already gives is left as it is.
enum class Forma { Cnpj, Inscricao, InscricaoSemEspacos, Modelo, Serie, Numero6, LetraSerie, SubSerie, Situacao, Emitente };
// Pairs a field of the record with the form that fills it when the query left it null.
struct Derivado {
    const char* campo;
    Forma forma;
};

// Each form reads fixed column names, whatever field it fills. Two fields with the same form in
// one record therefore get the same value, as CAMPO02 and CAMPO11 of record 71 do when the query
// gives neither.
std::string aplica(Forma forma, const Linha& l)
{
    switch (forma) {
    case Forma::Cnpj: return cnpjParticipante(l.texto("CPF_CNPJ"), l.texto("UF"));
    case Forma::Inscricao: return inscricaoParticipante(l.texto("RG_INSCRICAO"), l.texto("TIPO_ENTIDADE"), l.texto("UF"));
    case Forma::InscricaoSemEspacos:
        return inscricaoParticipante(l.texto("RG_INSCRICAO"), l.texto("TIPO_ENTIDADE"), l.texto("UF"), true);
    case Forma::Modelo: return modelo(l.texto("ESPECIE"));
    case Forma::Serie: return serie(l.texto("SERIE"));
    case Forma::Numero6: return numero6(l.texto("DOCUMENTO"));
    case Forma::LetraSerie: return letraSerie(l.texto("SERIE"));
    case Forma::SubSerie: return subSerie(l.texto("SERIE"));
    case Forma::Situacao: return situacao(l.texto("SITUACAO_NFE"));
    // A null issuer counts as 1, a third party, because 0 would mark the document as the company's
    // own.
    case Forma::Emitente: return emitente(l.valor("EMITENTE").isNull() ? 1 : l.valor("EMITENTE").toInt64());
    }
    return {};
}

std::string dataBr(const db::Value& v)
{
    return v.isNull() ? std::string() : v.toDateTime().toBr();
}

// What a row stands for, in the refusal's words: the document's series, number and date.
std::string referencia(const Linha& l)
{
    // Queries without a document column describe the company itself, so the refusal names just
    // that.
    if (!l.tem("DOCUMENTO"))
        return "empresa";
    std::string r = "série " + l.texto("SERIE") + ", número " + l.texto("DOCUMENTO");
    if (l.tem("DATA"))
        r += ", data " + dataBr(l.valor("DATA"));
    return r;
}

// The first `n` characters of a UTF-8 text.
std::string primeiros(std::string_view s, std::size_t n)
{
    std::size_t i = 0, vistos = 0;
    while (i < s.size()) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls
        // between characters. With n = 2, "ção" stops before the "o" and returns "çã", which is
        // four bytes.
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && vistos++ == n)
            break;
        ++i;
    }
    return std::string(s.substr(0, i));
}

std::string zerosEsquerda(std::string s, std::size_t largura)
{
    // Pads only: a text already at or over the width comes back unchanged, never cut.
    return s.size() < largura ? std::string(largura - s.size(), '0') + s : s;
}

// The state of a single run. It holds references to the connection, inputs, options and file,
// which must outlive it, and gathers the line counts and the inventory flag that later records
// depend on. Use one object per file, since the counts are never reset.
class Geracao {
public:
    Geracao(db::Connection& conexao, const Entradas& e, const Opcoes& o, textfile::TextFile& arquivo)
        : conexao_(conexao), e_(e), o_(o), arquivo_(arquivo), r_(registros()),
          lista54_(e.arquivo, kInconsistencia54), lista71_(e.arquivo, kInconsistencia71)
    {
    }

    void executa();
    // Kept apart from executa so that the caller can finish the lists after the main file has been
    // concluded.
    void concluiListas()
    {
        lista54_.conclui();
        lista71_.conclui();
    }
    bool inconsistencias() const { return !lista54_.vazia() || !lista71_.vazia(); }

private:
    using Gancho = std::function<bool(Record&, const Linha&)>;

    db::Statement prepara(const char* nome, bool grfDireto = false) const;
    // Every row of the query as one line of the layout; the hook completes the record and may
    // leave the row out (false). Returns the lines written.
    int escreve(const char* consulta, const RecordLayout& layout, std::vector<Derivado> derivados, const char* tipo,
                const Gancho& gancho = {}, bool grfDireto = false);
    // For records that do not come straight from a query row. It counts the line like the other
    // overload, so callers must not add to the count themselves.
    void linha(const Record& r, const std::string& ref, const char* tipo)
    {
        arquivo_.writeLine(declaracoes::linha(r, ref));
        ++contagem_[tipo];
    }
    // A row's line; the row's reference is made only for a refusal.
    void linha(const Record& r, const Linha& l, const char* tipo)
    {
        std::string texto;
        // The layout encodes first, without any reference. Only when that fails is the row's text
        // built and the record handed to the shared function, so ordinary rows do not pay for it.
        try {
            texto = r.layout().encode(r);
        } catch (const textfile::RecordError&) {
            texto = declaracoes::linha(r, referencia(l));
        }
        arquivo_.writeLine(texto);
        ++contagem_[tipo];
    }
    // execute() answers whether there is a first row, which is all that is needed here.
    bool temLinhas(const char* consulta) const
    {
        db::Statement q = prepara(consulta);
        return q.execute();
    }
    void empresa(Record& r, const Linha& l, const char* cnpj = "CAMPO02", const char* inscricao = "CAMPO03") const;
    void registros88Ms();
    void registros88Grf();
    void registros90();

    db::Connection& conexao_;
    const Entradas& e_;
    const Opcoes& o_;
    textfile::TextFile& arquivo_;
    const Registros& r_;
    ListaInconsistencia lista54_;
    ListaInconsistencia lista71_;
    // Lines written by record type. All the variants of record 88 share the key "88", because
    // record 90 reports them as one type.
    std::map<std::string, std::int64_t> contagem_;
    // Becomes true only after record 74 has written at least one line; prepara passes it to the
    // queries prepared from then on.
    bool inventario_ = false;
};

db::Statement Geracao::prepara(const char* nome, bool grfDireto) const
{
    db::Statement q(conexao_, db::SqlSet::get(kConjunto).text(nome));
    // The flag is 1 when grfDireto and the GRF option agree. Queries prepared with grfDireto get 1
    // in GRF mode and 0 otherwise; the rest get the reverse, 0 in GRF mode and 1 otherwise.
    const int grf = grfDireto == o_.registro88Grf ? 1 : 0;
    const std::pair<const char*, db::Value> params[] = {
        {"codigo_empresa", db::Value(e_.empresa)},
        {"data_inicial", db::Value(e_.inicio)},
        {"data_final", db::Value(e_.fim)},
        {"uf", db::Value(o_.uf)},
        {"saida", db::Value(flagSaida(o_.tipoArquivo))},
        {"entrada", db::Value(flagEntrada(o_.tipoArquivo))},
        {"registro_88_grf", db::Value(grf)},
        {"data_base", o_.dataBase ? db::Value(*o_.dataBase) : db::Value()},
        {"registro_74", db::Value(inventario_ ? "S" : "N")},
    };
    // One table of parameters serves all the queries: each binds only the names it contains. A new
    // parameter needs just one more entry in the table.
    for (const auto& [n, v] : params)
        if (q.hasParam(n))
            q.bind(n, v);
    return q;
}

int Geracao::escreve(const char* consulta, const RecordLayout& layout, std::vector<Derivado> derivados, const char* tipo,
                     const Gancho& gancho, bool grfDireto)
{
    db::Statement q = prepara(consulta, grfDireto);
    int n = 0;
    bool primeira = true;
    std::unique_ptr<ColunasRegistro> colunas;
    std::unique_ptr<Linha> l;
    // execute() already stands on the first row, so next() is called only after that row has been
    // handled.
    for (bool ok = q.execute(); ok; ok = q.next()) {
        // The column maps need an executed query and are the same for every row, so they are made
        // once, at the first row. A query without rows never builds them.
        if (primeira) {
            colunas = std::make_unique<ColunasRegistro>(layout, q);
            l = std::make_unique<Linha>(q);
            primeira = false;
        }
        Record r(layout);
        // The order is query columns, then derived forms, then the hook. The hook thus sees a
        // filled record and has the last word on any field.
        colunas->preenche(r, q);
        for (const Derivado& d : derivados)
            if (r.get(d.campo).isNull())
                r.set(d.campo, aplica(d.forma, *l));
        // A row the hook turns down is neither written nor counted.
        if (gancho && !gancho(r, *l))
            continue;
        linha(r, *l, tipo);
        ++n;
    }
    // Gives the type an entry even when it wrote no line, without changing any count.
    contagem_[tipo] += 0;
    return n;
}

// Records 10, 90, 88 "SME" and "SMS": the CNPJ without dots, slashes and hyphens; the registration
// as stored without them, zeros kept, for Rondônia right-aligned with zeros.
void Geracao::empresa(Record& r, const Linha& l, const char* cnpj, const char* inscricao) const
{
    r.set(cnpj, inscricaoEmpresa(l.texto("CGC")));
    std::string ie = inscricaoEmpresa(l.texto("INSCRICAO_ESTADUAL"));
    // In this state a registration such as "1234567" becomes "00000001234567". An empty one stays
    // empty instead of turning into 14 zeros.
    if (base::text::trim(l.texto("UF")) == "RO" && !ie.empty())
        ie = zerosEsquerda(ie, 14);
    r.set(inscricao, ie);
}

// The order of the calls matters: record 74 comes before 75, whose query receives the inventory
// flag, and the records 90 come after everything they count.
void Geracao::executa()
{
    escreve("Q_Registro10", r_.r10, {}, "10", [&](Record& r, const Linha& l) {
        empresa(r, l);
        const std::string fax = database::soNumero(l.texto("FAX"));
        // A fax without digits, or none at all, is written as "0".
        r.set("CAMPO07", fax.empty() ? "0" : fax);
        r.set("CAMPO08", e_.inicio);
        r.set("CAMPO09", e_.fim);
        r.set("CAMPO11", o_.codigoOperacao);
        // Anything other than 1 is written as 2.
        r.set("CAMPO12", o_.finalidade == 1 ? 1 : 2);
        return true;
    });
    escreve("Q_Registro11", r_.r11, {}, "11", [](Record& r, const Linha& l) {
        const std::string fone = database::soNumero(l.texto("FONE"));
        r.set("CAMPO08", fone.empty() ? "0" : fone);
        return true;
    });
    escreve("Q_Registro50", r_.r50,
            {{"CAMPO02", Forma::Cnpj}, {"CAMPO03", Forma::InscricaoSemEspacos}, {"CAMPO06", Forma::Modelo},
             {"CAMPO07", Forma::Serie}, {"CAMPO08", Forma::Numero6}, {"CAMPO10", Forma::Emitente},
             {"CAMPO17", Forma::Situacao}},
            "50", {}, true);
    escreve("Q_Registro51", r_.r51,
            {{"CAMPO02", Forma::Cnpj}, {"CAMPO03", Forma::InscricaoSemEspacos}, {"CAMPO06", Forma::Serie},
             {"CAMPO07", Forma::Numero6}, {"CAMPO14", Forma::Situacao}},
            "51", {}, true);
    escreve("Q_Registro53", r_.r53,
            {{"CAMPO02", Forma::Cnpj}, {"CAMPO03", Forma::Inscricao}, {"CAMPO06", Forma::Modelo},
             {"CAMPO07", Forma::Serie}, {"CAMPO08", Forma::Numero6}, {"CAMPO10", Forma::Emitente},
             {"CAMPO14", Forma::Situacao}},
            "53");
    if (o_.registros54e75) {
        escreve("Q_Registro54", r_.r54,
                {{"CAMPO02", Forma::Cnpj}, {"CAMPO03", Forma::Modelo}, {"CAMPO04", Forma::Serie},
                 {"CAMPO05", Forma::Numero6}},
                "54",
                [&](Record& r, const Linha& l) {
                    const std::int64_t item = l.valor("CAMPO08").toInt64();
                    // Numbers above 990 are legitimate only for lines that are not items (LINHA
                    // other than "I"). A real item numbered 991 would read as freight, so the run
                    // stops instead of writing it.
                    if (l.texto("LINHA") == "I" && item > 990)
                        throw RecusaDeclaracao("Sintegra, registro 54: o documento tem mais de 990 itens, e os itens "
                                               "991, 997 e 999 são do frete, do complemento e das despesas ("
                                               + referencia(l) + ")");
                    const std::string cst = l.texto("CST_ICMS");
                    // Freight, complement and expense lines carry three blanks. For items the code
                    // is padded to three digits: "10" gives "010", and an empty one gives "000".
                    r.set("CAMPO07", item > 990 ? "   " : zerosEsquerda(cst.empty() ? "0" : cst, 3));
                    // A zero in CAMPO06 does not stop the run: the line is still written and the
                    // document is noted in the list. CAMPO07 must be set before this point,
                    // because the note quotes it.
                    if (l.valor("CAMPO06").toInt64() == 0)
                        lista54_.linha("REGISTRO: 54 ORIGEM: " + l.texto("ORIGEM") + " NOTA: "
                                       + zerosEsquerda(numero6(l.texto("DOCUMENTO")), 6) + " SERIE: "
                                       + serie(l.texto("SERIE")) + " NATUREZA OPERAÇÃO: 0000 SITUAÇÃO TRIBUTÁRIA: "
                                       + *r.get("CAMPO07").text());
                    return true;
                },
                true);
    }
    escreve("Q_Registro61", r_.r61, {}, "61", [](Record& r, const Linha& l) {
        // The range uses the query's first and last document numbers, each cut to its last six
        // characters.
        r.set("CAMPO08", numero6(l.texto("DOCUMENTO_INICIAL")));
        r.set("CAMPO09", numero6(l.texto("DOCUMENTO_FINAL")));
        return true;
    });
    escreve("Q_Registro70", r_.r70,
            {{"CAMPO02", Forma::Cnpj}, {"CAMPO03", Forma::Inscricao}, {"CAMPO07", Forma::LetraSerie},
             {"CAMPO08", Forma::SubSerie}, {"CAMPO09", Forma::Numero6}, {"CAMPO17", Forma::Situacao}},
            "70", [](Record& r, const Linha& l) {
                r.set("CAMPO05", l.texto("UF"));
                return true;
            });
    // CAMPO05 and CAMPO10 receive the same state, and CAMPO13 repeats the value the query gave for
    // CAMPO04.
    escreve("Q_Registro71", r_.r71,
            {{"CAMPO02", Forma::Cnpj}, {"CAMPO03", Forma::Inscricao}, {"CAMPO07", Forma::LetraSerie},
             {"CAMPO08", Forma::SubSerie}, {"CAMPO09", Forma::Numero6}, {"CAMPO11", Forma::Cnpj},
             {"CAMPO12", Forma::Inscricao}, {"CAMPO16", Forma::Numero6}},
            "71", [&](Record& r, const Linha& l) {
                r.set("CAMPO05", l.texto("UF"));
                r.set("CAMPO10", l.texto("UF"));
                r.set("CAMPO13", l.campo("CAMPO04"));
                // A null here means that no invoice is tied to the transport document. The record
                // is written all the same, and the case goes to the second list.
                if (l.valor("SEQUENCIAL_NOTA").isNull())
                    lista71_.linha("CTRC SEM NOTA FISCAL(" + l.texto("TIPO_MOV") + ") QUE ACOBERTA A CARGA TRANSPORTADA "
                                   "NÚMERO CTRC: " + zerosEsquerda(numero6(l.texto("DOCUMENTO")), 6));
                return true;
            });
    // The base date is dereferenced without a test in the hook: geraArquivoSintegra has already
    // refused record 74 without a date. The flag stays false when the query returns no rows, even
    // if the option is on.
    if (o_.registro74)
        inventario_ = escreve("Q_Registro74", r_.r74, {}, "74", [&](Record& r, const Linha&) {
                          r.set("CAMPO02", *o_.dataBase);
                          return true;
                      }) > 0;
    if (o_.registros54e75)
        escreve("Q_Registro75", r_.r75, {}, "75",
                [&](Record& r, const Linha& l) {
                    r.set("CAMPO02", e_.inicio);
                    r.set("CAMPO03", e_.fim);
                    // The description cut to its width, then its lines joined (as the layout's own
                    // writer did), filled with blanks to the width.
                    const std::string cortada = primeiros(l.texto("DESCRICAO"), 53);
                    const std::string junta = framework::JuntaLinhas(cortada);
                    // The width is counted in characters, not bytes. When the joining returns
                    // nothing, the cut text is used as it stands, without the filling.
                    r.set("CAMPO06", junta.empty() ? cortada : framework::PreencheEspacos(junta, 53));
                    return true;
                },
                true);
    escreve("Q_Registro76", r_.r76,
            {{"CAMPO02", Forma::Cnpj}, {"CAMPO03", Forma::Inscricao}, {"CAMPO05", Forma::LetraSerie},
             {"CAMPO06", Forma::SubSerie}, {"CAMPO18", Forma::Situacao}},
            "76");
    escreve("Q_Registro77", r_.r77,
            {{"CAMPO02", Forma::Cnpj}, {"CAMPO04", Forma::LetraSerie}, {"CAMPO05", Forma::SubSerie}}, "77");

    // Record 85. Key 3 of the key list holds the numbers of the exports whose field 4 is not "1",
    // for record 86; as field 4 always is "1", the key stays empty and no record 86 is written.
    // (LimpaClausulaIN's statement on the writer's own connection.)
    db::Statement limpa(conexao_, framework::SqlLimpaClausulaIN);
    limpa.bind("Chave", db::Value(3));
    limpa.execute();
    escreve("Q_Registro85", r_.r85, {{"CAMPO13", Forma::Numero6}, {"CAMPO16", Forma::Serie}}, "85");
    escreve("Q_Registro86", r_.r86,
            {{"CAMPO04", Forma::Cnpj}, {"CAMPO05", Forma::Inscricao}, {"CAMPO07", Forma::Numero6}, {"CAMPO10", Forma::Serie}},
            "86");

    // Depends on the company's own state in the inputs, not on the state filter in the options.
    if (base::text::trim(e_.ufEmpresa) == "MS")
        registros88Ms();
    if (o_.registro88Grf)
        registros88Grf();
    registros90();
}

// Writes the variants of record 88 for companies in MS. All of them count under "88", and a
// missing producer registration or software-house setting stops the whole file.
void Geracao::registros88Ms()
{
    escreve("Q_Registro8801", r_.r8801, {}, "88");
    escreve("Q_Registro8802", r_.r8802, {}, "88");
    escreve("Q_Registro88ST", r_.r88st, {{"CAMPO03", Forma::Numero6}}, "88", [](Record& r, const Linha& l) {
        const std::string produtor = l.texto("NUMERO_NOTA_FISCAL_PRODUTOR");
        // Without a producer's note number, the document's own number takes its place.
        r.set("CAMPO05", produtor.empty() ? l.texto("DOCUMENTO") : produtor);
        // A foreign producer gets nine zeros. Any other must have a registration, since there is
        // no substitute value for it.
        if (base::text::trim(l.texto("UF")) == "EX")
            r.set("CAMPO06", "000000000");
        else if (l.texto("INSCRICAO_PRODUTOR").empty())
            throw RecusaDeclaracao("Sintegra, registro 88 ST, campo \"CAMPO06\": o produtor não tem inscrição estadual ("
                                   + referencia(l) + ")");
        else
            r.set("CAMPO06", l.texto("INSCRICAO_PRODUTOR"));
        const std::string codigo = l.texto("CODIGO_PRODUTO");
        // The code is padded to five characters: "12" gives "00012". An empty code gives four
        // zeros and a blank, which keeps it distinct from a product coded zero.
        r.set("CAMPO07", codigo.empty() ? std::string("0000 ") : zerosEsquerda(codigo, 5));
        return true;
    });
    // This record is written only when the period has no entries; the query just tests for a row.
    if (!temLinhas("Q_MovimentoEntradas"))
        escreve("Q_SME", r_.r88sme, {}, "88", [&](Record& r, const Linha& l) {
            empresa(r, l, "CAMPO03", "CAMPO04");
            return true;
        });
    // The same rule for the exits, tested separately, so a period without any movement gets both
    // records.
    if (!temLinhas("Q_MovimentoSaidas"))
        escreve("Q_SMS", r_.r88sms, {}, "88", [&](Record& r, const Linha& l) {
            empresa(r, l, "CAMPO03", "CAMPO04");
            return true;
        });
    escreve("Q_Registro88EC", r_.r88ec, {}, "88");

    // The software house: five settings, each refused when missing or malformed.
    db::Statement q = prepara("Q_Registro88SF");
    // A missing row is not refused here. Each setting then reads as empty, and the checks below
    // name the first one that fails.
    const bool temAjustes = q.execute();
    const Linha ajustes(q);
    const auto ajuste = [&](const char* coluna) {
        const db::Value v = temAjustes ? ajustes.valor(coluna) : db::Value();
        return v.isNull() ? std::string() : std::string(base::text::trim(v.toString()));
    };
    const auto recusa = [](const char* coluna, const char* motivo) {
        throw RecusaDeclaracao(std::string("Sintegra, registro 88 SF: a configuração ") + coluna + " " + motivo
                               + " (KELVO.CONFIG_KELVO)");
    };
    // Punctuation is dropped before the lengths are checked, so a CNPJ stored with dots, slash and
    // hyphen still counts as 14 digits.
    const std::string nome = ajuste("SOFTWARE_HOUSE_NOME");
    const std::string cnpj = database::soNumero(ajuste("SOFTWARE_HOUSE_CNPJ"));
    const std::string cpf = database::soNumero(ajuste("SOFTWARE_HOUSE_CPF_TECNICO"));
    const std::string fone = database::soNumero(ajuste("SOFTWARE_HOUSE_FONE"));
    const std::string email = ajuste("SOFTWARE_HOUSE_EMAIL");
    // recusa always throws, so the checks run in this order and nothing after a failed one is
    // reached.
    if (nome.empty())
        recusa("SOFTWARE_HOUSE_NOME", "não está preenchida");
    if (cnpj.size() != 14)
        recusa("SOFTWARE_HOUSE_CNPJ", "não tem os 14 algarismos de um CNPJ");
    if (cpf.size() != 11)
        recusa("SOFTWARE_HOUSE_CPF_TECNICO", "não tem os 11 algarismos de um CPF");
    if (fone.empty() || fone.size() > 11)
        recusa("SOFTWARE_HOUSE_FONE", "não tem de 1 a 11 algarismos");
    if (email.empty())
        recusa("SOFTWARE_HOUSE_EMAIL", "não está preenchida");
    // The settings have been copied into strings by now, so the statement can be reset; ajustes
    // must not be read after this.
    q.reset();
    Record sf(r_.r88sf);
    sf.set("CAMPO03", nome).set("CAMPO04", cnpj).set("CAMPO05", cpf).set("CAMPO06", fone).set("CAMPO07", email);
    linha(sf, "software house", "88");
}

// Record C decides the rest. If it writes at least one line, records D, E and T follow; if it
// writes none, record M is written alone in their place.
void Geracao::registros88Grf()
{
    const int c = escreve("Q_Registro88C_GRF", r_.r88c, {{"CAMPO06", Forma::Numero6}}, "88", [](Record& r, const Linha& l) {
        r.set("CAMPO03", l.campo("CNPJ_CPF")).set("CAMPO04", l.campo("MODELO")).set("CAMPO05", l.campo("SERIE"));
        r.set("CAMPO07", l.campo("CFOP")).set("CAMPO08", l.campo("NUMERO_ITEM")).set("CAMPO09", l.campo("CODIGO_PRODUTO"));
        r.set("CAMPO10", l.campo("QUANTIDADE")).set("CAMPO11", l.campo("BC_ST_ORIGEM")).set("CAMPO12", l.campo("ICMS_ST"));
        return true;
    });
    if (c == 0) {
        escreve("Q_Registro88M_GRF", r_.r88m, {}, "88", [](Record& r, const Linha& l) {
            r.set("CAMPO03", l.campo("CNPJ_CPF"));
            return true;
        });
        return;
    }
    escreve("Q_Registro88D_GRF", r_.r88d, {{"CAMPO08", Forma::Numero6}}, "88", [](Record& r, const Linha& l) {
        // Pairs of field and query column, for names that differ between the two. A field in this
        // table always takes the column's value, even over one already set.
        const char* colunas[][2] = {{"CAMPO03", "CNPJ_CPF"}, {"CAMPO04", "IE"}, {"CAMPO05", "UF"}, {"CAMPO06", "MODELO"},
                                    {"CAMPO07", "SERIE"}, {"CAMPO10", "DATA_EMISSAO"}, {"CAMPO11", "DATA_ENTRADA"},
                                    {"CAMPO12", "CNPJ_CPF_ENTRADA"}, {"CAMPO13", "UF_ENTRADA"}, {"CAMPO14", "IE_ENTRADA"},
                                    {"CAMPO15", "CNPJ_CPF_REC"}, {"CAMPO16", "UF_REC"}, {"CAMPO17", "IE_REC"}};
        for (const auto& [campo, coluna] : colunas)
            r.set(campo, l.campo(coluna));
        return true;
    });
    escreve("Q_Registro88E_GRF", r_.r88e, {}, "88", [](Record& r, const Linha& l) {
        r.set("CAMPO03", l.campo("CNPJ_CPF")).set("CAMPO04", l.campo("IE")).set("CAMPO05", l.campo("CODIGO_PRODUTO"));
        r.set("CAMPO06", l.campo("CODIGO_PRODUTO_SEFAZ"));
        return true;
    });
    // CAMPO06 and CAMPO08 come from the derived forms when the query leaves them null; the table
    // in the hook covers fields whose columns have other names.
    escreve("Q_Registro88T_GRF", r_.r88t, {{"CAMPO06", Forma::Modelo}, {"CAMPO08", Forma::Numero6}}, "88",
            [](Record& r, const Linha& l) {
                const char* colunas[][2] = {{"CAMPO03", "CNPJ_CPF"},      {"CAMPO04", "DATA_RECEBIMENTO"},
                                            {"CAMPO05", "UF"},            {"CAMPO07", "SERIE"},
                                            {"CAMPO10", "CIF_FOB"},       {"CAMPO11", "CNPJCPF_FRETE"},
                                            {"CAMPO12", "UF_FRETE"},      {"CAMPO13", "IE_FRETE"},
                                            {"CAMPO14", "MODAL"},         {"CAMPO15", "PLACA_1"},
                                            {"CAMPO16", "UF_1"}};
                for (const auto& [campo, coluna] : colunas)
                    r.set(campo, l.campo(coluna));
                return true;
            });
}

// The two records 90: every type's count, from the lines written.
void Geracao::registros90()
{
    db::Statement q = prepara("Q_Registro90");
    // Both records need the company's data, so a company without a row ends the run with a
    // refusal.
    if (!q.execute())
        throw RecusaDeclaracao("Sintegra, registro 90: a empresa " + std::to_string(e_.empresa) + " não existe");
    const Linha l(q);
    Record a(r_.r90a), b(r_.r90b);
    empresa(a, l);
    empresa(b, l);
    // Both records have taken their company fields by now; l reads the statement and must not be
    // used after the reset.
    q.reset();
    // A type that was never written counts as 0. That is the case of "60", which has a field in
    // the record but no query in executa.
    const auto n = [&](const char* tipo) {
        const auto it = contagem_.find(tipo);
        return it == contagem_.end() ? std::int64_t{0} : it->second;
    };
    const char* primeiros[] = {"50", "51", "53", "54", "60", "61", "70", "71", "74"};
    const char* segundos[] = {"75", "76", "77", "85", "86", "88"};
    // Each type takes two field numbers, of which this loop sets the first, the count. The nine
    // types fill CAMPO05, CAMPO07 and so on to CAMPO21.
    int campo = 5;
    for (const char* tipo : primeiros) {
        char nome[8];
        std::snprintf(nome, sizeof nome, "CAMPO%02d", campo);
        a.set(nome, n(tipo));
        campo += 2;
    }
    campo = 5;
    // Starts at 2 for the two records 90 themselves, which are not in the counts. With one line
    // each of 10 and 11 and three of 50, the total is 7.
    std::int64_t total = 2;
    for (const auto& [tipo, linhas] : contagem_)
        total += linhas;
    // The six types fill CAMPO05 to CAMPO15 in steps of two, which leaves CAMPO17 for the total of
    // the whole file.
    for (const char* tipo : segundos) {
        char nome[8];
        std::snprintf(nome, sizeof nome, "CAMPO%02d", campo);
        b.set(nome, n(tipo));
        campo += 2;
    }
    b.set("CAMPO17", total);
    // Written straight to the file, past the counting overloads, because the total already
    // includes these two lines.
    arquivo_.writeLine(declaracoes::linha(a, "empresa"));
    arquivo_.writeLine(declaracoes::linha(b, "empresa"));
}

} // namespace

// Only 'E' turns the exits off. With flagEntrada, 'E' gives exits "N" and entries "S", 'S' the
// reverse, and 'A' gives "S" for both.
const char* flagSaida(char tipoArquivo)
{
    return tipoArquivo == 'E' ? "N" : "S";
}

const char* flagEntrada(char tipoArquivo)
{
    return tipoArquivo == 'S' ? "N" : "S";
}

// Checks the options, then writes everything inside one snapshot. Invalid options are explained in
// a dialog and end in ui::Abort, before the snapshot is opened or the file is begun.
Resultado geraArquivoSintegra(db::Connection& conexao, const Entradas& entradas, const Opcoes& opcoes,
                              ui::Dialogs& dialogs)
{
    if (opcoes.registro74 && !opcoes.dataBase) {
        dialogs.information(QStringLiteral("Informe a Data Base do inventário."));
        throw ui::Abort();
    }
    const std::string uf(base::text::trim(opcoes.uf));
    // An empty state means no filter, so only a filled one is looked up in the table of states.
    if (!uf.empty()) {
        db::Statement q(conexao, "SELECT 1 FROM KELVO_MAT.ESTADO WHERE UF = :uf");
        q.bind("uf", db::Value(uf));
        if (!q.execute()) {
            dialogs.information(QStringLiteral("UF inválida: ") + QString::fromStdString(opcoes.uf) + QStringLiteral("."));
            throw ui::Abort();
        }
    }
    // The caller's options are const; the copy carries the trimmed state, the same text that was
    // just checked.
    Opcoes o = opcoes;
    o.uf = uf;

    // Every record from one state of the database, whatever another user commits meanwhile.
    db::Snapshot snapshot(conexao);
    // Checked inside the snapshot, so the answer belongs to the same database state as the
    // records. Zero means that the run is not tied to a closed assessment.
    if (entradas.apuracaoFechada != 0)
        framework::exigeApuracaoAindaFechada(conexao, entradas.apuracaoFechada, "SINTEGRA", dialogs);
    Resultado resultado;
    framework::GeracaoArquivo geracao(entradas.arquivo, framework::FalhaArquivo::Repassa, dialogs);
    // The lists are concluded only after the main file, so an exception in any record skips both
    // steps. The outcome of the lists is read last, when all their lines are in.
    resultado.arquivo = geracao.executa([&](framework::GeracaoArquivo& g) {
        Geracao run(conexao, entradas, o, g.arquivo());
        run.executa();
        g.conclui();
        run.concluiListas();
        resultado.inconsistencias = run.inconsistencias();
    });
    snapshot.end();
    dialogs.information(QString::fromUtf8(kConcluido));
    return resultado;
}

// The accepted options with their permitted values; an empty list of values means free text.
// leOpcoes handles these names one by one, so a new entry also needs a branch there.
const std::vector<Opcao>& opcoesSintegra()
{
    static const std::vector<Opcao> opcoes = {
        {"Edit1", {}, ""},
        {"CheckBox1", {"0", "1"}, "0"},
        {"CheckBox2", {"0", "1"}, "0"},
        {"Edit_Data_Base", {}, ""},
        {"CheckBox3", {"0", "1"}, "0"},
        {"rdgCodigoOperacao", {"1", "2", "3"}, "3"},
        {"ComboBox1", {"1", "2"}, "1"},
        {"tpArquivo", {"E", "S", "A"}, "A"},
    };
    return opcoes;
}

// Pairs are applied in order, so a repeated option takes its last value, except that an empty
// Edit_Data_Base leaves an earlier date in place. Options not given keep the defaults of Opcoes.
Opcoes leOpcoes(const std::vector<std::pair<std::string, std::string>>& pares)
{
    Opcoes o;
    for (const auto& [nome, valor] : pares) {
        const Opcao* op = nullptr;
        for (const Opcao& c : opcoesSintegra())
            if (c.nome == nome)
                op = &c;
        if (!op)
            throw std::invalid_argument("A declaração sintegra não tem a opção " + nome + "; as suas opções são: Edit1, "
                                        "CheckBox1, CheckBox2, Edit_Data_Base, CheckBox3, rdgCodigoOperacao, ComboBox1, tpArquivo.");
        // This check also protects the conversions below: std::stoi and valor[0] only ever see one
        // of the listed values, never an empty text.
        if (!op->valores.empty() && std::find(op->valores.begin(), op->valores.end(), valor) == op->valores.end()) {
            std::string lista;
            for (const std::string& v : op->valores)
                lista += " " + v;
            throw std::invalid_argument("A opção " + nome + " aceita um destes valores:" + lista + "; não \"" + valor + "\".");
        }
        if (nome == "Edit1")
            o.uf = base::text::upper(valor);
        else if (nome == "CheckBox1")
            o.registros54e75 = valor == "1";
        else if (nome == "CheckBox2")
            o.registro74 = valor == "1";
        else if (nome == "CheckBox3")
            o.registro88Grf = valor == "1";
        else if (nome == "rdgCodigoOperacao")
            o.codigoOperacao = std::stoi(valor);
        else if (nome == "ComboBox1")
            o.finalidade = std::stoi(valor);
        else if (nome == "tpArquivo")
            o.tipoArquivo = valor[0];
        else if (nome == "Edit_Data_Base") {
            if (valor.empty())
                continue;
            // The length is tested first, so that only a bare date passes; the time is added
            // because the checker expects date and time. "2024-02-29" is then split into 2024, 2
            // and 29.
            if (valor.size() != 10 || !base::text::isIsoDateTime(valor + " 00:00:00"))
                throw std::invalid_argument("A opção Edit_Data_Base é uma data AAAA-MM-DD, não \"" + valor + "\".");
            o.dataBase = base::DateTime::fromParts(std::stoi(valor.substr(0, 4)), std::stoi(valor.substr(5, 2)),
                                                   std::stoi(valor.substr(8, 2)));
        }
    }
    // The GRF mode writes entries only, with records 54 and 75 and without 74 (as its box sets them).
    if (o.registro88Grf) {
        // Applied after all the pairs, so it overrides CheckBox1, CheckBox2 and tpArquivo wherever
        // they stood in the list.
        o.registros54e75 = true;
        o.registro74 = false;
        o.tipoArquivo = 'E';
    }
    return o;
}

// Takes company, period and state from the assessment instead of from the caller. It returns
// nothing both when a reason forbids the file, which a dialog shows, and when the generation ends
// without a path.
std::optional<Resultado> geraSintegraDaApuracao(db::Connection& conexao, int apuracao, const std::string& arquivo,
                                                const Opcoes& opcoes, ui::Dialogs& dialogs)
{
    // The closed state checked here is the one the file is written from.
    db::Snapshot snapshot(conexao);
    const ApuracaoDeclaracao a = leApuracao(conexao, apuracao);
    Entradas e;
    e.empresa = a.empresa;
    e.inicio = a.inicio;
    e.fim = a.fim;
    e.ufEmpresa = a.ufEmpresa;
    // An empty reason means that the file may be written.
    if (const std::string motivo = motivoSemArquivo(a, arquivo, "SINTEGRA"); !motivo.empty()) {
        dialogs.information(QString::fromStdString(motivo));
        return std::nullopt;
    }
    e.arquivo = base::text::trim(arquivo);
    Resultado r = geraArquivoSintegra(conexao, e, opcoes, dialogs);
    snapshot.end();
    if (r.arquivo.caminho.empty())
        return std::nullopt;
    return r;
}

} // namespace declaracoes::sintegra
