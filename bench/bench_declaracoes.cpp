// The state declarations against the bare cost of their queries, on the demo month of 1,000,000
// documents.
//
// São Paulo's Nova GIA of the head office: geraArquivoGia (the company's check, every query of
// the set through the statements and the record layouts, the staged file and its commit) against
// a replay of the same queries in the same order through plain sqlite3 calls on the same
// connection (sqlite3_prepare_v2 of the adapted texts, sqlite3_bind_*, sqlite3_step,
// sqlite3_column_*), each line made by string concatenation from its fields' widths, written
// through one buffer in Windows-1252 to a temporary file that is synced and renamed. Both outputs
// must be the same bytes but for CR01's generation time (positions 13 to 18 of the first line,
// the clock of each run). Targets: the median of five runs within 1.3 times the median of five
// replays in processor time; the peak resident memory of the run over the month of 1,000,000
// documents at most 16 MB above that of the run over the month before (100,000 documents).
//
// The Sintegra file of the head office with records 54 and 75 (geraArquivoSintegra: every query of
// the set through the statements, the field forms, the record layouts, the staged file and its
// commit) against a replay of the same queries in the same order through plain sqlite3 calls on
// the same connection, the field forms applied to the raw columns and each line concatenated from
// its fields' widths, written through one buffer: both outputs must be the same bytes. Targets as
// the GIA's: the processor-time ratio at most 1.3, the memory growth at most 16 MB.
//
// Bahia's DMA of the head office and its twin (geraArquivoDma: every query through the statements,
// records 10, 11 and 13 summed per detail kind, the record layouts, the staged file and its
// commit) against a replay of its queries in the same order through plain sqlite3 calls, the sums
// made from the same tables of kinds, each line concatenated from its fields' widths: the same
// bytes; targets as the GIA's.
//
// The PGVAT of the head office (geraArquivoPgvat: every query through the engine's cursors, the
// participants' registration choice, the key lists and register counts, the line writer, the
// staged file and its commit) against a replay of its queries in the same order through plain
// sqlite3 calls, the same registration choice and field forms applied to the raw columns, each
// line joined by "|", written through one buffer: the same bytes; targets as the GIA's.
//
// Pará's DIEF of the head office's group (geraArquivoDief: the settings written on the row, the
// check of the ST codes, every query through the statements, record 11 merged per written CFOP,
// the record layouts, the staged file and its commit, the file stored in the row) against a
// replay of the same steps through plain sqlite3 calls on the same connection, each line
// concatenated from its fields' widths: the same bytes; targets as the GIA's.
//
// Santa Catarina's DIME of the head office (geraArquivoDime with the dialog's defaults, record 32
// included and the hand-kept quadros empty: key 1, every query through the statements, the item
// lines, record 30's items, the totals of quadros 49 and 50, the record layouts, the staged file
// and its commit) against a replay of its queries in the same order through plain sqlite3 calls,
// each line concatenated from its fields' widths: the same bytes; targets as the GIA's.

#include "BareSqlite.h"
#include "Medida.h"
#include "DemoMes.h"

#include "declarations/dief/GeracaoDief.h"
#include "declarations/dief/Registros.h"
#include "declarations/dime/GeracaoDime.h"
#include "declarations/dime/ItensApuracao.h"
#include "declarations/dime/Registros.h"
#include "declarations/dma/Detalhamento.h"
#include "declarations/dma/GeracaoDma.h"
#include "declarations/dma/Registros.h"
#include "declarations/gia/GeracaoGia.h"
#include "declarations/gia/sp/EscritaGiaSp.h"
#include "declarations/pgvat/GeracaoPgvat.h"
#include "declarations/pgvat/RegistrosPgvat.h"
#include "efd/engine/KeyLists.h"
#include "efd/layouts/hooks/DefineInscricaoEstadual.h"
#include "declarations/gia/sp/Registros.h"
#include "declarations/sintegra/FormasCampo.h"
#include "declarations/sintegra/GeracaoSintegra.h"
#include "declarations/sintegra/Registros.h"

#include "base/DateTime.h"
#include "base/Money.h"
#include "base/Decimal.h"
#include "database/packages/KelvoTexto.h"
#include "db/Connection.h"
#include "db/SqlSet.h"
#include "db/Statement.h"
#include "db/Value.h"
#include "db/sqlite/SqliteHandle.h"
#include "framework/RotinasArquivo.h"
#include "framework/RotinasBanco.h"
#include "framework/ValidaInscricao.h"
#include "textfile/RecordLayout.h"
#include "textfile/Windows1252.h"
#include "ui/Dialogs.h"

#include <QDialog>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <tuple>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using textfile::FieldKind;

// One field of a line as the replay writes it: its width and kind, the column of the statement
// that gives it (-1: a value the replay sets, or a constant's text).
struct Campo {
    std::string nome;
    FieldKind tipo;
    int largura;
    std::string formato; // a date's
    std::string fixo;    // a constant's text
    bool constante;
    int coluna = -1;
    int decimais = 2;    // an amount's
};

