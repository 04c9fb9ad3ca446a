#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// The root of every failure the program raises. It carries the user-facing message text exactly;
// what() gives the same text as UTF-8 for logs and test output.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString& Message() const noexcept { return message_; }
    void SetMessage(const QString& message);
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The conversion error of a failed copy between unrelated objects: "Cannot assign a %s to a %s".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised by lists for an index outside 0 .. Count - 1.
class EListError : public Exception {
public:
    using Exception::Exception;
    static EListError IndexOutOfBounds(int index);
};
