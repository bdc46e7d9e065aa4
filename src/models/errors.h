#pragma once

#include <QString>
#include <exception>
#include <string>

namespace tolvane {

// Base of the two error kinds; the message is already translated for the user.
class Error : public std::exception {
public:
    explicit Error(QString message)
        : _message(std::move(message))
        , _utf8(_message.toStdString())
    {
    }
    const QString &message() const noexcept { return _message; }
    const char *what() const noexcept override { return _utf8.c_str(); }

private:
    QString _message;
    std::string _utf8;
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
