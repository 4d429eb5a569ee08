#pragma once
// The registration of the 28 bank handlers, which each module library runs at load: a handler
// that registered itself from a static library would be dropped by the linker.

namespace bankslip {

// Registers TbsBanco707, TbsBanco237, TbsBanco001, ... TbsBanco094 (again, harmlessly, when
// called twice). Throws nothing.
void RegistrarBancos() noexcept;

} // namespace bankslip
