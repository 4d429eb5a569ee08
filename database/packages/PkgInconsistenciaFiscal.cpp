/*
 * Lists the fiscal notes of a period that are still being keyed or processed, through one query
 * whose rows are passed on unchanged. The single registered routine checks its arguments, binds
 * the company, the consolidation flag and the day bounds, and copies each result row. The
 * conditions and the texts of the result are decided in the SQL, so a change of rule belongs there
 * and not in the C++ loop.
 */
#include "database/packages/PkgInconsistenciaFiscal.h"

#include "db/Connection.h"
#include "db/Statement.h"

namespace database {
namespace {

// The emission types whose text in the note views is 'Contigencia', 'SCAN', 'DPEC' or 'FS-DA'.
constexpr const char* kInconsistencias = R"(
SELECT CASE WHEN n.TIPO_DOCUMENTO = 1 THEN 'S' ELSE 'E' END TIPO,
       n.ORIGEM,
       n.CODIGO_EMPRESA,
       m.REGISTRO_EFD BLOCO_EFD,
       p.CODIGO_PDV PDV,
       n.MODELO,
       n.ESPECIE,
       n.SERIE,
       TO_CHAR(n.NUMERO_DOCUMENTO) DOCUMENTO,
       CASE n.FORMA_EMISSAO WHEN 1 THEN 'Normal' WHEN 2 THEN 'Contigencia' WHEN 9 THEN 'Contigencia'
            WHEN 3 THEN 'SCAN' WHEN 4 THEN 'DPEC' WHEN 5 THEN 'FS-DA' WHEN 6 THEN 'SVC-AN'
            WHEN 7 THEN 'SVC-RS' END FORMA_EMISSAO,
       n.DATA_EMISSAO,
       n.DATA_SAIDA_ENTRADA,
       n.SITUACAO,
       CASE WHEN n.FORMA_EMISSAO IN (2, 3, 4, 5, 9) THEN 'Nota emitida em contingência não autorizada'
            WHEN n.SITUACAO = 'D' THEN 'Nota em digitação'
            ELSE 'Nota em processamento' END DESCRICAO_INCONSISTENCIA,
       'ICMS/IPI' APURACAO
  FROM KELVO_NFE.NOTA_FISCAL n
  LEFT JOIN KELVO_FIS.MODELO_DOCUMENTO_EFD m ON m.CODIGO = n.MODELO
  LEFT JOIN KELVO_MAT.NOTA_SAIDA s ON s.ID_NOTA_FISCAL = n.ID_NOTA_FISCAL
  LEFT JOIN KELVO_FIN.PDV p ON p.SEQUENCIAL_PDV = s.SEQUENCIAL_PDV
 WHERE n.SITUACAO IN ('D', 'P')
   AND n.CODIGO_EMPRESA IN (
         SELECT g.CODIGO_EMPRESA FROM KELVO_FIS.EMPRESA g, KELVO_FIS.EMPRESA e
          WHERE e.CODIGO_EMPRESA = :EMPRESA
            AND (g.CODIGO_EMPRESA = e.CODIGO_EMPRESA
                 OR (:CONSOLIDAR = 1 AND TRIM(g.CGC) = TRIM(e.CGC)
                     AND TRIM(g.INSCRICAO_ESTADUAL) = TRIM(e.INSCRICAO_ESTADUAL))))
   AND ((n.TIPO_DOCUMENTO = 1 AND n.DATA_EMISSAO >= :INICIO AND n.DATA_EMISSAO < :FIM)
        OR (n.TIPO_DOCUMENTO = 0 AND n.DATA_SAIDA_ENTRADA >= :INICIO AND n.DATA_SAIDA_ENTRADA < :FIM))
 ORDER BY n.TIPO_DOCUMENTO DESC, n.CODIGO_EMPRESA, n.DATA_EMISSAO, n.NUMERO_DOCUMENTO
)";

// These fifteen names label the values by position, so they must stay in the order of the SELECT
// list; a column added to one must be added to the other.
const std::vector<std::string> kColunas = {
    "TIPO", "ORIGEM", "CODIGO_EMPRESA", "BLOCO_EFD", "PDV", "MODELO", "ESPECIE", "SERIE", "DOCUMENTO",
    "FORMA_EMISSAO", "DATA_EMISSAO", "DATA_SAIDA_ENTRADA", "SITUACAO", "DESCRICAO_INCONSISTENCIA", "APURACAO"};

// In the query the contingency test comes before the status test, so a note with FORMA_EMISSAO 4
// and SITUACAO 'D' is described as contingency, not as being keyed. The left joins keep notes that
// have no EFD model or no PDV, with NULL in those columns. A note whose deciding date is NULL
// fails both range tests and is not listed.
std::vector<std::vector<db::Value>> inconsistencias(db::Connection& conn, const std::vector<db::Value>& args)
{
    std::vector<std::vector<db::Value>> rows;
    if (args.at(0).isNull() || args.at(1).isNull() || args.at(2).isNull())
        return rows;
    // Consolidation is the default: a fourth argument that is missing, NULL or 1 turns it on,
    // while any other number, such as 0 or 2, limits the query to the company itself.
    const bool consolidar = args.size() < 4 || args[3].isNull() || args[3].toInt() == 1;
    db::Statement st(conn, kInconsistencias);
    st.bind("EMPRESA", args[0]);
    st.bind("CONSOLIDAR", db::Value(consolidar ? 1 : 0));
    // Whole days: the period's last day counts whatever the time of the note.
    st.bind("INICIO", db::Value(args[1].toDateTime().date()));
    // The end is exclusive, at the next midnight: a period ending 31 March binds 1 April, so a
    // note dated 31 March 18:00 is listed and one dated 1 April 00:00 is not.
    st.bind("FIM", db::Value(args[2].toDateTime().date().addDays(1)));
    // execute() already stands on the first row when it returns true, so next() is called only
    // after that row has been copied.
    for (bool more = st.execute(); more; more = st.next()) {
        std::vector<db::Value> row;
        row.reserve(kColunas.size());
        for (int i = 0; i < st.columnCount(); ++i)
            row.push_back(st.value(i));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

void registerPkgInconsistenciaFiscal(db::Connection& conn)
{
    conn.routines().addPipelined("KELVO_FIS.PKG_INCONSISTENCIA_FISCAL.PPL_INCONSISTENCIA_FISCAL", kColunas, 3, 4,
                                 inconsistencias);
}

} // namespace database
