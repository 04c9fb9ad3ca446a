// The registry file as a hostile or unlucky machine leaves it: too large, unreadable, replaced by
// a link at its name, at its lock file or at the temporary names, and the temporary files a kill
// left behind.

#include "RegistryFixture.h"
#include "platform/base/SafeFiles.h"
#include "platform/registry/Registry.h"
#include "tests/support/PlantedLink.h"
#include "tests/support/WithoutFileOverride.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using RegistryFilesTest = RegistryFixture;

const QString kKey = QStringLiteral("Software\\App");

QStringList Broken(const QString& folder) {
    return QDir(folder).entryList({"registry.reg.broken-*"}, QDir::Files);
}

TEST_F(RegistryFilesTest, AFileAboveTheLimitIsSetAsideUnreadAndTheRegistryStartsEmpty) {
    WriteFile("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\App]\n");
    ASSERT_EQ(::truncate(Path().toUtf8().constData(), kRegistryFileLimit + 1), 0); // sparse
    TRegistry reg;
    EXPECT_FALSE(reg.OpenKey(kKey, false));
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(Path())) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains("larger than 64 MiB")) << notices[0].toStdString();
    const QStringList aside = Broken(Folder());
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QFileInfo(Folder() + "/" + aside[0]).size(), kRegistryFileLimit + 1);
    EXPECT_TRUE(notices[0].contains(aside[0]));

    ASSERT_TRUE(reg.OpenKey(kKey, true));
    reg.WriteInteger("Fresh", 1);
    TRegistry fresh;
    ASSERT_TRUE(fresh.OpenKeyReadOnly(kKey));
    EXPECT_EQ(fresh.ReadInteger("Fresh"), 1);
    EXPECT_EQ(notices.size(), 1);
}

// A file the registry may not read is never written over: this run keeps its changes in memory,
// and the user is told once, with the file's name.
TEST_F(RegistryFilesTest, AnUnreadableFileIsLeftAsItIsAndTheRunWorksOnItsDefaults) {
    struct Case {
        const char* Name;
        std::function<void(const QString& path)> Make;
    };
    const Case cases[] = {
        {"no read right",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("Windows Registry Editor Version 5.00\n\n"
                        "[HKEY_CURRENT_USER\\Software\\App]\n\"Old\"=dword:00000001\n");
             file.close();
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0200), 0);
         }},
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString folder = Folder() + "/" + QString::fromLatin1(c.Name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + "/registry.reg";
        qputenv("SELFIX_REGISTRY", path.toUtf8());
        c.Make(path);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
        notices.clear();
        {
            TWithoutFileOverride asUser;
            TRegistry reg;
            EXPECT_FALSE(reg.OpenKey(kKey, false));
            ASSERT_EQ(notices.size(), 1);
            EXPECT_TRUE(notices[0].contains(path)) << notices[0].toStdString();
            // Writes work for this run, and reach nothing on disk.
            ASSERT_TRUE(reg.OpenKey(kKey, true));
            reg.WriteInteger("New", 7);
            EXPECT_EQ(reg.ReadInteger("New"), 7);
            TRegistry second;
            ASSERT_TRUE(second.OpenKey(kKey, false));
            EXPECT_EQ(second.ReadInteger("New"), 7);
            EXPECT_EQ(notices.size(), 1);
        }
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(Broken(folder), QStringList());
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{"registry.reg"});
    }
}

TEST_F(RegistryFilesTest, LinksAtTheFileAndAtItsTemporaryNamesAreReplacedNeverFollowed) {
    const QString target = Folder() + "/someone-elses.txt";
    // The name older builds wrote through, and the first name a write draws now.
    const TPlantedLink links[] = {
        {Path() + ".tmp", target}, {Path() + ".tmp-LINKED", target}, {Path(), target}};
    for (const TPlantedLink& link : links)
        ASSERT_TRUE(link.Planted());
    // And one at the lock file that points at nothing yet: the lock must not make it.
    const QString nowhere = Folder() + "/not-yet-there.txt";
    ASSERT_TRUE(QFile::link(nowhere, Path() + ".lock"));
    QList<QByteArray> names = {"LINKED", "FREE01", "FREE02", "FREE03"};
    SetTemporarySuffixSource([&names] { return names.isEmpty() ? "FREE09" : names.takeFirst(); });
    {
        TRegistry reg;
        // The link's target is no registry file: it reads as damaged and is set aside, which
        // moves the link, not the file it names.
        ASSERT_TRUE(reg.OpenKey(kKey, true));
        reg.WriteString("Value", "written");
    }
    SetTemporarySuffixSource(nullptr);
    EXPECT_TRUE(links[0].TargetUntouched());
    EXPECT_TRUE(links[2].Replaced());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_FALSE(QFileInfo(Path() + ".lock").isSymLink());
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kKey));
    EXPECT_EQ(reg.ReadString("Value"), "written");
}

TEST_F(RegistryFilesTest, TemporaryFilesOfAKilledWriteAreRemovedAtTheFirstAccess) {
    struct Entry {
        QString Name;
        int AgeSeconds;
        bool Stays;
    };
    const std::vector<Entry> entries = {
        {"registry.reg.tmp", 3600, false},
        {"registry.reg.tmp-K1lled", 3600, false},
        {"registry.reg.tmp-Recent", 60, true},
    };
    for (const Entry& e : entries) {
        QFile file(Folder() + "/" + e.Name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Windows Registry Editor Version 5.00\n");
        file.close();
        struct timespec times[2] = {};
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - e.AgeSeconds;
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file.fileName()).constData(), times, 0),
                  0);
    }
    TRegistry reg;
    reg.KeyExists(kKey);
    for (const Entry& e : entries)
        EXPECT_EQ(QFileInfo::exists(Folder() + "/" + e.Name), e.Stays) << e.Name.toStdString();
}

} // namespace
