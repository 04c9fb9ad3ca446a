#pragma once

// For in-process service libraries: the reply buffers they hand out (see DLLEntry.h).

#include <QByteArray>

#include <stddef.h>

// A copy of data in a buffer the caller releases with SelfixFreeReply (std::free), its size in
// *size; null with *size 0 when no memory could be had.
unsigned char* CopyReply(const QByteArray& data, size_t* size);
