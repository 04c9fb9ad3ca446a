/*
 * Gives persistent objects a copy that refuses every source unless the class overrides it, as the
 * byte stream does for its own kind.
 */
#include "platform/remoting/Persistent.h"

#include "platform/base/Exception.h"

TROPersistent::~TROPersistent() = default;

void TROPersistent::Assign(const TROPersistent* source) {
    AssignError(source);
}

void TROPersistent::AssignError(const TROPersistent* source) const {
    const QString sourceName = source ? source->ClassName() : QStringLiteral("nil");
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(sourceName, ClassName()));
}

void TROBinaryMemoryStream::Assign(const TROPersistent* source) {
    // The cast gives null for a null source too; AssignError does not return, so the copy below
    // has a stream.
    const auto* stream = dynamic_cast<const TROBinaryMemoryStream*>(source);
    if (!stream)
        AssignError(source);
    data_ = stream->data_;
}

std::unique_ptr<TROPersistent> TROBinaryMemoryStream::NewInstance() const {
    return std::make_unique<TROBinaryMemoryStream>();
}
