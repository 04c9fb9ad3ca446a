#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// The index file of the image disk cache: one line per entry, least recently used first, each the
// key, a ";" and the entry's file name in the cache folder, ended by CR LF. A key may hold ";"; a
// file name never does.

struct TDiskCacheEntry {
    QString Key;
    QString LocalName;
    bool operator==(const TDiskCacheEntry&) const = default;
};

// The entries of an index file. Lines may end with CR, LF or CR LF. A line without ";" is
// ignored, and so is a line whose file name is not one the cache makes (IsDiskCacheFileName): the
// index can never name a file outside the cache folder.
std::vector<TDiskCacheEntry> ParseDiskCacheIndex(const QByteArray& bytes);
QByteArray FormatDiskCacheIndex(const std::vector<TDiskCacheEntry>& entries);

// A braced upper-case GUID ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}") optionally followed by an
// extension as DiskCacheExtension gives it.
bool IsDiskCacheFileName(const QString& name);

// The extension of a key's file: the text from the last "." of the key's last segment (after its
// last "/", "\" or ":") when that text can end a file name (no ";" and no character a file name
// may not hold); else empty. "http://host/pump.jpg" gives ".jpg", "http://host/pump.jpg?s=1" and
// "http://host/pump" give "".
QString DiskCacheExtension(const QString& key);
