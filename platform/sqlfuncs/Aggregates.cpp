#include "Aggregates.h"

#include "base/Decimal.h"
#include "NumberFormat.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sqlfuncs {
namespace {

// The running state of one SUM or AVG: an exact integer sum while every value is an integer and
// it fits, and a Neumaier-compensated double sum of every value.
struct Accumulator {
    std::int64_t count = 0;   // values taken (NULL and empty text are skipped)
    std::int64_t reals = 0;   // of which not integers
    bool overflowed = false;  // the integer sum left 64 bits at some point
    std::int64_t integerSum = 0;
    double sum = 0;
    double compensation = 0;

    void addReal(double v)
    {
        const double t = sum + v;
        if (std::fabs(sum) >= std::fabs(v))
            compensation += (sum - t) + v;
        else
            compensation += (v - t) + sum;
        sum = t;
    }
    double total() const { return base::decimal::normalize(sum + compensation); }
};

// Reads one argument; false for NULL (or empty text). A text that is no number is ORA-01722.
bool readValue(sqlite3_value* v, bool& isInteger, std::int64_t& i, double& d)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return false;
    case SQLITE_INTEGER:
        isInteger = true;
        i = sqlite3_value_int64(v);
        d = static_cast<double>(i);
        return true;
    case SQLITE_FLOAT:
        isInteger = false;
        d = sqlite3_value_double(v);
        return true;
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        const std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
        if (text.empty())
            return false;
        const auto n = readSqlNumber(text);
        if (!n)
            throw std::runtime_error("ORA-01722: invalid number");
        isInteger = n->isInteger;
        i = n->integer;
        d = n->value();
        return true;
    }
    }
}

