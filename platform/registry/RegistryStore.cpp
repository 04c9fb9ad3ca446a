#include "platform/registry/RegistryStore.h"

#include "platform/base/SafeFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>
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
        const QByteArray name = Native(path);
        // Never through a link: one planted at the name is removed and the lock file made anew.
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno == ELOOP && ::unlink(name.constData()) == 0)
            fd_ =
                ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

std::mutex handlerMutex;
TRegistryStore::TNoticeHandler noticeHandler;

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

void TRegistryStore::SetNoticeHandler(TNoticeHandler handler) {
    std::lock_guard guard(handlerMutex);
    noticeHandler = std::move(handler);
}

void TRegistryStore::Tell(const QString& text) {
    notices_.push_back(text);
}

void TRegistryStore::DeliverNotices() {
    std::vector<QString> notices;
    {
        std::lock_guard guard(mutex_);
        notices.swap(notices_);
    }
    TNoticeHandler handler;
    {
        std::lock_guard guard(handlerMutex);
        handler = noticeHandler;
    }
    for (const QString& text : notices) {
        if (!handler) {
            qWarning("%s", qUtf8Printable(text));
            continue;
        }
        try {
            handler(text);
        } catch (const std::exception& e) {
            qWarning("%s (the notice could not be shown: %s)", qUtf8Printable(text), e.what());
        }
    }
}

namespace {

// Tells what the store met once its lock is released, also when the work under it threw.
class TNoticeDelivery {
public:
    explicit TNoticeDelivery(std::function<void()> deliver) : deliver_(std::move(deliver)) {}
    ~TNoticeDelivery() { deliver_(); }
    TNoticeDelivery(const TNoticeDelivery&) = delete;
    TNoticeDelivery& operator=(const TNoticeDelivery&) = delete;

private:
    std::function<void()> deliver_;
};

} // namespace

void TRegistryStore::Read(const std::function<void(const TRegistryHive&)>& reader) {
    TNoticeDelivery delivery([this] { DeliverNotices(); });
    std::lock_guard guard(mutex_);
    Refresh(false);
    reader(*hive_);
}

void TRegistryStore::Write(const std::function<bool(TRegistryHive&)>& writer) {
    TNoticeDelivery delivery([this] { DeliverNotices(); });
    std::lock_guard guard(mutex_);
    if (refused_) {
        // The file stays as it is; this run's changes live here only.
        Refresh(false);
        writer(*hive_);
        return;
    }
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QDir().mkpath(folder))
        throw ERegistryFileError(
            QStringLiteral("The registry folder \"%1\" could not be created").arg(folder));
    TFileLock lock(path_ + QStringLiteral(".lock"));
    // Under the lock the contents decide, not the stamp: a quick second rewrite may give the
    // file the same size, time and even inode.
    Load(true, true);
    try {
        const bool changed = writer(*hive_);
        if (changed && !refused_)
            Save();
    } catch (...) {
        // The tree may hold half of the change: the next use starts again from the file.
        if (!refused_)
            hive_.reset();
        throw;
    }
}

void TRegistryStore::Refresh(bool locked) {
    if (refused_) {
        if (!hive_)
            hive_ = std::make_unique<TRegistryHive>();
        return;
    }
    if (!hive_ || CurrentStamp() != loaded_)
        Load(locked, false);
}

void TRegistryStore::Load(bool locked, bool sameBytesSuffice) {
    if (refused_) {
        if (!hive_)
            hive_ = std::make_unique<TRegistryHive>();
        return;
    }
    if (!swept_) {
        // What a write killed half-way left beside the file (older builds used one fixed name).
        swept_ = true;
        const QFileInfo info(path_);
        RemoveStaleTemporaries(info.absolutePath(), {info.fileName()});
    }
    const TFileRead read = ReadFileWithLimit(path_, kRegistryFileLimit);
    switch (read.Status) {
    case TFileReadStatus::Missing:
        if (!(sameBytesSuffice && hive_ && !loaded_.Exists))
            hive_ = std::make_unique<TRegistryHive>();
        loaded_ = TStamp();
        loadedBytes_.clear();
        return;
    case TFileReadStatus::Unreadable:
        Refuse(read.Error);
        return;
    case TFileReadStatus::TooLarge:
    case TFileReadStatus::Read:
        break;
    }
    const TStamp stamp = StampOf(read.Stat);
    if (read.Status == TFileReadStatus::Read && sameBytesSuffice && hive_ && loaded_.Exists &&
        read.Bytes == loadedBytes_) {
        loaded_ = stamp;
        return;
    }

    auto parsed = std::make_unique<TRegistryHive>();
    QString why;
    if (read.Status == TFileReadStatus::TooLarge) {
        why = QStringLiteral("The registry file \"%1\" is larger than %2 MiB, so it was not read.")
                  .arg(path_)
                  .arg(kRegistryFileLimit / (1024 * 1024));
    } else {
        const TRegistryParseError error = parsed->Parse(read.Bytes);
        if (error.Count == 0) {
            hive_ = std::move(parsed);
            loaded_ = stamp;
            loadedBytes_ = read.Bytes;
            return;
        }
        why = QStringLiteral("The registry file \"%1\" was damaged (line %2: %3).")
                  .arg(path_)
                  .arg(error.Line)
                  .arg(error.Reason);
    }
    if (!locked) {
        // Setting the file aside replaces it, which only the holder of the lock may do. Another
        // process may have replaced it meanwhile; then that file is the one to load.
        std::unique_ptr<TFileLock> lock;
        try {
            lock = std::make_unique<TFileLock>(path_ + QStringLiteral(".lock"));
        } catch (const ERegistryFileError& e) {
            Refuse(e.Message());
            return;
        }
        if (CurrentStamp() != stamp) {
            Load(true, false);
            return;
        }
        KeepAside(std::move(parsed), why);
        return;
    }
    KeepAside(std::move(parsed), why);
}

void TRegistryStore::Refuse(const QString& why) {
    refused_ = true;
    if (!hive_)
        hive_ = std::make_unique<TRegistryHive>();
    Tell(QStringLiteral("The registry file \"%1\" cannot be read: %2 The program runs on its "
                        "default settings, and nothing changed in this run is saved to it.")
             .arg(path_, why.endsWith(u'.') ? why : why + u'.'));
}

void TRegistryStore::KeepAside(std::unique_ptr<TRegistryHive> parsed, const QString& why) {
    const QString base =
        path_ + QStringLiteral(".broken-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = base + u'~' + QString::number(n);
    if (::rename(Native(path_).constData(), Native(aside).constData()) != 0) {
        const int error = errno;
        // It cannot be moved out of the way, so it must not be written over either.
        refused_ = true;
        hive_ = std::move(parsed);
        Tell(QStringLiteral("%1 It could not be set aside (%2), so it is left as it is: the "
                            "program runs on the settings that could be read, and nothing "
                            "changed in this run is saved.")
                 .arg(why, ErrorText(error)));
        return;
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
    Tell(QStringLiteral("%1 It was kept as \"%2\"; the settings that could be read were kept.%3")
             .arg(why, aside, saved));
}

void TRegistryStore::Save() {
    const QByteArray bytes = hive_->Serialize();
    QString error;
    if (!SaveWholeFile(path_, bytes, TSavedFileMode::Private, &error))
        throw ERegistryFileError(
            QStringLiteral("The registry file \"%1\" could not be written: %2").arg(path_, error));
    // Under the lock no other writer replaces the file: what is there now is what was written.
    loaded_ = CurrentStamp();
    loadedBytes_ = bytes;
}
