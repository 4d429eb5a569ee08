#pragma once
// The error of a spreadsheet export: it names the file and, when the system refused, its reason.

#include <stdexcept>
#include <string>
#include <system_error>

namespace spreadsheet {

class ExportError : public std::runtime_error {
public:
    ExportError(const std::string& message, std::string path, int osError = 0)
        : std::runtime_error(compose(message, path, osError)), path_(std::move(path)),
          osError_(osError)
    {
    }

    const std::string& path() const { return path_; }
    int osError() const { return osError_; }

private:
    static std::string compose(const std::string& message, const std::string& path, int osError)
    {
        std::string text = message + " \"" + path + "\"";
        if (osError != 0)
            text += ": " + std::generic_category().message(osError);
        return text + ".";
    }

    std::string path_;
    int osError_;
};

} // namespace spreadsheet