// A layout's fields for the replay. A constant's text is read from a line the layout writes with
// every other field at a neutral value.
std::vector<Campo> campos(const textfile::RecordLayout& layout)
{
    textfile::Record neutro(layout);
    std::map<std::string, std::string> formatos;
    for (const textfile::Field& f : layout.fields()) {
        if (f.isConstant())
            continue;
        switch (f.kind()) {
        case FieldKind::Digits:
        case FieldKind::Amount: neutro.set(f.name(), std::int64_t{0}); break;
        case FieldKind::Date: neutro.set(f.name(), base::DateTime::fromParts(2001, 2, 3, 4, 5, 6)); break;
        case FieldKind::Text: neutro.set(f.name(), std::string()); break;
        }
    }
    const std::string linha = layout.encode(neutro);
    // An amount's implied decimals: the zeros after the 1 of a unit.
    textfile::Record um = neutro;
    for (const textfile::Field& f : layout.fields())
        if (!f.isConstant() && f.kind() == FieldKind::Amount)
            um.set(f.name(), std::int64_t{1});
    const std::string linhaUm = layout.encode(um);
    std::vector<Campo> out;
    for (const textfile::Field& f : layout.fields()) {
        Campo c{f.name(), f.kind(), f.width(), {}, {}, f.isConstant()};
        if (!f.isConstant() && f.kind() == FieldKind::Amount) {
            const std::string t = linhaUm.substr(static_cast<std::size_t>(f.start() - 1), static_cast<std::size_t>(f.width()));
            c.decimais = static_cast<int>(t.size() - t.find('1') - 1);
        }
        if (f.isConstant())
            c.fixo = linha.substr(static_cast<std::size_t>(f.start() - 1), static_cast<std::size_t>(f.width()));
        if (f.kind() == FieldKind::Date) {
            // The format from the neutral date's text: 2001 02 03 04 05 06.
            const std::string t = linha.substr(static_cast<std::size_t>(f.start() - 1), static_cast<std::size_t>(f.width()));
            for (std::size_t i = 0; i < t.size(); i += 2) {
                const std::string p = t.substr(i, 2);
                if (p == "20" && t.substr(i, 4) == "2001") {
                    c.formato += 'Y';
                    i += 2;
                } else {
                    c.formato += p == "02" ? 'M' : p == "03" ? 'D' : p == "04" ? 'H' : p == "05" ? 'I' : 'S';
                }
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

void zerosAEsquerda(std::string& linha, const std::string& digitos, int largura)
{
    linha.append(static_cast<std::size_t>(largura) - digitos.size(), '0').append(digitos);
}

std::string inteiro(sqlite3_stmt* s, int i)
{
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(s, i));
    case SQLITE_FLOAT: return std::to_string(static_cast<std::int64_t>(sqlite3_column_double(s, i)));
    default: return reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    }
}

// The digits of an amount of two decimals, without point or leading zeros.
std::string valor(double x)
{
    std::string t = base::decimal::format(base::decimal::round(base::decimal::normalize(x), 2), 2, '.', 0);
    t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
    const auto p = t.find_first_not_of('0');
    return p == std::string::npos ? "0" : t.substr(p);
}

// "YYYY-MM-DD HH:MI:SS" into the field's format.
void data(std::string& linha, std::string_view iso, const std::string& formato)
{
    for (char p : formato) {
        switch (p) {
        case 'Y': linha.append(iso.substr(0, 4)); break;
        case 'M': linha.append(iso.substr(5, 2)); break;
        case 'D': linha.append(iso.substr(8, 2)); break;
        case 'H': linha.append(iso.size() > 11 ? iso.substr(11, 2) : "00"); break;
        case 'I': linha.append(iso.size() > 14 ? iso.substr(14, 2) : "00"); break;
        default: linha.append(iso.size() > 17 ? iso.substr(17, 2) : "00"); break;
        }
    }
}

// The layout's fields with the statement's columns of their names.
std::vector<Campo> mapeia(const textfile::RecordLayout& layout, sqlite3_stmt* s)
{
    std::vector<Campo> out = campos(layout);
    for (int i = 0; i < sqlite3_column_count(s); ++i) {
        const std::string coluna = db::upper(sqlite3_column_name(s, i));
        for (Campo& f : out)
            if (f.nome == coluna && !f.constante)
                f.coluna = i;
    }
    return out;
}

// The current row as a line of the fields; `dados` gives the fields the writer sets: an ISO date,
// the digits of a number, or blanks (an empty text) to be filled once counted.
std::string linhaDosCampos(sqlite3_stmt* stmt, const std::vector<Campo>& campos,
                         const std::vector<std::pair<std::string, std::string>>& dados)
{
    std::string l;
    l.reserve(512);
    for (const Campo& f : campos) {
        if (f.constante) {
            l += f.fixo;
            continue;
        }
        const auto dado = std::find_if(dados.begin(), dados.end(), [&](const auto& d) { return d.first == f.nome; });
        if (dado != dados.end()) {
            if (f.tipo == FieldKind::Date)
                data(l, dado->second, f.formato);
            else if (f.tipo == FieldKind::Digits && !dado->second.empty())
                zerosAEsquerda(l, dado->second, f.largura);
            else
                l.append(static_cast<std::size_t>(f.largura), ' ');
            continue;
        }
        const bool nulo = f.coluna < 0 || sqlite3_column_type(stmt, f.coluna) == SQLITE_NULL;
        switch (f.tipo) {
        case FieldKind::Text: {
            const std::size_t antes = l.size();
            if (!nulo)
                textfile::appendWindows1252(reinterpret_cast<const char*>(sqlite3_column_text(stmt, f.coluna)), l);
            const std::size_t n = l.size() - antes;
            if (n > static_cast<std::size_t>(f.largura))
                l.resize(antes + static_cast<std::size_t>(f.largura));
            else
                l.append(static_cast<std::size_t>(f.largura) - n, ' ');
            break;
        }
        case FieldKind::Digits: zerosAEsquerda(l, inteiro(stmt, f.coluna), f.largura); break;
        case FieldKind::Amount:
            zerosAEsquerda(l, sqlite3_column_type(stmt, f.coluna) == SQLITE_INTEGER
                                  ? std::to_string(sqlite3_column_int64(stmt, f.coluna)) + "00"
                                  : valor(sqlite3_column_double(stmt, f.coluna)),
                           f.largura);
            break;
        case FieldKind::Date:
            data(l, reinterpret_cast<const char*>(sqlite3_column_text(stmt, f.coluna)), f.formato);
            break;
        }
    }
    return l;
}

// The replay's output, synced under a temporary name and renamed over `caminho`, as the staged file
// of the writers is.
void gravaSincronizado(const std::string& caminho, const std::string& saida)
{
    const std::string temporario = caminho + ".tmp";
    std::FILE* out = std::fopen(temporario.c_str(), "wb");
    std::fwrite(saida.data(), 1, saida.size(), out);
    std::fflush(out);
    ::fsync(::fileno(out));
    std::fclose(out);
    std::filesystem::rename(temporario, caminho);
}

// The bare replay of the writer of the head office's file.
class Replay {
public:
    Replay(db::Connection& conn, const declaracoes::gia::Entradas& e) : conn_(conn), e_(e), h_(db::sqlite::nativeHandle(conn.driver())) {}
    ~Replay()
    {
        for (auto& [nome, c] : consultas_)
            sqlite3_finalize(c.stmt);
    }

    void executa(const std::string& caminho)
    {
        using declaracoes::gia::sp::registros;
        const auto& reg = registros(false);
        saida_.clear();
        saida_.reserve(1 << 16);

        Consulta& empresa = prepara("gia", "Q_Empresa", nullptr);
        vincula(empresa, {});
        if (passo(empresa) != SQLITE_ROW)
            return;

        Consulta& mestre = prepara("gia/sp", "Q_RegistroMestre", &reg.cr01);
        vincula(mestre, {});
        std::vector<std::string> cr01;
        while (passo(mestre) == SQLITE_ROW)
            cr01.push_back(linha(mestre, {{"DATAGERACAO", e_.inicio.toIso()}}));

        Consulta& cab = prepara("gia/sp", "Q_CabecalhoDocumentoFiscal", &reg.cr05);
        vincula(cab, {});
        std::vector<std::string> corpo;
        const bool temCr05 = passo(cab) == SQLITE_ROW;

        // CR10 and what follows it, counted as they come.
        Consulta& cfop = prepara("gia/sp", "Q_CFOP", &reg.cr10);
        Consulta& det = prepara("gia/sp", "Q_DetalhesInterestaduais", &reg.cr14);
        Consulta& zfm = prepara("gia/sp", "Q_CR18", &reg.cr18);
        vincula(cfop, {});
        std::vector<std::int64_t> codigos;
        std::vector<std::string> linhas10;
        while (passo(cfop) == SQLITE_ROW) {
            codigos.push_back(sqlite3_column_int64(cfop.stmt, 1));
            linhas10.push_back(linha(cfop, {{"Q14", ""}}));
        }
        vincula(det, {});
        std::map<std::int64_t, std::vector<std::pair<std::string, bool>>> estados;
        std::map<std::int64_t, std::vector<std::string>> linhas14;
        while (passo(det) == SQLITE_ROW) {
            const std::int64_t c = sqlite3_column_int64(det.stmt, 2);
            estados[c].emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(det.stmt, 0)),
                                    sqlite3_column_int(det.stmt, 1) == 1);
            linhas14[c].push_back(linha(det, {{"BENEF", ""}, {"Q18", ""}}));
        }
        vincula(zfm, {});
        std::map<std::pair<std::int64_t, std::string>, std::vector<std::string>> linhas18;
        while (passo(zfm) == SQLITE_ROW)
            linhas18[{sqlite3_column_int64(zfm.stmt, 0), reinterpret_cast<const char*>(sqlite3_column_text(zfm.stmt, 1))}]
                .push_back(linha(zfm, {}));
        for (std::size_t i = 0; i < codigos.size(); ++i) {
            std::vector<std::string>& doCfop = linhas14[codigos[i]];
            const auto& ufs = estados[codigos[i]];
            std::string bloco = linhas10[i];
            poeQuantidade(bloco, reg.cr10, "Q14", doCfop.size());
            corpo.push_back(std::move(bloco));
            for (std::size_t k = 0; k < doCfop.size(); ++k) {
                std::vector<std::string> doEstado;
                if (ufs[k].second) {
                    const auto z = linhas18.find({codigos[i], ufs[k].first});
                    if (z != linhas18.end())
                        doEstado = std::move(z->second);
                }
                poeQuantidade(doCfop[k], reg.cr14, "BENEF", doEstado.empty() ? 0 : 1);
                poeQuantidade(doCfop[k], reg.cr14, "Q18", doEstado.size());
                corpo.push_back(std::move(doCfop[k]));
                for (std::string& l : doEstado)
                    corpo.push_back(std::move(l));
            }
        }

        Consulta& oc = prepara("gia/sp", "Q_Ocorrencias", &reg.cr20);
        Consulta& ress = prepara("gia/sp", "Q_Ressarcimento", &reg.cr25);
        if (ressarcimento_.empty())
            for (const auto& [tabela, layout] : {std::pair{"25", &reg.cr25}, std::pair{"26", &reg.cr26},
                                                 std::pair{"27", &reg.cr27}, std::pair{"28", &reg.cr28}})
                ressarcimento_[tabela] = mapeia(*layout, ress.stmt);
        vincula(oc, {});
        struct Chave {
            std::int64_t subitem, tipo;
        };
        std::vector<Chave> chaves;
        std::vector<std::string> linhas20;
        while (passo(oc) == SQLITE_ROW) {
            chaves.push_back({sqlite3_column_int64(oc.stmt, 0), sqlite3_column_int64(oc.stmt, 2)});
            linhas20.push_back(linha(oc, {}));
        }
        for (std::size_t i = 0; i < chaves.size(); ++i) {
            corpo.push_back(std::move(linhas20[i]));
            if (!temRessarcimento(chaves[i].subitem))
                continue;
            vincula(ress, {{"codigo_subitem", db::Value(chaves[i].subitem)}, {"propria_ou_st", db::Value(chaves[i].tipo)},
                           {"id_apuracao_icms_item", db::Value(std::int64_t{0})}});
            while (passo(ress) == SQLITE_ROW) {
                // CR25 to CR28 by the row's table.
                const std::string tabela = reinterpret_cast<const char*>(sqlite3_column_text(ress.stmt, 0));
                const auto& alternativa = ressarcimento_.at(tabela);
                corpo.push_back(linhaDosCampos(ress.stmt, alternativa, {}));
            }
        }

        Consulta& dipam = prepara("gia/sp", "Q_DipamB", &reg.cr30);
        vincula(dipam, {});
        std::size_t q30 = 0;
        while (passo(dipam) == SQLITE_ROW) {
            corpo.push_back(linha(dipam, {}));
            ++q30;
        }
        Consulta& re = prepara("gia/sp", "Q_CR31", &reg.cr31);
        vincula(re, {});
        std::size_t q31 = 0;
        while (passo(re) == SQLITE_ROW) {
            corpo.push_back(linha(re, {}));
            ++q31;
        }

        for (std::string& l : cr01)
            put(l);
        if (temCr05) {
            std::string l = linha(cab, {{"REFGIA", e_.inicio.toIso()}, {"Q10", ""}, {"Q20", ""}, {"Q30", ""}, {"Q31", ""}});
            poeQuantidade(l, reg.cr05, "Q10", codigos.size());
            poeQuantidade(l, reg.cr05, "Q20", chaves.size());
            poeQuantidade(l, reg.cr05, "Q30", q30);
            poeQuantidade(l, reg.cr05, "Q31", q31);
            put(l);
        }
        for (std::string& l : corpo)
            put(l);

        gravaSincronizado(caminho, saida_);
    }

private:
    struct Consulta {
        std::string nome;
        double segundos = 0;
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> params;
        std::vector<Campo> campos;
    };

    static int passo(Consulta& c)
    {
        const auto t0 = std::chrono::steady_clock::now();
        const int rc = sqlite3_step(c.stmt);
        c.segundos += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return rc;
    }

public:
    // The time each query took over the runs so far.
    void perfil() const
    {
        for (const auto& [nome, c] : consultas_)
            std::printf("  %-28s %8.3f s\n", nome.c_str(), c.segundos);
    }

private:
    static bool temRessarcimento(std::int64_t s)
    {
        switch (s) {
        case 218: case 219: case 704: case 705: case 706: case 707: case 729: case 730:
        case 220: case 221: case 740: case 741: case 223: case 744: case 745: return true;
        default: return false;
        }
    }

    Consulta& prepara(const std::string& conjunto, const std::string& nome, const textfile::RecordLayout* layout)
    {
        Consulta& c = consultas_[nome];
        if (c.stmt)
            return c;
        const auto adaptado = conn_.adapt(db::SqlSet::get(conjunto).text(nome));
        sqlite3_prepare_v2(h_, adaptado.sql.c_str(), -1, &c.stmt, nullptr);
        c.params = adaptado.paramNames;
        if (layout)
            c.campos = mapeia(*layout, c.stmt);
        return c;
    }

    void vincula(Consulta& c, const std::vector<std::pair<std::string, db::Value>>& extras)
    {
        sqlite3_reset(c.stmt);
        const std::pair<const char*, db::Value> entradas[] = {
            {"CODIGO_EMPRESA", db::Value(e_.empresa)},
            {"ID_APURACAO_ICMS", db::Value(e_.apuracao)},
            {"DATA_INICIAL", db::Value(e_.inicio)},
            {"DATA_FINAL", db::Value(e_.fim)},
        };
        auto bind = [&](const std::string& nome, const db::Value& v) {
            for (std::size_t i = 0; i < c.params.size(); ++i)
                if (c.params[i] == nome)
                    bench::bindBare(c.stmt, static_cast<int>(i) + 1, v);
        };
        for (const auto& [nome, v] : entradas)
            bind(nome, v);
        for (const auto& [nome, v] : extras)
            bind(db::upper(nome), v);
    }

    // The current row as a line; `dados` gives the fields the writer sets (an ISO date, or
    // blanks to be filled once counted).
    std::string linha(Consulta& c, const std::vector<std::pair<std::string, std::string>>& dados)
    {
        return linhaDosCampos(c.stmt, c.campos, dados);
    }
    // A count written over its blank field.
    static void poeQuantidade(std::string& l, const textfile::RecordLayout& layout, const char* campo, std::size_t n)
    {
        const textfile::Field& f = layout.fields()[layout.indexOf(campo)];
        std::string t = std::to_string(n);
        t.insert(0, static_cast<std::size_t>(f.width()) - t.size(), '0');
        l.replace(static_cast<std::size_t>(f.start() - 1), t.size(), t);
    }

    void put(const std::string& l)
    {
        saida_ += l; // already Windows-1252
        saida_ += "\r\n";
    }

    db::Connection& conn_;
    const declaracoes::gia::Entradas& e_;
    sqlite3* h_;
    std::map<std::string, Consulta> consultas_;
    std::map<std::string, std::vector<Campo>> ressarcimento_;
    std::string saida_;
};

// The file without CR01's generation time.
std::string semHora(std::string s)
{
    if (s.size() >= 18)
        s.replace(12, 6, "000000");
    return s;
}

declaracoes::gia::Entradas mes(db::Connection& conn, const base::DateTime& inicio)
{
    db::Statement q(conn, "SELECT ID_APURACAO_ICMS FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 AND DATA_INICIAL = :I");
    q.bind("I", db::Value(inicio));
    q.execute();
    declaracoes::gia::Entradas e;
    e.empresa = 1;
    e.apuracao = q.value(0).toInt();
    q.reset();
    e.inicio = inicio;
    e.fim = inicio.addMonths(1).addDays(-1);
    return e;
}

// The bare replay of the Sintegra file of the head office with records 54 and 75: the writer's
// queries in its order through plain sqlite3 calls, each line concatenated from its fields'
// widths and kinds, the field forms applied to the raw columns as the writer applies them, the
// records 90 counted from the lines; written in Windows-1252 through one buffer to a temporary
// file that is synced and renamed.
class ReplaySintegra {
public:
    ReplaySintegra(db::Connection& conn, const declaracoes::sintegra::Entradas& e)
        : conn_(conn), e_(e), h_(db::sqlite::nativeHandle(conn.driver()))
    {
    }
    ~ReplaySintegra()
    {
        for (auto& [nome, c] : consultas_)
            sqlite3_finalize(c.stmt);
        sqlite3_finalize(limpa_);
    }

    void executa(const std::string& caminho);

private:
    struct Consulta {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> params;
        std::vector<Campo> campos;
        std::map<std::string, int> colunas; // by upper-case name
    };
    // The fields a line takes from elsewhere than its columns: the text of a form, or an ISO date.
    using Dados = std::vector<std::pair<const char*, std::string>>;

    Consulta& abre(const char* nome, const textfile::RecordLayout& layout, bool direto)
    {
        Consulta& c = consultas_[nome];
        if (!c.stmt) {
            const auto adaptado = conn_.adapt(db::SqlSet::get(declaracoes::sintegra::kConjunto).text(nome));
            sqlite3_prepare_v2(h_, adaptado.sql.c_str(), -1, &c.stmt, nullptr);
            c.params = adaptado.paramNames;
            c.campos = campos(layout);
            for (int i = 0; i < sqlite3_column_count(c.stmt); ++i) {
                const std::string coluna = db::upper(sqlite3_column_name(c.stmt, i));
                c.colunas[coluna] = i;
                for (Campo& f : c.campos)
                    if (f.nome == coluna && !f.constante)
                        f.coluna = i;
            }
        }
        sqlite3_reset(c.stmt);
        const std::pair<const char*, db::Value> valores[] = {
            {"CODIGO_EMPRESA", db::Value(e_.empresa)}, {"DATA_INICIAL", db::Value(e_.inicio)},
            {"DATA_FINAL", db::Value(e_.fim)},         {"UF", db::Value()},
            {"SAIDA", db::Value("S")},                 {"ENTRADA", db::Value("S")},
            {"REGISTRO_88_GRF", db::Value(direto ? 0 : 1)}, {"DATA_BASE", db::Value()},
            {"REGISTRO_74", db::Value("N")}};
        for (std::size_t i = 0; i < c.params.size(); ++i)
            for (const auto& [n, v] : valores)
                if (db::upper(c.params[i]) == n)
                    bench::bindBare(c.stmt, static_cast<int>(i) + 1, v);
        return c;
    }

