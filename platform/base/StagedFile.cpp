#include "base/StagedFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace base {

namespace {

std::string tempNameFor(const std::string& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return dir + "." + name + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(attempt);
}

} // namespace

StagedFileError::StagedFileError(Stage stage, std::string path, int osError)
    : std::runtime_error("\"" + path + "\": " + std::strerror(osError)), stage_(stage), path_(std::move(path)),
      osError_(osError)
{
}

StagedFile::StagedFile(std::string target) : target_(std::move(target))
{
    if (target_.empty())
        fail(StagedFileError::Stage::Create, ENOENT);
    if (target_.back() == '/')
        fail(StagedFileError::Stage::Create, EISDIR);
    for (unsigned attempt = 0; fd_ < 0; ++attempt) {
        temp_ = tempNameFor(target_, attempt);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt > 100))
            fail(StagedFileError::Stage::Create, errno);
    }
}

StagedFile::~StagedFile()
{
    abandon();
}

void StagedFile::fail(StagedFileError::Stage stage, int osError)
{
    throw StagedFileError(stage, target_, osError);
}

void StagedFile::write(std::string_view data)
{
    if (fd_ < 0)
        fail(StagedFileError::Stage::Write, EBADF);
    while (!data.empty()) {
        const ssize_t n = ::write(fd_, data.data(), data.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(StagedFileError::Stage::Write, n < 0 ? errno : EIO);
        data.remove_prefix(static_cast<std::size_t>(n));
    }
}

void StagedFile::release()
{
    if (fd_ < 0)
        return;
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        fail(StagedFileError::Stage::Write, errno);
}

void StagedFile::commit()
{
    if (committed_)
        return;
    if (abandoned_)
        fail(StagedFileError::Stage::Commit, ENOENT);
    if (fd_ < 0) {
        fd_ = ::open(temp_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            fail(StagedFileError::Stage::Commit, errno);
    }
    if (::fsync(fd_) != 0 && errno != EINVAL)
        fail(StagedFileError::Stage::Commit, errno);
    if (::close(std::exchange(fd_, -1)) != 0 && errno != EINTR)
        fail(StagedFileError::Stage::Commit, errno);
    if (std::rename(temp_.c_str(), target_.c_str()) != 0)
        fail(StagedFileError::Stage::Commit, errno);
    committed_ = true;
}

void StagedFile::abandon() noexcept
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!committed_ && !abandoned_ && !temp_.empty())
        ::unlink(temp_.c_str());
    abandoned_ = !committed_;
}

} // namespace base
