#pragma once
// One run of a layout writer: the steps of the layout in order, over a staged file. The file is
// written under a temporary name beside the target and renamed over it by the layout's commit
// step, so the target never holds a half-written file and a failed run leaves an existing file as
// it was.
//
// Failure path (the messages of the writers):
// - the staged file cannot be created (a missing folder, no permission, a blank path): the file
//   error itself, naming the path, and no writer message;
// - any failure before the commit: "Erro ao tentar gerar o arquivo!" (information, OK) in the
//   current frame (none in the legacy one), then the error again; a check's refusal has shown
//   its own message and stays a silent abort. The temporary file is removed, closed once.
// - a failure after the commit (the report): the error; the run stays a success.

#include "efd/engine/Layout.h"
#include "efd/engine/RunContext.h"
#include "efd/engine/Trace.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace db {
class Connection;
}

namespace ui {
class Dialogs;
}

namespace efd {

struct Result {
    std::string path;
    std::int64_t lines = 0;
    std::uint64_t bytes = 0;
};

class Run {
public:
    Run(db::Connection& connection, const Layout& layout, Inputs inputs, OptionValues options, ui::Dialogs& dialogs);

    // Success: the file is complete at the path. Failure: raises, as the header says.
    Result execute();
    void setTrace(Trace* trace) { trace_ = trace; }
    // The report after the file as text on `out` instead of the question and the preview (a run
    // that asks the user nothing); nullptr restores the question.
    void setReportOutput(std::ostream* out) { reportOutput_ = out; }
    // Queries prepared by the last execution (the key-list statements not counted).
    int prepares() const { return prepares_; }
    // Whether the last execution committed its file.
    bool committed() const { return committed_; }

    static const char* failureMessage();

private:
    db::Connection& conn_;
    const Layout& layout_;
    Inputs inputs_;
    OptionValues options_;
    ui::Dialogs& dialogs_;
    Trace* trace_ = nullptr;
    std::ostream* reportOutput_ = nullptr;
    int prepares_ = 0;
    bool committed_ = false;
};

} // namespace efd
