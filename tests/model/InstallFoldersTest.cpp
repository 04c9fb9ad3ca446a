// The custom-install folders: a vehicle description as a folder name that cannot leave the
// installs folder and keeps its year first, and the year and caption every view files a vehicle
// folder by.

#include "model/ovInstallFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pairs a raw vehicle description with the folder name that SafeFolderName has to give for it.
struct NameCase {
    const char* Name;
    const char* Safe;
};

TEST(InstallFolders, NamesFromOutsideBecomeOneFolderNameWithTheYearFirst) {
    // The rows fix these rules: a slash, backslash or other reserved character becomes a hyphen, a
    // run of blanks, tabs or line breaks becomes one space, and leading dots and outer blanks go.
    // So "../../etc" loses its first two dots and ends as "-..-etc", while ".." leaves nothing at
    // all: callers must expect an empty name.
    const NameCase cases[] = {
        {"2005 FORD F-150 PICKUP XL", "2005 FORD F-150 PICKUP XL"},
        {"2001 CHEVROLET C/K 1500 PICKUP", "2001 CHEVROLET C-K 1500 PICKUP"},
        {"2003 A\\B  C:D*E?F\"G<H>I|J", "2003 A-B C-D-E-F-G-H-I-J"},
        {"  2004\tHONDA\nCIVIC  ", "2004 HONDA CIVIC"},
        {"..", ""},
        {"../../etc", "-..-etc"},
        {".hidden 2005", "hidden 2005"},
        {"2002 MAZDA MX-5 (RIGHT HAND DRIVE)", "2002 MAZDA MX-5 (RIGHT HAND DRIVE)"},
        {"", ""},
    };
    for (const NameCase& c : cases) {
        const QString safe = SafeFolderName(QString::fromUtf8(c.Name));
        EXPECT_EQ(safe, QString::fromUtf8(c.Safe)) << c.Name;
        EXPECT_FALSE(safe.contains(QLatin1Char('/'))) << c.Name;
    }
    // A name longer than a file system takes is cut, never split into folders.
    const QString longName = SafeFolderName(QStringLiteral("2005 ") + QString(400, QChar(0xE9)));
    // The character 0xE9 takes two bytes in UTF-8, so 5 + 400 * 2 = 805 bytes go in for 405
    // characters. The limit is therefore checked in bytes, and the cut has to leave the year in
    // front.
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_EQ(InstallFolderYear(longName), 2005);
}

TEST(InstallFolders, TheFirstWordFilesAFolderUnderItsYearOrUnderOther) {
    // A first word counts as the year only if it is all digits: a sign, or the letter O in "20O5",
    // gives -1 and the caption keeps that word. Otherwise the caption drops the year, except for a
    // bare "2005", which would be left without one.
    const struct {
        const char* Name;
        int Year;
        const char* Caption;
    } cases[] = {
        {"2005 X", 2005, "X"},      {"2003 Y  TRUCK", 2003, "Y TRUCK"},
        {"Foo Z", -1, "Foo Z"},     {"-1 Z", -1, "-1 Z"},
        {"+2005 Z", -1, "+2005 Z"}, {"2005", 2005, "2005"},
        {"20O5 X", -1, "20O5 X"},   {"", -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InstallFolderYear(QString::fromUtf8(c.Name)), c.Year) << c.Name;
        EXPECT_EQ(InstallFolderCaption(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Caption))
            << c.Name;
    }
}

TEST(InstallFolders, AVehicleFolderStaysDirectlyInsideTheInstallsFolder) {
    const QString installs = QStringLiteral("/home/user/Custom Installs/");
    EXPECT_EQ(VehicleFolderPath(installs, QStringLiteral("2005 FORD F-150")),
              QStringLiteral("/home/user/Custom Installs/2005 FORD F-150/"));
    for (const char* escape : {"../../.ssh", "2005 A/../../B", "..", "/etc/passwd", "./."}) {
        const QString folder = VehicleFolderPath(installs, QString::fromUtf8(escape));
        // An empty path is a permitted answer to such a name; the checks below are for names that
        // still give a folder.
        if (folder.isEmpty())
            continue;
        EXPECT_TRUE(IsInsideFolder(folder, installs)) << escape;
        // Being inside is not enough: the parent must be the installs folder itself, which rules
        // out a name split into nested folders.
        EXPECT_EQ(ParentFolder(folder), installs) << escape;
    }
    EXPECT_TRUE(VehicleFolderPath(installs, QStringLiteral("  ")).isEmpty());
    EXPECT_TRUE(VehicleFolderPath(QString(), QStringLiteral("2005 X")).isEmpty());
    // This sibling has the same text up to "Installs", so only the slash after it tells the two
    // apart.
    EXPECT_FALSE(IsInsideFolder(QStringLiteral("/home/user/Custom Installs2/x/"), installs));
    EXPECT_FALSE(IsInsideFolder(installs, installs));
}

TEST(InstallFolders, SubFoldersAreListedByNameWithoutFilesAndHiddenFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QLatin1Char('/');
    for (const char* name : {"b project", "A project", ".trash"})
        ASSERT_TRUE(QDir().mkpath(root + QLatin1String(name)));
    QFile file(root + QStringLiteral("notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The paths come back complete and with a trailing slash, the form in which HasSubFolders,
    // FolderName and ParentFolder take them below.
    EXPECT_EQ(ListSubFolders(root), (QStringList{root + QStringLiteral("A project/"),
                                                 root + QStringLiteral("b project/")}));
    EXPECT_TRUE(HasSubFolders(root));
    EXPECT_FALSE(HasSubFolders(root + QStringLiteral("A project/")));
    EXPECT_TRUE(ListSubFolders(root + QStringLiteral("missing/")).isEmpty());
    EXPECT_EQ(FolderName(root + QStringLiteral("A project/")), QStringLiteral("A project"));
    EXPECT_EQ(ParentFolder(root + QStringLiteral("A project/")), root);
}

} // namespace
