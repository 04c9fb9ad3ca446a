#include "platform/remoting/Exceptions.h"

#include "platform/remoting/ComplexType.h"
#include "platform/remoting/Serializer.h"

namespace {

// The fields as a record of their own generated class: the exception's typed accessors take
// them as that class.
std::unique_ptr<TROComplexType> NewFields(const TROClassInfo* info) {
    if (info->Create)
        return info->Create();
    return std::make_unique<TROComplexType>(info);
}

} // namespace

EROException::EROException(QString message) : Exception(std::move(message)) {}

EROException::EROException(QString message, const TROClassInfo* fieldsInfo)
    : Exception(std::move(message)) {
    if (fieldsInfo)
        fields_ = NewFields(fieldsInfo);
}

EROException::EROException(const EROException& other) : Exception(other) {
    if (other.fields_) {
        fields_ = NewFields(other.fields_->Info());
        fields_->Assign(other.fields_.get());
    }
}

EROException& EROException::operator=(const EROException& other) {
    if (this != &other)
        Assign(other);
    return *this;
}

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

QString ServerExceptionText(const QString& serverMessage) {
    return QStringLiteral("An exception was raised on the server: %1").arg(serverMessage);
}
