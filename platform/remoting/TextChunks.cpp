#include "platform/remoting/TextChunks.h"

#include <QtEndian>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

namespace {

// 1 KiB of text a block: a text changed after reading is copied with at most this much room in
// front of it (Qt keeps a shared string's offset when it grows a copy), and a text kept alone
// keeps at most this much alive.
constexpr qsizetype kChunkUnits = 512;
// Longer texts are allocated on their own.
constexpr qsizetype kMaxSharedUnits = kChunkUnits / 4;

// What the reference count of the block being filled holds beyond the texts made from it.
constexpr int kReaderRefs = 1 << 30;

} // namespace

TROTextChunks::~TROTextChunks() {
    Release();
}

void TROTextChunks::Release() {
    if (QArrayData* d = chunk_.data_ptr().d_ptr())
        d->ref_.fetchAndAddOrdered(static_cast<int>(taken_) - kReaderRefs);
    taken_ = 0;
    chunk_ = QString();
    next_ = end_ = nullptr;
}

char16_t* TROTextChunks::Room(qsizetype units) {
    if (units > kMaxSharedUnits)
        return nullptr;
    if (end_ - next_ < units) {
        Release();
        chunk_ = QString(kChunkUnits, Qt::Uninitialized);
        next_ = reinterpret_cast<char16_t*>(chunk_.data());
        end_ = next_ + kChunkUnits;
        // The count is this high from now on, so no text made from the block is ever changed in
        // place while the block is being filled.
        chunk_.data_ptr().d_ptr()->ref_.fetchAndAddRelaxed(kReaderRefs);
    }
    return next_;
}

QString TROTextChunks::Take(char16_t* begin, qsizetype units) {
    begin[units] = u'\0';
    next_ = begin + units + 1;
    ++taken_;
    // The text adopts one of the references the reader holds for it.
    return QString(QStringPrivate(chunk_.data_ptr().d_ptr(), begin, units));
}

QString TROTextChunks::FromUtf8(QByteArrayView utf8) {
    const qsizetype size = utf8.size();
    // Plain ASCII (nearly every text) gives one unit a byte; the null follows.
    char16_t* out = size > 0 ? Room(size + 1) : nullptr;
    if (!out)
        return QString::fromUtf8(utf8);
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        if (_mm_movemask_epi8(bytes))
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
    if (i + 8 <= size) {
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + i));
        if (!_mm_movemask_epi8(bytes)) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(bytes, zero));
            i += 8;
        }
    }
#endif
    while (i < size && in[i] < 0x80) {
        out[i] = in[i];
        ++i;
    }
    if (i == size)
        return Take(out, size);
    // Not plain ASCII: the whole text again through Qt's own decoder, which also drops a leading
    // byte order mark and replaces malformed sequences as QString::fromUtf8 does, with the room
    // the decoder asks for.
    const qsizetype need = decoder_.requiredSpace(size) + 1;
    if (need > size + 1 && !(out = Room(need)))
        return QString::fromUtf8(utf8);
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
