#pragma once
// The stand-in of the package KELVO_FIS.PKG_INCONSISTENCIA_CONTABIL, which keeps the accounting
// inconsistencies of an online posting:
//
//   REGISTRA_INCONSISTENCIA(empresa, data, chave, especie, documento, descricao)
//                            notes one inconsistency of the posting under way, in the session;
//                            the online accounting calls it before it fails with "CTB_ONLINE"
//   GRAVA_INCONSISTENCIA     writes the session's noted inconsistencies into
//                            KELVO_FIS.INCONSISTENCIA_CONTABILIZACAO under a new run number
//                            (ID_EXECUCAO, from KELVO_FIS.SQ_INCONSISTENCIA_EXECUCAO) and the
//                            database user, commits them and forgets the notes
//   ID_EXECUCAO              the run number of the session's last GRAVA_INCONSISTENCIA; NULL
//                            when none is pending
//   ZERA_INCONSISTENCIA      deletes the rows of that run (only these: other sessions' runs
//                            stay), forgets the notes and the run number
//
// The run number lets each session list and clear exactly what its own failed posting recorded.

#include <string>

#include "db/Value.h"

namespace db {
class Connection;
}

namespace database {

void registerPkgInconsistenciaContabil(db::Connection& conn);

// REGISTRA_INCONSISTENCIA from C++.
void registraInconsistenciaContabil(db::Connection& conn, const db::Value& empresa, const db::Value& data,
                                    const std::string& chave, const std::string& especie,
                                    const std::string& documento, const std::string& descricao);

} // namespace database
