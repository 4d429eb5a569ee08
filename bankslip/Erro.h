#pragma once
// The one kind of error of the bank-slip components: a Portuguese message, formatted before it is
// raised. The components never show a message themselves; their callers do.

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bankslip {

class ErroCobranca : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message `modelo` with each "%s" or "%d" replaced by the next argument, in order.
std::string Formatar(std::string_view modelo, std::initializer_list<std::string_view> argumentos);

[[noreturn]] void Falhar(std::string_view modelo, std::initializer_list<std::string_view> argumentos);

} // namespace bankslip
