#pragma once
// The error of every report operation: a missing field, a file that cannot be written, a printer
// that refuses to start. The message names what the user has to fix.

#include <QString>

#include <stdexcept>

namespace report {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {
    }

    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace report
