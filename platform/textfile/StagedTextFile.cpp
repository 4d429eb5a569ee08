/*
 * Writes through a TextFile opened on the temporary path that staged_ supplies, and lets staged_
 * decide whether that file replaces the target. A failed commit ends in abandon(), and so does
 * destruction, where a committed file is left alone.
 */
#include "textfile/StagedTextFile.h"

#include "textfile/FileError.h"

namespace textfile {

StagedTextFile::StagedTextFile(std::string target, TextFileOptions options)
try : staged_(std::move(target)) {
    staged_.release();
    file_ = std::make_unique<TextFile>(staged_.tempPath(), options);
} catch (const base::StagedFileError& e) {
    throw FileError("Não foi possível criar o arquivo", e.path(), e.osError());
}

StagedTextFile::~StagedTextFile()
{
    abandon();
}

void StagedTextFile::commit()
{
    if (staged_.committed())
        return;
    try {
        // Closing first writes out the buffered tail, so a write error stops the commit before the
        // target is replaced.
        file_->close();
        staged_.commit();
    } catch (const base::StagedFileError& e) {
        abandon();
        throw FileError("Não foi possível concluir a gravação do arquivo", e.path(), e.osError());
    } catch (...) {
        abandon();
        throw;
    }
}

void StagedTextFile::abandon() noexcept
{
    if (staged_.committed())
        return;
    file_.reset();
    staged_.abandon();
}

} // namespace textfile
