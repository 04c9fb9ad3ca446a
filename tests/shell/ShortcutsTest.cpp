// The program's shortcuts as desktop entries in the desktop's folders (temporary XDG folders
// here), and the integration page that makes and removes them.

#include "XdgFolders.h"
#include "foundation/kpfUtils.h"
#include "shell/options/uShortcuts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The space and the dollar sign in the program's path make the Exec check below show both quoting
// and escaping, while the working folder has to come through unchanged in Path.
const TShortcutTarget kTarget{
    QStringLiteral("Selfix Guide"), QStringLiteral("/opt/Selfix $Guide/bin/selfix-guide"),
    QStringLiteral("/opt/Selfix $Guide/bin/"), QStringLiteral("Quellbrook, Inc. Selfix Guide")};

// The keys of a desktop entry's one group.
QMap<QString, QString> EntryKeys(const QString& fileName) {
    // The map stays empty both when the file can't be opened and when its first line is not the
    // group header, so a caller comparing values sees empty strings instead of a separate error.
    QMap<QString, QString> keys;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (lines.value(0) != QStringLiteral("[Desktop Entry]"))
        return keys;
    for (const QString& line : lines.mid(1)) {
        const int equals = line.indexOf(QLatin1Char('='));
        // Blank lines give -1 here and are skipped, as is a line that starts with the equals sign.
        // The cut is at the first equals sign, so a value may hold more of them.
        if (equals > 0)
            keys.insert(line.left(equals), line.mid(equals + 1));
    }
    return keys;
}

void Touch(const QString& file) {
    // Opening a file for writing does not make its folders, so they come first. A file that exists
    // already is emptied.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    out.open(QIODevice::WriteOnly);
}

TEST(ShortcutsTest, PlacesFollowTheDesktopsFolders) {
    XdgFolders xdg;
    const QString title = QStringLiteral("Selfix Guide");
    const TShortcutPlace desktop = ShortcutPlace(TShortcutKind::Desktop, title);
    EXPECT_EQ(desktop.UserFile(), xdg.Path("Desktop/Selfix Guide.desktop"));
    // The desktop has no shared counterpart, unlike the menu and autostart places below.
    EXPECT_TRUE(desktop.CommonFolder.isEmpty());
    const TShortcutPlace menu = ShortcutPlace(TShortcutKind::StartMenu, title);
    EXPECT_EQ(menu.UserFile(),
              xdg.Path("data/applications/Quellbrook, Inc./Selfix Guide/Selfix Guide.desktop"));
    EXPECT_EQ(
        menu.CommonFile(),
        xdg.Path("shared-data/applications/Quellbrook, Inc./Selfix Guide/Selfix Guide.desktop"));
    const TShortcutPlace startup = ShortcutPlace(TShortcutKind::Startup, title);
    EXPECT_EQ(startup.UserFile(), xdg.Path("config/autostart/Selfix Guide.desktop"));
    EXPECT_EQ(startup.CommonFile(), xdg.Path("shared-config/autostart/Selfix Guide.desktop"));
    // The menu and autostart folders are made when the first entry goes there.
    EXPECT_TRUE(menu.FoldersExist());
    EXPECT_TRUE(startup.FoldersExist());
    // There is no quick-launch bar.
    const TShortcutPlace quick = ShortcutPlace(TShortcutKind::QuickLaunch, title);
    // A place without folders is refused even when the shortcut is asked for, and the answer is
    // false because nothing was made.
    EXPECT_FALSE(quick.FoldersExist());
    EXPECT_FALSE(ApplyShortcut(quick, true, kTarget));
}

TEST(ShortcutsTest, MadeAsADesktopEntryThatStartsTheProgram) {
    XdgFolders xdg;
    for (const TShortcutKind kind :
         {TShortcutKind::Desktop, TShortcutKind::StartMenu, TShortcutKind::Startup}) {
        const TShortcutPlace place = ShortcutPlace(kind, kTarget.Name);
        EXPECT_FALSE(place.Present());
        // The answer tells whether something changed, not whether the shortcut is there: true here
        // because the entry was just made, false below when the same call finds it present.
        ASSERT_TRUE(ApplyShortcut(place, true, kTarget));
        EXPECT_TRUE(place.Present());
        // Some desktops refuse to start an entry whose file lacks the executable bit.
        EXPECT_TRUE(QFileInfo(place.UserFile()).isExecutable());
        const QMap<QString, QString> entry = EntryKeys(place.UserFile());
        EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
        EXPECT_EQ(entry.value(QStringLiteral("Name")), kTarget.Name);
        EXPECT_EQ(entry.value(QStringLiteral("Comment")), kTarget.Description);
        EXPECT_EQ(entry.value(QStringLiteral("Path")), kTarget.WorkingDir);
        // The dollar sign is escaped twice. Quoting the argument turns $ into \$, and the escaping
        // of string values in a desktop entry then doubles the backslash, so the file holds \\$
        // inside the quotes.
        EXPECT_EQ(entry.value(QStringLiteral("Exec")),
                  QStringLiteral("\"/opt/Selfix \\\\$Guide/bin/selfix-guide\""));
        // Made only once: a second save finds it present.
        EXPECT_FALSE(ApplyShortcut(place, true, kTarget));
    }
}