    // The text of a column of the current row ("" for none or null).
    static std::string texto(const Consulta& c, const char* coluna)
    {
        const auto it = c.colunas.find(coluna);
        if (it == c.colunas.end())
            return {};
        const unsigned char* t = sqlite3_column_text(c.stmt, it->second);
        return t ? reinterpret_cast<const char*>(t) : std::string();
    }
    static bool nulo(const Consulta& c, const char* campo)
    {
        for (const Campo& f : c.campos)
            if (f.nome == campo)
                return f.coluna < 0 || sqlite3_column_type(c.stmt, f.coluna) == SQLITE_NULL;
        return true;
    }
    // The form of a field the query leaves empty.
    static void forma(const Consulta& c, Dados& d, const char* campo, std::string valor)
    {
        if (nulo(c, campo))
            d.emplace_back(campo, std::move(valor));
    }

    // An amount of `decimais` implied decimals, without point or leading zeros.
    static std::string quantia(sqlite3_stmt* s, int i, int decimais)
    {
        if (sqlite3_column_type(s, i) == SQLITE_INTEGER)
            return sqlite3_column_int64(s, i) == 0 ? "0" : std::to_string(sqlite3_column_int64(s, i)) + std::string(static_cast<std::size_t>(decimais), '0');
        std::string t = base::decimal::format(base::decimal::round(base::decimal::normalize(sqlite3_column_double(s, i)), decimais),
                                              decimais, '.', 0);
        t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
        const auto p = t.find_first_not_of('0');
        return p == std::string::npos ? "0" : t.substr(p);
    }
    static void textoFixo(std::string& l, std::string_view utf8, int largura)
    {
        const std::size_t antes = l.size();
        textfile::appendWindows1252(utf8, l);
        const std::size_t n = l.size() - antes;
        if (n > static_cast<std::size_t>(largura))
            l.resize(antes + static_cast<std::size_t>(largura));
        else
            l.append(static_cast<std::size_t>(largura) - n, ' ');
    }

    void linha(const Consulta& c, const Dados& dados, const char* tipo)
    {
        std::string& l = saida_;
        for (const Campo& f : c.campos) {
            if (f.constante) {
                l += f.fixo;
                continue;
            }
            const auto dado = std::find_if(dados.begin(), dados.end(), [&](const auto& d) { return f.nome == d.first; });
            if (dado != dados.end()) {
                switch (f.tipo) {
                case FieldKind::Date: data(l, dado->second, f.formato); break;
                case FieldKind::Digits: zerosAEsquerda(l, dado->second, f.largura); break;
                default: textoFixo(l, dado->second, f.largura); break;
                }
                continue;
            }
            sqlite3_stmt* s = c.stmt;
            if (f.coluna < 0 || sqlite3_column_type(s, f.coluna) == SQLITE_NULL) {
                l.append(static_cast<std::size_t>(f.largura), f.tipo == FieldKind::Digits || f.tipo == FieldKind::Amount ? '0' : ' ');
                continue;
            }
            switch (f.tipo) {
            case FieldKind::Text: textoFixo(l, reinterpret_cast<const char*>(sqlite3_column_text(s, f.coluna)), f.largura); break;
            case FieldKind::Digits: zerosAEsquerda(l, inteiro(s, f.coluna), f.largura); break;
            case FieldKind::Amount: zerosAEsquerda(l, quantia(s, f.coluna, f.decimais), f.largura); break;
            case FieldKind::Date: data(l, reinterpret_cast<const char*>(sqlite3_column_text(s, f.coluna)), f.formato); break;
            }
        }
        l += "\r\n";
        ++contagem_[tipo];
    }

    // Every row of the query as a line, the forms of `dados` set by the hook.
    void anda(const char* nome, const textfile::RecordLayout& layout, const char* tipo, bool direto,
              const std::function<void(const Consulta&, Dados&)>& formas)
    {
        Consulta& c = abre(nome, layout, direto);
        Dados d;
        while (sqlite3_step(c.stmt) == SQLITE_ROW) {
            d.clear();
            formas(c, d);
            linha(c, d, tipo);
        }
    }

    // The participant's forms of a record: CNPJ, registration, model, series, number (6), issuer,
    // situation, at the fields each record gives them.
    static void participante(const Consulta& c, Dados& d, const char* cnpj, const char* inscricao, bool semEspacos = false)
    {
        if (cnpj)
            forma(c, d, cnpj, declaracoes::sintegra::cnpjParticipante(texto(c, "CPF_CNPJ"), texto(c, "UF")));
        if (inscricao)
            forma(c, d, inscricao,
                  declaracoes::sintegra::inscricaoParticipante(texto(c, "RG_INSCRICAO"), texto(c, "TIPO_ENTIDADE"),
                                                               texto(c, "UF"), semEspacos));
    }
    static std::string emitente(const Consulta& c)
    {
        const auto it = c.colunas.find("EMITENTE");
        const bool semValor = it == c.colunas.end() || sqlite3_column_type(c.stmt, it->second) == SQLITE_NULL;
        return declaracoes::sintegra::emitente(semValor ? 1 : sqlite3_column_int64(c.stmt, it->second));
    }
    void empresa(const Consulta& c, Dados& d, const char* cnpj, const char* inscricao) const
    {
        d.emplace_back(cnpj, declaracoes::sintegra::inscricaoEmpresa(texto(c, "CGC")));
        std::string ie = declaracoes::sintegra::inscricaoEmpresa(texto(c, "INSCRICAO_ESTADUAL"));
        if (texto(c, "UF") == "RO" && !ie.empty() && ie.size() < 14)
            ie.insert(0, 14 - ie.size(), '0');
        d.emplace_back(inscricao, ie);
    }

    db::Connection& conn_;
    declaracoes::sintegra::Entradas e_;
    sqlite3* h_;
    std::map<std::string, Consulta> consultas_;
    std::map<std::string, long> contagem_;
    std::string saida_;
    sqlite3_stmt* limpa_ = nullptr;
};

void ReplaySintegra::executa(const std::string& caminho)
{
    namespace sg = declaracoes::sintegra;
    const sg::Registros& r = sg::registros();
    saida_.clear();
    saida_.reserve(1 << 20);
    contagem_.clear();
    const std::string inicio = e_.inicio.toIso(), fim = e_.fim.toIso();
    anda("Q_Registro10", r.r10, "10", false, [&](const Consulta& c, Dados& d) {
        empresa(c, d, "CAMPO02", "CAMPO03");
        const std::string fax = database::soNumero(texto(c, "FAX"));
        d.emplace_back("CAMPO07", fax.empty() ? "0" : fax);
        d.emplace_back("CAMPO08", inicio);
        d.emplace_back("CAMPO09", fim);
        d.emplace_back("CAMPO11", "3");
        d.emplace_back("CAMPO12", "1");
    });
    anda("Q_Registro11", r.r11, "11", false, [&](const Consulta& c, Dados& d) {
        const std::string fone = database::soNumero(texto(c, "FONE"));
        d.emplace_back("CAMPO08", fone.empty() ? "0" : fone);
    });
    anda("Q_Registro50", r.r50, "50", true, [&](const Consulta& c, Dados& d) {
        participante(c, d, "CAMPO02", "CAMPO03", true);
        forma(c, d, "CAMPO06", sg::modelo(texto(c, "ESPECIE")));
        forma(c, d, "CAMPO07", sg::serie(texto(c, "SERIE")));
        forma(c, d, "CAMPO08", sg::numero6(texto(c, "DOCUMENTO")));
        forma(c, d, "CAMPO10", emitente(c));
        forma(c, d, "CAMPO17", sg::situacao(texto(c, "SITUACAO_NFE")));
    });
    anda("Q_Registro51", r.r51, "51", true, [&](const Consulta& c, Dados& d) {
        participante(c, d, "CAMPO02", "CAMPO03", true);
        forma(c, d, "CAMPO06", sg::serie(texto(c, "SERIE")));
        forma(c, d, "CAMPO07", sg::numero6(texto(c, "DOCUMENTO")));
        forma(c, d, "CAMPO14", sg::situacao(texto(c, "SITUACAO_NFE")));
    });
    anda("Q_Registro53", r.r53, "53", false, [&](const Consulta& c, Dados& d) {
        participante(c, d, "CAMPO02", "CAMPO03");
        forma(c, d, "CAMPO06", sg::modelo(texto(c, "ESPECIE")));
        forma(c, d, "CAMPO07", sg::serie(texto(c, "SERIE")));
        forma(c, d, "CAMPO08", sg::numero6(texto(c, "DOCUMENTO")));
        forma(c, d, "CAMPO10", emitente(c));
        forma(c, d, "CAMPO14", sg::situacao(texto(c, "SITUACAO_NFE")));
    });
    anda("Q_Registro54", r.r54, "54", true, [&](const Consulta& c, Dados& d) {
        participante(c, d, "CAMPO02", nullptr);
        forma(c, d, "CAMPO03", sg::modelo(texto(c, "ESPECIE")));
        forma(c, d, "CAMPO04", sg::serie(texto(c, "SERIE")));
        forma(c, d, "CAMPO05", sg::numero6(texto(c, "DOCUMENTO")));
        std::string cst = texto(c, "CST_ICMS");
        if (cst.empty())
            cst = "0";
        if (cst.size() < 3)
            cst.insert(0, 3 - cst.size(), '0');
        d.emplace_back("CAMPO07", std::atoll(texto(c, "CAMPO08").c_str()) > 990 ? "   " : cst);
    });
    anda("Q_Registro61", r.r61, "61", false, [&](const Consulta& c, Dados& d) {
        d.emplace_back("CAMPO08", sg::numero6(texto(c, "DOCUMENTO_INICIAL")));
        d.emplace_back("CAMPO09", sg::numero6(texto(c, "DOCUMENTO_FINAL")));
    });
    anda("Q_Registro70", r.r70, "70", false, [&](const Consulta& c, Dados& d) {
        participante(c, d, "CAMPO02", "CAMPO03");
        forma(c, d, "CAMPO07", sg::letraSerie(texto(c, "SERIE")));
        forma(c, d, "CAMPO08", sg::subSerie(texto(c, "SERIE")));
        forma(c, d, "CAMPO09", sg::numero6(texto(c, "DOCUMENTO")));
        forma(c, d, "CAMPO17", sg::situacao(texto(c, "SITUACAO_NFE")));
        d.emplace_back("CAMPO05", texto(c, "UF"));
    });
    anda("Q_Registro71", r.r71, "71", false, [&](const Consulta& c, Dados& d) {
        participante(c, d, "CAMPO02", "CAMPO03");
        forma(c, d, "CAMPO07", sg::letraSerie(texto(c, "SERIE")));
        forma(c, d, "CAMPO08", sg::subSerie(texto(c, "SERIE")));
        forma(c, d, "CAMPO09", sg::numero6(texto(c, "DOCUMENTO")));
        participante(c, d, "CAMPO11", "CAMPO12");
        forma(c, d, "CAMPO16", sg::numero6(texto(c, "DOCUMENTO")));
        d.emplace_back("CAMPO05", texto(c, "UF"));
        d.emplace_back("CAMPO10", texto(c, "UF"));
        d.emplace_back("CAMPO13", texto(c, "CAMPO04"));
    });
    anda("Q_Registro75", r.r75, "75", true, [&](const Consulta& c, Dados& d) {
        d.emplace_back("CAMPO02", inicio);
        d.emplace_back("CAMPO03", fim);
        // The description cut to 53 characters, its lines joined.
        const std::string descricao = texto(c, "DESCRICAO");
        std::size_t i = 0, vistos = 0;
        while (i < descricao.size() && !((static_cast<unsigned char>(descricao[i]) & 0xC0) != 0x80 && vistos++ == 53))
            ++i;
        const std::string cortada = descricao.substr(0, i);
        const std::string junta = framework::JuntaLinhas(cortada);
        d.emplace_back("CAMPO06", junta.empty() ? cortada : framework::PreencheEspacos(junta, 53));
    });
    anda("Q_Registro76", r.r76, "76", false, [&](const Consulta& c, Dados& d) {
        participante(c, d, "CAMPO02", "CAMPO03");
        forma(c, d, "CAMPO05", sg::letraSerie(texto(c, "SERIE")));
        forma(c, d, "CAMPO06", sg::subSerie(texto(c, "SERIE")));
        forma(c, d, "CAMPO18", sg::situacao(texto(c, "SITUACAO_NFE")));
    });
    anda("Q_Registro77", r.r77, "77", false, [&](const Consulta& c, Dados& d) {
        participante(c, d, "CAMPO02", nullptr);
        forma(c, d, "CAMPO04", sg::letraSerie(texto(c, "SERIE")));
        forma(c, d, "CAMPO05", sg::subSerie(texto(c, "SERIE")));
    });
    // Key 3 of the key list cleared, as the writer clears it for record 86.
    if (!limpa_) {
        const auto adaptado = conn_.adapt(framework::SqlLimpaClausulaIN);
        sqlite3_prepare_v2(h_, adaptado.sql.c_str(), -1, &limpa_, nullptr);
    }
    sqlite3_reset(limpa_);
    sqlite3_bind_int64(limpa_, 1, 3);
    sqlite3_step(limpa_);
    anda("Q_Registro85", r.r85, "85", false, [&](const Consulta& c, Dados& d) {
        forma(c, d, "CAMPO13", sg::numero6(texto(c, "DOCUMENTO")));
        forma(c, d, "CAMPO16", sg::serie(texto(c, "SERIE")));
    });
    anda("Q_Registro86", r.r86, "86", false, [&](const Consulta& c, Dados& d) {
        participante(c, d, "CAMPO04", "CAMPO05");
        forma(c, d, "CAMPO07", sg::numero6(texto(c, "DOCUMENTO")));
        forma(c, d, "CAMPO10", sg::serie(texto(c, "SERIE")));
    });

    // The records 90, with the counts of the lines written.
    Consulta& q90 = abre("Q_Registro90", r.r90a, false);
    Consulta segundo = q90; // the same row, the second record's fields
    segundo.campos = campos(r.r90b);
    if (sqlite3_step(q90.stmt) == SQLITE_ROW) {
        Dados a, b;
        empresa(q90, a, "CAMPO02", "CAMPO03");
        empresa(q90, b, "CAMPO02", "CAMPO03");
        long total = 2;
        for (const auto& [tipo, n] : contagem_)
            total += n;
        const auto conta = [&](Dados& d, std::initializer_list<const char*> tipos, long ultimo) {
            int campo = 5;
            static const char* const nomes[] = {"CAMPO05", "CAMPO07", "CAMPO09", "CAMPO11", "CAMPO13",
                                                "CAMPO15", "CAMPO17", "CAMPO19", "CAMPO21"};
            for (const char* tipo : tipos) {
                const auto it = contagem_.find(tipo);
                d.emplace_back(nomes[(campo - 5) / 2], std::to_string(it == contagem_.end() ? 0 : it->second));
                campo += 2;
            }
            if (ultimo >= 0)
                d.emplace_back("CAMPO17", std::to_string(ultimo));
        };
        conta(a, {"50", "51", "53", "54", "60", "61", "70", "71", "74"}, -1);
        conta(b, {"75", "76", "77", "85", "86", "88"}, total);
        linha(q90, a, "90");
        linha(segundo, b, "90");
    }
    const std::string temporario = caminho + ".tmp";
    std::FILE* f = std::fopen(temporario.c_str(), "wb");
    std::fwrite(saida_.data(), 1, saida_.size(), f);
    std::fflush(f);
    ::fsync(::fileno(f));
    std::fclose(f);
    std::filesystem::rename(temporario, caminho);
}

