#pragma once

// Remote exceptions. A server error travels as a class name, a message text and the exception's
// own fields; the client creates the class registered under that name and raises it. A generated
// exception class adds its table and overrides ClassName, Raise and Clone:
//
//   class ovInvalidSession : public EROException {
//   public:
//       static const TROExceptionClassInfo ClassInfo;  // {"ovInvalidSession",
//       &TROCreateException<ovInvalidSession>} using EROException::EROException; QString
//       ClassName() const override { return QStringLiteral("ovInvalidSession"); }
//       [[noreturn]] void Raise() const override { throw *this; }
//       std::unique_ptr<EROException> Clone() const override { return
//       std::make_unique<ovInvalidSession>(*this); }
//   };
//
// An exception with fields of its own passes the table of a plain record class holding the fields
// (with its factory, which makes the record) to the protected constructor and reaches its values
// through Fields().

#include "platform/base/Exception.h"

#include <memory>

class TROComplexType;
class TROSerializer;
struct TROClassInfo;

class EROException : public Exception {
public:
    explicit EROException(QString message);
    EROException(const EROException& other);
    EROException& operator=(const EROException& other);
    ~EROException() override;

    virtual QString ClassName() const { return QStringLiteral("EROException"); }
    // Copies the message from `source`, and the levels of fields that `source` shares with this
    // one.
    virtual void Assign(const EROException& source);
    virtual void ReadException(TROSerializer& serializer);
    virtual void WriteException(TROSerializer& serializer) const;
    // Throws a copy of this exception with its own dynamic type.
    [[noreturn]] virtual void Raise() const { throw *this; }
    virtual std::unique_ptr<EROException> Clone() const;

    // The record of the exception's own fields, or null when it has none.
    TROComplexType* Fields() const { return fields_.get(); }

protected:
    EROException(QString message, const TROClassInfo* fieldsInfo);

private:
    std::unique_ptr<TROComplexType> fields_;
};

// A server error whose class is registered nowhere.
class EROUnregisteredServerException : public EROException {
public:
    EROUnregisteredServerException(QString message, QString serverClassName = {});
    QString ClassName() const override { return QStringLiteral("EROUnregisteredServerException"); }
    [[noreturn]] void Raise() const override { throw *this; }
    std::unique_ptr<EROException> Clone() const override;
    // The class name the server sent.
    const QString& ServerClassName() const { return serverClassName_; }

private:
    QString serverClassName_;
};

// The session-not-found family: a channel offers these to its OnLoginNeeded event.
class EROSessionNotFound : public EROException {
public:
    using EROException::EROException;
    QString ClassName() const override { return QStringLiteral("EROSessionNotFound"); }
    [[noreturn]] void Raise() const override { throw *this; }
    std::unique_ptr<EROException> Clone() const override;
};

class EROSessionExpired : public EROSessionNotFound {
public:
    using EROSessionNotFound::EROSessionNotFound;
    QString ClassName() const override { return QStringLiteral("EROSessionExpired"); }
    [[noreturn]] void Raise() const override { throw *this; }
    std::unique_ptr<EROException> Clone() const override;
};

class SessionNotFoundException : public EROSessionNotFound {
public:
    using EROSessionNotFound::EROSessionNotFound;
    QString ClassName() const override { return QStringLiteral("SessionNotFoundException"); }
    [[noreturn]] void Raise() const override { throw *this; }
    std::unique_ptr<EROException> Clone() const override;
};

// The registry entry of an exception class: its wire name and a factory from a message text.
struct TROExceptionClassInfo {
    const char* Name;
    std::unique_ptr<EROException> (*Create)(const QString& message);
};

template <class T> std::unique_ptr<EROException> TROCreateException(const QString& message) {
    return std::make_unique<T>(message);
}

// The text of a server error as the client raises it.
QString ServerExceptionText(const QString& serverMessage);

// A call stopped while it waited for its answer, by the wait's Cancel or by the program's end:
// "Cancelled by the user.".
class EROCallCancelled : public EROException {
public:
    EROCallCancelled();
    QString ClassName() const override { return QStringLiteral("EROCallCancelled"); }
    [[noreturn]] void Raise() const override { throw *this; }
    std::unique_ptr<EROException> Clone() const override;
};
