/*
 * Implements exceptions that carry a message and, optionally, a record of extra fields that can be
 * read from and written to a serializer. The record belongs to its exception, so copies get a
 * record of their own. Cloning through a base reference keeps the dynamic type, because each class
 * here overrides it to copy itself.
 */
#include "platform/remoting/Exceptions.h"

#include "platform/remoting/ComplexType.h"
#include "platform/remoting/Serializer.h"

EROException::EROException(QString message) : Exception(std::move(message)) {}

EROException::EROException(QString message, const TROClassInfo* fieldsInfo)
    : Exception(std::move(message)) {
    // The fields live in the members of the plain record class the table describes.
    if (fieldsInfo && fieldsInfo->Create)
        fields_ = fieldsInfo->Create();
}

EROException::EROException(const EROException& other) : Exception(other) {
    if (other.fields_) {
        // The new record comes from the source record's own factory, so it has the same class
        // before the values are copied in.
        fields_ = other.fields_->Info()->Create();
        fields_->Assign(other.fields_.get());
    }
}

EROException& EROException::operator=(const EROException& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

// Defined here because the header only forward-declares the record class, and unique_ptr needs the
// complete type to delete it.
EROException::~EROException() = default;

void EROException::Assign(const EROException& source) {
    SetMessage(source.Message());
    // The fields copy level by level, so a source of a descendant exception class gives the
    // levels it shares and an unrelated one gives nothing.
    if (fields_ && source.fields_)
        fields_->Assign(source.fields_.get());
}

void EROException::ReadException(TROSerializer& serializer) {
    if (fields_)
        fields_->ReadComplex(serializer);
}

void EROException::WriteException(TROSerializer& serializer) const {
    if (fields_)
        fields_->WriteComplex(serializer);
}

std::unique_ptr<EROException> EROException::Clone() const {
    return std::make_unique<EROException>(*this);
}

EROUnregisteredServerException::EROUnregisteredServerException(QString message,
                                                               QString serverClassName)
    : EROException(std::move(message)), serverClassName_(std::move(serverClassName)) {}

std::unique_ptr<EROException> EROUnregisteredServerException::Clone() const {
    return std::make_unique<EROUnregisteredServerException>(*this);
}

std::unique_ptr<EROException> EROSessionNotFound::Clone() const {
    return std::make_unique<EROSessionNotFound>(*this);
}

std::unique_ptr<EROException> EROSessionExpired::Clone() const {
    return std::make_unique<EROSessionExpired>(*this);
}

std::unique_ptr<EROException> SessionNotFoundException::Clone() const {
    return std::make_unique<SessionNotFoundException>(*this);
}

// The text is fixed, so there is no constructor from a message and TROCreateException cannot be
// used with this class.
EROCallCancelled::EROCallCancelled() : EROException(QStringLiteral("Cancelled by the user.")) {}

std::unique_ptr<EROException> EROCallCancelled::Clone() const {
    return std::make_unique<EROCallCancelled>(*this);
}

QString ServerExceptionText(const QString& serverMessage) {
    return QStringLiteral("An exception was raised on the server: %1").arg(serverMessage);
}
