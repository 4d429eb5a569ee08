/*
 * A node hook that turns the rows of Q_Inscricao into an RB_Inscricao, then prints it where the
 * run has a reportOutput and offers it through the dialogs otherwise.
 */
#include "efd/layouts/hooks/Inconsistencias.h"

#include "efd/engine/Hooks.h"
#include "efd/engine/RunContext.h"
#include "efd/report/RB_Inscricao.h"

namespace efd {

namespace {

bool inconsistencias(RunContext& ctx, const Node&)
{
    QueryCursor& q = ctx.cursor("Q_Inscricao");
    q.bind("codigo_empresa", db::Value(ctx.inputs().company));
    q.bind("data_inicial", db::Value(ctx.inputs().start));
    q.bind("data_final", db::Value(ctx.inputs().end));
    Inconsistencias linhas;
    // execute() already delivers the first row; with no rows the list stays empty and both report
    // calls do nothing.
    for (bool linha = q.execute(); linha; linha = q.next())
        linhas.push_back(RB_Inscricao::daLinha(q));
    q.reset();
    const RB_Inscricao relatorio(std::move(linhas));
    if (ctx.reportOutput)
        relatorio.imprime(*ctx.reportOutput);
    else
        relatorio.oferece(ctx.dialogs());
    return true;
}

} // namespace

void addInconsistencias(Hooks& hooks)
{
    hooks.addNodeHook("Inconsistencias", inconsistencias, {{}, {}, {"Q_Inscricao"}});
}

} // namespace efd
