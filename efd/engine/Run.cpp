/*
 * Carries out a layout's steps in order against one database snapshot and one staged file. Each
 * step is dispatched to the walker, the key lists, the dialogs or the file generation, all sharing
 * a single run context. The context's writer is attached before the first step and detached at the
 * commit, on failure and at the end, so writing is possible only in between.
 */
#include "efd/engine/Run.h"

#include "efd/engine/Walker.h"

#include "db/Snapshot.h"
#include "framework/ApuracaoAindaFechada.h"
#include "framework/GeracaoArquivo.h"
#include "ui/Dialogs.h"

#include <QString>

namespace efd {

const char* Run::failureMessage() { return framework::GeracaoArquivo::mensagemInforma(); }

// The connection, layout and dialogs are held by reference and must outlive this object; inputs
// and options are its own copies.
Run::Run(db::Connection& connection, const Layout& layout, Inputs inputs, OptionValues options, ui::Dialogs& dialogs)
    : conn_(connection), layout_(layout), inputs_(std::move(inputs)), options_(std::move(options)), dialogs_(dialogs)
{
}

Result Run::execute()
{
    // Cleared first so that a run that fails early does not report the figures of the one before.
    committed_ = false;
    prepares_ = 0;
    // Every register from one state of the database: a month another user reopens, changes or
    // closes again while the file is written changes nothing in it.
    db::Snapshot snapshot(conn_);
    // Asked inside the snapshot, so the check and the queries that follow see the same state.
    if (inputs_.closedOnly)
        framework::exigeApuracaoAindaFechada(conn_, inputs_.assessment, "EFD", dialogs_);
    RunContext ctx(conn_, layout_, inputs_, options_, dialogs_, trace_);
    ctx.reportOutput = reportOutput_;
    Walker walker(ctx);
    Result result;
    // The destructor records the count on every way out, exceptions included. It is declared after
    // ctx, so it is destroyed first and can still read it.
    struct Count {
        int& prepares;
        RunContext& ctx;
        ~Count() { prepares = ctx.prepares(); }
    } count{prepares_, ctx};

    // The legacy frame shows no message of its own; the current one tells the user first.
    framework::GeracaoArquivo generation(inputs_.path,
                                         layout_.opt.frame == Frame::Current ? framework::FalhaArquivo::InformaERepassa
                                                                             : framework::FalhaArquivo::Repassa,
                                         dialogs_);
    generation.executa([&](framework::GeracaoArquivo& g) {
        ctx.attachFile(&g.arquivo());
        try {
            for (const Step& step : layout_.steps) {
                // Tested when the step's turn comes, so a condition sees what earlier steps left
                // behind.
                if (!ctx.test(step.when))
                    continue;
                switch (step.kind()) {
                case Step::Kind::ClearKeys: {
                    const std::vector<int>& keys = step.as<Step::ClearKeys>()->keys;
                    // A step that lists no keys clears the layout's default set.
                    for (int k : keys.empty() ? layout_.opt.keysCleared : keys)
                        ctx.keys().clear(k);
                    break;
                }
                case Step::Kind::Check:
                    walker.check(*step.as<Step::Check>());
                    break;
                case Step::Kind::Prepass:
                    for (const Node& n : step.as<Step::Prepass>()->nodes)
                        walker.walk(n);
                    break;
                case Step::Kind::Hook:
                    walker.runHook(step.as<Step::Hook>()->hook);
                    break;
                case Step::Kind::Block:
                    walker.block(*step.block());
                    break;
                case Step::Kind::Commit:
                    // Detached before the file is concluded, so a later step that tries to write
                    // raises instead of reaching a finished file. The committed flag is set only
                    // once conclui() has returned, and a failing report leaves it set.
                    ctx.attachFile(nullptr);
                    g.conclui();
                    committed_ = true;
                    result.path = g.resultado().caminho;
                    result.lines = g.resultado().linhas;
                    result.bytes = g.resultado().bytes;
                    break;
                case Step::Kind::Report:
                    // A report step without a hook does nothing.
                    if (const std::string& hook = step.as<Step::Report>()->hook; !hook.empty())
                        walker.runHook(hook);
                    break;
                case Step::Kind::Notice:
                    dialogs_.information(QString::fromStdString(step.as<Step::Notice>()->message));
                    break;
                }
            }
        } catch (...) {
            // The context outlives this callback, so it must let go of the file before the error
            // travels on.
            ctx.attachFile(nullptr);
            throw;
        }
        // A layout without a commit step writes nothing.
        ctx.attachFile(nullptr);
    });
    snapshot.end();
    return result;
}

} // namespace efd
