#pragma once
// The codes of the notes' texts (register 0450, COD_INF) and of the book observations (register
// 0460, COD_OBS): the last six digits of the identifier, zero-padded. Where two identifiers of
// the same file end in the same six digits, the later one takes the next six-digit code that no
// text of the file uses; those codes go into a key list (key 17 for the notes, 18 for the
// observations: the identifier in NUMERO, the code in CARACTER), which every register that names
// a text reads through the fragments codigos_0450 and codigos_0460.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace efd {

class Hooks;

// The identifiers, ascending, whose code is not their last six digits, each with the code it
// takes. Raises when the texts are more than the codes.
std::vector<std::pair<std::int64_t, std::string>> reassignedTextCodes(const std::vector<std::int64_t>& ascendingIds);

void addTextCodes(Hooks& hooks);

} // namespace efd
