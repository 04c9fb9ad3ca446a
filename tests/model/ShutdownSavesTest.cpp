// What the data module saves and meets on disk at its start and end: a save that fails at
// shut-down costs none of the others, a damaged registry does not stop the start, and what saves
// killed in an earlier run left beside the data folder's files is removed.

#include "tests/model/ModelFixture.h"

#include "model/ovFavorites.h"
#include "tests/support/WarningLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The leading and trailing backslashes matter: a subkey name can be appended directly, and a
// caller that needs the path without its leading backslash cuts it off with mid(1).
const QString kKey = QStringLiteral("\\Software\\Orvane Technologies, Inc.\\Selfix Guide\\");

class ShutdownSavesTest : public ModelFixture {
protected:
    QString DataFolder() const {
        return DataHome() + QStringLiteral("/Orvane Technologies, Inc./Selfix Guide/");
    }
    TWarningLog log_;
};

TEST_F(ShutdownSavesTest, ASaveThatFailsIsReportedOnceAndTheLaterSavesStillRun) {
    // Set before the module starts, but it only takes effect at shut-down, when the shell is asked
    // to save the printer settings. One entry goes into the recent list and one into the
    // favorites, so that there is something to find from the other saves.
    shell_.PrinterSaveFailure = QStringLiteral("The key \"Printing\" could not be created.");
    TApplicationData& data = Data();
    data.DataModuleCreate();
    ASSERT_TRUE(data.DataSettingsLoaded);
    data.RecentVehicles.Add(QStringLiteral("2011 Northgate Van"), 7002);
    TovVehicleFavorite* favorite = data.GetVehicleFavorites().Add();
    favorite->SetName(QStringLiteral("Shop truck"));
    favorite->SetVehicleId(100235);
    // The saves run while the module is being taken down, so the printer failure has to end up in
    // the log; an exception leaving FreeData would cut off the saves still to come.
    EXPECT_NO_THROW(FreeData());

    EXPECT_EQ(shell_.PrinterSettingsSaved, 1);
    const QStringList told = log_.With(QStringLiteral("could not be created"));
    ASSERT_EQ(told.size(), 1) << log_.All().join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("printer settings")));
    // The saves before and after it.
    EXPECT_EQ(GetString(kKey + QStringLiteral("RecentVehicles\\"), QStringLiteral("7002")),
              QStringLiteral("2011 Northgate Van"));
    EXPECT_TRUE(QFile::exists(DataFolder() + QStringLiteral("Cache/cache.dat")));
    // A fresh list reads the favorites back from the registry, so the check doesn't depend on the
    // module that has just been freed.
    TovVehicleFavoriteList saved;
    saved.SetPath(kKey.mid(1) + QStringLiteral("Favorites\\"));
    saved.Load();
    ASSERT_EQ(saved.GetCount(), 1);
    EXPECT_EQ(saved.GetItems(0)->VehicleId(), 100235);
}

TEST_F(ShutdownSavesTest, ADamagedRegistryIsSetAsideAndTheStartGoesOnWithWhatItHeld) {
    QFile file(RegistryFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Windows Registry Editor Version 5.00\n\n"
               "[HKEY_CURRENT_USER\\Software\\Orvane Technologies, Inc.\\Selfix "
               "Guide\\RecentVehicles]\n"
               "\"7001\"=\"2004 Harbor Coupe\"\n"
               "\"7002\"=dword:not-a-number\n");
    file.close();
    TApplicationData& data = Data();
    EXPECT_NO_THROW(data.DataModuleCreate());
    EXPECT_TRUE(data.DataSettingsLoaded);
    ASSERT_EQ(data.RecentVehicles.Count(), 1);
    // The damaged file is kept next to the registry under a name with a varying ending, hence the
    // wildcard. Exactly one copy is expected.
    EXPECT_EQ(QDir(QFileInfo(RegistryFile()).path())
                  .entryList({QStringLiteral("registry.reg.broken-*")}, QDir::Files)
                  .size(),
              1);
    EXPECT_EQ(log_.With(QStringLiteral("was damaged")).size(), 1);
}

TEST_F(ShutdownSavesTest, TemporaryFilesLeftByKilledSavesAreRemovedAtTheStart) {
    // The empty string stands for the data folder itself; the others are its subfolders, each with
    // its closing slash.
    const QString folders[] = {QString(), QStringLiteral("Structure/"),
                               QStringLiteral("GridViews/"), QStringLiteral("Printing/"),
                               QStringLiteral("Cache/")};
    QStringList old, recent;
    for (const QString& folder : folders) {
        ASSERT_TRUE(QDir().mkpath(DataFolder() + folder));
        // Both names follow the same pattern, so only the age of a file can decide whether it
        // goes. A recent one may belong to a save that is still running.
        old << DataFolder() + folder + QStringLiteral("kept.dat.tmp-K1lled");
        recent << DataFolder() + folder + QStringLiteral("kept.dat.tmp-Saving");
    }
    for (const QString& path : old + recent) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("half");
    }
    for (const QString& path : old) {
        struct timespec times[2] = {};
        // Access and modification time both go back one hour. This has to come after the files are
        // written, since writing would set the modification time to now again.
        times[0].tv_sec = times[1].tv_sec = ::time(nullptr) - 3600;
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }
    Data().DataModuleCreate();
    for (const QString& path : old)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
    for (const QString& path : recent)
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

} // namespace
