/*
 * Builds the small trees that say where a layout's values come from and which conditions it tests,
 * and turns them into text or flat lists. Each builder fills the fields its kind reads and leaves
 * the rest at their defaults. The two types nest in each other: a condition holds sources and a
 * flag source holds a condition, so text() and the collecting functions recurse through both.
 * Nothing is evaluated here, so no row or run value is needed. The collecting functions append to
 * the caller's list and keep duplicates.
 */
#include "efd/engine/Source.h"

#include <functional>
#include <utility>

namespace efd {

const char* runValueName(RunValue value)
{
    switch (value) {
    case RunValue::Company: return "Company";
    case RunValue::Assessment: return "Assessment";
    case RunValue::PeriodStart: return "PeriodStart";
    case RunValue::PeriodEnd: return "PeriodEnd";
    case RunValue::CodVer: return "CodVer";
    case RunValue::CodFin: return "CodFin";
    case RunValue::BaseDate: return "BaseDate";
    case RunValue::Inclusion: return "Inclusion";
    case RunValue::UnitBasis: return "UnitBasis";
    case RunValue::PriceTable: return "PriceTable";
    case RunValue::SkipInactive: return "SkipInactive";
    case RunValue::AccountNumber: return "AccountNumber";
    case RunValue::LinesInBlockPlus1: return "LinesInBlockPlus1";
    case RunValue::BlockHasData: return "BlockHasData";
    case RunValue::BlockH: return "BlockH";
    case RunValue::EditH010: return "EditH010";
    case RunValue::InventoryTotal: return "InventoryTotal";
    }
    // Reached when the value matches no enumerator; a RunValue added without a case above would
    // print as "run.?".
    return "?";
}

namespace {

std::string literalText(const db::Value& v)
{
    if (v.isNull())
        return "null";
    // The quotes tell the text '1' from the number 1 in the printed form.
    if (v.kind() == db::Kind::String)
        return "'" + v.stringRef() + "'";
    return v.toString();
}

} // namespace

std::string Src::text() const
{
    switch (kind) {
    case Kind::Row: {
        std::string t = node + "." + column;
        // A null default is not printed: row("C100", "X") reads "C100.X", and with the default "S"
        // it reads "C100.X or 'S'".
        if (!value.isNull())
            t += " or " + literalText(value);
        return t;
    }
    case Kind::Header: return "header." + column;
    case Kind::Run: return std::string("run.") + runValueName(run);
    case Kind::Literal: return literalText(value);
    case Kind::Flag: return "(" + (cond ? cond->text() : std::string("?")) + " ? '" + yes + "' : '" + no + "')";
    }
    return "?";
}

Src row(std::string node, std::string column, db::Value dflt)
{
    Src s;
    s.kind = Src::Kind::Row;
    s.node = std::move(node);
    s.column = std::move(column);
    s.value = std::move(dflt);
    return s;
}

Src header(std::string column)
{
    Src s;
    s.kind = Src::Kind::Header;
    s.column = std::move(column);
    return s;
}

Src run(RunValue value)
{
    Src s;
    s.kind = Src::Kind::Run;
    s.run = value;
    return s;
}

Src lit(db::Value value)
{
    Src s;
    s.kind = Src::Kind::Literal;
    s.value = std::move(value);
    return s;
}

Src flag(Cond cond, std::string yes, std::string no)
{
    Src s;
    s.kind = Src::Kind::Flag;
    // The condition sits behind a pointer because Cond is still incomplete where Src is declared,
    // and Cond itself holds Src by value. Copies of a flag share this one condition, which is
    // const so that no copy can change it for the others.
    s.cond = std::make_shared<const Cond>(std::move(cond));
    s.yes = std::move(yes);
    s.no = std::move(no);
    return s;
}

std::string Cond::text() const
{
    switch (op) {
    case Op::Always: return "-";
    case Op::Never: return "never";
    case Op::In: {
        std::string t = a.text() + " in (";
        for (std::size_t i = 0; i < values.size(); ++i)
            t += (i ? "," : "") + values[i];
        return t + ")";
    }
    case Op::Eq: return a.text() + " = " + b.text();
    case Op::NotEmpty: return a.text() + " not empty";
    case Op::Differs: return a.text() + " <> " + b.text();
    case Op::Gt: return a.text() + " > " + b.text();
    case Op::Ge: return a.text() + " >= " + b.text();
    case Op::Lt: return a.text() + " < " + b.text();
    case Op::HasRows: return "rows(" + query + ")";
    case Op::FirstRow: return "first(" + node + ")";
    case Op::Not: return "not " + (terms.empty() ? std::string("?") : terms.front().text());
    case Op::And:
    // The parentheses are printed even at the top, so a mix stays unambiguous: x and (y or z)
    // gives "(x and (y or z))".
    case Op::Or: {
        std::string t = "(";
        for (std::size_t i = 0; i < terms.size(); ++i)
            t += (i ? (op == Op::And ? " and " : " or ") : "") + terms[i].text();
        return t + ")";
    }
    }
    return "?";
}

// Relies on Op::Always being the default of Cond::op.
Cond always() { return Cond{}; }

Cond never()
{
    Cond c;
    c.op = Cond::Op::Never;
    return c;
}

Cond in(Src value, std::initializer_list<const char*> texts)
{
    Cond c;
    c.op = Cond::Op::In;
    c.a = std::move(value);
    for (const char* t : texts)
        c.values.emplace_back(t);
    return c;
}

Cond eq(Src value, db::Value literal)
{
    Cond c;
    c.op = Cond::Op::Eq;
    c.a = std::move(value);
    // The literal is wrapped as a source, so both sides of a comparison are read and printed in
    // the same way.
    c.b = lit(std::move(literal));
    return c;
}

Cond notEmpty(Src value)
{
    Cond c;
    c.op = Cond::Op::NotEmpty;
    c.a = std::move(value);
    return c;
}

Cond differs(Src a, Src b)
{
    Cond c;
    c.op = Cond::Op::Differs;
    c.a = std::move(a);
    c.b = std::move(b);
    return c;
}

namespace {

Cond compare(Cond::Op op, Src value, db::Value number)
{
    Cond c;
    c.op = op;
    c.a = std::move(value);
    c.b = lit(std::move(number));
    return c;
}

} // namespace

Cond gt(Src value, db::Value number) { return compare(Cond::Op::Gt, std::move(value), std::move(number)); }
Cond ge(Src value, db::Value number) { return compare(Cond::Op::Ge, std::move(value), std::move(number)); }
Cond lt(Src value, db::Value number) { return compare(Cond::Op::Lt, std::move(value), std::move(number)); }

Cond hasRows(std::string query)
{
    Cond c;
    c.op = Cond::Op::HasRows;
    c.query = std::move(query);
    return c;
}

Cond firstRow(std::string node)
{
    Cond c;
    c.op = Cond::Op::FirstRow;
    c.node = std::move(node);
    return c;
}

namespace {

// Joins two conditions, keeping their order. An operand that already has the same op hands over
// its terms; one with another op stays whole as a single term, so (x or y) and z has two terms,
// the Or and z. Nothing is simplified: always() && x keeps both terms.
Cond combine(Cond::Op op, Cond a, Cond b)
{
    Cond c;
    c.op = op;
    for (Cond* part : {&a, &b}) {
        // (x and y) and z is one list of three terms.
        if (part->op == op)
            for (Cond& t : part->terms)
                c.terms.push_back(std::move(t));
        else
            c.terms.push_back(std::move(*part));
    }
    return c;
}

} // namespace

// Being overloaded, these operators build both operands in full, without short-circuit. C++
// precedence still applies: a || b && c groups as a || (b && c).
Cond operator&&(Cond a, Cond b) { return combine(Cond::Op::And, std::move(a), std::move(b)); }
Cond operator||(Cond a, Cond b) { return combine(Cond::Op::Or, std::move(a), std::move(b)); }

Cond operator!(Cond a)
{
    Cond c;
    c.op = Cond::Op::Not;
    c.terms.push_back(std::move(a));
    return c;
}

void collectSources(const Src& src, std::vector<const Src*>& out)
{
    // The stored address points into the caller's tree, so the list is valid while that tree lives
    // and is not moved. A flag lists itself first, then the sources of its condition.
    out.push_back(&src);
    if (src.kind == Src::Kind::Flag && src.cond)
        collectSources(*src.cond, out);
}

void collectSources(const Cond& cond, std::vector<const Src*>& out)
{
    // Sides an op does not read are left out, since they hold just a default literal. An op added
    // later that reads a or b needs a case here, or the validator will not check the rows it
    // names.
    switch (cond.op) {
    case Cond::Op::In:
    case Cond::Op::NotEmpty:
        collectSources(cond.a, out);
        break;
    case Cond::Op::Eq:
    case Cond::Op::Differs:
    case Cond::Op::Gt:
    case Cond::Op::Ge:
    case Cond::Op::Lt:
        collectSources(cond.a, out);
        collectSources(cond.b, out);
        break;
    default:
        break;
    }
    // Runs for all ops; the leaf conditions have no terms, so the loop does nothing for them.
    for (const Cond& t : cond.terms)
        collectSources(t, out);
}

namespace {

// Declared ahead because walkSrc and walkConds call each other.
void walkConds(const Cond& cond, const std::function<void(const Cond&)>& visit);

void walkSrc(const Src& src, const std::function<void(const Cond&)>& visit)
{
    if (src.kind == Src::Kind::Flag && src.cond)
        walkConds(*src.cond, visit);
}

void walkConds(const Cond& cond, const std::function<void(const Cond&)>& visit)
{
    visit(cond);
    // Both sides are walked whatever the op is: an unused side is a default literal, and walkSrc
    // goes down into flags alone.
    walkSrc(cond.a, visit);
    walkSrc(cond.b, visit);
    for (const Cond& t : cond.terms)
        walkConds(t, visit);
}

} // namespace

void collectHasRows(const Cond& cond, std::vector<std::string>& out)
{
    walkConds(cond, [&](const Cond& c) {
        if (c.op == Cond::Op::HasRows)
            out.push_back(c.query);
    });
}

void collectFirstRows(const Cond& cond, std::vector<std::string>& out)
{
    walkConds(cond, [&](const Cond& c) {
        if (c.op == Cond::Op::FirstRow)
            out.push_back(c.node);
    });
}

} // namespace efd
