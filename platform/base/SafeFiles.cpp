/*
 * Replaces files whole by way of a temporary file in the same folder, and reads files up to a size
 * limit. A save runs through open, which picks the final mode and creates the temporary file, then
 * writeData, then Commit. fd_ and temporary_ tell how far it has got: Discard releases whichever
 * is still set, so failure, cancelling and destruction share one way out. Sweep clears leftovers,
 * both for one name in open and for a folder in RemoveStaleTemporaries.
 */
#include "platform/base/SafeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

constexpr int kSuffixLength = 6;
constexpr time_t kStaleAfterSeconds = 10 * 60;
const QByteArray kTemporaryMark = ".tmp-";

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

std::mutex suffixMutex;
std::function<QByteArray()> suffixSource; // tests only

QByteArray RandomSuffix() {
    {
        // The source runs with the lock held, so it must not call SetTemporarySuffixSource itself.
        std::lock_guard guard(suffixMutex);
        if (suffixSource)
            return suffixSource().left(kSuffixLength);
    }
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(kSuffixLength, '\0');
    // The - 1 leaves out the array's closing null, and bounded() excludes its upper end: indexes
    // run from 0 to 61.
    for (char& c : suffix)
        c = kAlphabet[QRandomGenerator::system()->bounded(int(sizeof kAlphabet - 1))];
    return suffix;
}

// Reads no further than the text's end: a text that is too short stops at its null, which is
// neither letter nor digit.
bool IsSuffix(const char* text) {
    for (int i = 0; i < kSuffixLength; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return text[kSuffixLength] == '\0';
}

// Whether name is one of the temporary names of base ("" stands for any base).
bool IsTemporaryOf(const QByteArray& name, const QByteArray& base) {
    // "a.txt.tmp-Ab12Cd" has 16 bytes, so mark is 16 - 6 - 5 = 5, the length of "a.txt". A bare
    // ".tmp-Ab12Cd" gives 0 and is refused, as no file name stands before the mark.
    const qsizetype mark = name.size() - kSuffixLength - kTemporaryMark.size();
    if (mark < 1 || name.mid(mark, kTemporaryMark.size()) != kTemporaryMark)
        return false;
    if (!IsSuffix(name.constData() + mark + kTemporaryMark.size()))
        return false;
    return base.isEmpty() || name.left(mark) == base;
}

// Removes, in the folder, every entry `stale` names that is ten minutes old or more; the entry
// itself, never what a link names.
void Sweep(const QString& folder, const std::function<bool(const QByteArray&)>& stale) {
    // Entries are checked and removed relative to this descriptor, so the sweep stays in the same
    // folder even if its path is renamed meanwhile.
    const int dir = ::open(Native(folder.isEmpty() ? QStringLiteral(".") : folder).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    // On success entries owns dir; on failure dir must still be closed here.
    DIR* entries = ::fdopendir(dir);
    if (entries == nullptr) {
        ::close(dir);
        return;
    }
    const time_t now = std::time(nullptr);
    // Names are gathered first and removed after the scan, because what readdir returns is not
    // defined for entries removed while it runs.
    QList<QByteArray> doomed;
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (!stale(name))
            continue;
        struct stat st {};
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A younger file may belong to a save still running elsewhere. Folders are passed over,
        // and a time in the future gives a negative age, so that entry stays too.
        if ((S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && now - st.st_mtime >= kStaleAfterSeconds)
            doomed << name;
    }
    for (const QByteArray& name : doomed)
        ::unlinkat(dir, name.constData(), 0);
    ::closedir(entries); // closes dir too
}

// The temporary name's stem: the file's own name, shortened when the suffix would make the name
// longer than a folder entry may be.
QByteArray TemporaryStem(const QByteArray& baseName) {
    constexpr qsizetype kNameMax = 255;
    // 255 - 5 - 6 leaves 244 bytes for the stem.
    const qsizetype room = kNameMax - kTemporaryMark.size() - kSuffixLength;
    if (baseName.size() <= room)
        return baseName;
    qsizetype cut = room;
    // baseName[cut] is the first byte dropped. If it is a continuation byte, the cut would split a
    // character, so it moves back to that character's first byte.
    while (cut > 0 && (static_cast<unsigned char>(baseName[cut]) & 0xC0) == 0x80)
        --cut; // not inside a UTF-8 sequence
    return baseName.left(cut);
}

} // namespace

// ---- TSafeFile

TSafeFile::TSafeFile(QString fileName, TSavedFileMode mode)
    : fileName_(std::move(fileName)), mode_(mode) {}

TSafeFile::~TSafeFile() {
    Discard();
}

// Marks the whole save as failed, so that Commit refuses it even when later writes succeed. The
// false it returns lets callers fail in one statement.
bool TSafeFile::Fail(const QString& step, int error) {
    failed_ = true;
    setErrorString(step.isEmpty() ? ErrorText(error)
                                  : QStringLiteral("%1: %2").arg(step, ErrorText(error)));
    return false;
}

// May be called repeatedly: each part is reset once released. After a successful Commit both are
// already reset, so the destructor removes nothing.
void TSafeFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.isEmpty()) {
        ::unlink(Native(temporary_).constData());
        temporary_.clear();
    }
}

