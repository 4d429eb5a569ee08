/*
 * Keeps the current company, the user's restrictions and the enabled role as session values, and
 * checks role passwords against stored salted digests. The restrictions are a cache:
 * loadRestrictions fills them for one pair of user and company, and each getter calls it before
 * reading, so a changed pair is noticed even without SET_EMPRESA. setRolePassword writes the
 * digests that SET_ROLE later compares, so both must build them in the same way.
 */
#include "database/packages/PkgKelvo.h"

#include "database/packages/Sha256.h"
#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"

#include <cmath>
#include <random>

namespace database {
namespace {

constexpr const char* kEmpresa = "KELVO.PKG_KELVO.EMPRESA";
// Holds the user and company that the three cached restrictions were read for; it is NULL until
// the first load.
constexpr const char* kRestricoesDe = "KELVO.PKG_KELVO.RESTRICOES_DE";
constexpr const char* kNoInsert = "KELVO.PKG_KELVO.NO_INSERT";
constexpr const char* kNoUpdate = "KELVO.PKG_KELVO.NO_UPDATE";
constexpr const char* kNoDelete = "KELVO.PKG_KELVO.NO_DELETE";
constexpr const char* kPapel = "KELVO.PKG_KELVO.PAPEL";

// A whole company number is kept as an integer, as a NUMBER(6) column holds it.
db::Value companyValue(const db::Value& v)
{
    if (v.isNull())
        return {};
    double d = v.toDouble();
    // 12.0 is kept as the integer 12, and 12.5 stays a double. The limit lies below 2^53, where a
    // double still holds every whole number exactly, and it keeps the cast within 64 bits;
    // infinity and NaN fail the test too.
    if (std::trunc(d) == d && std::fabs(d) < 9e15)
        return db::Value(static_cast<std::int64_t>(d));
    return db::Value(d);
}

// The restrictions depend on the user and the company; they are read again whenever either changed.
void loadRestrictions(db::Connection& conn)
{
    const db::Value empresa = conn.sessionValue(kEmpresa);
    // User ANA in company 12 gives "ANA|12". While the key is the same the table is not read, so a
    // row changed there shows only after the user or the company changes.
    const std::string key = conn.user() + "|" + empresa.toString();
    const db::Value loaded = conn.sessionValue(kRestricoesDe);
    if (!loaded.isNull() && loaded.toString() == key)
        return;
    db::Statement st(conn,
                     "SELECT NO_INSERT, NO_UPDATE, NO_DELETE FROM KELVO.RESTRICAO_USUARIO "
                     "WHERE USUARIO = :USUARIO AND (CODIGO_EMPRESA = :EMPRESA OR CODIGO_EMPRESA IS NULL) "
                     "ORDER BY CASE WHEN CODIGO_EMPRESA IS NULL THEN 1 ELSE 0 END "
                     "FETCH FIRST 1 ROWS ONLY");
    st.bind("USUARIO", db::Value(conn.user()));
    // With no company set this binds NULL; the equality then matches nothing and only the row
    // without a company can apply.
    st.bind("EMPRESA", empresa);
    // They start as NULL, so a user without a row overwrites the restrictions left from the
    // previous company.
    db::Value noInsert, noUpdate, noDelete;
    if (st.execute()) {
        noInsert = st.value(0);
        noUpdate = st.value(1);
        noDelete = st.value(2);
    }
    conn.setSessionValue(kNoInsert, noInsert);
    conn.setSessionValue(kNoUpdate, noUpdate);
    conn.setSessionValue(kNoDelete, noDelete);
    // The key is stored last. If the query throws, the old key remains, still differs, and the
    // next call loads again.
    conn.setSessionValue(kRestricoesDe, db::Value(key));
}

// The lambda outlives this call and keeps only the pointer, so key must point to static storage,
// as the constants above do.
db::FunctionFn restriction(const char* key)
{
    return [key](db::Connection& conn, const std::vector<db::Value>&) {
        loadRestrictions(conn);
        return conn.sessionValue(key);
    };
}

std::string randomSalt()
{
    std::random_device rd;
    static const char* digits = "0123456789abcdef";
    std::string salt;
    for (int i = 0; i < 32; ++i)
        salt += digits[rd() & 0xf];
    return salt;
}

// Messages of the server's SET ROLE; the password never appears in them.
void setRole(db::Connection& conn, std::vector<db::Value>& args)
{
    // Role names are compared in upper case, as setRolePassword stores them, so "gerente" finds
    // GERENTE.
    const std::string papel = db::upper(args.at(0).toString());
    const db::Value& senha = args.at(1);
    db::Statement st(conn, "SELECT SAL, RESUMO FROM KELVO.PAPEL_SENHA WHERE PAPEL = :PAPEL");
    st.bind("PAPEL", db::Value(papel));
    if (!st.execute())
        throw db::SqlError("ORA-01919: role '" + papel + "' does not exist");
    const std::string sal = st.value(0).toString();
    const std::string resumo = st.value(1).toString();
    // The salt goes before the password, as in setRolePassword; a change on one side alone would
    // make every stored password fail. A NULL password is refused before any hashing.
    if (senha.isNull() || sha256Hex(sal + senha.toString()) != resumo)
        throw db::SqlError("ORA-01979: missing or invalid password for role '" + papel + "'");
    // Reached only when the digest matches, so a failed attempt leaves an earlier enabled role in
    // place.
    conn.setSessionValue(kPapel, db::Value(papel));
}

} // namespace

void registerPkgKelvo(db::Connection& conn)
{
    auto& r = conn.routines();
    r.addProcedure("KELVO.PKG_KELVO.SET_EMPRESA", 1, 1, [](db::Connection& c, std::vector<db::Value>& args) {
        // The company must be stored first, because loadRestrictions reads it from the session and
        // not from an argument.
        c.setSessionValue(kEmpresa, companyValue(args.at(0)));
        loadRestrictions(c);
    });
    r.setArgNames("KELVO.PKG_KELVO.SET_EMPRESA", {"P_EMPRESA"});
    r.addFunction("KELVO.PKG_KELVO.GET_EMPRESA", 0, 0,
                  [](db::Connection& c, const std::vector<db::Value>&) { return c.sessionValue(kEmpresa); });
    r.addFunction("KELVO.PKG_KELVO.GET_NO_INSERT", 0, 0, restriction(kNoInsert));
    r.addFunction("KELVO.PKG_KELVO.GET_NO_UPDATE", 0, 0, restriction(kNoUpdate));
    r.addFunction("KELVO.PKG_KELVO.GET_NO_DELETE", 0, 0, restriction(kNoDelete));
    r.addProcedure("KELVO.PKG_KELVO.SET_ROLE", 2, 2, setRole);
    r.setArgNames("KELVO.PKG_KELVO.SET_ROLE", {"P_PAPEL", "P_SENHA"});
}

void setRolePassword(db::Connection& conn, std::string_view role, std::string_view password)
{
    const std::string papel = db::upper(role);
    const std::string sal = randomSalt();
    // Deleting first lets the same call serve a new role, where no row is removed, and a replaced
    // password. Each call draws a new salt, so setting the same password again stores a different
    // digest.
    conn.execute("DELETE FROM KELVO.PAPEL_SENHA WHERE PAPEL = :PAPEL", {{"PAPEL", db::Value(papel)}});
    conn.execute("INSERT INTO KELVO.PAPEL_SENHA (PAPEL, SAL, RESUMO) VALUES (:PAPEL, :SAL, :RESUMO)",
                 {{"PAPEL", db::Value(papel)},
                  {"SAL", db::Value(sal)},
                  {"RESUMO", db::Value(sha256Hex(sal + std::string(password)))}});
}

std::string enabledRole(const db::Connection& conn)
{
    return conn.sessionValue(kPapel).toString();
}

} // namespace database
