/*
 * Collects accounting inconsistencies as a numbered list in session values, then moves them to a
 * table in one transaction. registra appends to the list, grava inserts its entries under a fresh
 * run number and empties it, and zera deletes the rows of the run number that grava left in the
 * session. The list is a count plus one session value for each field of each entry, so the count
 * is what makes an entry visible.
 */
#include "database/packages/PkgInconsistenciaContabil.h"

#include "db/Connection.h"
#include "db/Transaction.h"

namespace database {
namespace {

constexpr const char* kPendentes = "KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES";
constexpr const char* kExecucao = "KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ID_EXECUCAO";
// One order serves three places: the values passed to registra, the last part of each session key
// and the bind names in grava. The loops that walk it use the literal 6, so a new column must be
// added to all of them and to the INSERT.
constexpr const char* kColunas[] = {"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO_ERRO"};

// Entries count from 0: entry 0 with column 2 gives the key
// "KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.PENDENTES.0.CHAVE".
std::string chavePendente(int n, int coluna)
{
    return std::string(kPendentes) + "." + std::to_string(n) + "." + kColunas[coluna];
}

int pendentes(const db::Connection& conn)
{
    const db::Value v = conn.sessionValue(kPendentes);
    return v.isNull() ? 0 : v.toInt();
}

void esquecePendentes(db::Connection& conn)
{
    // The count is read before it is cleared, because it bounds the loop that sets the fields to
    // NULL.
    const int n = pendentes(conn);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 6; ++c)
            conn.setSessionValue(chavePendente(i, c), db::Value());
    conn.setSessionValue(kPendentes, db::Value());
}

void registra(db::Connection& conn, const std::vector<db::Value>& valores)
{
    const int n = pendentes(conn);
    for (int c = 0; c < 6; ++c)
        conn.setSessionValue(chavePendente(n, c), valores.at(static_cast<std::size_t>(c)));
    // The count goes up last. If valores is too short, at() throws before this line and the
    // half-written entry stays uncounted, to be overwritten by the next one.
    conn.setSessionValue(kPendentes, db::Value(n + 1));
}

void grava(db::Connection& conn)
{
    const int n = pendentes(conn);
    // The number is drawn even when nothing is noted; the run then has no rows, but its number is
    // still kept in the session.
    const std::int64_t execucao = conn.nextval("KELVO_FIS.SQ_INCONSISTENCIA_EXECUCAO");
    db::Transaction transacao(conn);
    for (int i = 0; i < n; ++i) {
        std::vector<std::pair<std::string, db::Value>> valores;
        for (int c = 0; c < 6; ++c)
            valores.emplace_back(kColunas[c], conn.sessionValue(chavePendente(i, c)));
        valores.emplace_back("USUARIO", db::Value(conn.user()));
        valores.emplace_back("ID_EXECUCAO", db::Value(execucao));
        conn.execute("INSERT INTO KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO "
                     "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, USUARIO, ID_EXECUCAO) "
                     "VALUES (:CODIGO_EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO_ERRO, :USUARIO, "
                     ":ID_EXECUCAO)",
                     valores);
    }
    transacao.commit();
    // The notes are dropped only after the commit. If an INSERT throws, control leaves earlier,
    // and both the notes and the previous run number remain in the session.
    esquecePendentes(conn);
    // This replaces the number of an earlier run, so a later zera reaches only the latest one.
    conn.setSessionValue(kExecucao, db::Value(execucao));
}

void zera(db::Connection& conn)
{
    const db::Value execucao = conn.sessionValue(kExecucao);
    // Without a run number there is nothing to delete, but notes not yet written are still dropped
    // below.
    if (!execucao.isNull()) {
        conn.execute("DELETE FROM KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE ID_EXECUCAO = :ID_EXECUCAO",
                     {{"ID_EXECUCAO", execucao}});
    }
    esquecePendentes(conn);
    conn.setSessionValue(kExecucao, db::Value());
}

} // namespace

void registraInconsistenciaContabil(db::Connection& conn, const db::Value& empresa, const db::Value& data,
                                    const std::string& chave, const std::string& especie,
                                    const std::string& documento, const std::string& descricao)
{
    registra(conn, {empresa, data, db::Value(chave), db::Value(especie), db::Value(documento), db::Value(descricao)});
}

void registerPkgInconsistenciaContabil(db::Connection& conn)
{
    auto& r = conn.routines();
    // Exactly six arguments are accepted, in the order of kColunas, so registra finds a value for
    // each column.
    r.addProcedure("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA", 6, 6,
                   [](db::Connection& c, std::vector<db::Value>& args) { registra(c, args); });
    r.setArgNames("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.REGISTRA_INCONSISTENCIA",
                  {"P_CODIGO_EMPRESA", "P_DATA", "P_CHAVE", "P_ESPECIE", "P_DOCUMENTO", "P_DESCRICAO"});
    r.addProcedure("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, 0,
                   [](db::Connection& c, std::vector<db::Value>&) { grava(c); });
    r.addProcedure("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, 0,
                   [](db::Connection& c, std::vector<db::Value>&) { zera(c); });
    r.addFunction("KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ID_EXECUCAO", 0, 0,
                  [](db::Connection& c, const std::vector<db::Value>&) { return c.sessionValue(kExecucao); });
}

} // namespace database
