// The custom installs frames as the user works with them: projects and images made, renamed,
// described and removed with the disk and the hub messages checked after each step; changes that
// fail on a read-only folder; two frames kept in step; the "Custom Installs" page and the
// vehicle's Installs sheet; screenshots.

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxThumbnailStrip.h"
#include "model/ovInstallFolders.h"
#include "pages/info/fInstallsInfo.h"
#include "pages/installs/fInstallDescription.h"
#include "pages/installs/fInstalls.h"
#include "pages/installs/uInstallProjects.h"
#include "pages/uPictureBox.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridTableView.h"
#include "shell/interfaces/ovVehicleCategoryTrees.h"
#include "tests/pages/InstallsFixture.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestScreenshot.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>

namespace {

// Doubles as the name of the vehicle's folder on disk and as the caption the frame shows for it,
// so the tree and caption checks below both compare against it.
const QString kVehicle = QStringLiteral("2005 Honda Civic 4D Sedan LX");

// Adds one frame and short user actions to the base fixture. An action first queues what the user
// would type or choose, then calls the frame's click handler, which has finished its work when it
// returns; the disk, the messages and the frame can therefore be checked on the very next line.
// The page and sheet tests use InstallsTest directly because they build their own widgets.
class InstallsFrameTest : public InstallsTest {
protected:
    void SetUp() override {
        InstallsTest::SetUp();
        frame_ = NewFrame();
    }
    // The answer must be queued before the click, because the name dialog is answered from
    // dialogAnswers_ while the handler is still running.
    void Create(const QString& name, const QString& description) {
        dialogAnswers_.push_back({name, description});
        frame_->CreateProjectLinkClick();
    }
    // The name is given without an extension; the copy takes that from the source, so "Dash
    // Photo.jpg" named "dash" becomes dash.jpg.
    void AddImage(const QString& source, const QString& name, const QString& description) {
        chosenFile_ = source;
        dialogAnswers_.push_back({name, description});
        frame_->AddImagePanelClick();
    }
    // Titles in the order the frame lists them, so a comparison checks the sorting as well as the
    // content.
    QStringList PanelTitles() const {
        QStringList titles;
        for (const TcxFlowPanel* panel : frame_->ProjectPanels())
            titles << panel->Title();
        return titles;
    }
    // File names with their extensions but without the folder, in strip order, which need not be
    // alphabetical.
    QStringList Thumbnails() const {
        QStringList names;
        for (const QString& file : frame_->ThumbnailStrip()->Files())
            names << QFileInfo(file).fileName();
        return names;
    }
    // Calling back() on an empty container is undefined, so use this only once at least one
    // message has arrived.
    const TRecordedChange& LastMessage() const { return messages_.back(); }

