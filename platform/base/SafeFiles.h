#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>
#include <sys/stat.h>

// How the program writes and reads the files it keeps.
//
// A save never changes the file in place: the new content goes to a new temporary file beside
// it ("<name>.tmp-XXXXXX", created exclusively, never through a link, mode 0600 while it is
// written), which is synced, given its final mode and renamed over the name. A kill leaves the old
// file or the new one, never a mixture, and a link planted at the name is replaced, never
// followed. A temporary file that a kill left behind is removed by the next save of that name, and
// by the start's sweep of the program's folders, once it is ten minutes old.
//
// A read checks the file's size before it reads a byte, so a planted huge file costs nothing.

// The mode a saved file ends with.
enum class TSavedFileMode {
    // The old file's mode when one stood at the name, else 0644.
    Shared,
    // 0600 whatever stood there: the registry file and anything that holds a secret.
    Private,
    // As Shared, with the owner's execute right added (desktop launchers).
    Launcher,
};

// A file written through a temporary file and put in place by Commit. It is a write-only device,
// so anything that writes to a QIODevice (a PDF writer among them) can write to it. Without a
// commit the temporary file goes when the object does.
class TSafeFile : public QIODevice {
public:
    explicit TSafeFile(QString fileName, TSavedFileMode mode = TSavedFileMode::Shared);
    ~TSafeFile() override;
    TSafeFile(const TSafeFile&) = delete;
    TSafeFile& operator=(const TSafeFile&) = delete;

    const QString& FileName() const { return fileName_; }

    // Write-only modes only; creates the temporary file. errorString() tells why it failed.
    bool open(OpenMode mode) override;
    // Syncs the temporary file, gives it its mode and renames it over the name, then syncs the
    // folder. False, with errorString(), when any step failed; the old file then stays.
    bool Commit();
    // Drops what was written; the old file stays.
    void Cancel();
    // Closing without a commit cancels.
    void close() override;

    qint64 size() const override { return written_; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool Fail(const QString& step, int error);
    void Discard();

    QString fileName_;
    TSavedFileMode mode_;
    QString temporary_;
    int fd_ = -1;
    mode_t finalMode_ = 0644;
    qint64 written_ = 0;
    bool failed_ = false;
};

// Saves bytes as the whole new content of fileName; false with the reason in *error when it did
// not (the old file then stays).
bool SaveWholeFile(const QString& fileName, const QByteArray& bytes, TSavedFileMode mode,
                   QString* error = nullptr);

// Removes the temporary files that an interrupted save left in folder: names ending in ".tmp-"
// and six letters or digits (and, for the files named in `legacy`, that name with ".tmp" added,
// the fixed name older builds used), ten minutes old or more. Links among them are removed
// themselves, whatever they point at. Nothing below the folder is touched.
void RemoveStaleTemporaries(const QString& folder, const QStringList& legacy = {});

// The largest files the program reads of each kind of its own files.
inline constexpr qint64 kRegistryFileLimit = 64LL * 1024 * 1024;
inline constexpr qint64 kLayoutFileLimit = 4LL * 1024 * 1024;      // toolbars, grids, print styles
inline constexpr qint64 kCacheIndexFileLimit = 16LL * 1024 * 1024; // the image cache's index
inline constexpr qint64 kStructureCacheFileLimit = 256LL * 1024 * 1024; // XML and table caches

enum class TFileReadStatus {
    Read,
    Missing,
    // Above the limit: nothing was read.
    TooLarge,
    // No read right, no regular file, or a read error; Error tells which.
    Unreadable,
};

struct TFileRead {
    TFileReadStatus Status = TFileReadStatus::Missing;
    QByteArray Bytes;
    QString Error;
    // What the opened file was (valid when Read or TooLarge).
    struct stat Stat {};
};

// Reads the whole of fileName when it is a regular file of at most limit bytes. A file that grows
// past the limit while it is read counts as too large.
TFileRead ReadFileWithLimit(const QString& fileName, qint64 limit);

// For tests: where the random part of temporary names comes from (six letters or digits each
// call); nullptr restores the system's random source.
void SetTemporarySuffixSource(std::function<QByteArray()> source);