bool TSafeFile::open(OpenMode mode) {
    if (isOpen() || !(mode & WriteOnly) || (mode & ReadOnly)) {
        setErrorString(QStringLiteral("The file can only be opened once, for writing."));
        return false;
    }
    failed_ = false;
    written_ = 0;
    const QFileInfo info(fileName_);
    const QString folder = info.absolutePath();
    const QByteArray base = Native(info.fileName());
    if (base.isEmpty()) {
        setErrorString(QStringLiteral("The file has no name."));
        return false;
    }
    Sweep(folder, [&](const QByteArray& name) { return IsTemporaryOf(name, base); });

    // lstat does not follow a link, so a link at the name counts as no old file and its target's
    // mode is not taken over.
    struct stat old {};
    const bool existed = ::lstat(Native(fileName_).constData(), &old) == 0 && S_ISREG(old.st_mode);
    // An old file of mode 0640 gives 0640 for Shared and 0740 for Launcher; with no old file they
    // give 0644 and 0744.
    switch (mode_) {
    case TSavedFileMode::Private:
        finalMode_ = 0600;
        break;
    case TSavedFileMode::Shared:
        finalMode_ = existed ? (old.st_mode & 07777) : 0644;
        break;
    case TSavedFileMode::Launcher:
        finalMode_ = (existed ? (old.st_mode & 07777) : 0644) | S_IXUSR;
        break;
    }

    // The temporary file must be in the target's folder, since rename cannot move a file to
    // another file system.
    const QByteArray stem = Native(folder) + '/' + TemporaryStem(base) + kTemporaryMark;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray candidate = stem + RandomSuffix();
        fd_ = ::open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                     0600);
        if (fd_ >= 0) {
            temporary_ = QFile::decodeName(candidate);
            break;
        }
        // Only a name already taken is worth another suffix; other errors would come back on each
        // attempt.
        if (errno != EEXIST)
            return Fail(QString(), errno);
    }
    if (fd_ < 0)
        return Fail(QString(), EEXIST);
    return QIODevice::open(mode | Unbuffered);
}

qint64 TSafeFile::readData(char*, qint64) {
    return -1;
}

