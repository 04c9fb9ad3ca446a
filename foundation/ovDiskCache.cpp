#include "foundation/ovDiskCache.h"

#include "foundation/kpfErrors.h"
#include "foundation/kpfStringFuncs.h"
#include "foundation/kpfTextCase.h"
#include "foundation/ovDiskCacheIndex.h"

#include "platform/base/SafeFiles.h"

#include <QDir>
#include <QFile>

TovDiskCache::TovDiskCache() = default;

void TovDiskCache::SetFolder(const QString& folder) {
    folder_ = folder;
    if (!folder_.isEmpty() && !folder_.endsWith(QLatin1Char('/')))
        folder_ += QLatin1Char('/');
}

void TovDiskCache::SetIndexFileName(const QString& name) {
    indexFileName_ = name;
}

void TovDiskCache::SetCapacity(int capacity) {
    capacity_ = capacity;
    while (Count() > capacity_ && Count() > 0)
        EvictFirst();
}

void TovDiskCache::LoadIndex() {
    // An index that is too large or cannot be read counts as none, as a damaged one does: the
    // pictures are fetched again.
    const TFileRead read = ReadFileWithLimit(folder_ + indexFileName_, kCacheIndexFileLimit);
    if (read.Status != TFileReadStatus::Read)
        return;
    for (const TDiskCacheEntry& entry : ParseDiskCacheIndex(read.Bytes)) {
        keys_ << UpperCaseAscii(entry.Key);
        localNames_ << entry.LocalName;
    }
}

void TovDiskCache::SaveIndex() const {
    const QString path = folder_ + indexFileName_;
    if (!QDir().mkpath(folder_.isEmpty() ? QStringLiteral(".") : folder_))
        throw EFCreateError::ForFile(path, QStringLiteral("The folder cannot be created."));
    std::vector<TDiskCacheEntry> entries;
    entries.reserve(keys_.size());
    for (int i = 0; i < Count(); ++i)
        entries.push_back({keys_[i], localNames_[i]});
    QString error;
    if (!SaveWholeFile(path, FormatDiskCacheIndex(entries), TSavedFileMode::Shared, &error))
        throw EFCreateError::ForFile(path, error);
}

QString TovDiskCache::Lookup(const QString& key) {
    const int index = static_cast<int>(keys_.indexOf(UpperCaseAscii(key)));
    if (index < 0)
        return QString();
    const QString path = folder_ + localNames_[index];
    keys_.move(index, keys_.size() - 1);
    localNames_.move(index, localNames_.size() - 1);
    return path;
}

void TovDiskCache::Store(const QString& key, const QByteArray& data) {
    QString path = Lookup(key);
    if (path.isEmpty()) {
        const QString localName = NewGuidString() + DiskCacheExtension(key);
        keys_ << UpperCaseAscii(key);
        localNames_ << localName;
        if (Count() > capacity_)
            EvictFirst();
        path = folder_ + localName;
    }
    // The new content replaces the old whole; a link planted at the name is replaced too.
    QString error;
    if (!SaveWholeFile(path, data, TSavedFileMode::Shared, &error))
        throw EFCreateError::ForFile(path, error);
}

void TovDiskCache::EvictFirst() {
    // Every local name is one the cache made or one the index check accepted: a file directly in
    // the cache folder.
    QFile::remove(folder_ + localNames_.first());
    keys_.removeFirst();
    localNames_.removeFirst();
}