// A writer against its replay: the month before (twice, warming the caches) and the demo month
// for the memory, then `vezes` runs of each side alternating, so that a change of the machine's
// load falls on both. `gera(atual)` writes `out` and returns its lines; `replay()` writes `bare`.
// True when both give the same bytes, the processor-time ratio is at most 1.3 and the memory
// grows by at most 16 MB.
bool comparaComReplay(const std::string& titulo, const std::string& nome, const std::filesystem::path& dir, int notas,
                      int vezes, const std::function<std::int64_t(bool atual)>& gera, const std::function<void()>& replay,
                      const std::string& out, const std::string& bare)
{
    gera(false);
    gera(false);
    const long mesAnterior = bench::peakKb();
    std::int64_t linhasWriter = gera(true);
    const long mesAtual = bench::peakKb();
    const double growthMb = (mesAtual - mesAnterior) / 1024.0;
    std::printf("peak resident memory: %.1f MB after the %s of the month before, %.1f MB after the demo month's (%d "
                "documents): growth %.1f MB, limit 16 MB %s\n",
                mesAnterior / 1024.0, nome.c_str(), mesAtual / 1024.0, notas, growthMb, growthMb <= 16 ? "ok" : "OVER");
    std::vector<double> runs, bares, runsCpu, baresCpu;
    for (int i = 0; i < vezes; ++i) {
        const bench::Timing e = bench::timed([&] { linhasWriter = gera(true); });
        const bench::Timing r = bench::timed(replay);
        runs.push_back(e.wall);
        runsCpu.push_back(e.cpu);
        bares.push_back(r.wall);
        baresCpu.push_back(r.cpu);
    }
    const std::string a = bench::readAll(out), b = bench::readAll(bare);
    const long linhasArquivo = static_cast<long>(std::count(a.begin(), a.end(), '\n'));
    const bool same = a == b && linhasArquivo == linhasWriter;
    const double ratio = bench::median(runsCpu) / bench::median(baresCpu);
    std::printf("%s, %d documents: %zu bytes, %ld lines\n  writer median %.3f s elapsed, %.3f s processor; bare replay "
                "median %.3f s elapsed, %.3f s processor\n  ratio %.2f in processor time (limit 1.30) %s, %.2f "
                "elapsed; outputs %s\n",
                titulo.c_str(), notas, a.size(), linhasArquivo, bench::median(runs), bench::median(runsCpu),
                bench::median(bares), bench::median(baresCpu), ratio, ratio <= 1.3 ? "ok" : "OVER",
                bench::median(runs) / bench::median(bares), same ? "byte-identical" : "DIFFER");
    if (!same) {
        const std::string base = dir.string() + "." + nome;
        std::ofstream(base + ".txt", std::ios::binary) << a;
        std::ofstream(base + "-bare.txt", std::ios::binary) << b;
        std::printf("  kept as %s.txt and %s-bare.txt\n", base.c_str(), base.c_str());
    }
    return same && ratio <= 1.3 && growthMb <= 16;
}

// The Sintegra half of the benchmark; true within the targets.
bool benchSintegra(db::Connection& conn, const std::filesystem::path& dir, int notas, int vezes,
                   const base::DateTime& junho)
{
    namespace sg = declaracoes::sintegra;
    const std::string out = (dir / "sintegra.txt").string(), bare = (dir / "sintegra-bare.txt").string();
    auto entradas = [&](const base::DateTime& inicio) {
        sg::Entradas e;
        e.empresa = 1;
        e.inicio = inicio;
        e.fim = inicio.addMonths(1).addDays(-1);
        e.arquivo = out;
        e.ufEmpresa = "SP";
        return e;
    };
    const sg::Entradas atual = entradas(junho), anterior = entradas(junho.addMonths(-1));
    sg::Opcoes opcoes;
    opcoes.registros54e75 = true;
    ReplaySintegra replay(conn, atual);
    return comparaComReplay(
        "Sintegra of the head office with records 54 and 75", "sintegra", dir, notas, vezes,
        [&](bool mes) { return sg::geraArquivoSintegra(conn, mes ? atual : anterior, opcoes, ui::Dialogs::instance()).arquivo.linhas; },
        [&] { replay.executa(bare); }, out, bare);
}

// The inputs of the head office's declaration of the month of `inicio`: its assessment of that
// month (0 when it has none) and the file.
template <class Entradas>
Entradas daMatriz(const std::map<std::int64_t, int>& apuracoes, const base::DateTime& inicio, const std::string& arquivo)
{
    Entradas e;
    e.empresa = 1;
    e.ano = inicio.year();
    e.mes = inicio.month();
    const auto a = apuracoes.find(e.ano * 100 + e.mes);
    e.apuracao = a == apuracoes.end() ? 0 : a->second;
    e.arquivo = arquivo;
    return e;
}

// The month's parameters of the DMA's and the DIME's queries, bound by name: the company, the
// assessment, the month's first day and the next month's.
void ligaMes(sqlite3_stmt* s, const std::vector<std::string>& params, const db::Value& empresa, const db::Value& apuracao,
             const base::DateTime& inicio, const base::DateTime& proximo)
{
    const std::pair<const char*, db::Value> valores[] = {
        {"CODIGO_EMPRESA", empresa},
        {"ID_APURACAO_ICMS", apuracao},
        {"INICIO", db::Value(inicio)},
        {"PROXIMO", db::Value(proximo)},
    };
    for (const auto& [n, v] : valores)
        for (std::size_t i = 0; i < params.size(); ++i)
            if (params[i] == n)
                bench::bindBare(s, static_cast<int>(i) + 1, v);
}

// The bare replay of the DMA: its queries in the same order through plain sqlite3 calls on the
// same connection, records 10, 11 and 13 summed per detail kind and column as the layout's tables
// give them, each line concatenated from its fields' widths, written through one buffer.
class ReplayDma {
public:
    ReplayDma(db::Connection& conn, const declaracoes::dma::Entradas& e)
        : conn_(conn), e_(e), h_(db::sqlite::nativeHandle(conn.driver()))
    {
        char texto[8];
        std::snprintf(texto, sizeof texto, "%04d%02d", e.ano, e.mes);
        periodo_ = texto;
        inicio_ = base::DateTime::fromParts(e.ano, e.mes, 1);
        proximo_ = inicio_.addMonths(1);
    }
    ~ReplayDma()
    {
        for (auto& [nome, c] : consultas_)
            sqlite3_finalize(c.stmt);
    }

    void executa(const std::string& caminho)
    {
        const auto& r = declaracoes::dma::registros();
        saida_.clear();
        const std::vector<std::pair<std::string, std::string>> ref = {{"ANO_REFERENCIA", periodo_.substr(0, 4)},
                                                                      {"MES_REFERENCIA", periodo_.substr(4)}};
        auto todas = [&](const char* nome, const textfile::RecordLayout& l,
                         std::vector<std::pair<std::string, std::string>> dados, bool uma = false) {
            Consulta& c = abre(nome, &l);
            int n = 0;
            while (sqlite3_step(c.stmt) == SQLITE_ROW) {
                put(linhaDosCampos(c.stmt, c.campos, dados));
                ++n;
                if (uma)
                    break;
            }
            return n;
        };
        todas("Q_Tipo00", r.r00, {}, true);
        auto com = ref;
        com.emplace_back("DATA_ENCERRACAO_BALANCO", inicio_.toIso());
        const int estabelecimentos = todas("Q_Tipo01", r.r01, com);
        todas("Q_Tipo08", r.r08, ref);
        todas("Q_Tipo09", r.r09, ref);
        detalhamentos("Q_Tipo10", "10E", true);
        detalhamentos("Q_Tipo11", "11S", false);
        registro13();
        for (const auto& [nome, layout] : {std::pair{"Q_Tipo14", &r.r14}, {"Q_Tipo15", &r.r15}, {"Q_Tipo16", &r.r16},
                                           {"Q_Tipo17", &r.r17}})
            todas(nome, *layout, ref);
        todas("Q_Tipo21", r.r21, ref, true);
        todas("Q_Tipo22", r.r22, ref, true);
        std::string fim = "99";
        zerosAEsquerda(fim, std::to_string(estabelecimentos), 5);
        put(fim);

        gravaSincronizado(caminho, saida_);
    }

private:
    struct Consulta {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> params;
        std::vector<Campo> campos;
    };

    Consulta& abre(const char* nome, const textfile::RecordLayout* layout)
    {
        Consulta& c = consultas_[nome];
        if (!c.stmt) {
            const auto adaptado = conn_.adapt(db::SqlSet::get(declaracoes::dma::kConjunto).text(nome));
            sqlite3_prepare_v2(h_, adaptado.sql.c_str(), -1, &c.stmt, nullptr);
            c.params = adaptado.paramNames;
            if (layout)
                c.campos = mapeia(*layout, c.stmt);
        }
        sqlite3_reset(c.stmt);
        ligaMes(c.stmt, c.params, db::Value(e_.empresa), db::Value(e_.apuracao), inicio_, proximo_);
        return c;
    }

