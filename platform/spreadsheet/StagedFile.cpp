#include "StagedFile.h"

#include "spreadsheet/ExportError.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace spreadsheet {
namespace {

constexpr const char* kWriteFailed = "Não foi possível gravar a planilha";

std::string tempNameFor(const std::string& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return dir + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + "-" + std::to_string(attempt);
}

} // namespace

StagedFile::StagedFile(std::string target) : target_(std::move(target))
{
    if (target_.empty() || target_.back() == '/')
        throw ExportError("Nome de arquivo inválido para a planilha:", target_);
    for (unsigned attempt = 0; fd_ < 0; ++attempt) {
        temp_ = tempNameFor(target_, attempt);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt > 100))
            throw ExportError(kWriteFailed, target_, errno);
    }
}

StagedFile::~StagedFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_)
        ::unlink(temp_.c_str());
}

void StagedFile::fail(const std::string& message, int osError)
{
    throw ExportError(message, target_, osError);
}

void StagedFile::write(std::string_view data)
{
    if (fd_ < 0)
        fail(kWriteFailed, EBADF);
    while (!data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(kWriteFailed, n < 0 ? errno : EIO);
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void StagedFile::release()
{
    if (fd_ < 0)
        return;
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        fail(kWriteFailed, errno);
}

void StagedFile::commit()
{
    if (fd_ < 0) {
        fd_ = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            fail(kWriteFailed, errno);
    }
    if (::fsync(fd_) != 0 && errno != EINVAL)
        fail(kWriteFailed, errno);
    release();
    if (std::rename(temp_.c_str(), target_.c_str()) != 0)
        fail(kWriteFailed, errno);
    committed_ = true;
}

} // namespace spreadsheet
