#include "platform/remoting/TextChunks.h"

#include <QtEndian>

#include <cstring>

namespace {

// 1 KiB of text a block: a text changed after reading is copied with at most this much room in
// front of it (Qt keeps a shared string's offset when it grows a copy), and a text kept alone
// keeps at most this much alive.
constexpr qsizetype kChunkUnits = 512;
// Longer texts are allocated on their own.
constexpr qsizetype kMaxSharedUnits = kChunkUnits / 4;

} // namespace

void TROTextChunks::Release() {
    chunk_ = QString();
    next_ = end_ = nullptr;
}

char16_t* TROTextChunks::Room(qsizetype units) {
    if (units > kMaxSharedUnits)
        return nullptr;
    if (end_ - next_ < units) {
        chunk_ = QString(kChunkUnits, Qt::Uninitialized);
        next_ = reinterpret_cast<char16_t*>(chunk_.data());
        end_ = next_ + kChunkUnits;
    }
    return next_;
}

QString TROTextChunks::Take(char16_t* begin, qsizetype units) {
    begin[units] = u'\0';
    next_ = begin + units + 1;
    QStringPrivate text = chunk_.data_ptr();
    text.ptr = begin;
    text.size = units;
    return QString(std::move(text));
}

QString TROTextChunks::FromUtf8(QByteArrayView utf8) {
    const qsizetype size = utf8.size();
    // Decoding n bytes gives at most n units; the decoder asks for one more, and the null follows.
    char16_t* out = size > 0 ? Room(decoder_.requiredSpace(size) + 1) : nullptr;
    if (!out)
        return QString::fromUtf8(utf8);
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    qsizetype i = 0;
    while (i < size && in[i] < 0x80) {
        out[i] = in[i];
        ++i;
    }
    if (i == size)
        return Take(out, size);
    // Not plain ASCII: the whole text again through Qt's own decoder, which also drops a leading
    // byte order mark and replaces malformed sequences as QString::fromUtf8 does.
    QChar* end = decoder_.appendToBuffer(reinterpret_cast<QChar*>(out), utf8);
    return Take(out, reinterpret_cast<char16_t*>(end) - out);
}

QString TROTextChunks::FromUtf16LE(QByteArrayView bytes) {
    const qsizetype units = bytes.size() / 2;
    if (units == 0)
        return QString(0, Qt::Uninitialized); // empty, not null
    char16_t* out = Room(units + 1);
    QString own;
    if (!out) {
        own = QString(units, Qt::Uninitialized);
        out = reinterpret_cast<char16_t*>(own.data());
    }
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        std::memcpy(out, bytes.data(), static_cast<size_t>(2 * units));
    } else {
        for (qsizetype i = 0; i < units; ++i)
            out[i] = qFromLittleEndian<char16_t>(bytes.data() + 2 * i);
    }
    return own.isNull() ? Take(out, units) : own;
}
