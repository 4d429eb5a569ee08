#include "base/StagedFile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace base {

namespace {

// The folder (with its slash; empty for the current one) and the name of a path.
std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return {"", path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// The prefix of every temporary name of a target: ".NAME.tmp-".
std::string tempPrefix(const std::string& name)
{
    return "." + name + ".tmp-";
}

std::string tempNameFor(const std::string& target, unsigned attempt)
{
    static std::atomic<unsigned> counter{0};
    const auto [dir, name] = splitPath(target);
    return dir + tempPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(attempt);
}

// The file a link at `target` leads to, through every link on the way (the target itself when it
// is no link, or does not exist). A relative link is read from the link's own folder.
std::string followLinks(const std::string& target)
{
    std::string path = target;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
            return path;
        link.resize(static_cast<std::size_t>(n));
        path = link.front() == '/' ? link : splitPath(path).first + link;
    }
    return path; // a loop of links: the rename then fails with the system's own error
}

// Whether the process of a temporary file's name still runs (one of another user's counts as
// running: it cannot be told apart).
bool running(pid_t pid)
{
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

// Removes the temporary files of `name` in `dir` that a writer left when it was killed: those
// whose process no longer runs. Nothing else of the folder is touched, and a failure is no error.
void removeLeftovers(const std::string& dir, const std::string& name)
{
    DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!folder)
        return;
    const std::string prefix = tempPrefix(name);
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view file = entry->d_name;
        if (file.size() <= prefix.size() || file.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view rest = file.substr(prefix.size());
        pid_t pid = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (ec != std::errc() || end == rest.data() + rest.size() || *end != '-' || running(pid))
            continue;
        ::unlink((dir + std::string(file)).c_str());
    }
    ::closedir(folder);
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
    destination_ = followLinks(target_);
    const auto [dir, name] = splitPath(destination_);
    removeLeftovers(dir, name);
    // An existing file's permissions go to the new one, which holds no data until it has them; a
    // new file gets the process's default.
    struct stat existing {};
    const bool exists = ::stat(destination_.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
    for (unsigned attempt = 0; fd_ < 0; ++attempt) {
        temp_ = tempNameFor(destination_, attempt);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt > 100))
            fail(StagedFileError::Stage::Create, errno);
    }
    if (exists && ::fchmod(fd_, existing.st_mode & 07777) != 0) {
        const int error = errno;
        abandon();
        fail(StagedFileError::Stage::Create, error);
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
    if (std::rename(temp_.c_str(), destination_.c_str()) != 0)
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