    static std::string texto(sqlite3_stmt* s, int i)
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return p ? p : "";
    }
    static base::Money dinheiro(sqlite3_stmt* s, int i)
    {
        return sqlite3_column_type(s, i) == SQLITE_NULL ? base::Money() : base::Money::fromDouble(sqlite3_column_double(s, i));
    }
    // The line's opening: type, year, month and registration.
    std::string abertura(const char* tipo, const std::string& inscricao) const
    {
        std::string l = tipo;
        l += periodo_;
        zerosAEsquerda(l, inscricao, 8);
        return l;
    }
    static void valor(std::string& l, base::Money m, int largura)
    {
        zerosAEsquerda(l, std::to_string(m.cents()), largura);
    }

    // Columns: INSCRICAO_ESTADUAL, UF, CFOP, then the four amounts.
    void detalhamentos(const char* nome, const char* tipoStatus, bool entrada)
    {
        namespace dma = declaracoes::dma;
        Consulta& c = abre(nome, nullptr);
        std::map<std::tuple<std::string, int, std::string>, std::array<base::Money, 4>> somas;
        while (sqlite3_step(c.stmt) == SQLITE_ROW) {
            const std::string uf = texto(c.stmt, 1);
            const int cfop = sqlite3_column_int(c.stmt, 2);
            auto& s = somas[{texto(c.stmt, 0), entrada ? dma::numeroDetalhamentoEntrada(uf) : dma::numeroDetalhamentoSaida(uf),
                             std::string(entrada ? dma::tipoDetalhamentoEntrada(cfop) : dma::tipoDetalhamentoSaida(cfop))}];
            for (int i = 0; i < 4; ++i)
                s[static_cast<std::size_t>(i)] += dinheiro(c.stmt, 3 + i);
        }
        const std::string tipo(tipoStatus, 2);
        for (const auto& [chave, s] : somas) {
            std::string l = abertura(tipo.c_str(), std::get<0>(chave));
            l += tipoStatus[2];
            l += std::to_string(std::get<1>(chave));
            l += std::get<2>(chave);
            for (const base::Money& m : s)
                valor(l, m, 12);
            put(l);
        }
    }

    // Columns: STATUS, INSCRICAO_ESTADUAL, CFOP, VALOR_CONTABIL.
    void registro13()
    {
        using declaracoes::dma::Coluna13;
        Consulta& c = abre("Q_Tipo13", nullptr);
        std::vector<std::pair<std::string, std::map<Coluna13, base::Money>>> linhas;
        std::string chave;
        while (sqlite3_step(c.stmt) == SQLITE_ROW) {
            const std::string status = texto(c.stmt, 0), inscricao = texto(c.stmt, 1);
            if (linhas.empty() || chave != status + inscricao) {
                chave = status + inscricao;
                linhas.emplace_back(chave, std::map<Coluna13, base::Money>{});
            }
            const Coluna13 col = declaracoes::dma::colunaRegistro13(status == "E", sqlite3_column_int(c.stmt, 2));
            if (col != Coluna13::Nenhuma)
                linhas.back().second[col] += dinheiro(c.stmt, 3);
        }
        for (auto& [k, v] : linhas) {
            std::string l = abertura("13", k.substr(1));
            l += k[0];
            valor(l, v[Coluna13::AtivoImobilizado], 12);
            valor(l, v[Coluna13::MaterialUso], 12);
            l.append(36, '0');
            valor(l, v[Coluna13::Outras], 11);
            valor(l, v[Coluna13::AtivoImobilizado] + v[Coluna13::MaterialUso] + v[Coluna13::Outras], 12);
            put(l);
        }
    }

    void put(const std::string& l)
    {
        saida_ += l; // already Windows-1252
        saida_ += "\r\n";
    }

    db::Connection& conn_;
    const declaracoes::dma::Entradas& e_;
    sqlite3* h_;
    std::string periodo_;
    base::DateTime inicio_, proximo_;
    std::map<std::string, Consulta> consultas_;
    std::string saida_;
};

// The head office's assessments of the whole month, by month (yyyymm).
std::map<std::int64_t, int> apuracoesDaMatriz(db::Connection& conn)
{
    db::Statement q(conn, "SELECT ID_APURACAO_ICMS, DATA_INICIAL FROM KELVO_FIS.APURACAO_ICMS WHERE CODIGO_EMPRESA = 1 "
                          "AND TIPO = 'P' ORDER BY DATA_INICIAL DESC");
    std::map<std::int64_t, int> apuracoes; // month (yyyymm) to assessment
    for (bool ok = q.execute(); ok; ok = q.next()) {
        const base::DateTime d = q.value(1).toDateTime();
        apuracoes.emplace(d.year() * 100 + d.month(), static_cast<int>(q.value(0).toInt64()));
    }
    q.reset();
    return apuracoes;
}

// The DMA half of the benchmark, for the head office and its twin as the establishments of Bahia
// (their registration of 8 digits set on the bench's copy of the demo, whose companies are of
// other states); true within the targets.
bool benchDma(db::Connection& conn, const std::filesystem::path& dir, int notas, int vezes, const base::DateTime& junho)
{
    namespace dma = declaracoes::dma;
    conn.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '12345678' WHERE CODIGO_EMPRESA IN (1, 3)");
    const std::string out = (dir / "dma.txt").string(), bare = (dir / "dma-bare.txt").string();
    const std::map<std::int64_t, int> apuracoes = apuracoesDaMatriz(conn);
    const auto atual = daMatriz<dma::Entradas>(apuracoes, junho, out);
    const auto anterior = daMatriz<dma::Entradas>(apuracoes, junho.addMonths(-1), out);
    ReplayDma replay(conn, atual);
    return comparaComReplay(
        "DMA of the head office and its twin", "dma", dir, notas, vezes,
        [&](bool mes) { return dma::geraArquivoDma(conn, mes ? atual : anterior, ui::Dialogs::instance()).linhas; },
        [&] { replay.executa(bare); }, out, bare);
}

// The bare replay of the PGVAT: its queries in the same order through plain sqlite3 calls on the
// same connection, in one transaction, the participants chosen by the same rules and their table
// filled, the counts of the key list inserted as the run inserts them, every line the fields' texts
// in their forms joined by "|".
class ReplayPgvat {
public:
    ReplayPgvat(db::Connection& conn, const declaracoes::pgvat::Entradas& e)
        : conn_(conn), e_(e), h_(db::sqlite::nativeHandle(conn.driver()))
    {
    }
    ~ReplayPgvat()
    {
        for (auto& [nome, c] : consultas_)
            sqlite3_finalize(c.stmt);
    }

    void executa(const std::string& caminho)
    {
        namespace pg = declaracoes::pgvat;
        saida_.clear();
        contagens_.clear();
        linhasBloco_ = linhasArquivo_ = 0;
        sqlite3_exec(h_, "BEGIN", nullptr, nullptr, nullptr);
        for (int chave : {pg::kChaveContagens, pg::kChaveInscricaoInvalida}) {
            Consulta& l = abre("#limpa", framework::SqlLimpaClausulaIN, {{"CHAVE", db::Value(chave)}});
            sqlite3_step(l.stmt);
        }
        todas("Q_Registro0000", "0000");
        todas("Q_Registro0001", "0001");
        participantes();
        todas("Q_Registro0150", "0150");
        todas("Q_Registro0300", "0300");
        fechamento("0990");

        linhasBloco_ = 0;
        Consulta& entradas = abre("Q_Registro5200");
        Consulta& saidas = abre("Q_Registro5400");
        const bool temEntradas = sqlite3_step(entradas.stmt) == SQLITE_ROW;
        const bool temSaidas = sqlite3_step(saidas.stmt) == SQLITE_ROW;
        Consulta& q5001 = abre("Q_Registro5001", nullptr, {{"TEM_MOVIMENTO", db::Value(temEntradas || temSaidas ? 1 : 0)}});
        if (sqlite3_step(q5001.stmt) == SQLITE_ROW)
            linha("5001", q5001.stmt);
        conta("5001");
        notas(entradas, temEntradas, "5200", "Q_Registro5220", "5220");
        notas(saidas, temSaidas, "5400", "Q_Registro5440", "5440");
        todas("Q_Registro5800", "5800");
        fechamento("5990");

        linhasBloco_ = 0;
        todas("Q_Registro9001", "9001");
        Consulta& q9900 = abre("Q_Registro9900");
        while (sqlite3_step(q9900.stmt) == SQLITE_ROW)
            linha("9900", q9900.stmt);
        const std::int64_t linhas9900 = contagens_["9900"];
        for (const auto& [codigo, n] : {std::pair<const char*, std::int64_t>{"9900", linhas9900 + 3}, {"9990", 1}, {"9999", 1}}) {
            put(std::string("9900|") + codigo + "|" + std::to_string(n));
            ++linhasBloco_;
            ++linhasArquivo_;
        }
        put("9990|" + std::to_string(linhasBloco_ + 1));
        ++linhasArquivo_;
        put("9999|" + std::to_string(linhasArquivo_ + 1));
        sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr);
        gravaSincronizado(caminho, saida_);
    }

