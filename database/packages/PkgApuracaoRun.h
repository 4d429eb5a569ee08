#pragma once
// The routines of the assessment run (the "&Apurar" button's package steps), as procedures of the
// routine registry, called from anonymous blocks with positional binds:
//
//   KELVO_FIS.PKG_APURACAO_ICMS.GERAR_APURACAO_ICMS(p_codigo_empresa, p_data_inicio, p_data_final,
//       p_id_apuracao_icms, p_id_apuracao_parcial, p_consolidar_empresa_cnpj)
//       the generated entries of the assessment: presumed credit of exits ('CP'), reversal of undue
//       debits ('DI'), reversal of the presumed credit of returned sales ('EP'), own-use DIFAL
//       booked in the assessment ('DA'); for a partial, the principal's entries of its remaining
//       dates and the principal's copies of the partial's entries
//   KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FEEF(codigo_empresa, p_data_inicio, p_data_fim,
//       p_id_apuracao_icms, p_id_apuracao_parcial, p_consolidar_empresa_cnpj)        Mato Grosso
//   KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FUNDERSUL(the same six)    Mato Grosso do Sul, from 03/2019
//   KELVO_FIS.PKG_APURACAO_ICMS.APURAR_FUNDEINFRA(codigo_empresa, p_data_inicio, p_data_fim,
//       p_id_apuracao_icms, p_id_apuracao_parcial, p_data_vencimento)                  Goiás
//   KELVO_FIS.PKG_APURACAO_ICMS.CALCULA_VENCIMENTO_FUNDEINFRA(codigo_empresa, data_final)  function
//   KELVO_FIS.PKG_APURACAO_ICMS_ST.APURAR_ICMS_ST(p_id_apuracao_icms)     one row per state
//   KELVO_FIS.PKG_APURACAO_DIFAL.APURAR_DIFAL(p_id_apuracao_icms)         DIFAL and FCP rows per state
//
// Each runs inside a transaction guard of its own (a savepoint of the caller's transaction, or a
// transaction of its own when none is open): on an error nothing of it stays. Each refuses a
// closed target, replaces only what it wrote the last time (typed entries, the per-state rows'
// identities and payment data stay), and never writes a column of KELVO_FIS.APURACAO_ICMS.
// Errors for the user are raised as "ORA-20001: <message>".

#include "base/DateTime.h"

#include <cstdint>
#include <vector>

namespace db {
class Connection;
class Value;
}

namespace database {

void registerPkgApuracaoRun(db::Connection& conn);

// The FUNDEINFRA due date of a period ending on `fimPeriodo`: day DIA_VENCIMENTO_FUNDEINFRA of
// KELVO_VEN.PARAMETROS in the following month (the month's last day when the day is missing or
// beyond it).
base::DateTime calculaVencimentoFundeinfra(db::Connection& conn, std::int64_t empresa, const base::DateTime& fimPeriodo);

namespace apuracao {
void apurarIcmsSt(db::Connection& conn, std::vector<db::Value>& args);
void apurarDifal(db::Connection& conn, std::vector<db::Value>& args);
}

} // namespace database
