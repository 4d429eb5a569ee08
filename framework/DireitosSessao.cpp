/*
 * Reads the three restriction flags in one round trip; each call queries afresh, so a change shows
 * at the next reading.
 */
#include "framework/DireitosSessao.h"

#include "db/Query.h"

namespace framework {

DireitosSessao DireitosSessao::le()
{
    db::Query q;
    q.setDatabaseName("Data_Base");
    q.setSql("SELECT NVL(kelvo.pkg_kelvo.get_NO_INSERT,0) NO_INSERT, NVL(kelvo.pkg_kelvo.get_NO_UPDATE,0) NO_UPDATE, "
             "NVL(kelvo.pkg_kelvo.get_NO_DELETE,0) NO_DELETE from DUAL");
    q.open();
    // Tests for exactly 1, so 2 or a non-numeric value does not restrict. It reads from q, which
    // must still be open.
    auto restrito = [&q](const char* coluna) {
        const db::Field& f = q.fieldByName(coluna);
        return !f.isNull() && f.value().isNumber() && f.asFloat() == 1.0;
    };
    DireitosSessao d;
    d.NO_Insert = restrito("NO_INSERT");
    d.NO_Update = restrito("NO_UPDATE");
    d.NO_Delete = restrito("NO_DELETE");
    return d;
}

} // namespace framework
