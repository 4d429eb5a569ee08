/*
 * Passes one connection to the registration function of each package in turn, so that SQL run on
 * it can call the routines by their stored names. It keeps no state of its own, and an exception
 * from one call leaves the later packages unregistered.
 */
#include "database/packages/Packages.h"

#include "database/packages/FormataLogradouro.h"
#include "database/packages/KelvoTexto.h"
#include "database/packages/PkgContaContabil.h"
#include "database/packages/PkgApuracaoIcms.h"
#include "database/packages/PkgApuracaoRun.h"
#include "database/packages/PkgErro.h"
#include "database/packages/PkgEstoqueSintegra.h"
#include "database/packages/PkgInventario.h"
#include "database/packages/PkgInconsistenciaContabil.h"
#include "database/packages/PkgInconsistenciaFiscal.h"
#include "database/packages/PkgKelvo.h"
#include "database/packages/PkgRevisaoNotas.h"
#include "database/packages/PkgSaldoEstoque.h"
#include "database/packages/SequenciaContingencia.h"
#include "db/Connection.h"
#include "KelvoNls.h"

namespace database {

void registerPackages(db::Connection& conn)
{
    registerPkgKelvo(conn);
    registerKelvoNls(conn);
    registerPkgErro(conn);
    registerPkgInconsistenciaContabil(conn);
    registerKelvoTexto(conn);
    // This call and the next both add names under KELVO_FIS.PKG_APURACAO_ICMS: here the
    // layout-version lookups, then the procedures that write entries.
    registerPkgApuracaoIcms(conn);
    registerPkgApuracaoRun(conn);
    registerPkgInconsistenciaFiscal(conn);
    registerPkgContaContabil(conn);
    registerPkgRevisaoNotas(conn);
    registerPkgEstoqueSintegra(conn);
    registerPkgSaldoEstoque(conn);
    registerPkgInventario(conn);
    registerFormataLogradouro(conn);
    registerSequenciaContingencia(conn);
}

} // namespace database