private:
    struct Consulta {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> params;
    };

    // The statement of the set's query `nome` (or of `sql`), prepared once, reset, with the run's
    // values and `extra` bound where it names them.
    Consulta& abre(const char* nome, const char* sql = nullptr, const std::vector<std::pair<std::string, db::Value>>& extra = {})
    {
        Consulta& c = consultas_[nome];
        if (!c.stmt) {
            const auto adaptado = conn_.adapt(sql ? std::string(sql) : db::SqlSet::get(declaracoes::pgvat::kConjunto).text(nome));
            sqlite3_prepare_v2(h_, adaptado.sql.c_str(), -1, &c.stmt, nullptr);
            c.params = adaptado.paramNames;
        }
        sqlite3_reset(c.stmt);
        const std::pair<const char*, db::Value> valores[] = {
            {"CODIGO_EMPRESA", db::Value(e_.empresa)},   {"ID_APURACAO_ICMS", db::Value(e_.apuracao)},
            {"ID_APURACAO", db::Value(e_.apuracao)},     {"DATA_INICIAL", db::Value(e_.inicio)},
            {"DATA_FINAL", db::Value(e_.fim)},           {"CODIGO_FINALIDADE", db::Value(e_.finalidade)},
        };
        for (std::size_t i = 0; i < c.params.size(); ++i) {
            for (const auto& [n, v] : valores)
                if (c.params[i] == n)
                    bench::bindBare(c.stmt, static_cast<int>(i) + 1, v);
            for (const auto& [n, v] : extra)
                if (c.params[i] == n)
                    bench::bindBare(c.stmt, static_cast<int>(i) + 1, v);
        }
        return c;
    }

    static std::string texto(sqlite3_stmt* s, int i)
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return p ? p : "";
    }
    static int coluna(sqlite3_stmt* s, const char* nome)
    {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            if (db::upper(sqlite3_column_name(s, i)) == nome)
                return i;
        return -1;
    }

    // A column as the line writer reads it: the field's form over the raw value.
    static db::Value bruto(sqlite3_stmt* s, int i, declaracoes::pgvat::Forma forma)
    {
        using declaracoes::pgvat::Forma;
        switch (sqlite3_column_type(s, i)) {
        case SQLITE_NULL: return db::Value();
        case SQLITE_INTEGER: return db::Value(static_cast<std::int64_t>(sqlite3_column_int64(s, i)));
        case SQLITE_FLOAT: return db::Value(sqlite3_column_double(s, i));
        default: {
            const std::string t = texto(s, i);
            if (forma == Forma::Data || forma == Forma::Periodo) {
                const auto d = base::DateTime::parseIso(t);
                return d ? db::Value(*d) : db::Value(t);
            }
            return db::Value(t);
        }
        }
    }

    void linha(const char* codigo, sqlite3_stmt* s)
    {
        const auto& r = declaracoes::pgvat::registroPgvat(codigo);
        std::string l;
        l.reserve(256);
        for (int i = 0; i < r.quantidade(); ++i) {
            if (i > 0)
                l += '|';
            textfile::appendWindows1252(declaracoes::pgvat::textoCampo(r, r.campos[static_cast<std::size_t>(i)],
                                                                        bruto(s, i, r.campos[static_cast<std::size_t>(i)].forma)),
                                        l);
        }
        put(l);
        ++contagens_[codigo];
        ++linhasBloco_;
        ++linhasArquivo_;
    }

    void inclui(int chave, const std::string& caracter, double numero)
    {
        Consulta& c = abre("#inclui", efd::KeyLists::incluirSql(),
                           {{"CHAVE", db::Value(chave)}, {"CARACTER", db::Value(caracter)}, {"NUMERO", db::Value(numero)}});
        sqlite3_step(c.stmt);
    }
    void conta(const char* codigo) { inclui(declaracoes::pgvat::kChaveContagens, codigo, static_cast<double>(contagens_[codigo])); }

    void todas(const char* nome, const char* codigo)
    {
        Consulta& c = abre(nome);
        while (sqlite3_step(c.stmt) == SQLITE_ROW)
            linha(codigo, c.stmt);
        conta(codigo);
    }

    void fechamento(const char* codigo)
    {
        put(std::string(codigo) + "|" + std::to_string(linhasBloco_ + 1));
        ++linhasArquivo_;
        inclui(declaracoes::pgvat::kChaveContagens, codigo, 1.0);
    }

    void notas(Consulta& notas, bool temNotas, const char* codigo, const char* itens, const char* codigoItem)
    {
        const int id = coluna(notas.stmt, "ID_NOTA_FISCAL");
        for (bool ok = temNotas; ok; ok = sqlite3_step(notas.stmt) == SQLITE_ROW) {
            linha(codigo, notas.stmt);
            Consulta& q = abre(itens, nullptr, {{"ID_NOTA_FISCAL", db::Value(static_cast<std::int64_t>(sqlite3_column_int64(notas.stmt, id)))}});
            while (sqlite3_step(q.stmt) == SQLITE_ROW)
                linha(codigoItem, q.stmt);
        }
        conta(codigo);
        conta(codigoItem);
    }

    void participantes()
    {
        Consulta& apaga = abre("Q_DeleteTable0150");
        sqlite3_step(apaga.stmt);
        Consulta& q = abre("Q_Inscricao_0150");
        Consulta& insere = abre("Q_Incluir_Inscricao_0150");
        const std::pair<const char*, const char*> colunas[] = {
            {"ID_ENTIDADE_DEST", "ID_ENTIDADE"}, {"TIPO_DEST", "TIPO"}, {"NOME_DEST", "NOME"},
            {"CODIGO_PAIS_DEST", "CODIGO_PAIS_DEST"}, {"CNPJ_DEST", "CNPJ"}, {"CPF_DEST", "CPF"},
            {"CODIGO_MUNICIPIO_DEST", "CODIGO_MUNICIPIO"}, {"LOGRADOURO_DEST", "LOGRADOURO"}, {"NUMERO_DEST", "NUMERO"},
            {"BAIRRO_DEST", "BAIRRO"}, {"CODIGO_CLIENTE", "CODIGO_CLIENTE"}, {"UF_DEST", "UF"}, {"CEP", "CEP"},
            {"FONE", "FONE"}};
        std::vector<std::pair<int, int>> liga; // insert's parameter, query's column
        int ie = -1;
        const int cUf = coluna(q.stmt, "UF"), cIe = coluna(q.stmt, "IE"), cTipo = coluna(q.stmt, "TIPO"),
                  cOrigem = coluna(q.stmt, "ORIGEM"), cEntidade = coluna(q.stmt, "ID_ENTIDADE"),
                  cValida = coluna(q.stmt, "VALIDAR_INSCRICAO_ESTADUAL");
        for (std::size_t i = 0; i < insere.params.size(); ++i) {
            if (insere.params[i] == "INSCRICAO_ESTADUAL_DEST")
                ie = static_cast<int>(i) + 1;
            for (const auto& [p, c] : colunas)
                if (insere.params[i] == p)
                    liga.emplace_back(static_cast<int>(i) + 1, coluna(q.stmt, c));
        }
        while (sqlite3_step(q.stmt) == SQLITE_ROW) {
            efd::RegistrationCandidate c;
            c.uf = texto(q.stmt, cUf);
            c.ie = efd::registrationText(texto(q.stmt, cIe));
            c.tipo = texto(q.stmt, cTipo);
            c.origem = texto(q.stmt, cOrigem);
            const bool comEntidade = sqlite3_column_type(q.stmt, cEntidade) != SQLITE_NULL;
            const std::int64_t entidade = sqlite3_column_int64(q.stmt, cEntidade);
            if (comEntidade)
                c.entidade = entidade;
            const bool valida = sqlite3_column_type(q.stmt, cValida) != SQLITE_NULL && sqlite3_column_double(q.stmt, cValida) == 1.0;
            const efd::RegistrationChoice escolha = efd::DefineInscricaoEstadual(
                c, valida, [](std::string_view i, std::string_view uf) { return framework::ValidaInscricaoEstadual(i, uf); },
                [this](std::int64_t id) {
                    Consulta& e = abre("Q_entidade", nullptr, {{"ID_ENTIDADE", db::Value(id)}});
                    efd::EntityRegistration r;
                    if (sqlite3_step(e.stmt) == SQLITE_ROW) {
                        r.ie = efd::registrationText(texto(e.stmt, 0));
                        r.uf = texto(e.stmt, 1);
                    }
                    return r;
                },
                efd::RegistrationForm::Pgvat);
            if (escolha.invalid)
                inclui(declaracoes::pgvat::kChaveInscricaoInvalida, "I", static_cast<double>(entidade));
            sqlite3_reset(insere.stmt);
            bench::bindBare(insere.stmt, ie, db::Value(escolha.ie));
            for (const auto& [p, col] : liga)
                sqlite3_bind_value(insere.stmt, p, sqlite3_column_value(q.stmt, col));
            sqlite3_step(insere.stmt);
        }
    }

    void put(const std::string& l)
    {
        saida_ += l;
        saida_ += "\r\n";
    }

    db::Connection& conn_;
    const declaracoes::pgvat::Entradas& e_;
    sqlite3* h_;
    std::map<std::string, Consulta> consultas_;
    std::map<std::string, std::int64_t> contagens_;
    std::int64_t linhasBloco_ = 0, linhasArquivo_ = 0;
    std::string saida_;
};

// The PGVAT half of the benchmark, for the head office; true within the targets.
bool benchPgvat(db::Connection& conn, const std::filesystem::path& dir, int notas, int vezes, const base::DateTime& junho)
{
    namespace pg = declaracoes::pgvat;
    framework::CaminhoDllInscricao = KELVO_PASTA_DLL;
    const std::string out = (dir / "pgvat.txt").string(), bare = (dir / "pgvat-bare.txt").string();
    auto entradas = [&](const base::DateTime& inicio) {
        pg::Entradas e;
        e.empresa = 1;
        e.inicio = inicio;
        e.fim = inicio.addMonths(1).addDays(-1);
        e.arquivo = out;
        return e;
    };
    const pg::Entradas atual = entradas(junho), anterior = entradas(junho.addMonths(-1));
    ReplayPgvat replay(conn, atual);
    return comparaComReplay(
        "PGVAT of the head office", "pgvat", dir, notas, vezes,
        [&](bool mes) { return pg::geraArquivoPgvat(conn, mes ? atual : anterior, ui::Dialogs::instance()).arquivo.linhas; },
        [&] { replay.executa(bare); }, out, bare);
}

// The bare replay of the DIEF: the settings written on the row, the check of the ST codes, the
// establishments of key 55 and the queries in the same order through plain sqlite3 calls on the
// same connection, record 11 merged per written CFOP, each line concatenated from its fields'
// widths, written through one buffer, then the file stored in the row with its stamp.
class ReplayDief {
public:
    ReplayDief(db::Connection& conn, const declaracoes::dief::Entradas& e)
        : conn_(conn), e_(e), h_(db::sqlite::nativeHandle(conn.driver()))
    {
        inicio_ = base::DateTime::fromParts(e.apuracao.inicio.year(), e.apuracao.inicio.month(), e.apuracao.inicio.day());
        proximo_ = base::DateTime::fromParts(e.apuracao.fim.year(), e.apuracao.fim.month(), e.apuracao.fim.day()).addDays(1);
    }
    ~ReplayDief()
    {
        for (auto& [nome, c] : consultas_)
            sqlite3_finalize(c.stmt);
    }

    void executa(const std::string& caminho)
    {
        namespace dief = declaracoes::dief;
        const auto& r = dief::registros();
        const dief::Configuracao& k = e_.configuracao;
        saida_.clear();
        sqlite3_exec(h_, "BEGIN", nullptr, nullptr, nullptr);
        Consulta& u = abre("settings", kAtualiza, nullptr);
        const db::Value valores[] = {db::Value(std::stoi(k.tipoDeclaracao)), db::Value(k.tipoTributacao),
                                     db::Value(k.formaTributacao), db::Value(k.tipoContribuinte),
                                     db::Value(k.trocaMunicipio), db::Value(k.nomeContador), db::Value(k.cpfContador),
                                     db::Value(k.crcContador), db::Value(k.emailContador),
                                     db::Value(k.telefoneContador), db::Value(k.ufContador),
                                     db::Value(k.geraDadosAnoAnterior == 1 ? 1 : 0), db::Value(e_.apuracao.id)};
        for (char n = 'A'; n <= 'M'; ++n)
            liga(u, std::string(1, n), valores[n - 'A']);
        sqlite3_step(u.stmt);
        sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr);
        Consulta& v = abre("Q_ValidaRegistro88A2", nullptr, nullptr);
        while (sqlite3_step(v.stmt) == SQLITE_ROW) {
        }
        Consulta& limpa = abre("limpa", framework::SqlLimpaClausulaIN, nullptr);
        sqlite3_step(limpa.stmt);
        Consulta& insere = abre("insere", framework::SqlInsereClausulaIN(db::Kind::Int32), nullptr);
        Consulta& filiais = abre("Q_Filiais", nullptr, nullptr);
        while (sqlite3_step(filiais.stmt) == SQLITE_ROW) {
            sqlite3_reset(insere.stmt);
            liga(insere, "CHAVE", db::Value(55));
            liga(insere, "DADOS", db::Value(static_cast<std::int64_t>(sqlite3_column_int64(filiais.stmt, 0))));
            sqlite3_step(insere.stmt);
        }

