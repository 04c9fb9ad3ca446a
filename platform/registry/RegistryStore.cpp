#include "platform/registry/RegistryStore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString ErrorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

// Holds the exclusive lock on "<file>.lock" for the life of the object. Every writer of every
// process takes it, so a write never works on contents that another one is replacing.
class TFileLock {
public:
    explicit TFileLock(const QString& path) {
        fd_ = ::open(Native(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            Fail(path, errno);
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int error = errno;
                ::close(fd_);
                Fail(path, error);
            }
        }
    }
    ~TFileLock() { ::close(fd_); } // closing releases the lock
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

private:
    [[noreturn]] static void Fail(const QString& path, int error) {
        throw ERegistryFileError(
            QStringLiteral("The registry lock file \"%1\" could not be locked: %2")
                .arg(path, ErrorText(error)));
    }
    int fd_ = -1;
};

TRegistryStoreStamp StampOf(const struct stat& st) {
    TRegistryStoreStamp stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.ModifiedNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
    return stamp;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

TRegistryStore::TRegistryStore(QString path) : path_(std::move(path)) {}

QString TRegistryStore::DefaultPath() {
    const QByteArray env = qgetenv("SELFIX_REGISTRY");
    if (!env.isEmpty())
        return QFileInfo(QFile::decodeName(env)).absoluteFilePath();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Orvane Technologies, Inc./Selfix Guide/registry.reg");
}

std::shared_ptr<TRegistryStore> TRegistryStore::ForPath(const QString& path) {
    static std::mutex mutex;
    static std::map<QString, std::weak_ptr<TRegistryStore>> stores;
    std::lock_guard guard(mutex);
    std::weak_ptr<TRegistryStore>& slot = stores[path];
    std::shared_ptr<TRegistryStore> store = slot.lock();
    if (!store) {
        store = std::make_shared<TRegistryStore>(path);
        slot = store;
    }
    return store;
}

TRegistryStore::TStamp TRegistryStore::CurrentStamp() const {
    struct stat st {};
    if (::stat(Native(path_).constData(), &st) != 0)
        return TStamp();
    return StampOf(st);
}

void TRegistryStore::Read(const std::function<void(const TRegistryHive&)>& reader) {
    std::lock_guard guard(mutex_);
    Refresh(false);
    reader(*hive_);
}

void TRegistryStore::Write(const std::function<bool(TRegistryHive&)>& writer) {
    std::lock_guard guard(mutex_);
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw ERegistryFileError(
            QStringLiteral("The registry folder \"%1\" could not be created").arg(folder));
    TFileLock lock(path_ + QStringLiteral(".lock"));
    // Under the lock the contents decide, not the stamp: a quick second rewrite may give the
    // file the same size, time and even inode.
    Load(true, true);
    try {
        if (writer(*hive_))
            Save();
    } catch (...) {
        // The tree may hold half of the change: the next use starts again from the file.
        hive_.reset();
        throw;
    }
}

void TRegistryStore::Refresh(bool locked) {
    if (!hive_ || CurrentStamp() != loaded_)
        Load(locked, false);
}

void TRegistryStore::Load(bool locked, bool sameBytesSuffice) {
    const int fd = ::open(Native(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT)
            throw ERegistryFileError(
                QStringLiteral("The registry file \"%1\" could not be read: %2")
                    .arg(path_, ErrorText(error)));
        if (!(sameBytesSuffice && hive_ && !loaded_.Exists))
            hive_ = std::make_unique<TRegistryHive>();
        loaded_ = TStamp();
        loadedBytes_.clear();
        return;
    }
    struct stat st {};
    ::fstat(fd, &st);
    const TStamp stamp = StampOf(st);
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            throw ERegistryFileError(
                QStringLiteral("The registry file \"%1\" could not be read: %2")
                    .arg(path_, ErrorText(error)));
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    if (sameBytesSuffice && hive_ && loaded_.Exists && bytes == loadedBytes_) {
        loaded_ = stamp;
        return;
    }

    auto parsed = std::make_unique<TRegistryHive>();
    const TRegistryParseError error = parsed->Parse(bytes);
    if (error.Count == 0) {
        hive_ = std::move(parsed);
        loaded_ = stamp;
        loadedBytes_ = bytes;
        return;
    }
    if (!locked) {
        // Setting the file aside replaces it, which only the holder of the lock may do. Another
        // process may have replaced it meanwhile; then that file is the one to load.
        TFileLock lock(path_ + QStringLiteral(".lock"));
        if (CurrentStamp() != stamp) {
            Load(true, false);
            return;
        }
        KeepAside(std::move(parsed), error);
        return;
    }
    KeepAside(std::move(parsed), error);
}

void TRegistryStore::KeepAside(std::unique_ptr<TRegistryHive> parsed,
                               const TRegistryParseError& error) {
    const QString base =
        path_ + QStringLiteral(".broken-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = base + u'~' + QString::number(n);
    if (::rename(Native(path_).constData(), Native(aside).constData()) != 0) {
        const int code = errno;
        hive_.reset();
        throw ERegistryException(
            QStringLiteral(
                "The registry file \"%1\" is damaged (line %2: %3) and could not be "
                "set aside: %4. Settings cannot be saved until it is repaired or removed.")
                .arg(path_)
                .arg(error.Line)
                .arg(error.Reason, ErrorText(code)));
    }
    // The file is gone now; what did parse is kept and written back as the new file.
    hive_ = std::move(parsed);
    loaded_ = TStamp();
    loadedBytes_.clear();
    QString saved;
    try {
        Save();
    } catch (const Exception& e) {
        saved = QStringLiteral(" Writing the new file failed: %1").arg(e.Message());
    }
    throw ERegistryException(
        QStringLiteral("The registry file \"%1\" was damaged (line %2: %3). It was kept as \"%4\"; "
                       "the settings that could be read were kept.%5")
            .arg(path_)
            .arg(error.Line)
            .arg(error.Reason, aside, saved));
}

void TRegistryStore::Save() {
    const QByteArray bytes = hive_->Serialize();
    const QString temp = path_ + QStringLiteral(".tmp");
    const QByteArray nativeTemp = Native(temp);
    auto fail = [&](const QString& step, int error) {
        ::unlink(nativeTemp.constData());
        throw ERegistryFileError(
            QStringLiteral("The registry file \"%1\" could not be written (%2): %3")
                .arg(path_, step, ErrorText(error)));
    };
    const int fd = ::open(nativeTemp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(QStringLiteral("create"), errno);
    ::fchmod(fd, 0600);
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        fail(QStringLiteral("write"), error);
    }
    struct stat st {};
    ::fstat(fd, &st);
    ::close(fd);
    if (::rename(nativeTemp.constData(), Native(path_).constData()) != 0)
        fail(QStringLiteral("rename"), errno);
    const int dir = ::open(Native(QFileInfo(path_).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    loaded_ = StampOf(st);
    loadedBytes_ = bytes;
}
