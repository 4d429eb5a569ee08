#pragma once
// The error of every file operation of the declaration writers: the message names the file and
// the system's reason ("No space left on device"), so the user knows what to free or fix.

#include <stdexcept>
#include <string>
#include <system_error>

namespace textfile {

class FileError : public std::runtime_error {
public:
    // `action` says what failed ("Não foi possível gravar o arquivo"); `osError` is errno, or 0
    // when the failure is not the system's.
    FileError(const std::string& action, std::string path, int osError = 0)
        : std::runtime_error(compose(action, path, osError)), path_(std::move(path)),
          osError_(osError)
    {
    }

    const std::string& path() const { return path_; }
    int osError() const { return osError_; }

private:
    static std::string compose(const std::string& action, const std::string& path, int osError)
    {
        std::string text = action + " \"" + path + "\"";
        if (osError != 0)
            text += ": " + std::generic_category().message(osError);
        return text + ".";
    }

    std::string path_;
    int osError_;
};

} // namespace textfile
