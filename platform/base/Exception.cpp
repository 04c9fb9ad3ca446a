/*
 * Keeps the message as QString and as UTF-8, converted together, so that what() can return a
 * pointer without converting anything.
 */
#include "platform/base/Exception.h"

Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& message) {
    message_ = message;
    utf8_ = message_.toUtf8();
}

EListError EListError::IndexOutOfBounds(int index) {
    return EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}
