/*
 * Keeps routines in a map under their upper-case names, so registering and looking up ignore case.
 * The three public add methods go through add(), which prepares a fresh entry that they then fill
 * with their callable; setArgNames() works only on an entry that already exists.
 */
#include "db/Routines.h"

#include "db/Connection.h"
#include "db/SqlError.h"

namespace db {

RoutineDef& Routines::add(std::string_view name, RoutineKind kind, int minArgs, int maxArgs)
{
    std::string key = upper(name);
    RoutineDef& def = defs_[key];
    // Registering a name again replaces its whole definition, argument names included, so
    // setArgNames() has to be called again. The rising revision lets a holder see the change.
    def = RoutineDef{};
    def.name = key;
    def.kind = kind;
    def.minArgs = minArgs;
    def.maxArgs = maxArgs;
    def.revision = ++revisions_;
    return def;
}

void Routines::addProcedure(std::string_view name, int minArgs, int maxArgs, ProcedureFn fn)
{
    add(name, RoutineKind::Procedure, minArgs, maxArgs).procedure = std::move(fn);
}

void Routines::addFunction(std::string_view name, int minArgs, int maxArgs, FunctionFn fn)
{
    add(name, RoutineKind::Function, minArgs, maxArgs).function = std::move(fn);
}

void Routines::addPipelined(std::string_view name, std::vector<std::string> columns, int minArgs, int maxArgs,
                            PipelinedFn fn)
{
    // Checked before add(), so a refused call leaves an earlier definition of the name as it was.
    if (maxArgs < 0)
        throw SqlError("a pipelined function needs a fixed largest number of arguments: " + std::string(name));
    RoutineDef& def = add(name, RoutineKind::Pipelined, minArgs, maxArgs);
    for (auto& c : columns)
        c = upper(c);
    def.columns = std::move(columns);
    def.pipelined = std::move(fn);
}

void Routines::setArgNames(std::string_view name, std::vector<std::string> argNames)
{
    auto it = defs_.find(upper(name));
    if (it == defs_.end())
        throw SqlError("cannot name the arguments of " + std::string(name) + ": no routine of that name is registered");
    for (auto& n : argNames)
        n = upper(n);
    it->second.argNames = std::move(argNames);
}

const RoutineDef* Routines::find(std::string_view name) const
{
    auto it = defs_.find(upper(name));
    return it == defs_.end() ? nullptr : &it->second;
}

RoutineKind Routines::kind(std::string_view name) const
{
    const RoutineDef* def = find(name);
    return def ? def->kind : RoutineKind::None;
}

} // namespace db
