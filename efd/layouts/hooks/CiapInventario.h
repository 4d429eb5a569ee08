#pragma once
// The lines of blocks G and H that the run builds itself, and the inventory's total:
// - "G110.018": register G110 from the row block 0 kept ("G110.0"), its SALDO_IN_ICMS and
//   SOM_PARC from the first row of register G125 (empty without one), each field as the queries
//   give it;
// - "H005.018": register H005 with the base date, the inventory's total (decimal comma) and the
//   reason "01" (the period's end);
// - "PreparaInventario.018", after each row of the inventory's preparation: the row's value added
//   to the total when the inventory's total is above 0.

namespace efd {

class Hooks;

void addCiapInventario(Hooks& hooks);

} // namespace efd