    // Set afresh by SetUp for each test; this class does not delete it.
    TInstallsBase* frame_ = nullptr;
};

TEST_F(InstallsFrameTest, ProjectsMadeRenamedDescribedAndDeleted) {
    // A vehicle without a folder lists nothing but the link.
    frame_->ShowProjects(VehicleFolder());
    EXPECT_EQ(frame_->ActiveSheet(), TInstallsBase::ManageSheetIndex);
    EXPECT_TRUE(frame_->ProjectPanels().empty());
    EXPECT_EQ(frame_->CreateProjectLink()->Title(), "Create New Custom Installation");
    // Merely listing a vehicle must leave the disk alone; the folder appears only with the first
    // project.
    EXPECT_FALSE(QDir(VehicleFolder()).exists());

    // The first project makes the vehicle folder too.
    Create("  Remote Start ", " Viper 5706 ");
    // The spaces typed around the name and the description are dropped: "  Remote Start " gives
    // the folder "Remote Start". Folder paths end with a slash here, and the frame and the
    // messages are expected to use the same form.
    const QString remote = VehicleFolder() + "Remote Start/";
    // Comparing the whole tree, in which folders end with a slash, also shows that no stray file
    // was left behind.
    EXPECT_EQ(Tree(InstallsPath()),
              QStringList({kVehicle + "/", kVehicle + "/Remote Start/",
                           kVehicle + "/Remote Start/project_description.txt"}));
    EXPECT_EQ(Text(remote + "project_description.txt"), "Viper 5706");
    // An ASSERT, since the LastMessage calls that follow need a message to read.
    ASSERT_EQ(MessageIds(), std::vector<int>({ovmInstallCreated}));
    EXPECT_EQ(LastMessage().Change.Path, remote);
    EXPECT_EQ(LastMessage().Change.Name, "Remote Start");
    EXPECT_EQ(LastMessage().Change.Description, "Viper 5706");
    EXPECT_EQ(frame_->ActiveSheet(), TInstallsBase::ViewSheetIndex);
    EXPECT_EQ(frame_->CurrentFolder(), remote);
    EXPECT_EQ(frame_->VehicleNamePanel()->Caption(), kVehicle);
    EXPECT_EQ(frame_->ProjectNamePanel()->Title(), "Remote Start");
    EXPECT_EQ(frame_->ProjectNamePanel()->Caption(), "Viper 5706");
    EXPECT_EQ(frame_->ImageNamePanel()->Title(), "No Image Selected");
    EXPECT_FALSE(frame_->ImageNamePanel()->isEnabled());

    // A second one without a description; the list shows each project's own text.
    frame_->ShowProjects(VehicleFolder());
    Create("amp install", "");
    frame_->ShowProjects(VehicleFolder());
    // The order ignores case: by character code the capital "R" would come before the small "a"
    // and the two would be swapped.
    EXPECT_EQ(PanelTitles(), QStringList({"amp install", "Remote Start"}));
    EXPECT_TRUE(frame_->ProjectPanels()[0]->Caption().startsWith("Date Modified: "));
    // An empty description is replaced by a fixed text in the list, so the caption still has its
    // last line.
    EXPECT_TRUE(frame_->ProjectPanels()[0]->Caption().endsWith("\nNo description available"));
    EXPECT_TRUE(frame_->ProjectPanels()[1]->Caption().endsWith("\nViper 5706"));

    // A taken name is refused in the dialog; nothing changes.
    const QStringList disk = Tree(InstallsPath());
    Create("Remote Start", "again");
    EXPECT_EQ(warnings_.last(), "'Remote Start' already exists. Please specify another name.");
    EXPECT_EQ(Tree(InstallsPath()), disk);
    // The two are the creations of "Remote Start" and "amp install"; the refused attempt added
    // none.
    EXPECT_EQ(messages_.size(), 2u);

    // Renamed with a new description: the folder moves, its pictures with it.
    frame_->ShowProject(remote);
    const QString picture = Picture("dash.png", Qt::red);
    AddImage(picture, "dash", "Under the dash");
    dialogAnswers_.push_back({"Remote Start 2", "Viper 5706 with bypass"});
    frame_->ProjectNamePanelClick();
    // The dialog opens with the present name and description, so confirming it untouched would
    // keep both.
    EXPECT_EQ(prefilledNames_.last(), "Remote Start");
    EXPECT_EQ(prefilledDescriptions_.last(), "Viper 5706");
    const QString renamed = VehicleFolder() + "Remote Start 2/";
    EXPECT_FALSE(QDir(remote).exists());
    EXPECT_EQ(Tree(renamed), QStringList({"dash.png", "dash.png.txt", "project_description.txt"}));
    EXPECT_EQ(Text(renamed + "project_description.txt"), "Viper 5706 with bypass");
    EXPECT_EQ(LastMessage().Id, ovmInstallChanged);
    // A renamed project is announced with its old folder and its new name. A receiver can match
    // the old folder against what it shows and work out the new one: ".../Remote Start/" with
    // "Remote Start 2" gives ".../Remote Start 2/".
    EXPECT_EQ(LastMessage().Change.Path, remote);
    EXPECT_EQ(LastMessage().Change.Name, "Remote Start 2");
    EXPECT_EQ(frame_->CurrentFolder(), renamed);
    // The selected image's path lies inside the moved folder, so it has to be rewritten along with
    // the current folder.
    EXPECT_EQ(frame_->SelectedImage(), renamed + "dash.png");
    EXPECT_EQ(frame_->ProjectNamePanel()->Title(), "Remote Start 2");

    // The same name with a new description only rewrites the description.
    dialogAnswers_.push_back({"Remote Start 2", "Only the text"});
    frame_->ProjectNamePanelClick();
    EXPECT_EQ(Tree(renamed), QStringList({"dash.png", "dash.png.txt", "project_description.txt"}));
    EXPECT_EQ(Text(renamed + "project_description.txt"), "Only the text");
    // The folder did not move this time, so the announced path is also the present one.
    EXPECT_EQ(LastMessage().Change.Path, renamed);

    // Deleting asks first; No changes nothing, Yes moves the project to the trash and the
    // frame goes back to the vehicle's projects.
    const size_t count = messages_.size();
    // The assignment replaces any earlier answers. Declining is ovmrCancel here and agreeing is
    // ovmrOk.
    answers_ = {ovmrCancel};
    frame_->DeleteInstallPanelClick();
    EXPECT_EQ(
        asked_.last(),
        "Are you sure you want to delete the currently selected custom installation project?");
    EXPECT_TRUE(QDir(renamed).exists());
    EXPECT_EQ(messages_.size(), count);
    answers_ = {ovmrOk};
    frame_->DeleteInstallPanelClick();
    EXPECT_FALSE(QDir(renamed).exists());
    EXPECT_EQ(TrashedNames(), QStringList({"Remote Start 2"}));
    // The project goes to the trash as a whole folder, so its pictures can be recovered with it.
    EXPECT_TRUE(QFile::exists(Path("data/Trash/files/Remote Start 2/dash.png")));
    EXPECT_EQ(LastMessage().Id, ovmInstallDeleted);
    EXPECT_EQ(LastMessage().Change.Path, renamed);
    EXPECT_EQ(frame_->ActiveSheet(), TInstallsBase::ManageSheetIndex);
    EXPECT_EQ(frame_->CurrentFolder(), VehicleFolder());
    EXPECT_EQ(PanelTitles(), QStringList({"amp install"}));
    EXPECT_TRUE(host_->errors.isEmpty()) << host_->errors.join('\n').toStdString();
}

TEST_F(InstallsFrameTest, ImagesAddedRenamedDescribedAndRemoved) {
    // Made through TInstallProjects and not through the frame, so no message is sent; the message
    // count further down starts from zero for that reason.
    const QString project =
        TInstallProjects(InstallsPath()).CreateProject(VehicleFolder(), "Amp", "");
    QFile notes(project + "notes.txt");
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("wire colours");
    notes.close();
    frame_->ShowProject(project);
    // A text file is no thumbnail.
    EXPECT_TRUE(frame_->ThumbnailStrip()->Files().isEmpty());
    EXPECT_TRUE(frame_->SelectedImage().isEmpty());

    // Added: a copy under the name given, the source left as it was.
    settings_->WriteString("ImagePath", Path("pictures") + "/");
    const QString dash = Picture("Dash Photo.jpg", Qt::red);
    AddImage(dash, "dash", "Under the dash");
    EXPECT_EQ(imageStartFolders_.last(), Path("pictures") + "/");
    // The name suggested for a new image is the source's file name without its extension.
    EXPECT_EQ(prefilledNames_.last(), "Dash Photo");
    // The copy is byte for byte; the picture is not decoded and saved again.
    EXPECT_EQ(Bytes(project + "dash.jpg"), Bytes(dash));
    EXPECT_TRUE(QFile::exists(dash));
    // The description file's name is the image's whole file name plus ".txt". With the extension
    // included, dash.jpg and dash.png can each have a description of their own.
    EXPECT_EQ(Text(project + "dash.jpg.txt"), "Under the dash");
    EXPECT_EQ(LastMessage().Id, ovmInstallImageAdded);
    EXPECT_EQ(LastMessage().Change.Path, project + "dash.jpg");
    EXPECT_EQ(LastMessage().Change.Name, "dash");
    EXPECT_EQ(frame_->SelectedImage(), project + "dash.jpg");
    EXPECT_EQ(frame_->ImageNamePanel()->Title(), "dash");
    EXPECT_EQ(frame_->ImageNamePanel()->Caption(), "Under the dash");
    EXPECT_FALSE(frame_->FullImage()->Picture().isNull());

    // Another picture under the same whole name is refused and replaces nothing; the same name
    // with another extension is another file. The open dialog starts where the last one came
    // from.
    QDir().mkpath(Path("pictures/other"));
    const QString other = Picture("other/Dash.jpg", Qt::blue);
    AddImage(other, "dash", "second");
    EXPECT_EQ(imageStartFolders_.last(), Path("pictures") + "/");
    // The folder is remembered as soon as a file has been chosen, even though this add is then
    // refused over its name. The dialog itself still started in the earlier folder, as the line
    // above checks.
    EXPECT_EQ(settings_->ReadString("ImagePath", QString()), Path("pictures/other") + "/");
    EXPECT_EQ(warnings_.last(), "'dash' already exists. Please specify another name.");
    EXPECT_EQ(Bytes(project + "dash.jpg"), Bytes(dash));
    // The one message belongs to the first add.
    EXPECT_EQ(messages_.size(), 1u);
    const QString console = Picture("console.png", Qt::green, QSize(90, 160));
    AddImage(console, "dash", "Console");
    // The check is on name and extension together: "dash" from console.png becomes dash.png, which
    // does not clash with dash.jpg.
    EXPECT_EQ(Thumbnails(), QStringList({"dash.jpg", "dash.png"}));
    EXPECT_EQ(frame_->SelectedImage(), project + "dash.png");

    // Renamed: the extension stays and the description moves to the new name.
    dialogAnswers_.push_back({"console", "Console, left side"});
    frame_->ImageNamePanelClick();
    EXPECT_EQ(prefilledNames_.last(), "dash");
    EXPECT_EQ(prefilledDescriptions_.last(), "Console");
    EXPECT_EQ(Tree(project), QStringList({"console.png", "console.png.txt", "dash.jpg",
                                          "dash.jpg.txt", "notes.txt", "project_description.txt"}));
    EXPECT_EQ(Text(project + "console.png.txt"), "Console, left side");
    EXPECT_EQ(LastMessage().Id, ovmInstallImageChanged);
    // Unlike a renamed project, a renamed image is announced with its new path.
    EXPECT_EQ(LastMessage().Change.Path, project + "console.png");
    // The renamed image keeps its place in the strip. Sorted by name, console.png would come
    // first, as it does in the folder listing above.
    EXPECT_EQ(Thumbnails(), QStringList({"dash.jpg", "console.png"}));
    EXPECT_EQ(frame_->ImageNamePanel()->Title(), "console");

    // A rename onto another file of the project is refused.
    const QString kick = Picture("kick.png", Qt::yellow);
    // Copied in behind the frame's back, without a message, so the strip does not know the file.
    // The refusal below therefore shows that names are checked against the disk and not against
    // the strip.
    QFile::copy(kick, project + "kick.png");
    dialogAnswers_.push_back({"kick", "moved"});
    frame_->ImageNamePanelClick();
    EXPECT_EQ(warnings_.last(), "'kick' already exists. Please specify another name.");
    EXPECT_EQ(Bytes(project + "kick.png"), Bytes(kick));
    EXPECT_TRUE(QFile::exists(project + "console.png"));

    // Removing asks first; the last image's removal selects the one before it, the only one's
    // leaves none.
    const size_t count = messages_.size();
    answers_ = {ovmrCancel};
    frame_->RemoveImagePanelClick();
    EXPECT_EQ(asked_.last(), "Are you sure you want to remove the currently selected image?");
    EXPECT_TRUE(QFile::exists(project + "console.png"));
    EXPECT_EQ(messages_.size(), count);
    answers_ = {ovmrOk};
    frame_->RemoveImagePanelClick();
    EXPECT_FALSE(QFile::exists(project + "console.png"));
    // The description file must go with its image; left behind, it would attach itself to a later
    // image of the same name.
    EXPECT_FALSE(QFile::exists(project + "console.png.txt"));
    EXPECT_EQ(LastMessage().Id, ovmInstallImageRemoved);
    EXPECT_EQ(LastMessage().Change.Path, project + "console.png");
    // console.png was at index 1, the end of the strip, so the selection falls back to dash.jpg at
    // index 0.
    EXPECT_EQ(frame_->SelectedImage(), project + "dash.jpg");
    answers_ = {ovmrOk};
    frame_->RemoveImagePanelClick();
    EXPECT_EQ(Tree(project), QStringList({"kick.png", "notes.txt", "project_description.txt"}));
    // kick.png is still on disk, but the strip was never told of it, so to the frame the project
    // now has no images.
    EXPECT_TRUE(frame_->SelectedImage().isEmpty());
    EXPECT_EQ(frame_->ImageNamePanel()->Title(), "No Image Selected");
    EXPECT_TRUE(frame_->FullImage()->Picture().isNull());

    // The picture opens in the preview.
    frame_->ShowProject(project);
    frame_->FullImageClick();
    EXPECT_EQ(host_->previews, QStringList({project + "kick.png"}));
    EXPECT_TRUE(host_->errors.isEmpty()) << host_->errors.join('\n').toStdString();
}

TEST_F(InstallsFrameTest, ChangesOnAReadOnlyFolderShowTheirErrorAndTellNobody) {
    // The starting state is made without the frame, so messages_ is empty, as the check after each
    // failed step requires.
    TInstallProjects projects(InstallsPath());
    const QString project = projects.CreateProject(VehicleFolder(), "Amp", "first");
    const QString picture = Picture("dash.png", Qt::red);
    const QString image = projects.AddImage(project, picture, "dash", "text");
    frame_->ShowProject(project);
    const QStringList disk = Tree(InstallsPath());
    // Checks one failed step: exactly one error shown, no message sent, the disk as in the
    // snapshot. The errors are cleared so that the next step counts from zero; the messages are
    // not, since none may arrive during the whole test. The text names the step in a failure
    // report.
    const auto failed = [&](const char* what) {
        EXPECT_EQ(host_->errors.size(), 1) << what;
        host_->errors.clear();
        EXPECT_TRUE(messages_.empty()) << what;
        EXPECT_EQ(Tree(InstallsPath()), disk) << what;
    };
    {
        // The guards last until the closing brace and end in reverse order: the vehicle folder's
        // lock, the project folder's lock, then this one. It is declared first so that it covers
        // both locks for their whole life.
        TFilePermissionsHonoured asUser;
        TReadOnlyFolder projectLocked(project);
        AddImage(picture, "panel", "");
        failed("add");
        // The strip must not show an image whose copy failed.
        EXPECT_EQ(frame_->ThumbnailStrip()->Files(), QStringList({image}));
        answers_ = {ovmrOk};
        frame_->RemoveImagePanelClick();
        failed("remove");
        EXPECT_EQ(frame_->SelectedImage(), image);
        dialogAnswers_.push_back({"panel", "new"});
        frame_->ImageNamePanelClick();
        failed("rename image");
        EXPECT_EQ(frame_->ImageNamePanel()->Title(), "dash");

        // Renaming or deleting a folder changes an entry in its parent, so locking the project
        // folder alone is not enough for the steps below. Creating a second project needs to write
        // to the vehicle folder too.
        TReadOnlyFolder vehicleLocked(VehicleFolder());
        dialogAnswers_.push_back({"Amplifier", "second"});
        frame_->ProjectNamePanelClick();
        failed("rename project");
        EXPECT_EQ(frame_->CurrentFolder(), project);
        answers_ = {ovmrOk};
        frame_->DeleteInstallPanelClick();
        failed("delete project");
        // After a failed delete the frame stays on the project and does not go back to the list.
        EXPECT_EQ(frame_->ActiveSheet(), TInstallsBase::ViewSheetIndex);
        frame_->ShowProjects(VehicleFolder());
        Create("Second", "");
        failed("create project");
        EXPECT_EQ(frame_->ActiveSheet(), TInstallsBase::ManageSheetIndex);
    }
    EXPECT_TRUE(TrashedNames().isEmpty());
}

TEST_F(InstallsFrameTest, AnotherFrameFollowsTheChanges) {
    TInstallsBase* other = NewFrame();
    TInstallProjects projects(InstallsPath());
    // Made directly on disk, so the other frame learns of it by reading the folder, while "Remote
    // Start" reaches it by message.
    const QString amp = projects.CreateProject(VehicleFolder(), "Amp", "");
    // The other frame lists the vehicle's projects; a new one joins its list.
    other->ShowProjects(VehicleFolder());
    frame_->ShowProjects(VehicleFolder());
    Create("Remote Start", "");
    const QString remote = VehicleFolder() + "Remote Start/";
    ASSERT_EQ(other->ProjectPanels().size(), 2u);
    EXPECT_EQ(other->ProjectPanels()[1]->Title(), "Remote Start");

    // Both show the project: images added, renamed and removed here show there.
    other->ShowProject(remote);
    AddImage(Picture("dash.png", Qt::red), "dash", "");
    AddImage(Picture("kick.png", Qt::blue), "kick", "");
    EXPECT_EQ(other->ThumbnailStrip()->Files(),
              QStringList({remote + "dash.png", remote + "kick.png"}));
    // Puts the other frame on the image that is about to be renamed, so the checks below show that
    // its selection follows the file to the new name.
    other->ThumbnailStrip()->SetItemIndex(1);
    dialogAnswers_.push_back({"kick panel", "left"});
    frame_->ImageNamePanelClick();
    EXPECT_EQ(other->ThumbnailStrip()->Files(),
              QStringList({remote + "dash.png", remote + "kick panel.png"}));
    EXPECT_EQ(other->SelectedImage(), remote + "kick panel.png");
    EXPECT_EQ(other->ImageNamePanel()->Title(), "kick panel");
    EXPECT_EQ(other->ImageNamePanel()->Caption(), "left");
    answers_ = {ovmrOk};
    frame_->RemoveImagePanelClick();
    EXPECT_EQ(other->ThumbnailStrip()->Files(), QStringList({remote + "dash.png"}));
    EXPECT_EQ(other->SelectedImage(), remote + "dash.png");

    // The project renamed here is followed there; deleted here, the other frame goes back to
    // the vehicle's projects.
    dialogAnswers_.push_back({"Remote Start 2", "described"});
    frame_->ProjectNamePanelClick();
    EXPECT_EQ(other->CurrentFolder(), VehicleFolder() + "Remote Start 2/");
    EXPECT_EQ(other->ProjectNamePanel()->Title(), "Remote Start 2");
    EXPECT_EQ(other->ProjectNamePanel()->Caption(), "described");
    // Both parts of the path are followed: the new project folder and the image inside it.
    EXPECT_EQ(other->SelectedImage(), VehicleFolder() + "Remote Start 2/dash.png");
    answers_ = {ovmrOk};
    frame_->DeleteInstallPanelClick();
    EXPECT_EQ(other->ActiveSheet(), TInstallsBase::ManageSheetIndex);
    EXPECT_EQ(other->CurrentFolder(), VehicleFolder());
    ASSERT_EQ(other->ProjectPanels().size(), 1u);
    EXPECT_EQ(other->ProjectPanels()[0]->Title(), "Amp");
    // A frame that shows another project is left as it is.
    other->ShowProject(amp);
    // Deleting the project took frame_ back to the vehicle's list, so this one is created in the
    // same vehicle folder that contains the other frame's project.
    Create("Third", "");
    EXPECT_EQ(other->CurrentFolder(), amp);
    EXPECT_TRUE(host_->errors.isEmpty()) << host_->errors.join('\n').toStdString();
}

TEST_F(InstallsFrameTest, ShownProjectSelectsItsTreeNode) {
    TInstallProjects projects(InstallsPath());
    const QString amp = projects.CreateProject(VehicleFolder(), "Amp", "");
    const QString remote = projects.CreateProject(VehicleFolder(), "Remote Start", "");
    TFakeInstallCategories categories;
    categories.AddProject(amp);
    // The frame is given only a folder path, so it has to find this node through the path recorded
    // with it.
    QTreeWidgetItem* remoteNode = categories.AddProject(remote);
    frame_->SetInstallCategories(&categories);
    frame_->ShowProject(remote);
    EXPECT_EQ(categories.tree.currentItem(), remoteNode);
    // Qt keeps the current item and the selection apart, so both are checked; the selection must
    // hold this node alone.
    EXPECT_EQ(categories.tree.selectedItems(), QList<QTreeWidgetItem*>({remoteNode}));
}

// ---- the page and the vehicle's sheet ----

TEST_F(InstallsTest, PageListsTheVehicleFoldersOfAYearAndOpensOne) {
    // The leading year sorts a folder under its year, and one without a year, "Boat", goes with
    // the others. "2005 Empty" contains no project and must not be listed.
    for (const char* folder : {"2005 Honda Civic/Amp", "2005 Ford Focus/Remote Start",
                               "2003 Ford F-150/Alarm", "Boat/Stereo", "2005 Empty"})
        QDir().mkpath(InstallsPath() + QString::fromUtf8(folder));
    TInstallsPage page(host_.get());
    host_->Place(&page);
    host_->show();
    // Reads the grid anew at each call, so it gives the rows of whatever was shown last.
    const auto rows = [&] {
        QStringList names;
        TcxGridDataController* data = page.InstallsView()->DataController();
        for (int i = 0; i < data->RecordCount(); ++i)
            names << data->Value(i, TInstallsPage::NameField).toString();
        return names;
    };
    page.ShowYear(2005);
    EXPECT_EQ(page.PageControl()->currentIndex(), TInstallsPage::FoldersSheetIndex);
    EXPECT_EQ(rows(), QStringList({"Ford Focus", "Honda Civic"}));
    page.ShowOtherFolders();
    EXPECT_EQ(rows(), QStringList({"Boat"}));
    page.ShowYear(2003);
    EXPECT_EQ(rows(), QStringList({"Ford F-150"}));
    EXPECT_TRUE(page.InstallsView()
                    ->DataController()
                    ->Value(0, TInstallsPage::UpdatedField)
                    .toDateTime()
                    .isValid());

    // The list still shows 2003, so row 0 is the F-150. Its name column leaves out the year, yet
    // the folder that opens must have it.
    page.InstallsViewCellDblClick(0);
    EXPECT_EQ(page.PageControl()->currentIndex(), TInstallsPage::ViewSheetIndex);
    EXPECT_EQ(page.InstallFrame()->CurrentFolder(), InstallsPath() + "2003 Ford F-150/");
    EXPECT_EQ(page.InstallFrame()->ActiveSheet(), TInstallsBase::ManageSheetIndex);
    EXPECT_EQ(host_->selectedVehicleFolders, QStringList({InstallsPath() + "2003 Ford F-150/"}));
    page.ShowProject(InstallsPath() + "Boat/Stereo/");
    EXPECT_EQ(page.InstallFrame()->ActiveSheet(), TInstallsBase::ViewSheetIndex);
    page.PageActivated();
    // Exactly one, so showing years, opening a folder and showing a project did not ask for the
    // group; only activating the page did.
    EXPECT_EQ(host_->installsGroupShown, 1);
}

TEST_F(InstallsTest, VehicleSheetShowsTheVehiclesProjects) {
    TInstallProjects projects(InstallsPath());
    const QString amp = projects.CreateProject(VehicleFolder(), "Amp", "");
    TFakeInstallCategories categories;
    QTreeWidgetItem* ampNode = categories.AddProject(amp);
    // Set before the frame is made, so that the frame can look up its nodes in this tree.
    host_->vehicleCategories = &categories;
    auto* frame = new TInstallsInfoFrame(host_.get());
    host_->Place(frame);
    TovCategoryNode root;
    root.Role = TovCategoryNodeRole::CustomInstallsRoot;
    root.Path = {QStringLiteral("Custom Installs")};
    frame->ShowNode(root);
    EXPECT_EQ(frame->ActiveSheet(), TInstallsBase::ManageSheetIndex);
    EXPECT_EQ(frame->CurrentFolder(), VehicleFolder());
    ASSERT_EQ(frame->ProjectPanels().size(), 1u);

    // A project node: the folder the tree recorded, selected in that tree.
    TovCategoryNode project;
    // The node itself is the key: the folder recorded for it is used, and the texts in Path are
    // not needed to find it.
    project.Id = ampNode;
    project.Role = TovCategoryNodeRole::CustomInstallsProject;
    project.Path = {QStringLiteral("Custom Installs"), QStringLiteral("Amp")};
    frame->ShowNode(project);
    EXPECT_EQ(frame->CurrentFolder(), amp);
    EXPECT_EQ(categories.tree.currentItem(), ampNode);

    // A node the tree did not record: its text, made one folder name, stays in the vehicle's
    // folder whatever it says; so does a vehicle description that names other folders.
    project.Id = nullptr;
    project.Path = {QStringLiteral("Custom Installs"), QStringLiteral("../../../outside")};
    frame->ShowNode(project);
    EXPECT_EQ(ParentFolder(frame->CurrentFolder()), VehicleFolder());
    host_->vehicleDescription = QStringLiteral("../../Escape");
    frame->ShowNode(root);
    EXPECT_EQ(ParentFolder(frame->CurrentFolder()), InstallsPath());
    dialogAnswers_.push_back({"Escaped", ""});
    // This frame does not come from NewFrame, so Answer is called for it before the click that
    // opens the dialog.
    Answer(*frame);
    frame->CreateProjectLinkClick();
    EXPECT_TRUE(IsInsideFolder(frame->CurrentFolder(), InstallsPath()));
    // Searches everything below the test's own folder, so a project made outside the installs
    // folder would be found too. The pattern matches the folder's own entry and not the files in
    // it, hence the single result.
    const QStringList escaped = Tree(Path("")).filter(QRegularExpression("Escaped/$"));
    ASSERT_EQ(escaped.size(), 1);
    // The vehicle text "../../Escape" became one folder name: each slash turned into a hyphen and
    // the leading dots went, leaving "-..-Escape".
    EXPECT_EQ(escaped.first(), "Custom Installs/-..-Escape/Escaped/");
    // Without a displayed vehicle nothing changes.
    const QString shown = frame->CurrentFolder();
    // An empty description stands for no displayed vehicle; the frame then keeps the folder it was
    // showing.
    host_->vehicleDescription.clear();
    frame->ShowNode(root);
    EXPECT_EQ(frame->CurrentFolder(), shown);
}

TEST_F(InstallsTest, Screenshots) {
    TInstallProjects projects(InstallsPath());
    const QString remote = projects.CreateProject(VehicleFolder(), "Remote Start",
                                                  "Viper 5706 with a bypass module "
                                                  "behind the glove box.");
    projects.CreateProject(VehicleFolder(), "Amp Install", "");
    // One picture is wider than tall and the other taller than wide, so the layout is seen with
    // both shapes.
    projects.AddImage(remote, Picture("dash.png", QColor(200, 60, 60), QSize(400, 300)), "dash",
                      "Under the dash, left of the steering column.");
    projects.AddImage(remote, Picture("kick.png", QColor(60, 120, 200), QSize(300, 400)),
                      "kick panel", "");
    // The widgets are built anew for each font size, and the size goes into the file names so that
    // one run does not overwrite another's pictures.
    AtScreenshotFonts([&](double points) {
        const QString size = QString::number(points);
        auto* frame = new TInstallsBase(host_.get());
        host_->Place(frame);
        host_->show();
        frame->ShowProjects(VehicleFolder());
        // Lets the pending layout and paint events run; without this the picture and the layout
        // check could catch a half-arranged window.
        QApplication::processEvents();
        SaveShot(host_.get(), "installs-manage-" + size);
        ExpectLayoutHolds(*host_, "installs-manage-" + size);
        frame->ShowProject(remote);
        QApplication::processEvents();
        SaveShot(host_.get(), "installs-view-" + size);
        ExpectLayoutHolds(*host_, "installs-view-" + size);
        // Removed before the page is placed in the same host, so that the two never share a
        // picture.
        delete frame;

        auto* page = new TInstallsPage(host_.get());
        host_->Place(page);
        page->ShowYear(2005);
        QApplication::processEvents();
        SaveShot(host_.get(), "installs-page-" + size);
        ExpectLayoutHolds(*host_, "installs-page-" + size);
        delete page;

        TInstallDescriptionForm form(nullptr, this, host_->Images48());
        form.SetOldName("Remote Start");
        form.SetDescription("Viper 5706");
        // Shown with show(), which returns at once; a modal exec() would wait here for a user.
        form.show();
        QApplication::processEvents();
        SaveShot(&form, "installs-dialog-" + size);
        ExpectLayoutHolds(form, "installs-dialog-" + size);
    });
}

} // namespace
