/*
 * Turns cache entries into index text and back, and decides which file names count as the cache's
 * own. DiskCacheExtension, which supplies the end of new names, and IsDiskCacheFileName, which
 * ParseDiskCacheIndex applies to each line, share one extension test, so an extension given out is
 * also accepted when read back.
 */
#include "foundation/ovDiskCacheIndex.h"

#include "foundation/kpfFileNames.h"

namespace {

bool IsExtension(const QString& text) {
    if (!text.startsWith(QLatin1Char('.')))
        return false;
    for (QChar c : text)
        if (c == QLatin1Char(';') || !IsValidFileNameChar(c))
            return false;
    return true;
}

bool IsUpperHex(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

bool IsDiskCacheFileName(const QString& name) {
    constexpr int kGuidLength = 38;
    // The length is tested first, so that position 37 exists when it is read.
    if (name.size() < kGuidLength || name[0] != QLatin1Char('{') || name[37] != QLatin1Char('}'))
        return false;
    for (int i = 1; i < 37; ++i) {
        // Dashes follow groups of 8, 4, 4 and 4 digits; the last 12 digits fill positions 25 to
        // 36.
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? name[i] != QLatin1Char('-') : !IsUpperHex(name[i]))
            return false;
    }
    const QString extension = name.mid(kGuidLength);
    return extension.isEmpty() || IsExtension(extension);
}

QString DiskCacheExtension(const QString& key) {
    int segmentStart = 0;
    for (int i = key.size() - 1; i >= 0; --i) {
        const QChar c = key[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')) {
            segmentStart = i + 1;
            break;
        }
    }
    const int point = key.lastIndexOf(QLatin1Char('.'));
    if (point < segmentStart)
        return QString();
    const QString extension = key.mid(point);
    return IsExtension(extension) ? extension : QString();
}

std::vector<TDiskCacheEntry> ParseDiskCacheIndex(const QByteArray& bytes) {
    std::vector<TDiskCacheEntry> entries;
    const QString text = QString::fromUtf8(bytes);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\r') &&
               text[end] != QLatin1Char('\n'))
            ++end;
        const QString line = text.mid(start, end - start);
        // Steps onto the LF of a CR LF pair, so that the pair ends one line and not two.
        if (end < text.size() && text[end] == QLatin1Char('\r') && end + 1 < text.size() &&
            text[end + 1] == QLatin1Char('\n'))
            ++end;
        start = end + 1;

        // The last ";" separates, since the key may hold others: "a;b;{...}" gives the key "a;b".
        const qsizetype separator = line.lastIndexOf(QLatin1Char(';'));
        if (separator < 0)
            continue;
        TDiskCacheEntry entry{line.left(separator), line.mid(separator + 1)};
        if (!IsDiskCacheFileName(entry.LocalName))
            continue;
        entries.push_back(std::move(entry));
    }
    return entries;
}

QByteArray FormatDiskCacheIndex(const std::vector<TDiskCacheEntry>& entries) {
    QByteArray bytes;
    for (const TDiskCacheEntry& entry : entries) {
        bytes += entry.Key.toUtf8();
        bytes += ';';
        bytes += entry.LocalName.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}
