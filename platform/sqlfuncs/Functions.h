#pragma once
// The implementations that SqlFunctions.cpp registers, by group. Each follows the function of
// the same name in Oracle's SQL reference; the comment above each definition names its rules.

#include "FunctionCall.h"

namespace sqlfuncs::fn {

// ArithmeticFunctions.cpp: Oracle's binary + and -, which the SQL adapter writes as calls
void add(FunctionCall& call);
void subtract(FunctionCall& call);

// ComparisonFunctions.cpp
void nvl(FunctionCall& call);
void nvl2(FunctionCall& call);
void decode(FunctionCall& call);
void coalesce(FunctionCall& call);
void nullif(FunctionCall& call);
void greatest(FunctionCall& call);
void least(FunctionCall& call);

// ConversionFunctions.cpp
void toChar(FunctionCall& call);
void toDate(FunctionCall& call);
void toNumber(FunctionCall& call);

// NumberFunctions.cpp
void round(FunctionCall& call);
void trunc(FunctionCall& call);
void abs(FunctionCall& call);
void mod(FunctionCall& call);
void floor(FunctionCall& call);
void ceil(FunctionCall& call);
void sign(FunctionCall& call);

// StringFunctions.cpp
void concat(FunctionCall& call);
void concatenate(FunctionCall& call);
void length(FunctionCall& call);
void substr(FunctionCall& call);
void instr(FunctionCall& call);
void lpad(FunctionCall& call);
void rpad(FunctionCall& call);
void replace(FunctionCall& call);
void trim(FunctionCall& call);
void ltrim(FunctionCall& call);
void rtrim(FunctionCall& call);
void upper(FunctionCall& call);
void lower(FunctionCall& call);
void initcap(FunctionCall& call);
void translate(FunctionCall& call);
void chr(FunctionCall& call);
void ascii(FunctionCall& call);
void like(FunctionCall& call);

// DateFunctions.cpp
void addMonths(FunctionCall& call);
void lastDay(FunctionCall& call);
void monthsBetween(FunctionCall& call);
void extract(FunctionCall& call);
// ROUND and TRUNC of a date (the first argument), to the unit of the optional second one.
void roundDate(FunctionCall& call);
void truncDate(FunctionCall& call);

} // namespace sqlfuncs::fn
