#include "platform/remoting/DLLReply.h"

#include <cstdlib>
#include <cstring>

unsigned char* CopyReply(const QByteArray& data, size_t* size) {
    const auto length = static_cast<size_t>(data.size());
    // An empty reply still gets a buffer: null means no memory.
    auto* buffer = static_cast<unsigned char*>(std::malloc(length > 0 ? length : 1));
    if (buffer && length > 0)
        std::memcpy(buffer, data.constData(), length);
    *size = buffer ? length : 0;
    return buffer;
}
