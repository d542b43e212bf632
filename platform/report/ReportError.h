#pragma once

#include <QString>
#include <stdexcept>

// A report that cannot be made: a layout that cannot be read, a designer, table,
// formula field, section or object that does not exist, a connection the program
// does not have. The message is meant for the operator.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString &message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString &message() const { return message_; }

private:
    QString message_;
};