        sqlite3_exec(h_, "BEGIN", nullptr, nullptr, nullptr);
        Consulta& c10 = abre("Q_88_Subtipo10", nullptr, &r.r10);
        const bool grupo = sqlite3_step(c10.stmt) == SQLITE_ROW;
        if (grupo)
            registro10(c10);
        if (grupo)
            registro11();
        put("8812" + std::string(42, '0'));
        put("8813" + std::string(154, '0'));
        put("8814" + std::string(56, '0'));
        put("8815" + std::string(56, '0'));
        for (const auto& [nome, layout] : {std::pair{"Q_88_Subtipo18", &r.r18}, {"Q_88_Subtipo19", &r.r19},
                                           {"Q_88_Subtipo20", &r.r20}}) {
            Consulta& c = abre(nome, nullptr, layout);
            if (sqlite3_step(c.stmt) == SQLITE_ROW)
                put(linhaDosCampos(c.stmt, c.campos, {}));
        }
        Consulta& c21 = abre("Q_88_Subtipo21_A3", nullptr, &r.r21);
        while (sqlite3_step(c21.stmt) == SQLITE_ROW)
            put(linhaDosCampos(c21.stmt, c21.campos, {}));
        if (grupo)
            registro23();
        sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr);

        gravaSincronizado(caminho, saida_);
        sqlite3_exec(h_, "BEGIN", nullptr, nullptr, nullptr);
        Consulta& grava = abre("grava", kGrava, nullptr);
        for (std::size_t i = 0; i < grava.params.size(); ++i) {
            if (db::upper(grava.params[i]) == "A")
                sqlite3_bind_blob(grava.stmt, static_cast<int>(i) + 1, saida_.data(), static_cast<int>(saida_.size()),
                                  SQLITE_STATIC);
            else
                sqlite3_bind_int(grava.stmt, static_cast<int>(i) + 1, e_.apuracao.id);
        }
        sqlite3_step(grava.stmt);
        sqlite3_exec(h_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    static constexpr const char* kAtualiza =
        "UPDATE KELVO_FIS.APURACAO_ICMS SET TIPO_DECLARACAO_DIEF = :A, TIPO_TRIBUTACAO_IMPOSTO_DIEF = :B, "
        "FORMA_TRIBUTACAO_IMPOSTO_DIEF = :C, TIPO_CONTRIBUINTE_DIEF = :D, TROCA_MUNICIPIO_DIEF = :E, "
        "NOME_CONTADOR_DIEF = :F, CPF_CONTADOR_DIEF = :G, CRC_CONTADOR_DIEF = :H, EMAIL_CONTADOR_DIEF = :I, "
        "TELEFONE_CONTADOR_DIEF = :J, UF_CONTADOR_DIEF = :K, GERA_DADOS_ANO_ANTERIOR = :L WHERE ID_APURACAO_ICMS = :M";
    static constexpr const char* kGrava =
        "UPDATE KELVO_FIS.APURACAO_ICMS SET ARQUIVO_DIEF = :A, USUARIO_GERACAO_DIEF = USER, "
        "DATA_GERACAO_DIEF = SYSDATE WHERE ID_APURACAO_ICMS = :B";

    struct Consulta {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> params;
        std::vector<Campo> campos;
    };

    // A query of the set by its name, or the text given; its parameters of the assessment bound.
    Consulta& abre(const char* nome, const char* texto, const textfile::RecordLayout* layout)
    {
        Consulta& c = consultas_[nome];
        if (!c.stmt) {
            const auto adaptado =
                conn_.adapt(texto ? std::string(texto) : db::SqlSet::get(declaracoes::dief::kConjunto).text(nome));
            sqlite3_prepare_v2(h_, adaptado.sql.c_str(), -1, &c.stmt, nullptr);
            c.params = adaptado.paramNames;
            if (layout)
                c.campos = mapeia(*layout, c.stmt);
        }
        sqlite3_reset(c.stmt);
        if (texto)
            return c;
        const std::pair<const char*, db::Value> valores[] = {
            {"CODIGO_EMPRESA", db::Value(e_.apuracao.empresa)}, {"ID_APURACAO_ICMS", db::Value(e_.apuracao.id)},
            {"INICIO", db::Value(inicio_)}, {"FIM", db::Value(e_.apuracao.fim)}, {"PROXIMO", db::Value(proximo_)}};
        for (const auto& [n, v] : valores)
            for (std::size_t i = 0; i < c.params.size(); ++i)
                if (db::upper(c.params[i]) == n)
                    bench::bindBare(c.stmt, static_cast<int>(i) + 1, v);
        return c;
    }

    static void liga(Consulta& c, const std::string& nome, const db::Value& v)
    {
        for (std::size_t i = 0; i < c.params.size(); ++i)
            if (db::upper(c.params[i]) == nome)
                bench::bindBare(c.stmt, static_cast<int>(i) + 1, v);
    }
    static std::string texto(sqlite3_stmt* s, int i)
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
        return p ? p : "";
    }
    static std::string sem(std::string_view t, std::string_view tira)
    {
        std::string r;
        for (char ch : t)
            if (tira.find(ch) == std::string_view::npos)
                r += ch;
        return r;
    }
    static int coluna(sqlite3_stmt* s, std::string_view nome)
    {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            if (db::upper(sqlite3_column_name(s, i)) == nome)
                return i;
        return -1;
    }
    static void valor(std::string& l, std::int64_t centavos)
    {
        zerosAEsquerda(l, std::to_string(centavos), 14);
    }
    static std::int64_t centavos(sqlite3_stmt* s, int i)
    {
        return sqlite3_column_type(s, i) == SQLITE_NULL ? 0 : base::Money::fromDouble(sqlite3_column_double(s, i)).cents();
    }
    // A text written over the field's place in the line: cut to its width, padded with blanks
    // after it (or before it, on the right).
    static void sobrepoe(std::string& l, const std::vector<Campo>& campos, std::string_view nome, std::string t,
                         bool direita = false)
    {
        std::size_t inicio = 0;
        for (const Campo& f : campos) {
            if (f.nome == nome) {
                const auto largura = static_cast<std::size_t>(f.largura);
                if (direita && t.size() < largura)
                    t.insert(0, largura - t.size(), ' ');
                t.resize(largura, ' ');
                l.replace(inicio, t.size(), t);
                return;
            }
            inicio += static_cast<std::size_t>(f.largura);
        }
    }

    void registro10(Consulta& c)
    {
        namespace formas = declaracoes::dief::formas;
        sqlite3_stmt* s = c.stmt;
        const auto digitos = [](std::string t) {
            t.erase(std::remove_if(t.begin(), t.end(), [](char ch) { return ch < '0' || ch > '9'; }), t.end());
            return t;
        };
        std::string l = linhaDosCampos(s, c.campos,
                                       {{"INSCRICAO_ESTADUAL", digitos(texto(s, coluna(s, "INSCRICAO_ESTADUAL")))},
                                        {"CNPJ", digitos(texto(s, coluna(s, "CNPJ")))}});
        const std::string municipio = texto(s, coluna(s, "CODIGO_GIA"));
        if (!municipio.empty())
            sobrepoe(l, c.campos, "COD_MUNICIPIO", std::string(6 - municipio.size(), '0') + municipio);
        sobrepoe(l, c.campos, "COD_ENDERECAMENTO_POSTAL", sem(texto(s, coluna(s, "CEP")), "-"));
        const auto [ddd, fone] = formas::telefone(texto(s, coluna(s, "FONE")));
        sobrepoe(l, c.campos, "DDD_FONE", ddd, true);
        sobrepoe(l, c.campos, "FONE", fone, true);
        const auto [dddContador, foneContador] = formas::telefone(texto(s, coluna(s, "TELEFONE_CONTADOR_DIEF")));
        sobrepoe(l, c.campos, "DDD_FONE_CONTADOR", dddContador);
        sobrepoe(l, c.campos, "FONE_CONTADOR", foneContador);
        const std::string cpf = texto(s, coluna(s, "CPF_CONTADOR_DIEF"));
        if (!cpf.empty())
            sobrepoe(l, c.campos, "CPF_CNPJ_CONTADOR", formas::documentoContador(cpf).value_or(std::string()),
                     true);
        const int troca = coluna(s, "TROCA_MUNICIPIO_DIEF");
        if (sqlite3_column_type(s, troca) != SQLITE_NULL)
            sobrepoe(l, c.campos, "TROCA_MUNICIPIO", std::to_string(sqlite3_column_int64(s, troca)));
        put(l);
    }

    // Columns: PARTE, CFOP, then the five amounts.
    void registro11()
    {
        Consulta& c = abre("Q_88_Subtipo11", nullptr, nullptr);
        std::map<std::pair<std::int64_t, std::string>, std::array<std::int64_t, 5>> linhas;
        while (sqlite3_step(c.stmt) == SQLITE_ROW) {
            std::string cfop = sem(texto(c.stmt, 1), ".,-");
            if (cfop.size() < 4)
                cfop.insert(0, 4 - cfop.size(), '0');
            cfop.resize(4);
            auto& s = linhas[{sqlite3_column_int64(c.stmt, 0), cfop}];
            for (int i = 0; i < 5; ++i)
                s[static_cast<std::size_t>(i)] += centavos(c.stmt, 2 + i);
        }
        for (const auto& [chave, s] : linhas) {
            std::string l = "8811" + chave.second;
            for (std::int64_t v : s)
                valor(l, v);
            put(l);
        }
    }

    // Columns: PARTE, NATUREZA, TIPO_OPERACAO, CODIGO_ST, PESSOA_FISICA, DOCUMENTO, UF_PARTICIPANTE,
    // MUNICIPIO, VALOR_CONTABIL, VALOR_ICMS_ST.
    void registro23()
    {
        Consulta& c = abre("Q_88_Subtipo23_A2", nullptr, nullptr);
        while (sqlite3_step(c.stmt) == SQLITE_ROW) {
            std::string l = "8823" + texto(c.stmt, 1) + texto(c.stmt, 2) + texto(c.stmt, 3);
            std::string participante = (sqlite3_column_int(c.stmt, 4) == 1 ? "   " : "") + texto(c.stmt, 5);
            participante.resize(14, ' ');
            l += participante;
            std::string uf = texto(c.stmt, 6);
            uf.resize(2, ' ');
            l += uf;
            valor(l, centavos(c.stmt, 8));
            valor(l, centavos(c.stmt, 9));
            zerosAEsquerda(l, texto(c.stmt, 7), 6);
            put(l);
        }
    }

    void put(const std::string& l)
    {
        saida_ += l;
        saida_ += "\r\n";
    }

    db::Connection& conn_;
    const declaracoes::dief::Entradas& e_;
    sqlite3* h_;
    base::DateTime inicio_, proximo_;
    std::map<std::string, Consulta> consultas_;
    std::string saida_;
};

