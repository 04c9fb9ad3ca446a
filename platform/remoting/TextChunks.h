#pragma once

// Texts read from a message share small heap blocks. Each text is an ordinary QString whose data
// lies in the block behind the text before it, followed by its terminating null; the block is
// shared as Qt shares any string data, so it is freed with the last text in it and a text that is
// changed is copied first, as any shared QString is. Reading a reply makes thousands of short
// texts: one allocation for many of them saves the allocator's time, and the conversion writes
// straight into the block, with no atomic step per text.

#include <QString>
#include <QStringDecoder>

class TROTextChunks {
public:
    TROTextChunks() = default;
    ~TROTextChunks();
    TROTextChunks(const TROTextChunks&) = delete;
    TROTextChunks& operator=(const TROTextChunks&) = delete;

    // The text of `utf8`, exactly as QString::fromUtf8 makes it.
    QString FromUtf8(QByteArrayView utf8);
    // The text of `bytes` (UTF-16, little-endian, an even count).
    QString FromUtf16LE(QByteArrayView bytes);
    // Lets go of the block being filled (its texts keep it until they are freed).
    void Release();

private:
    // Room for `units` UTF-16 units in the block being filled, or null when a text that long
    // should rather have an allocation of its own.
    char16_t* Room(qsizetype units);
    // The text of the `units` units written at `begin`, sharing the block.
    QString Take(char16_t* begin, qsizetype units);

    // The block being filled. While it is, its reference count is kReaderRefs too high and the
    // texts made from it take no reference of their own; Release settles the count in one step.
    QString chunk_;
    qsizetype taken_ = 0;
    char16_t* next_ = nullptr;
    char16_t* end_ = nullptr;
    QStringDecoder decoder_{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
};
