/*
 * Checks the file, folder, process and version helpers against a real file system. The fixture
 * redirects the home folder and the XDG variables into a temporary root before each test, so
 * lookups, copies and even the trash end up there. Tests create their files through one shared
 * helper, call the function and then look at the disk as well as at the returned value. Failures
 * are reported in different ways, as false, an empty text, zero, an error number or an exception,
 * and the tests fix which function uses which.
 */
#include "BuildConfig.h"
#include "foundation/kpfErrors.h"
#include "foundation/kpfUtils.h"
#include "foundation/uBrandedConst.h"
#include "tests/foundation/TestPrinting.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Every per-user and system folder points into a temporary folder.
class Utils : public ::testing::Test {
protected:
    // The variables must be in place before a test asks for a folder. A failed ASSERT here keeps
    // the test body from running, so no test works on half-prepared folders.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        home = root.filePath("home");
        QDir().mkpath(home);
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
        qputenv("XDG_CACHE_HOME", (home + "/cache").toUtf8());
        // The common folders are expected under the first entry of the list; /usr/share stays
        // reachable behind it.
        qputenv("XDG_DATA_DIRS", (root.filePath("sys/share") + ":/usr/share").toUtf8());
        qputenv("XDG_CONFIG_DIRS", root.filePath("sys/xdg").toUtf8());
        // Opening a file for writing does not create its parent folders, so this one has to exist
        // first.
        QDir().mkpath(home + "/config");
        QFile dirs(home + "/config/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        // The folder names differ from the usual English ones, so a lookup that ignored this file
        // would fail. The values also need $HOME replaced by the home folder.
        dirs.write("# written by the test\n"
                   "XDG_DESKTOP_DIR=\"$HOME/Arbeitsflaeche\"\n"
                   "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                   "XDG_TEMPLATES_DIR=\"$HOME/Vorlagen\"\n");
    }
    // Creates missing parent folders, replaces an existing file and returns the full path. The
    // local QFile closes on return, so the content is on disk when the caller goes on. EXPECT is
    // used because the ASSERT macros work only in functions that return void.
    QString Write(const QString& name, const QByteArray& content) {
        const QString path = root.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
    QTemporaryDir root;
    QString home;
};

TEST_F(Utils, SpecialFoldersFollowTheXdgLocations) {
    struct Case {
        TSpecialFolder kind;
        QString expected; // relative to the temporary root; empty for none
    };
    // Several kinds may share one folder, as sfPrograms and sfStartMenu do. An empty entry marks a
    // kind that has no folder here and must give empty text, not the root or a guess.
    const std::vector<Case> cases = {
        {sfAppData, "home/data/"},
        {sfLocalAppData, "home/data/"},
        {sfCache, "home/cache/"},
        {sfDesktop, "home/Arbeitsflaeche/"},
        {sfPersonal, "home/Dokumente/"},
        {sfTemplates, "home/Vorlagen/"},
        {sfLocalSettings, "home/config/"},
        {sfFonts, "home/data/fonts/"},
        {sfPrograms, "home/data/applications/"},
        {sfStartMenu, "home/data/applications/"},
        {sfStartup, "home/config/autostart/"},
        {sfCommonAppData, "sys/share/"},
        {sfCommonPrograms, "sys/share/applications/"},
        {sfCommonStartup, "sys/xdg/autostart/"},
        {sfQuickLaunch, ""},
        {sfCookies, ""},
        {sfCommonDesktop, ""},
        {sfCommonVideo, ""},
    };
    for (const auto& c : cases) {
        // The empty case is kept apart, or the root path would be put in front of it and the row
        // would expect a folder.
        const QString expected = c.expected.isEmpty() ? QString() : root.path() + "/" + c.expected;
        EXPECT_EQ(GetSpecialFolder(c.kind), expected) << int(c.kind);
    }
    EXPECT_EQ(GetSpecialFolder(sfSystem), "/usr/bin/");
    EXPECT_EQ(GetSpecialFolder(sfWindows), "/usr/");
    // Runs over the number range up to sfCommonVideo, so kinds without a row above are checked
    // too: a result is either empty or ends with a slash, and a file name can be appended
    // directly.
    for (int kind = 0; kind <= sfCommonVideo; ++kind) {
        const QString folder = GetSpecialFolder(static_cast<TSpecialFolder>(kind));
        EXPECT_TRUE(folder.isEmpty() || folder.endsWith('/')) << kind;
    }
    // Asking for the path does not create the folder, so it is missing until the next line makes
    // it. A kind without a path counts as not existing.
    EXPECT_FALSE(SpecialFolderExists(sfDesktop));
    QDir().mkpath(home + "/Arbeitsflaeche");
    EXPECT_TRUE(SpecialFolderExists(sfDesktop));
    EXPECT_FALSE(SpecialFolderExists(sfQuickLaunch));
}

TEST_F(Utils, OwnPathsAndVersion) {
    const QString exe = GetAppFileName();
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    EXPECT_EQ(GetAppDirectory(), QFileInfo(exe).absolutePath() + "/");
    EXPECT_EQ(GetProgramFilesDir(), "/opt/");

    // Starting at 9 shows whether the outputs are really written; the failing call further down
    // must set them to 0.
    std::uint16_t major = 9, minor = 9, release = 9, build = 9;
    EXPECT_TRUE(GetFileVersionNumbers(exe, major, minor, release, build));
    // value() gives empty text for a missing part, which converts to 0, so a shorter version text
    // does not break the test.
    const QStringList parts = QString(SELFIX_VERSION).split('.');
    EXPECT_EQ(major, parts.value(0).toUShort());
    EXPECT_EQ(minor, parts.value(1).toUShort());
    EXPECT_EQ(release, parts.value(2).toUShort());
    EXPECT_EQ(GetFileVersionText(exe),
              QStringLiteral("%1.%2.%3 (Build %4)").arg(major).arg(minor).arg(release).arg(build));

    const QString other = Write("other.bin", "x");
    EXPECT_FALSE(GetFileVersionNumbers(other, major, minor, release, build));
    EXPECT_EQ(major + minor + release + build, 0);
    // The fallback text is fixed and not built from the zeroed numbers, which would give 0.0.0. A
    // missing file gets the same text.
    EXPECT_EQ(GetFileVersionText(other), "1.0.0 (Build 0)");
    EXPECT_EQ(GetFileVersionText(root.filePath("missing")), "1.0.0 (Build 0)");
}

TEST_F(Utils, ValidFileNames) {
    // A blank or point is refused at the start but accepted at the end. Separators, wildcards,
    // quotes and the control characters 9 and 0x8D are refused anywhere, while other non-ASCII
    // letters pass. The literal with the umlaut is split because the "e" after \x9f would be read
    // as another hex digit.
    const std::vector<std::pair<QString, bool>> cases = {
        {"", false},
        {".hidden", false},
        {" name", false},
        {"what?", false},
        {"?", false},
        {"a?b", false},
        {"a.b", true},
        {"ends with blank ", true},
        {"ends with point.", true},
        {"a/b", false},
        {"a\\b", false},
        {"a:b", false},
        {"a*b", false},
        {"a\"b", false},
        {"a<b", false},
        {"a>b", false},
        {"a|b", false},
        {QString("a") + QChar(9) + "b", false},
        {QString("a") + QChar(0x8D) + "b", false},
        {QString::fromUtf8("Gr\xc3\xbc\xc3\x9f"
                           "e.txt"),
         true},
        {"a b.c d", true},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(IsValidFileName(name), valid) << name.toStdString();
}

TEST_F(Utils, WholeFileReadsAndWrites) {
    const QString path = root.filePath("text.txt");
    // Every byte value comes back as it was, also those that are no UTF-8 (e9 alone is "é" in
    // Latin-1).
    QByteArray bytes = "line 1\r\nZeile 2 \xe9\x00\xff\n";
    // Appending single characters brings in the zero byte too, at which a conversion from a C
    // string would stop.
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    SaveStringToFile(path, bytes);
    EXPECT_EQ(LoadFileToString(path), bytes);
    EXPECT_EQ(LoadTextFile(path), bytes);
    EXPECT_EQ(GetFileSizeByName(path), bytes.size());
    // Text goes as UTF-8 and comes back whole.
    const QString text = QString::fromUtf8("Zeile 2 \xc3\xa4 \xe2\x82\xac \xf0\x9f\x94\x8a\n");
    SaveUtf8TextFile(path, text);
    EXPECT_EQ(LoadTextFile(path), text.toUtf8());
    EXPECT_EQ(LoadUtf8TextFile(path), text);
    // The new content is shorter than the old, so leftovers would show if the file were not cut.
    SaveTextFile(path, "short");
    EXPECT_EQ(LoadTextFile(path), "short");

    // For a missing file LoadFileToString gives empty text while LoadTextFile raises, so only the
    // second tells a missing file from an empty one.
    EXPECT_EQ(LoadFileToString(root.filePath("missing.txt")), "");
    EXPECT_THROW(LoadTextFile(root.filePath("missing.txt")), EFOpenError);
    // Saving does not create missing folders.
    EXPECT_THROW(SaveTextFile(root.filePath("no/such/folder/x.txt"), "x"), EFCreateError);
    EXPECT_EQ(GetFileSizeByName(root.filePath("missing.txt")), 0);
}

TEST_F(Utils, DeletingAndCountingEntries) {
    const QString path = Write("box/readonly.txt", "x");
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    Write("box/.hidden", "y");
    QDir().mkpath(root.filePath("box/sub"));
    // The three entries are the read-only file, the hidden file and the sub-folder; "." and ".."
    // are not counted.
    EXPECT_EQ(CountDirectoryEntries(root.filePath("box")), 3);
    EXPECT_FALSE(IsDirectoryEmpty(root.filePath("box")));
    EXPECT_TRUE(ForceDeleteFile(path));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The file is already gone, and deleting nothing counts as failure.
    EXPECT_FALSE(ForceDeleteFile(path));
    EXPECT_EQ(CountDirectoryEntries(root.filePath("box")), 2);
    EXPECT_TRUE(IsDirectoryEmpty(root.filePath("box/sub")));
    // A folder that does not exist counts as empty, so true does not prove that it is there.
    EXPECT_TRUE(IsDirectoryEmpty(root.filePath("not there")));
}

TEST_F(Utils, CreationTimeOfTheFirstMatchInTwoSecondSteps) {
    EXPECT_EQ(GetFileCreationTime(root.filePath("nothing*.txt")), 0);
    EXPECT_EQ(GetFileCreationTime(root.filePath("missing.txt")), 0);
    // The margins here and in the upper limit below leave room for the coarse steps: a file
    // written at 10:00:05.9 may be reported as 10:00:04, which is earlier than the moment before
    // the write.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-3);
    Write("report-1.txt", "x");
    const TDateTime created = GetFileCreationTime(root.filePath("report-*.txt"));
    const QDateTime asQt = DateTimeToQt(created);
    EXPECT_GE(asQt, before);
    EXPECT_LE(asQt, QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(asQt.time().second() % 2, 0);
    EXPECT_EQ(asQt.time().msec(), 0);
    EXPECT_DOUBLE_EQ(GetFileCreationTime(root.filePath("report-1.txt")), created);
}

TEST_F(Utils, FileTypeNames) {
    EXPECT_EQ(GetFileTypeName(""), "");
    // The name of a known type depends on the system, so it is only required to be something other
    // than the bare extension. An unknown type falls back to its extension with the point.
    EXPECT_FALSE(GetFileTypeName("manual.pdf").isEmpty());
    EXPECT_NE(GetFileTypeName("manual.pdf"), ".pdf");
    EXPECT_EQ(GetFileTypeName("data.zqxw"), ".zqxw");
    EXPECT_EQ(GetFileTypeName("noextension"), "");
}

TEST_F(Utils, ShellFileOperations) {
    // This kind raises an exception, whereas an operation that cannot be carried out just returns
    // false, as further down.
    EXPECT_THROW(ShellFileOperation("a", "b", 4), Exception);
    const QString project = Write("projects/Truck/notes.txt", "notes");
    Write("projects/Truck/images/a.jpg", "jpg");
    const QString folder = root.filePath("projects/Truck");

    // Copy a folder into an existing folder, then a file over an existing one.
    QDir().mkpath(root.filePath("backup"));
    // The target exists, so the folder lands inside it under its own name, as backup/Truck.
    EXPECT_TRUE(ShellFileOperation(folder, root.filePath("backup"), foCopy));
    EXPECT_EQ(LoadTextFile(root.filePath("backup/Truck/images/a.jpg")), "jpg");
    Write("other.txt", "other");
    EXPECT_TRUE(ShellFileOperation(root.filePath("other.txt"),
                                   root.filePath("backup/Truck/notes.txt"), foCopy));
    EXPECT_EQ(LoadTextFile(root.filePath("backup/Truck/notes.txt")), "other");

    // Rename within the folder, then move elsewhere.
    EXPECT_TRUE(ShellFileOperation(folder, "Van", foRename));
    EXPECT_TRUE(QFileInfo(root.filePath("projects/Van/notes.txt")).exists());
    EXPECT_FALSE(ShellFileOperation(root.filePath("projects/Van"), "Van", foRename));
    // The target does not exist yet, so the folder becomes "moved" itself and its files lie
    // directly in it.
    EXPECT_TRUE(ShellFileOperation(root.filePath("projects/Van"), root.filePath("moved"), foMove));
    EXPECT_EQ(LoadTextFile(root.filePath("moved/notes.txt")), "notes");
    EXPECT_FALSE(QFileInfo::exists(root.filePath("projects/Van")));

    // Delete goes to the trash, where it can be restored from.
    EXPECT_TRUE(ShellFileOperation(root.filePath("moved"), "", foDelete));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("moved")));
    bool trashed = false;
    // The trash lies below XDG_DATA_HOME, which the fixture set to home/data. The search goes into
    // sub-folders because notes.txt was trashed inside its folder.
    QDirIterator it(home + "/data/Trash/files", QDirIterator::Subdirectories);
    while (it.hasNext())
        if (it.next().endsWith("/notes.txt"))
            trashed = true;
    EXPECT_TRUE(trashed);
    EXPECT_FALSE(ShellFileOperation(root.filePath("moved"), "", foDelete));
    (void)project;
}

TEST_F(Utils, AFolderIsNeverCopiedOrMovedIntoItself) {
    Write("projects/Truck/notes.txt", "notes");
    const QString folder = root.filePath("projects/Truck");
    QDir().mkpath(folder + "/images");
    // Lists every path below projects, sorted because the iterator promises no order. Comparing
    // lists shows that a refused call left nothing behind, such as a half-made images/new; file
    // contents are not compared.
    const auto entries = [&] {
        QStringList all;
        QDirIterator it(root.filePath("projects"), QDir::AllEntries | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            all << it.next();
        all.sort();
        return all;
    };
    const QStringList before = entries();
    struct Case {
        const char* label;
        QString to;
        int kind;
    };
    // The target with ".." comes to Truck/x once resolved, which is still inside the folder. The
    // new paths do not exist yet, so the check cannot depend on finding the target on disk.
    const std::vector<Case> cases = {
        {"copy into a sub-folder", folder + "/images", foCopy},
        {"copy to a new path below", folder + "/images/new/Truck", foCopy},
        {"copy onto itself", folder, foCopy},
        {"move into a sub-folder", folder + "/images", foMove},
        {"move to a new path below", folder + "/new", foMove},
        {"move below through \"..\"", folder + "/images/../x", foMove},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ShellFileOperation(folder, c.to, c.kind)) << c.label;
        EXPECT_EQ(entries(), before) << c.label;
    }
    // A sibling whose name begins like the folder's is somewhere else.
    EXPECT_TRUE(ShellFileOperation(folder, root.filePath("projects/Truck2"), foCopy));
    EXPECT_EQ(LoadTextFile(root.filePath("projects/Truck2/notes.txt")), "notes");
}

TEST_F(Utils, ProcessesTakeAnArgumentList) {
    // An argument with blanks and quotes reaches the program as one argument.
    const QString out = root.filePath("out.txt");
    // With -c, the first argument after the script becomes $0, so the text arrives as $1 and the
    // output path as $2. The shell does not expand the value of $1 again, so $HOME must come out
    // literally. The exit code 3 is returned because the call waits.
    EXPECT_EQ(RunProcess("/bin/sh",
                         {"-c", "printf '%s' \"$1\" > \"$2\"; exit 3", "sh",
                          "two words; \"quoted\" $HOME", out},
                         "", true),
              3);
    EXPECT_EQ(LoadTextFile(out), "two words; \"quoted\" $HOME");

    // The folder of the file is the working folder when none is given.
    const QString script = Write("bin/where.sh", "#!/bin/sh\npwd > \"$1\"\n");
    // A script needs the read right as well as the execute right, since the shell has to open it.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(ExecuteFile(script, {out}, true), 0);
    // pwd may print the resolved path when the temporary folder is reached through a symbolic
    // link, so the canonical path is compared; trimming removes the line end.
    EXPECT_EQ(LoadTextFile(out).trimmed(), QFileInfo(root.filePath("bin")).canonicalFilePath());
    EXPECT_EQ(ExecuteFile(script, {out}, true, root.path()), 0);
    EXPECT_EQ(LoadTextFile(out).trimmed(), QFileInfo(root.path()).canonicalFilePath());

    // Without waiting there is no exit code yet, so kStillActive stands for a successful start.
    EXPECT_EQ(ExecuteFile("/bin/true", {}, false), kStillActive);
    // Failed starts return the system error number: 2 for a file that is not found, 13 for one
    // without the execute right, ENOENT and EACCES on Linux.
    EXPECT_EQ(ExecuteFile(root.filePath("no-such-program"), {}, true), 2);
    EXPECT_EQ(ExecuteFile("no-such-program-anywhere", {}, false), 2);
    EXPECT_EQ(ExecuteFile(Write("plain.txt", "x"), {}, true), 13);
}

TEST_F(Utils, OnlyWebAndMailAddressesAreOpened) {
    // Plain paths and empty text are refused along with the other schemes, and the refusal is a
    // false result, not an exception.
    for (const QString address : {"file:///etc/passwd", "javascript:alert(1)", "ftp://host/x",
                                  "/usr/bin/xterm", "smb://server/share", ""})
        EXPECT_FALSE(ShellOpenUrl(address)) << address.toStdString();
    EXPECT_FALSE(ShellOpenFile(root.filePath("missing.pdf")));
}

TEST_F(Utils, MemoryTextAndBrandedLists) {
    const QString memory = GetPhysicalMemoryText();
    EXPECT_TRUE(memory.endsWith(" KB"));
    // " KB" takes three characters, so the number part must fill at least ten.
    EXPECT_GE(memory.size(), 13);
    EXPECT_TRUE(BrandedCategoryIds().isEmpty());
    EXPECT_TRUE(BrandedAttributeCategoryIds().isEmpty());
}

} // namespace
