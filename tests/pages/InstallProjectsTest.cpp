// The custom installation projects on disk without windows: the name rule of the name dialogs,
// the dialog's warnings, the vehicle folders of a year, and changes that leave nothing outside
// the installs folder and nothing half-done when a step fails.

#include "model/ovInstallFolders.h"
#include "pages/installs/fImageDescription.h"
#include "pages/installs/fInstallDescription.h"
#include "pages/installs/uInstallProjects.h"
#include "platform/base/Exception.h"
#include "tests/pages/InstallsFixture.h"
#include "tests/support/ExceptionText.h"

#include <QPushButton>

namespace {

// One call of CheckInstallName: the typed name, the name the item has now, the extension that
// belongs to the name, and the answer.
struct NameCase {
    const char* Name;
    const char* OldName;
    const char* Extension;
    TInstallNameProblem Expected;
};

// Adds a folder with two subfolders whose names differ in more than letter case, and one image
// file, against which the names are tested.
class InstallNameRuleTest : public InstallsTest {
protected:
    void SetUp() override {
        // The fixture's own SetUp goes first, since it checks that the temporary folder could be
        // made.
        InstallsTest::SetUp();
        // The slash at the end matters: names are appended to base_ without a separator.
        base_ = Path("base") + "/";
        QDir().mkpath(base_ + "Amp Install");
        QDir().mkpath(base_ + "amp");
        QFile photo(base_ + "photo.jpg");
        // Opening the file for writing creates it; it stays empty, as its name is all that counts.
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    }
    QString base_;
};

// The old name lifts the refusal only for itself: "amp" is still refused to the item called "Amp
// Install". With an extension the test is for name and extension together, so "photo" clashes as
// .jpg but not as .png, and "photo" alone clashes with nothing. The free "AMP INSTALL" needs a
// temporary folder on a file system that tells letter case apart.
TEST_F(InstallNameRuleTest, RefusesEmptyInvalidAndTakenNames) {
    const NameCase cases[] = {
        {"", "", "", TInstallNameProblem::Empty},
        {"Remote Start", "", "", TInstallNameProblem::None},
        {"a/b", "", "", TInstallNameProblem::InvalidCharacters},
        {"a\\b", "", "", TInstallNameProblem::InvalidCharacters},
        {"a:b", "", "", TInstallNameProblem::InvalidCharacters},
        {"a*b", "", "", TInstallNameProblem::InvalidCharacters},
        {"a?b", "", "", TInstallNameProblem::InvalidCharacters},
        {"a\"b", "", "", TInstallNameProblem::InvalidCharacters},
        {"a<b", "", "", TInstallNameProblem::InvalidCharacters},
        {"a>b", "", "", TInstallNameProblem::InvalidCharacters},
        {"a|b", "", "", TInstallNameProblem::InvalidCharacters},
        {"tab\there", "", "", TInstallNameProblem::InvalidCharacters},
        {".hidden", "", "", TInstallNameProblem::InvalidCharacters},
        {"..", "", "", TInstallNameProblem::InvalidCharacters},
        {" leading blank", "", "", TInstallNameProblem::InvalidCharacters},
        // A taken folder, unless it is the item's own name.
        {"Amp Install", "", "", TInstallNameProblem::Exists},
        {"Amp Install", "Amp Install", "", TInstallNameProblem::None},
        // The file system tells letter case apart: "amp" is another folder.
        {"amp", "Amp Install", "", TInstallNameProblem::Exists},
        {"AMP INSTALL", "", "", TInstallNameProblem::None},
        // Images: the whole name with its extension is compared.
        {"photo", "", ".jpg", TInstallNameProblem::Exists},
        {"photo", "", ".png", TInstallNameProblem::None},
        {"photo", "photo", ".jpg", TInstallNameProblem::None},
        {"photo", "", "", TInstallNameProblem::None},
        {"photo.jpg", "", "", TInstallNameProblem::Exists},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(CheckInstallName(base_, QString::fromUtf8(c.Name), QString::fromUtf8(c.OldName),
                                   QString::fromUtf8(c.Extension)),
                  c.Expected)
            << c.Name << " / " << c.OldName << " / " << c.Extension;
}

// The dialogs are never run; the test fills the fields and calls OkButtonClick itself. The fixture
// is passed as the prompter, so each warning lands in asked_ instead of opening a window.
TEST_F(InstallNameRuleTest, DialogWarnsInTheSystemsWordsAndStaysOpen) {
    TImageDescriptionForm form(nullptr, this, nullptr);
    EXPECT_EQ(form.windowTitle(), "Image Description");
    EXPECT_EQ(form.HelpContext(), 10);
    // The folder is stored trimmed, and blanks around the path do not reach the name test.
    form.SetFolder("  " + base_ + "  ");
    EXPECT_EQ(form.Folder(), base_);
    form.SetExtension(".jpg");
    // Blanks alone count as no name, and the last warning quotes the trimmed name 'photo', which
    // shows that trimming comes before the other tests.
    const struct {
        const char* Typed;
        const char* Warning;
    } refused[] = {
        {"   ", "Please specify a valid name."},
        {"a:b", "A name cannot contain any of the following characters: \\/:*?\"<>|"},
        {"  photo ", "'photo' already exists. Please specify another name."},
    };
    for (const auto& c : refused) {
        form.NameEdit()->setText(QString::fromUtf8(c.Typed));
        form.OkButtonClick();
        // A QDialog's result is Rejected until it is accepted, so this shows that the refused name
        // did not close the dialog.
        EXPECT_EQ(form.result(), QDialog::Rejected) << c.Typed;
        // takeLast needs a filled list, so a missing warning has to end the test here.
        ASSERT_FALSE(asked_.isEmpty());
        EXPECT_EQ(asked_.takeLast(), QString::fromUtf8(c.Warning));
    }
    // Name and description are both handed out trimmed, line breaks included.
    form.NameEdit()->setText("  dash  ");
    form.DescriptionMemo()->setPlainText("\n Under the dash \n");
    form.OkButtonClick();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_TRUE(asked_.isEmpty());
    EXPECT_EQ(form.Name(), "dash");
    EXPECT_EQ(form.Description(), "Under the dash");

    // The project dialog accepts its project's own name although the folder exists; its help
    // button shows only while the program shows help.
    TInstallDescriptionForm project(nullptr, this, nullptr);
    EXPECT_EQ(project.windowTitle(), "Custom Install Description");
    project.SetFolder(base_);
    // Setting the old name also fills the edit field, so OK works without typing.
    project.SetOldName("Amp Install");
    EXPECT_EQ(project.NameEdit()->text(), "Amp Install");
    // isHidden is asked because the dialog itself is never shown: isVisible would be false for the
    // button in either case.
    EXPECT_TRUE(project.HelpButton()->isHidden());
    // -1 marks that the handler has not run, so the comparison below fails if the button does
    // nothing.
    int helpShown = -1;
    // The first function tells whether the program shows help, the second receives the help
    // context of the dialog.
    project.SetHelpHandler([] { return true; }, [&](int context) { helpShown = context; });
    EXPECT_FALSE(project.HelpButton()->isHidden());
    project.HelpButtonClick();
    EXPECT_EQ(helpShown, project.HelpContext());
    project.OkButtonClick();
    EXPECT_EQ(project.result(), QDialog::Accepted);
    // The image dialog keeps its help button hidden even when the program shows help.
    form.SetHelpHandler([] { return true; }, [](int) {});
    EXPECT_TRUE(form.HelpButton()->isHidden());
}

// These functions work on paths alone, so a temporary folder is enough and the fixture is not
// needed.
TEST(InstallDescriptionFiles, NamesAndShownTexts) {
    QTemporaryDir dir;
    const QString project = dir.filePath("Project") + "/";
    QDir().mkpath(project);
    EXPECT_EQ(ProjectDescriptionFile(project), project + "project_description.txt");
    EXPECT_EQ(ImageDescriptionFile(project + "photo.jpg"), project + "photo.jpg.txt");
    // The file does not exist yet, and the folder is there without it.
    EXPECT_EQ(ShownDescription(ProjectDescriptionFile(project)), "No description available");
    QFile blank(ProjectDescriptionFile(project));
    ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
    // A file of blanks and line breaks counts as no description.
    blank.write(" \r\n ");
    blank.close();
    EXPECT_EQ(ShownDescription(ProjectDescriptionFile(project)), "No description available");
    // A description that is a folder cannot be read: none.
    QDir().mkpath(project + "photo.jpg.txt");
    EXPECT_EQ(ShownDescription(project + "photo.jpg.txt"), "No description available");
    // The last dot divides name and extension, and the dot goes with the extension:
    // "my.photo.jpeg" gives "my.photo" and ".jpeg". Without a dot the extension is empty.
    EXPECT_EQ(ImageName("/a/b/my.photo.jpeg"), "my.photo");
    EXPECT_EQ(ImageExtension("/a/b/my.photo.jpeg"), ".jpeg");
    EXPECT_EQ(ImageName("/a/b/noextension"), "noextension");
    EXPECT_EQ(ImageExtension("/a/b/noextension"), "");
}

// A folder belongs to the year it begins with, and -1 asks for the folders without one. "-1 Odd"
// is listed there under its whole name, so its "-1" is not cut off as a year.
TEST_F(InstallsTest, VehicleFoldersByYearAndOther) {
    const struct {
        const char* Folder;
        bool WithProject;
    } folders[] = {
        {"2005 Honda  Civic", true}, {"2003 Ford F-150", true}, {"2005 Toyota", false},
        {"Misc Stuff", true},        {"-1 Odd", true},          {"2005", true},
        {".hidden 2005", true},
    };
    for (const auto& f : folders) {
        const QString folder = InstallsPath() + QString::fromUtf8(f.Folder);
        QDir().mkpath(f.WithProject ? folder + "/Project" : folder);
        // Every folder gets a loose file, so "2005 Toyota" is not empty and still stays out: only
        // a subfolder makes a project.
        QFile file(folder + "/loose.jpg");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Besides collecting the names it checks that each row's folder ends with a slash and has a
    // valid date.
    const auto names = [&](int year) {
        QStringList shown;
        for (const TInstallFolderRow& row : InstallFolderRows(InstallsPath(), year)) {
            shown << row.Name;
            EXPECT_TRUE(row.Folder.endsWith('/'));
            EXPECT_TRUE(row.Modified.isValid());
        }
        return shown;
    };
    // A year folder shows without its year (the words joined by single blanks), a folder of the
    // year alone shows whole; one without a project shows nowhere.
    EXPECT_EQ(names(2005), QStringList({"2005", "Honda Civic"}));
    EXPECT_EQ(names(2003), QStringList({"Ford F-150"}));
    // The hidden folder has a project too and appears in none of the lists.
    EXPECT_EQ(names(-1), QStringList({"-1 Odd", "Misc Stuff"}));
    EXPECT_EQ(names(1999), QStringList());
    // A folder that does not exist gives no rows and no error.
    EXPECT_TRUE(InstallFolderRows(Path("missing"), 2005).empty());
}

// Every refused change is tried between two listings of the whole temporary folder, so a file left
// behind anywhere in it shows up.
TEST_F(InstallsTest, ChangesStayInsideTheInstallsFolder) {
    TInstallProjects projects(InstallsPath());
    // SetUp does not create the installs folder. It has to exist before the first listing, or its
    // own entry would be an extra one in the second.
    QDir().mkpath(InstallsPath());
    const QString outside = Path("outside") + "/";
    QDir().mkpath(outside + "Project");
    const QString picture = Picture("dash.png", Qt::red);
    const QStringList before = Tree(Path(""));

    // The message text is compared as well, so a change that fails for some other reason does not
    // pass.
    const auto refuses = [&](const std::function<void()>& change, const char* text) {
        const QString error = ErrorOf(change);
        EXPECT_TRUE(error.contains(QString::fromUtf8(text))) << text << ": " << S(error);
    };
    const char* kOutside = "does not lie inside the custom installs folder";
    const char* kInvalid = "A name cannot contain";
    refuses([&] { projects.CreateProject(outside, "New", ""); }, kOutside);
    // This path begins with the installs folder and leaves it by "..", so comparing the beginnings
    // of the paths would not be enough.
    refuses([&] { projects.CreateProject(InstallsPath() + "../outside/", "New", ""); }, kOutside);
    refuses([&] { projects.CreateProject(VehicleFolder(), "../../escape", ""); }, kInvalid);
    refuses([&] { projects.CreateProject(VehicleFolder(), "..", ""); }, kInvalid);
    refuses([&] { projects.CreateProject(InstallsPath(), "", ""); }, "Please specify");
    refuses([&] { projects.RenameProject(outside + "Project/", "Moved", ""); }, kOutside);
    refuses([&] { projects.DeleteProject(outside + "Project/"); }, kOutside);
    refuses([&] { projects.AddImage(outside + "Project/", picture, "dash", ""); }, kOutside);
    // This change is allowed, since the next refusals need a real project inside the installs
    // folder to start from.
    const QString project = projects.CreateProject(VehicleFolder(), "Amp", "");
    refuses([&] { projects.AddImage(project, picture, "../../../outside/dash", ""); }, kInvalid);
    refuses([&] { projects.RenameProject(project, "../../outside/Moved", ""); }, kInvalid);
    refuses([&] { projects.RemoveImage(outside + "Project/dash.png"); }, kOutside);
    refuses([&] { projects.RenameImage(picture, "moved", ""); }, kOutside);
    QStringList after = Tree(Path(""));
    // The allowed project left three entries: the vehicle folder, the project and its description
    // file, which is made even for an empty text. Once they are taken out, the listings must
    // agree.
    after.removeAll("Custom Installs/2005 Honda Civic 4D Sedan LX/");
    after.removeAll("Custom Installs/2005 Honda Civic 4D Sedan LX/Amp/");
    after.removeAll("Custom Installs/2005 Honda Civic 4D Sedan LX/Amp/project_description.txt");
    EXPECT_EQ(after, before);

    // A vehicle description or a tree text that names other folders stays one folder name.
    for (const QString& description :
         {QStringLiteral("../../etc"), QStringLiteral("/etc/passwd"), QStringLiteral("2005 ..")}) {
        const QString folder = VehicleFolderPath(InstallsPath(), description);
        // Either no path comes back, or one that lies directly in the installs folder; a deeper
        // folder would fail as well.
        EXPECT_TRUE(folder.isEmpty() || (IsInsideFolder(folder, InstallsPath()) &&
                                         ParentFolder(folder) == InstallsPath()))
            << folder.toStdString();
    }
}

// Each part blocks one step by putting a folder where a description file has to go, checks that
// the earlier steps were taken back, and removes the block so that the next part starts from the
// same tree.
TEST_F(InstallsTest, AFailedStepUndoesTheStepsBefore) {
    TInstallProjects projects(InstallsPath());
    const QString project = projects.CreateProject(VehicleFolder(), "Amp", "first");
    const QString picture = Picture("dash.png", Qt::red);
    const QStringList before = Tree(InstallsPath());

    // The description cannot be written where a folder of its name stands: the copied picture,
    // the renamed project and the renamed image go back.
    QDir().mkpath(project + "dash.png.txt");
    EXPECT_THROW(projects.AddImage(project, picture, "dash", "text"), Exception);
    EXPECT_FALSE(QFile::exists(project + "dash.png"));
    // The user's own picture is the source of a copy and must remain whatever happens.
    EXPECT_TRUE(QFile::exists(picture));
    // rmdir removes only an empty folder, so the clean-up would also fail if something had been
    // put inside.
    QDir().rmdir(project + "dash.png.txt");

    const QString image = projects.AddImage(project, picture, "kick", "panel");
    QDir().mkpath(project + "console.png.txt");
    EXPECT_THROW(projects.RenameImage(image, "console", "text"), Exception);
    EXPECT_TRUE(QFile::exists(image));
    EXPECT_FALSE(QFile::exists(project + "console.png"));
    // The old description must still belong to the old image, with its old text.
    EXPECT_EQ(Text(image + ".txt"), "panel");
    QDir().rmdir(project + "console.png.txt");
    // The image goes away again because the listing taken at the start does not have it.
    projects.RemoveImage(image);

    // The project already has a description file, which has to make way for the folder of the same
    // name.
    QFile::remove(ProjectDescriptionFile(project));
    QDir().mkpath(ProjectDescriptionFile(project));
    EXPECT_THROW(projects.RenameProject(project, "Amplifier", "second"), Exception);
    EXPECT_TRUE(QDir(project).exists());
    EXPECT_FALSE(QDir(VehicleFolder() + "Amplifier").exists());
    QDir().rmdir(ProjectDescriptionFile(project));
    // The test removed this file itself, so it writes it back; the listing compares names and not
    // contents.
    QFile restored(ProjectDescriptionFile(project));
    ASSERT_TRUE(restored.open(QIODevice::WriteOnly));
    restored.write("first");
    restored.close();
    EXPECT_EQ(Tree(InstallsPath()), before);

    // A picture that cannot be shown is not taken in.
    QFile notes(Path("pictures/notes.jpg"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();
    EXPECT_THROW(projects.AddImage(project, notes.fileName(), "notes", ""), Exception);
    EXPECT_EQ(Tree(InstallsPath()), before);
}

} // namespace