qint64 TSafeFile::writeData(const char* data, qint64 size) {
    if (fd_ < 0)
        return -1;
    qint64 done = 0;
    // QIODevice advances pos() after writeData returns, so this is where the block starts. Writing
    // at an explicit offset lets a writer seek back and change earlier bytes.
    const qint64 at = pos();
    // pwrite may take only part of the block or be interrupted by a signal; the loop carries on
    // with the rest.
    while (done < size) {
        const ssize_t n = ::pwrite(fd_, data + done, size_t(size - done), off_t(at + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(QString(), errno);
            return -1;
        }
        done += n;
    }
    // Rewriting earlier bytes must not shrink the size: after 100 bytes, 4 bytes written at 10 end
    // at 14 and written_ stays 100.
    written_ = std::max(written_, at + done);
    return done;
}

bool TSafeFile::Commit() {
    if (!isOpen() || fd_ < 0) {
        setErrorString(QStringLiteral("The file is not open."));
        return false;
    }
    // The error number is an argument so that it is taken before Discard, whose close and unlink
    // may change errno.
    const auto fail = [&](const QString& step, int error) {
        Fail(step, error);
        Discard();
        QIODevice::close();
        return false;
    };
    if (failed_) {
        // A write failed: its reason is the error already.
        Discard();
        QIODevice::close();
        return false;
    }
    // The content must be on disk before the rename; otherwise a power cut could leave the name
    // pointing at an incomplete file.
    if (::fsync(fd_) != 0)
        return fail(QString(), errno);
    // Unlike the mode given to open, fchmod's is not reduced by the umask.
    if (::fchmod(fd_, finalMode_) != 0)
        return fail(QString(), errno);
    // fd_ is reset before the result is looked at, so that Discard cannot close the number again
    // after another thread has been given it.
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0)
        return fail(QString(), errno);
    if (::rename(Native(temporary_).constData(), Native(fileName_).constData()) != 0)
        return fail(QString(), errno);
    temporary_.clear();
    // The rename itself reaches the disk only with the folder.
    const int dir = ::open(Native(QFileInfo(fileName_).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    QIODevice::close();
    return true;
}

void TSafeFile::Cancel() {
    Discard();
    // The base class is named because this class's close() calls Cancel, which would recurse
    // without end.
    if (isOpen())
        QIODevice::close();
}

void TSafeFile::close() {
    Cancel();
}

// ---- whole files

bool SaveWholeFile(const QString& fileName, const QByteArray& bytes, TSavedFileMode mode,
                   QString* error) {
    TSafeFile file(fileName, mode);
    // The order matters: Commit runs only when write took every byte. Otherwise the temporary file
    // goes with the local object.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.Commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

void RemoveStaleTemporaries(const QString& folder, const QStringList& legacy) {
    QList<QByteArray> legacyNames;
    for (const QString& name : legacy)
        legacyNames << Native(name) + ".tmp";
    Sweep(folder, [&](const QByteArray& name) {
        return IsTemporaryOf(name, QByteArray()) || legacyNames.contains(name);
    });
}

TFileRead ReadFileWithLimit(const QString& fileName, qint64 limit) {
    TFileRead result;
    // Not blocking: a pipe planted at the name must not hang the open.
    const int fd = ::open(Native(fileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // ENOTDIR means that a part of the path is not a folder, so nothing can exist at the name
        // either.
        if (error == ENOENT || error == ENOTDIR) {
            result.Status = TFileReadStatus::Missing;
        } else {
            result.Status = TFileReadStatus::Unreadable;
            result.Error = ErrorText(error);
        }
        return result;
    }
    // Closes the descriptor on each way out after the open, and drops partly read bytes so that a
    // caller gets the whole content or none.
    const auto done = [&](TFileReadStatus status, const QString& error = QString()) {
        ::close(fd);
        result.Status = status;
        result.Error = error;
        if (status != TFileReadStatus::Read)
            result.Bytes.clear();
        return result;
    };
    // Checks the opened file rather than the name, so the checks and the read concern the same
    // file.
    if (::fstat(fd, &result.Stat) != 0)
        return done(TFileReadStatus::Unreadable, ErrorText(errno));
    if (!S_ISREG(result.Stat.st_mode))
        return done(TFileReadStatus::Unreadable, QStringLiteral("It is not a regular file."));
    if (result.Stat.st_size > limit)
        return done(TFileReadStatus::TooLarge);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return done(TFileReadStatus::Unreadable, ErrorText(errno));
        if (n == 0)
            break;
        // Tested again before each append, because st_size is only a first hint: files under
        // /proc, for one, report 0 yet have content.
        if (result.Bytes.size() + n > limit)
            return done(TFileReadStatus::TooLarge);
        result.Bytes.append(buffer, n);
    }
    return done(TFileReadStatus::Read);
}

void SetTemporarySuffixSource(std::function<QByteArray()> source) {
    std::lock_guard guard(suffixMutex);
    suffixSource = std::move(source);
}
