#pragma once
// The EFD ICMS/IPI layouts this library writes, each resolved once along its base chain from the
// embedded SQL sets "efd/NNN" (a layout's folder holds only what differs from its base).

#include "efd/engine/LayoutRegistry.h"

#include <string>
#include <string_view>

namespace efd {

// The registry of the library's layouts; resolving a layout raises LayoutError with every fault.
LayoutRegistry& layouts();
// The effective layout of that COD_VER ("018"); raises LayoutError when it is not built.
const Layout& layout(std::string_view code);
// Whether the library writes that layout.
bool hasLayout(std::string_view code);

// Every hook the layouts name, into a registry's hooks (before its layouts are resolved).
void addLayoutHooks(Hooks& hooks);

// The declaration of each layout (the registry calls them).
void declare018(LayoutBuilder& b);
void declare017(LayoutBuilder& b);

} // namespace efd
