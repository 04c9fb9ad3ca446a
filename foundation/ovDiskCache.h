#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A most-recently-used cache of downloaded files on disk, keyed by text (the address of an image).
// Each file lies directly in the cache folder under a new GUID name; the index file in the same
// folder maps keys to file names in order of use, least recently used first. The index is written
// only by SaveIndex. Main thread only.
class TovDiskCache {
public:
    static constexpr int kDefaultCapacity = 250;

    TovDiskCache();

    // Stored with a trailing "/".
    void SetFolder(const QString& folder);
    const QString& Folder() const { return folder_; }
    void SetIndexFileName(const QString& name);
    const QString& IndexFileName() const { return indexFileName_; }
    // Evicts the least recently used entries, with their files, until the count is within it.
    void SetCapacity(int capacity);
    int Capacity() const { return capacity_; }

    int Count() const { return static_cast<int>(keys_.size()); }
    // Upper-cased keys and their file names, least recently used first.
    const QStringList& Keys() const { return keys_; }
    const QStringList& LocalNames() const { return localNames_; }

    // Appends the entries of the index file when it exists (no eviction). Lines that do not name
    // a file of the cache are dropped.
    void LoadIndex();
    // Creates the folder when missing and replaces the index file. Raises EFCreateError.
    void SaveIndex() const;

    // The full path of the key's file (letter case of ASCII letters ignored), or empty; a hit
    // becomes the most recently used entry. Whether the file exists plays no part.
    QString Lookup(const QString& key);
    // Writes data to the key's file, creating the entry (and evicting the least recently used one
    // beyond the capacity) when there is none. Raises EFCreateError when the file cannot be
    // written; the entry stays.
    void Store(const QString& key, const QByteArray& data);

private:
    void EvictFirst();

    QString folder_;
    QString indexFileName_;
    QStringList localNames_;
    int capacity_ = kDefaultCapacity;
    QStringList keys_;
};
