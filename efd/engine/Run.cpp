#include "efd/engine/Run.h"

#include "efd/engine/Walker.h"

#include "textfile/StagedTextFile.h"
#include "ui/Dialogs.h"

#include <QString>

namespace efd {

const char* Run::failureMessage() { return "Erro ao tentar gerar o arquivo!"; }

Run::Run(db::Connection& connection, const Layout& layout, Inputs inputs, OptionValues options, ui::Dialogs& dialogs)
    : conn_(connection), layout_(layout), inputs_(std::move(inputs)), options_(std::move(options)), dialogs_(dialogs)
{
}

Result Run::execute()
{
    committed_ = false;
    prepares_ = 0;
    RunContext ctx(conn_, layout_, inputs_, options_, dialogs_, trace_);
    Walker walker(ctx);
    textfile::StagedTextFile file(inputs_.path);
    ctx.attachFile(&file.file());
    Result result;
    struct Count {
        int& prepares;
        RunContext& ctx;
        ~Count() { prepares = ctx.prepares(); }
    } count{prepares_, ctx};

    try {
        for (const Step& step : layout_.steps) {
            if (!ctx.test(step.when))
                continue;
            switch (step.kind()) {
            case Step::Kind::ClearKeys: {
                const std::vector<int>& keys = step.as<Step::ClearKeys>()->keys;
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
                result.lines = file.file().linesWritten();
                ctx.attachFile(nullptr);
                file.commit();
                committed_ = true;
                result.path = file.target();
                result.bytes = file.file().bytesWritten();
                break;
            case Step::Kind::Report:
                if (const std::string& hook = step.as<Step::Report>()->hook; !hook.empty())
                    walker.runHook(hook);
                break;
            case Step::Kind::Notice:
                dialogs_.information(QString::fromStdString(step.as<Step::Notice>()->message));
                break;
            }
        }
    } catch (...) {
        if (!committed_) {
            ctx.attachFile(nullptr);
            file.abandon();
            if (layout_.opt.frame == Frame::Current)
                dialogs_.information(QString::fromUtf8(failureMessage()));
        }
        throw;
    }
    if (!committed_) {
        // A layout without a commit step writes nothing.
        file.abandon();
    }
    return result;
}

} // namespace efd