// The DIEF half of the benchmark, for the head office's group as Pará's declarant (a registration
// of 9 digits and an ST code on the natures of the ST documents set on the bench's demo, both put
// back after, with the file and stamp the runs stored); true within the targets.
bool benchDief(db::Connection& conn, const std::filesystem::path& dir, int notas, int vezes, const base::DateTime& junho)
{
    namespace dief = declaracoes::dief;
    const std::string out = (dir / "dief.txt").string(), bare = (dir / "dief-bare.txt").string();
    db::Statement ie(conn, "SELECT INSCRICAO_ESTADUAL FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    ie.execute();
    const db::Value inscricao = ie.value(0);
    ie.reset();
    conn.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '151234567' WHERE CODIGO_EMPRESA = 1");
    const std::map<std::int64_t, int> apuracoes = apuracoesDaMatriz(conn);
    auto entradas = [&](const base::DateTime& inicio) {
        dief::Entradas e;
        const auto a = apuracoes.find(inicio.year() * 100 + inicio.month());
        e.apuracao = dief::leApuracaoDief(conn, a == apuracoes.end() ? 0 : a->second);
        e.configuracao.nomeContador = "Contador da Bancada";
        e.configuracao.cpfContador = "123.456.789-09";
        e.configuracao.crcContador = "PA12345";
        e.configuracao.emailContador = "contador@example.com";
        e.configuracao.telefoneContador = "(91) 3222-1100";
        e.configuracao.ufContador = "PA";
        e.arquivo = out;
        return e;
    };
    const dief::Entradas atual = entradas(junho), anterior = entradas(junho.addMonths(-1));
    std::vector<std::string> semCodigo;
    for (const dief::Entradas* e : {&atual, &anterior})
        for (const std::string& cfop : dief::cfopsSemOperacaoSt(conn, e->apuracao))
            semCodigo.push_back(cfop);
    for (const std::string& cfop : semCodigo)
        conn.execute("UPDATE KELVO_MAT.NATUREZA_OPERACAO SET OPERACAO_ST_DIEF = '1' WHERE CODIGO_NATUREZA_OPERACAO = "
                     + cfop);
    bool ok = false;
    {
        ReplayDief replay(conn, atual);
        ok = comparaComReplay(
            "DIEF of the head office's group", "dief", dir, notas, vezes,
            [&](bool mes) { return dief::geraArquivoDief(conn, mes ? atual : anterior, ui::Dialogs::instance()).linhas; },
            [&] { replay.executa(bare); }, out, bare);
    }
    for (const std::string& cfop : semCodigo)
        conn.execute("UPDATE KELVO_MAT.NATUREZA_OPERACAO SET OPERACAO_ST_DIEF = NULL WHERE CODIGO_NATUREZA_OPERACAO = "
                     + cfop);
    conn.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = :IE WHERE CODIGO_EMPRESA = 1", {{"IE", inscricao}});
    conn.execute("UPDATE KELVO_FIS.APURACAO_ICMS SET ARQUIVO_DIEF = NULL, USUARIO_GERACAO_DIEF = NULL, "
                 "DATA_GERACAO_DIEF = NULL WHERE CODIGO_EMPRESA = 1");
    return ok;
}

// The bare replay of the DIME: key 1 and its queries in the same order through plain sqlite3 calls
// on the same connection, the item lines of the amounts above zero, record 30's items from its
// row, the totals of quadros 49 and 50 from their lines, each line concatenated from its fields'
// widths, written through one buffer.
class ReplayDime {
public:
    ReplayDime(db::Connection& conn, const declaracoes::dime::Entradas& e)
        : conn_(conn), e_(e), h_(db::sqlite::nativeHandle(conn.driver()))
    {
        inicio_ = base::DateTime::fromParts(e.ano, e.mes, 1);
        proximo_ = inicio_.addMonths(1);
    }
    ~ReplayDime()
    {
        for (auto& [nome, c] : consultas_)
            sqlite3_finalize(c.stmt);
    }

    void executa(const std::string& caminho)
    {
        namespace dime = declaracoes::dime;
        const auto& r = dime::registros();
        saida_.clear();
        linhas_ = 0;
        chave1();
        Consulta& q20 = abre("Q_Tipo20", &r.r20);
        while (sqlite3_step(q20.stmt) == SQLITE_ROW)
            put(linhaDosCampos(q20.stmt, q20.campos, {}));
        std::vector<std::pair<std::string, std::string>> opcoes = {{"PERIODO", inicio_.toIso()}};
        for (const dime::Opcao& o : dime::opcoesDime())
            opcoes.emplace_back(o.nome, std::to_string(e_.opcoes.at(o.nome)));
        Consulta& q21 = abre("Q_Tipo21", &r.r21);
        while (sqlite3_step(q21.stmt) == SQLITE_ROW)
            put(linhaDosCampos(q21.stmt, q21.campos, opcoes));
        for (const auto& [nome, layout] : {std::pair{"Q_Tipo22", &r.r22}, {"Q_Tipo23", &r.r23}}) {
            Consulta& c = abre(nome, layout);
            while (sqlite3_step(c.stmt) == SQLITE_ROW)
                put(linhaDosCampos(c.stmt, c.campos, {}));
        }
        itens("Q_Tipo24", "2403", {"010", "020", "030", "040", "050", "060", "070", "080", "090", "100"});
        itens("Q_Tipo25", "2504", {"010", "020", "030", "040", "050", "060", "070", "990"});
        itens("Q_Tipo26", "2605", {"010", "020", "030", "040", "050", "060", "070", "080", "090", "100", "110", "120",
                                   "130", "140", "150", "160", "990"});
        Consulta& q30 = abre("Q_Tipo30", nullptr);
        if (sqlite3_step(q30.stmt) == SQLITE_ROW) {
            const std::optional<base::Money> saldo =
                sqlite3_column_type(q30.stmt, 3) == SQLITE_NULL ? std::nullopt : std::optional(dinheiro(q30.stmt, 3));
            for (const dime::Item& i : dime::itensApuracao(dinheiro(q30.stmt, 0), dinheiro(q30.stmt, 1), base::Money(),
                                                            dinheiro(q30.stmt, 2), saldo))
                item("3009", i.codigo, i.valor);
        }
        itens("Q_Tipo32", "3211", {"010", "020", "030", "040", "050", "060", "070", "080", "090", "100", "110", "120",
                                   "130", "140", "150", "155", "160", "999", "998"});
        porEstado("Q_Tipo49", "4949", 5);
        porEstado("Q_Tipo50", "5050", 6);
        itens("Q_Tipo51", "5151", {"010", "020", "030", "040", "050", "980", "060", "070", "080", "090", "990"});
        const int registros = linhas_;
        std::string l98 = "98  ";
        zerosAEsquerda(l98, std::to_string(registros), 5);
        std::string l99 = "99  ";
        zerosAEsquerda(l99, std::to_string(registros + 2), 5);
        l99 += "00001";
        saida_ += l98 + "\r\n" + l99 + "\r\n";
        gravaSincronizado(caminho, saida_);
    }

private:
    struct Consulta {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> params;
        std::vector<Campo> campos;
    };

    sqlite3_stmt* prepara(const std::string& oracle, std::vector<std::string>* params)
    {
        const auto adaptado = conn_.adapt(oracle);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h_, adaptado.sql.c_str(), -1, &s, nullptr);
        if (params)
            *params = adaptado.paramNames;
        return s;
    }

    // Key 1 lists the declarant, as the writer leaves it.
    void chave1()
    {
        Consulta& limpa = consultas_["#limpa"];
        Consulta& insere = consultas_["#insere"];
        if (!limpa.stmt) {
            limpa.stmt = prepara(framework::SqlLimpaClausulaIN, nullptr);
            insere.stmt = prepara(framework::SqlInsereClausulaIN(db::Kind::Int32), &insere.params);
        }
        sqlite3_reset(limpa.stmt);
        sqlite3_bind_int(limpa.stmt, 1, 1);
        sqlite3_step(limpa.stmt);
        sqlite3_reset(insere.stmt);
        for (std::size_t i = 0; i < insere.params.size(); ++i)
            sqlite3_bind_int(insere.stmt, static_cast<int>(i) + 1, insere.params[i] == "CHAVE" ? 1 : e_.empresa);
        sqlite3_step(insere.stmt);
    }

    Consulta& abre(const char* nome, const textfile::RecordLayout* layout)
    {
        Consulta& c = consultas_[nome];
        if (!c.stmt) {
            c.stmt = prepara(db::SqlSet::get(declaracoes::dime::kConjunto).text(nome), &c.params);
            if (layout)
                c.campos = mapeia(*layout, c.stmt);
        }
        sqlite3_reset(c.stmt);
        ligaMes(c.stmt, c.params, db::Value(e_.empresa), db::Value(e_.apuracao), inicio_, proximo_);
        return c;
    }

    static base::Money dinheiro(sqlite3_stmt* s, int i)
    {
        return sqlite3_column_type(s, i) == SQLITE_NULL ? base::Money() : base::Money::fromDouble(sqlite3_column_double(s, i));
    }

    void item(const char* abertura, std::string_view codigo, base::Money valor)
    {
        if (valor.cents() <= 0)
            return;
        std::string l = abertura;
        l += codigo;
        zerosAEsquerda(l, std::to_string(valor.cents()), 17);
        put(l);
    }

    // The item lines of the query's row, its columns "V" + item.
    void itens(const char* nome, const char* abertura, const std::vector<const char*>& codigos)
    {
        Consulta& c = abre(nome, nullptr);
        if (sqlite3_step(c.stmt) != SQLITE_ROW)
            return;
        std::vector<base::Money> valores(codigos.size());
        for (int i = 0; i < sqlite3_column_count(c.stmt); ++i) {
            const std::string coluna = db::upper(sqlite3_column_name(c.stmt, i));
            for (std::size_t k = 0; k < codigos.size(); ++k)
                if (coluna == std::string("V") + codigos[k])
                    valores[k] = dinheiro(c.stmt, i);
        }
        for (std::size_t k = 0; k < codigos.size(); ++k)
            item(abertura, codigos[k], valores[k]);
    }

    // Columns: UF, then the record's amounts; the line "TT" of their totals after the states.
    void porEstado(const char* nome, const char* abertura, int colunas)
    {
        Consulta& c = abre(nome, nullptr);
        std::vector<base::Money> totais(static_cast<std::size_t>(colunas));
        bool algum = false;
        while (sqlite3_step(c.stmt) == SQLITE_ROW) {
            std::string l = abertura;
            const auto* uf = reinterpret_cast<const char*>(sqlite3_column_text(c.stmt, 0));
            l += uf ? uf : "";
            l.resize(6, ' ');
            for (int i = 0; i < colunas; ++i) {
                const base::Money m = dinheiro(c.stmt, i + 1);
                zerosAEsquerda(l, std::to_string(m.cents()), 17);
                totais[static_cast<std::size_t>(i)] += base::Money::fromCents(m.cents());
            }
            put(l);
            algum = true;
        }
        if (!algum)
            return;
        std::string l = std::string(abertura) + "TT";
        for (const base::Money& m : totais)
            zerosAEsquerda(l, std::to_string(m.cents()), 17);
        put(l);
    }

    void put(const std::string& l)
    {
        saida_ += l; // already Windows-1252
        saida_ += "\r\n";
        ++linhas_;
    }

    db::Connection& conn_;
    const declaracoes::dime::Entradas& e_;
    sqlite3* h_;
    base::DateTime inicio_, proximo_;
    std::map<std::string, Consulta> consultas_;
    std::string saida_;
    int linhas_ = 0;
};

// The DIME half of the benchmark, for the head office as the declarant of Santa Catarina (its
// registration of 9 digits set on the bench's copy of the demo for the run, the DMA's put back
// afterwards); true within the targets.
bool benchDime(db::Connection& conn, const std::filesystem::path& dir, int notas, int vezes, const base::DateTime& junho)
{
    namespace dime = declaracoes::dime;
    db::Statement antes(conn, "SELECT INSCRICAO_ESTADUAL FROM KELVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1");
    antes.execute();
    const db::Value inscricao = antes.value(0);
    antes.reset();
    conn.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = '251234567' WHERE CODIGO_EMPRESA IN (1, 3)");
    const std::string out = (dir / "dime.txt").string(), bare = (dir / "dime-bare.txt").string();
    const std::map<std::int64_t, int> apuracoes = apuracoesDaMatriz(conn);
    const auto atual = daMatriz<dime::Entradas>(apuracoes, junho, out);
    const auto anterior = daMatriz<dime::Entradas>(apuracoes, junho.addMonths(-1), out);
    ReplayDime replay(conn, atual);
    const bool ok = comparaComReplay(
        "DIME of the head office", "dime", dir, notas, vezes,
        [&](bool mes) { return dime::geraArquivoDime(conn, mes ? atual : anterior, ui::Dialogs::instance()).linhas; },
        [&] { replay.executa(bare); }, out, bare);
    conn.execute("UPDATE KELVO_FIS.EMPRESA SET INSCRICAO_ESTADUAL = :i WHERE CODIGO_EMPRESA IN (1, 3)", {{"i", inscricao}});
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    // --notas N: another demo size (the targets are set for 1,000,000); --vezes K: K runs of each
    // side instead of five; --declaracao pgvat|dief|dime: that declaration alone; KELVO_BENCH_PERFIL
    // set: the replay's time per query.
    int notas = 1000000, vezes = 5;
    std::string so;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::string(argv[i]) == "--declaracao")
            so = argv[i + 1];
        else if (std::string(argv[i]) == "--notas")
            notas = std::atoi(argv[i + 1]);
        else if (std::string(argv[i]) == "--vezes")
            vezes = std::max(1, std::atoi(argv[i + 1]));
    }
    bench::QuietDialogs quiet;
    ui::DialogsScope dialogs(quiet);
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("kelvo_bench_declaracoes_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto conn = bench::mesDemo(notas);

    const base::DateTime junho = base::DateTime::fromParts(2024, 6, 1);
    if (so == "pgvat" || so == "dief" || so == "dime") {
        const bool ok = so == "pgvat" ? benchPgvat(*conn, dir, notas, vezes, junho)
            : so == "dief"            ? benchDief(*conn, dir, notas, vezes, junho)
                                      : benchDime(*conn, dir, notas, vezes, junho);
        fs::remove_all(dir);
        return ok ? 0 : 1;
    }
    declaracoes::gia::Entradas atual = mes(*conn, junho);
    declaracoes::gia::Entradas anterior = mes(*conn, junho.addMonths(-1));
    const std::string out = (dir / "gia.txt").string(), bare = (dir / "bare.txt").string();
    atual.arquivo = anterior.arquivo = out;
    const auto opcoes = declaracoes::gia::opcoesPadrao(junho);
    auto gia = [&](const declaracoes::gia::Entradas& e) {
        declaracoes::gia::geraArquivoGia(*conn, declaracoes::gia::Classe::Atual, e, opcoes, ui::Dialogs::instance());
    };

    gia(anterior); // warms the caches and the adapter
    gia(anterior);
    const long mesAnterior = bench::peakKb();
    gia(atual);
    const long mesAtual = bench::peakKb();
    const double growthMb = (mesAtual - mesAnterior) / 1024.0;
    std::printf("peak resident memory: %.1f MB after the GIA of the month before (%d documents), %.1f MB after the "
                "demo month's (%d documents): growth %.1f MB, limit 16 MB %s\n",
                mesAnterior / 1024.0, std::max(12, notas / 10), mesAtual / 1024.0, notas, growthMb,
                growthMb <= 16 ? "ok" : "OVER");

    Replay replay(*conn, atual);
    std::vector<double> runs, bares, runsCpu, baresCpu;
    for (int i = 0; i < vezes; ++i) {
        const bench::Timing e = bench::timed([&] { gia(atual); });
        const bench::Timing r = bench::timed([&] { replay.executa(bare); });
        runs.push_back(e.wall);
        runsCpu.push_back(e.cpu);
        bares.push_back(r.wall);
        baresCpu.push_back(r.cpu);
    }
    if (std::getenv("KELVO_BENCH_PERFIL"))
        replay.perfil();
    const std::string a = bench::readAll(out), b = bench::readAll(bare);
    const bool same = semHora(a) == semHora(b);
    const double ratio = bench::median(runsCpu) / bench::median(baresCpu);
    std::printf("Nova GIA of the head office, %d documents: %zu bytes, %ld lines\n  writer median %.3f s elapsed, "
                "%.3f s processor; bare replay median %.3f s elapsed, %.3f s processor\n  ratio %.2f in processor "
                "time (limit 1.30) %s, %.2f elapsed; outputs %s\n",
                notas, a.size(), static_cast<long>(std::count(a.begin(), a.end(), '\n')), bench::median(runs), bench::median(runsCpu),
                bench::median(bares), bench::median(baresCpu), ratio, ratio <= 1.3 ? "ok" : "OVER", bench::median(runs) / bench::median(bares),
                same ? "byte-identical (CR01's generation time aside)" : "DIFFER");
    if (!same) {
        std::ofstream(dir.string() + ".gia.txt", std::ios::binary) << a;
        std::ofstream(dir.string() + ".bare.txt", std::ios::binary) << b;
        std::printf("  kept as %s.gia.txt and %s.bare.txt\n", dir.c_str(), dir.c_str());
    }
    // The DMA, the PGVAT, the DIEF and the DIME before the Sintegra file: the peak resident memory is the
    // process's, and the Sintegra comparison holds two files of the month in memory.
    const bool dmaOk = benchDma(*conn, dir, notas, vezes, junho);
    const bool pgvatOk = benchPgvat(*conn, dir, notas, vezes, junho);
    const bool diefOk = benchDief(*conn, dir, notas, vezes, junho);
    const bool dimeOk = benchDime(*conn, dir, notas, vezes, junho);
    const bool sintegraOk = benchSintegra(*conn, dir, notas, vezes, junho);
    fs::remove_all(dir);
    return same && ratio <= 1.3 && growthMb <= 16 && sintegraOk && dmaOk && pgvatOk && diefOk && dimeOk ? 0 : 1;
}