TEST(ShortcutsTest, ExecArgumentQuotesWhatASplitOrAShellWouldTakeApart) {
    // The quotes are put on even when the path holds nothing that needs them.
    EXPECT_EQ(DesktopExecArgument(QStringLiteral("/usr/bin/selfix-guide")),
              QStringLiteral("\"/usr/bin/selfix-guide\""));
    // Only the argument's own quoting is checked here, without the second doubling that the file
    // gets. The double quote, backtick, dollar sign and backslash each gain one backslash, and
    // 100% becomes 100%% because a single percent sign starts a field code in Exec.
    EXPECT_EQ(DesktopExecArgument(QStringLiteral("/a b/\"q\"/`c`/$d/\\e/100%")),
              QStringLiteral("\"/a b/\\\"q\\\"/\\`c\\`/\\$d/\\\\e/100%%\""));
}

TEST(ShortcutsTest, ASharedCopyCountsAsPresentAndIsNeverRemoved) {
    XdgFolders xdg;
    const TShortcutPlace startup = ShortcutPlace(TShortcutKind::Startup, kTarget.Name);
    // An empty file is enough, since being present depends on the file's existence and not on its
    // content.
    Touch(startup.CommonFile());
    EXPECT_TRUE(startup.Present());
    // Checked already: nothing is made in the user's folder.
    EXPECT_FALSE(ApplyShortcut(startup, true, kTarget));
    EXPECT_FALSE(QFileInfo::exists(startup.UserFile()));
    // Unchecked: only the user's copy would go, and there is none.
    EXPECT_FALSE(ApplyShortcut(startup, false, kTarget));
    // The shared file has to outlive the unchecking, although the place then still counts as
    // present.
    EXPECT_TRUE(QFileInfo::exists(startup.CommonFile()));
}

TEST(ShortcutsTest, RemovingTheMenuEntryTakesTheProgramsFolderNeverTheMakers) {
    XdgFolders xdg;
    const TShortcutPlace menu = ShortcutPlace(TShortcutKind::StartMenu, kTarget.Name);
    ASSERT_TRUE(ApplyShortcut(menu, true, kTarget));
    // The entry lies two levels below applications: the maker's folder, then the program's own.
    // Removal may clear the inner one only.
    const QString maker = xdg.Path("data/applications/Quellbrook, Inc.");
    // Another program of the maker keeps the maker's folder alive.
    Touch(maker + QStringLiteral("/Other/Other.desktop"));
    ASSERT_TRUE(ApplyShortcut(menu, false, kTarget));
    EXPECT_FALSE(QFileInfo::exists(menu.UserFile()));
    // The program's folder goes along with the entry because the entry was the only thing in it.
    EXPECT_FALSE(QFileInfo::exists(maker + QStringLiteral("/Selfix Guide")));
    EXPECT_TRUE(QFileInfo(maker).isDir());
    // Also when it is empty now, the maker's folder stays.
    QDir(maker + QStringLiteral("/Other")).removeRecursively();
    // Making the entry again brings back the program's folder, so the next removal leaves the
    // maker's folder with nothing in it.
    ASSERT_TRUE(ApplyShortcut(menu, true, kTarget));
    ASSERT_TRUE(ApplyShortcut(menu, false, kTarget));
    EXPECT_TRUE(QFileInfo(maker).isDir());
    // A folder that still holds something of the user's stays.
    ASSERT_TRUE(ApplyShortcut(menu, true, kTarget));
    Touch(maker + QStringLiteral("/Selfix Guide/notes.txt"));
    // The answer is still true because the entry itself was removed; the notes only keep its
    // folder from going.
    ASSERT_TRUE(ApplyShortcut(menu, false, kTarget));
    EXPECT_TRUE(QFileInfo(maker + QStringLiteral("/Selfix Guide")).isDir());
}

TEST(ShortcutsTest, NoDesktopFolderMeansNoDesktopShortcut) {
    XdgFolders xdg;
    // Unlike the menu and autostart folders, a missing desktop folder is not made on demand, so
    // the place counts as unusable.
    QDir(xdg.Path("Desktop")).removeRecursively();
    const TShortcutPlace desktop = ShortcutPlace(TShortcutKind::Desktop, kTarget.Name);
    EXPECT_FALSE(desktop.FoldersExist());
    EXPECT_FALSE(ApplyShortcut(desktop, true, kTarget));
    EXPECT_FALSE(QFileInfo::exists(desktop.UserFile()));
}

} // namespace
