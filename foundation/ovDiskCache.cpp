#include "foundation/ovDiskCache.h"

#include "foundation/kpfErrors.h"
#include "foundation/kpfStringFuncs.h"
#include "foundation/ovDiskCacheIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString UpperAscii(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return result;
}

} // namespace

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
    QFile file(folder_ + indexFileName_);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    for (const TDiskCacheEntry& entry : ParseDiskCacheIndex(file.readAll())) {
        keys_ << UpperAscii(entry.Key);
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError::ForFile(path, file.errorString());
    file.write(FormatDiskCacheIndex(entries));
    if (!file.commit())
        throw EFCreateError::ForFile(path, file.errorString());
}

QString TovDiskCache::Lookup(const QString& key) {
    const int index = static_cast<int>(keys_.indexOf(UpperAscii(key)));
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
        keys_ << UpperAscii(key);
        localNames_ << localName;
        if (Count() > capacity_)
            EvictFirst();
        path = folder_ + localName;
    }
    if (QFileInfo::exists(path))
        QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError::ForFile(path, file.errorString());
    if (file.write(data) != data.size() || !file.flush())
        throw EFCreateError::ForFile(path, file.errorString());
}

void TovDiskCache::EvictFirst() {
    // Every local name is one the cache made or one the index check accepted: a file directly in
    // the cache folder.
    QFile::remove(folder_ + localNames_.first());
    keys_.removeFirst();
    localNames_.removeFirst();
}
