// The program's own files as a new user's machine may hold them: a damaged registry file does
// not stop the start, and links planted at the names the program saves are replaced, never
// written through.

#include "ProgramFixture.h"

#include "model/ovFavorites.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PlantedLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <vector>

namespace {

using ProgramFilesTest = ProgramFixture;

TEST_F(ProgramFilesTest, ADamagedRegistryIsSetAsideWithAMessageAndTheSameStartGoesOn) {
    const QString path = dir_.filePath(QStringLiteral("registry.reg"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n[HKEY_CURRENT_USER\\Software\\Orvane Technologies, Inc.\\Selfix Guide]\n"
                   "\"Broken\"=dword:zz\n");
    }
    EXPECT_EQ(Run([](TMainForm& window) { EXPECT_TRUE(window.isVisible()); }), 0);
    EXPECT_EQ(starts, 1);
    const QStringList told = messages.filter(QStringLiteral("was damaged"));
    ASSERT_EQ(told.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(path)) << told[0].toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("registry.reg.broken-*")}).size(), 1);
}

// A disk that fills up before the shut-down: every save still runs, and the user is told once of
// all those that failed, so that nothing is lost without a word.
TEST_F(ProgramFilesTest, SavesThatFailAtTheShutDownAreToldOnceAndTheOthersStillRun) {
    std::optional<TFileSizeLimit> full;
    EXPECT_EQ(Run([&](TMainForm& window) {
                  TovVehicleFavorite* favorite =
                      window.ApplicationData().GetVehicleFavorites().Add();
                  favorite->SetName(QStringLiteral("Added on a full disk"));
                  favorite->SetVehicleId(100354);
                  messages.clear();
                  full.emplace(16);
                  ASSERT_TRUE(full->Set());
              }),
              0);
    full.reset();
    const QStringList told = messages.filter(QStringLiteral("failed"));
    ASSERT_EQ(told.size(), 1) << messages.join('\n').toStdString();
    EXPECT_EQ(told[0].count(QStringLiteral("Saving the favourite categories failed")), 1);
    for (const char* what :
         {"Saving the window's position failed", "Saving the recent vehicles failed",
          "Saving the vehicle favourites failed"})
        EXPECT_TRUE(told[0].contains(QLatin1String(what))) << what << "\n" << told[0].toStdString();
}

TEST_F(ProgramFilesTest, LinksAtTheSavedNamesAreReplacedAndTheirTargetsAreUntouched) {
    const QString elsewhere = dir_.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The registry file is a link to the profile kept elsewhere; the others link to a file of
    // someone else's.
    const QString registry = dir_.filePath(QStringLiteral("registry.reg"));
    const QString profile = elsewhere + QStringLiteral("/profile.reg");
    ASSERT_TRUE(QFile::rename(registry, profile));
    ASSERT_TRUE(QFile::link(profile, registry));
    QFile profileFile(profile);
    ASSERT_TRUE(profileFile.open(QIODevice::ReadOnly));
    const QByteArray profileBytes = profileFile.readAll();
    profileFile.close();

    const QString precious = elsewhere + QStringLiteral("/precious.txt");
    const QString data =
        dir_.filePath(QStringLiteral("data/Orvane Technologies, Inc./Selfix Guide/"));
    const QString saved[] = {
        data + QStringLiteral("ToolBars.dat"),
        data + QStringLiteral("Printing/PrintStyles2.dat"),
        data + QStringLiteral("Cache/cache.dat"),
    };
    std::vector<TPlantedLink> links;
    for (const QString& name : saved) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(name).path()));
        links.emplace_back(name, precious);
    }
    // The temporary name older builds wrote through.
    links.emplace_back(registry + QStringLiteral(".tmp"), precious);
    for (const TPlantedLink& link : links)
        ASSERT_TRUE(link.Planted());

    EXPECT_EQ(Run([](TMainForm& window) { EXPECT_TRUE(window.isVisible()); }), 0);
    EXPECT_EQ(starts, 1);

    ASSERT_TRUE(profileFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(profileFile.readAll(), profileBytes);
    EXPECT_FALSE(QFileInfo(registry).isSymLink());
    EXPECT_TRUE(links[0].TargetUntouched());
    // Each file the run saved stands in its link's place.
    for (size_t i = 0; i < std::size(saved); ++i)
        EXPECT_TRUE(links[i].Replaced()) << saved[i].toStdString();
}

} // namespace
