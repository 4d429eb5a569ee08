#pragma once
// A numeric SQL value: SQLite integers stay exact, everything else is a double.

#include <cstdint>

namespace sqlfuncs {

struct Number {
    bool isInteger = false;
    std::int64_t integer = 0;
    double real = 0;

    static Number ofInteger(std::int64_t v) { return {true, v, 0}; }
    static Number ofReal(double v) { return {false, 0, v}; }
    double value() const { return isInteger ? static_cast<double>(integer) : real; }
    bool isNegative() const { return isInteger ? integer < 0 : real < 0; }
    bool isZero() const { return isInteger ? integer == 0 : real == 0; }
};

} // namespace sqlfuncs