void take(sqlite3_context* context, sqlite3_value* value, int direction)
{
    auto* acc = static_cast<Accumulator*>(sqlite3_aggregate_context(context, sizeof(Accumulator)));
    if (!acc) {
        sqlite3_result_error_nomem(context);
        return;
    }
    try {
        bool isInteger = false;
        std::int64_t i = 0;
        double d = 0;
        if (!readValue(value, isInteger, i, d))
            return;
        acc->count += direction;
        if (isInteger) {
            if (!acc->overflowed) {
                std::int64_t next = 0;
                const bool overflow = direction > 0 ? __builtin_add_overflow(acc->integerSum, i, &next)
                                                    : __builtin_sub_overflow(acc->integerSum, i, &next);
                if (overflow)
                    acc->overflowed = true;
                else
                    acc->integerSum = next;
            }
        } else {
            acc->reals += direction;
        }
        acc->addReal(direction > 0 ? d : -d);
    } catch (const std::exception& e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

void step(sqlite3_context* context, int, sqlite3_value** argv)
{
    take(context, argv[0], 1);
}

void inverse(sqlite3_context* context, int, sqlite3_value** argv)
{
    take(context, argv[0], -1);
}

// SUM(n): NULL over no value; an integer when every value is one and the sum fits, else the
// double at 15 significant digits.
void sumValue(sqlite3_context* context)
{
    const auto* acc = static_cast<Accumulator*>(sqlite3_aggregate_context(context, 0));
    if (!acc || acc->count == 0)
        sqlite3_result_null(context);
    else if (acc->reals == 0 && !acc->overflowed)
        sqlite3_result_int64(context, acc->integerSum);
    else
        sqlite3_result_double(context, acc->total());
}

// AVG(n): NULL over no value, else the mean at 15 significant digits.
void avgValue(sqlite3_context* context)
{
    const auto* acc = static_cast<Accumulator*>(sqlite3_aggregate_context(context, 0));
    if (!acc || acc->count == 0) {
        sqlite3_result_null(context);
        return;
    }
    const double total = acc->reals == 0 && !acc->overflowed ? static_cast<double>(acc->integerSum)
                                                              : acc->sum + acc->compensation;
    sqlite3_result_double(context, base::decimal::normalize(total / static_cast<double>(acc->count)));
}

struct Aggregate {
    const char* name;
    void (*value)(sqlite3_context*);
};

const Aggregate kAggregates[] = {
    {"SUM", sumValue},
    {"AVG", avgValue},
};

} // namespace

// LISTAGG(value, separator) WITHIN GROUP (ORDER BY key), which the adapter writes
// KELVO_LISTAGG(value, separator, key, descending): the group's values in the order of their keys
// (numbers by value, texts by their bytes, NULL keys last as Oracle sorts them ascending), joined
// by the separator; NULL values are left out, and a group without any gives NULL (Oracle's SQL
// Language Reference, LISTAGG). LISTAGG(CODIGO, ',') over 3, 1, 2 is "1,2,3".
struct ListaAgregada {
    struct Item {
        bool nulo = true;
        bool numero = false;
        double n = 0;
        std::string texto;
        std::string valor;
    };
    std::vector<Item>* itens = nullptr;
    std::string separador;
    bool decrescente = false;
};

void listaggStep(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* a = static_cast<ListaAgregada*>(sqlite3_aggregate_context(context, sizeof(ListaAgregada)));
    if (!a)
        return;
    if (!a->itens) {
        a->itens = new std::vector<ListaAgregada::Item>();
        if (argc > 1 && sqlite3_value_type(argv[1]) != SQLITE_NULL)
            a->separador = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        a->decrescente = argc > 3 && sqlite3_value_int(argv[3]) == 1;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    ListaAgregada::Item item;
    item.valor = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (item.valor.empty())
        return;
    if (argc > 2) {
        sqlite3_value* k = argv[2];
        switch (sqlite3_value_type(k)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            item.nulo = false;
            item.numero = true;
            item.n = sqlite3_value_double(k);
            break;
        default:
            item.texto = reinterpret_cast<const char*>(sqlite3_value_text(k));
            item.nulo = item.texto.empty(); // the empty text is NULL
            break;
        }
    }
    a->itens->push_back(std::move(item));
}

void listaggFinal(sqlite3_context* context)
{
    auto* a = static_cast<ListaAgregada*>(sqlite3_aggregate_context(context, 0));
    if (!a || !a->itens || a->itens->empty()) {
        if (a)
            delete a->itens;
        sqlite3_result_null(context);
        return;
    }
    auto& itens = *a->itens;
    const bool desc = a->decrescente;
    std::stable_sort(itens.begin(), itens.end(), [desc](const ListaAgregada::Item& x, const ListaAgregada::Item& y) {
        if (x.nulo != y.nulo)
            return desc ? x.nulo : y.nulo; // NULLS LAST ascending, FIRST descending
        if (x.nulo)
            return false;
        if (x.numero != y.numero)
            return desc ? !x.numero : x.numero;
        const bool menor = x.numero ? x.n < y.n : x.texto < y.texto;
        const bool maior = x.numero ? y.n < x.n : y.texto < x.texto;
        return desc ? maior : menor;
    });
    std::string out;
    for (std::size_t k = 0; k < itens.size(); ++k) {
        if (k)
            out += a->separador;
        out += itens[k].valor;
    }
    delete a->itens;
    a->itens = nullptr;
    sqlite3_result_text(context, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

void registerAggregates(sqlite3* db)
{
    for (int args = 2; args <= 4; ++args)
        if (sqlite3_create_function_v2(db, "KELVO_LISTAGG", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                       listaggStep, listaggFinal, nullptr)
            != SQLITE_OK)
            throw std::runtime_error(std::string("Could not register the SQL function KELVO_LISTAGG: ") + sqlite3_errmsg(db));
    for (const Aggregate& a : kAggregates) {
        const int rc = sqlite3_create_window_function(db, a.name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                                      nullptr, step, a.value, a.value, inverse, nullptr);
        if (rc != SQLITE_OK)
            throw std::runtime_error(std::string("Could not register the SQL function ") + a.name + ": "
                                     + sqlite3_errmsg(db));
    }
}

} // namespace sqlfuncs
