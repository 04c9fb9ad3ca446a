#pragma once

#include <QByteArray>
#include <QString>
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

    // What the layer below said in its own words (a transport's text), shown under the message
    // for the user who wants it; empty for most errors.
    const QString& Detail() const noexcept { return detail_; }
    void SetDetail(const QString& detail) { detail_ = detail; }

private:
    QString message_;
    QByteArray utf8_;
    QString detail_;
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
