/*
 * Registers a function that walks forward from a given number for as long as the next one is
 * accounted for. Each turn looks first for a note with that number and then for a voided range
 * that begins at it; when both fail, the last number reached is the result.
 */
#include "database/packages/SequenciaContingencia.h"

#include "db/Connection.h"
#include "db/Routines.h"
#include "db/Statement.h"

#include <cstdint>
#include <vector>

namespace database {

namespace {

// The NVL pair lets a NULL parameter match notes without one, which a plain comparison would not.
const char* kNota = "SELECT 1 FROM KELVO_NFE.NOTA_FISCAL "
                    "WHERE CODIGO_EMPRESA = :EMPRESA AND TRIM(SERIE) = TRIM(:SERIE) AND NUMERO_DOCUMENTO = :NUMERO "
                    "AND EMITENTE = 0 AND FORMA_EMISSAO IN (2, 5) "
                    "AND NVL(ID_PARAMETRO_CONTINGENCIA, -1) = NVL(:PARAMETRO, -1) "
                    "AND DATA_EMISSAO >= :INICIO AND DATA_EMISSAO < :FIM "
                    "FETCH FIRST 1 ROWS ONLY";
const char* kInutilizacao = "SELECT MAX(NUMERO_FINAL) FROM KELVO_MAT.INUTILIZACAO_NFE "
                            "WHERE CODIGO_EMPRESA = :EMPRESA AND TRIM(SERIE) = TRIM(:SERIE) "
                            "AND NUMERO_INICIAL = :NUMERO AND NUMERO_FINAL >= :NUMERO "
                            "AND DATA_CRIACAO >= :INICIO AND DATA_CRIACAO < :FIM";

db::Value sequenciaContingencia(db::Connection& conn, const std::vector<db::Value>& a)
{
    if (a[0].isNull() || a[1].isNull() || a[2].isNull() || a[3].isNull())
        return {};
    std::int64_t ultimo = a[0].toInt64();
    const db::Value fim(a[2].toDateTime().addDays(1));
    db::Statement nota(conn, kNota);
    db::Statement inutilizada(conn, kInutilizacao);
    for (;;) {
        const db::Value seguinte(ultimo + 1);
        nota.reset();
        nota.bind("EMPRESA", a[3]);
        nota.bind("SERIE", a[4]);
        nota.bind("NUMERO", seguinte);
        nota.bind("PARAMETRO", a[5]);
        nota.bind("INICIO", a[1]);
        nota.bind("FIM", fim);
        if (nota.execute()) {
            ++ultimo;
            continue;
        }
        inutilizada.reset();
        inutilizada.bind("EMPRESA", a[3]);
        inutilizada.bind("SERIE", a[4]);
        inutilizada.bind("NUMERO", seguinte);
        inutilizada.bind("INICIO", a[1]);
        inutilizada.bind("FIM", fim);
        // MAX returns a row holding NULL when no range matches, so the NULL test is what ends the
        // walk.
        if (!inutilizada.execute() || inutilizada.isNull(0))
            return db::Value(ultimo);
        // The query demands NUMERO_FINAL >= NUMERO, so this jump moves forward by at least one:
        // from 12, a range 13 to 14 leads to 14.
        ultimo = inutilizada.value(0).toInt64();
    }
}

} // namespace

void registerSequenciaContingencia(db::Connection& conn)
{
    conn.routines().addFunction("KELVO_NFE.SEQUENCIA_CONTINGENCIA", 6, 6, sequenciaContingencia);
}

} // namespace database
