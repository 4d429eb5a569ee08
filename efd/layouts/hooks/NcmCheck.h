#pragma once
// The check after each item of register 0200: an item without NCM whose type needs one is
// reported, by its material (key 8) or, without a material, by its description (key 9).

namespace efd {

class Hooks;

void addNcmCheck(Hooks& hooks);

} // namespace efd
