#pragma once
// The registry of the database's stored routines: procedures, scalar package functions (usable in
// SQL) and pipelined functions (usable as TABLE(...) in FROM), each a C++ function registered by
// its qualified name ("KELVO.PKG_KELVO.GET_EMPRESA"). Stand-ins work on the calling connection and
// its session state, as the server's packages do.

#include "db/SqlAdapter.h"
#include "db/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Connection;

// Arguments of a procedure call. OUT and IN OUT parameters are written back through `args`.
using ProcedureFn = std::function<void(Connection&, std::vector<Value>& args)>;
using FunctionFn = std::function<Value(Connection&, const std::vector<Value>& args)>;
// A pipelined function returns its rows; each row has a value per declared column.
using PipelinedFn = std::function<std::vector<std::vector<Value>>(Connection&, const std::vector<Value>& args)>;

struct RoutineDef {
    std::string name; // qualified, upper case
    RoutineKind kind = RoutineKind::None;
    ProcedureFn procedure;
    FunctionFn function;
    PipelinedFn pipelined;
    int minArgs = 0;
    int maxArgs = 0;                  // -1: any number
    std::vector<std::string> columns; // pipelined: result columns, upper case
    std::vector<std::string> argNames; // declared argument names in order, upper case; may be empty
    std::uint64_t revision = 0;        // changes whenever the name is registered again
};

class Routines {
public:
    void addProcedure(std::string_view name, int minArgs, int maxArgs, ProcedureFn fn);
    void addFunction(std::string_view name, int minArgs, int maxArgs, FunctionFn fn);
    void addPipelined(std::string_view name, std::vector<std::string> columns, int minArgs, int maxArgs,
                      PipelinedFn fn);

    // Declares the argument names of a registered routine, in order, so that anonymous blocks
    // can call it in named notation (p_x => :v). Raises when the routine is not registered.
    void setArgNames(std::string_view name, std::vector<std::string> argNames);

    const RoutineDef* find(std::string_view name) const; // case-insensitive
    RoutineKind kind(std::string_view name) const;
    const std::map<std::string, RoutineDef>& all() const { return defs_; }

private:
    RoutineDef& add(std::string_view name, RoutineKind kind, int minArgs, int maxArgs);
    std::map<std::string, RoutineDef> defs_;
    std::uint64_t revisions_ = 0;
};

} // namespace db
