/*
 * Runs the creation, writes, release and commit of a base::StagedFile inside handlers that turn
 * base::StagedFileError into ExportError, keeping its path and system error code; other exceptions
 * pass through.
 */
#include "StagedFile.h"

#include "spreadsheet/ExportError.h"

#include <utility>

namespace spreadsheet {
namespace {

constexpr const char* kWriteFailed = "Não foi possível gravar a planilha";

} // namespace

StagedFile::StagedFile(std::string target)
{
    if (target.empty() || target.back() == '/')
        throw ExportError("Nome de arquivo inválido para a planilha:", target);
    try {
        // Built here and not in the initializer list, so that the handler covers it. `target` may
        // be moved from by then, hence the path comes from the error.
        staged_.emplace(std::move(target));
    } catch (const base::StagedFileError& e) {
        throw ExportError(kWriteFailed, e.path(), e.osError());
    }
}

StagedFile::~StagedFile() = default;

template <class Action>
void StagedFile::guard(Action&& action)
{
    try {
        action();
    } catch (const base::StagedFileError& e) {
        throw ExportError(kWriteFailed, e.path(), e.osError());
    }
}

void StagedFile::write(std::string_view data)
{
    guard([&] { staged_->write(data); });
}

void StagedFile::release()
{
    guard([&] { staged_->release(); });
}

void StagedFile::commit()
{
    guard([&] { staged_->commit(); });
}

} // namespace spreadsheet
