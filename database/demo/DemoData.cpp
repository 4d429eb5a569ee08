#include "database/demo/DemoData.h"

#include "database/demo/DemoCategorias.h"

#include "database/demo/Gerador.h"

#include "db/Connection.h"
#include "db/SqlError.h"
#include "db/Statement.h"

namespace database::demo {
namespace {

bool hasCompany(db::Connection& conn)
{
    db::Statement st(conn, "SELECT COUNT(*) N FROM KELVO_FIS.EMPRESA");
    return st.execute() && st.value(0, db::ColumnType::Integer).toInt() > 0;
}

void companies(db::Connection& conn)
{
    const char* sql = "INSERT INTO KELVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:CODIGO, :NOME)";
    conn.execute(sql, {{"CODIGO", db::Value(kDemoCompany)}, {"NOME", db::Value("Comércio de Alimentos Demonstração Ltda")}});
    conn.execute(sql, {{"CODIGO", db::Value(2)}, {"NOME", db::Value("Indústria Demonstração Filial Ltda")}});
}

// The suite's settings as a typical installation keeps them: audit log on (0 writes), the
// assessment period fixed, a 500-page entry book starting at page 1, registrations checked.
void settings(db::Connection& conn)
{
    conn.execute("INSERT INTO KELVO.CONFIG_KELVO (ATIVA_LOG_AUDITORIA, PERMITE_ALT_PERIODO_APURACAO, "
                 "NUMERO_PAGINA_LIVRO_ENTRADA, PAGINA_INICIAL_LIVRO_ENTRADA, VALIDAR_INSCRICAO_ESTADUAL) "
                 "VALUES (0, 0, 500, 1, 1)");
}

// The demo user may do everything in the demo company and only read the second one.
void users(db::Connection& conn)
{
    const char* sql = "INSERT INTO KELVO.RESTRICAO_USUARIO (USUARIO, CODIGO_EMPRESA, NO_INSERT, NO_UPDATE, NO_DELETE) "
                      "VALUES (:USUARIO, :EMPRESA, :NI, :NU, :ND)";
    conn.execute(sql, {{"USUARIO", db::Value(kDemoUser)}, {"EMPRESA", db::Value()}, {"NI", db::Value(0)},
                       {"NU", db::Value(0)}, {"ND", db::Value(0)}});
    conn.execute(sql, {{"USUARIO", db::Value(kDemoUser)}, {"EMPRESA", db::Value(2)}, {"NI", db::Value(1)},
                       {"NU", db::Value(1)}, {"ND", db::Value(1)}});
}

} // namespace

bool fillDemoDatabase(db::Connection& conn)
{
    bool written = false;
    if (!hasCompany(conn)) {
        geraDemo(conn, Opcoes{});
        written = true;
    } else if (!soEmpresasDaDemo(conn)) {
        // Companies of an office's own: nothing of the demo goes beside them.
        throw bancoComEmpresas(conn);
    }
    // A database made before the categories' options came receives them at its next demo start.
    return fillDemoCategorias(conn) || written;
}

void escreveLinhasBasicas(db::Connection& conn)
{
    companies(conn);
    settings(conn);
    users(conn);
}

} // namespace database::demo
