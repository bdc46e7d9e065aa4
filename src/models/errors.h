#pragma once

#include <QString>
#include <exception>
#include <string>

namespace tolvane {

// Base of the two error kinds; the message is already translated for the user.
class Error : public std::exception {
public:
    explicit Error(QString message)
        : message_(std::move(message))
        , utf8_(message_.toStdString())
    {
    }
    const QString &message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// A broken rule: bad input or a refused change. Screens show the message.
class ValidationError : public Error {
public:
    using Error::Error;
};

// The system cannot go on: no warehouse, numbering exhausted, a failed rebuild.
class RuntimeError : public Error {
public:
    using Error::Error;
};

}  // namespace tolvane
