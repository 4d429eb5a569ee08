#pragma once
// The session user's restrictions, as the list and detail bases read them from
// KELVO.PKG_KELVO (get_NO_INSERT, get_NO_UPDATE, get_NO_DELETE): a restriction holds exactly
// when its function returns 1; Null or any other value allows.

namespace framework {

struct DireitosSessao {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // One query on "Data_Base"; its errors reach the caller.
    static DireitosSessao le();
};

} // namespace framework
