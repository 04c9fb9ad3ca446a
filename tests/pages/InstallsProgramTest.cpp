// The custom installs in the running program on the demo profile: the "Custom Installs" page
// opened from the page table reaches the data module's installs folder, settings and message
// hub and the window's pictures, and its changes reach the hub's other receivers; the navigation
// bar's trees and the installs frames of the two pages follow one another's changes.

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfSettings.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovInstallChange.h"
#include "model/ovInstallFolders.h"
#include "pages/fDescriptionBase.h"
#include "pages/fInfo.h"
#include "pages/fInstalls.h"
#include "pages/fInstallsBase.h"
#include "pages/fInstallsInfo.h"
#include "pages/fPreview.h"
#include "pages/uContentPages.h"
#include "pages/uInstallProjects.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/dxNavBar.h"
#include "shell/fInstallCategories.h"
#include "shell/fMain.h"
#include "shell/fVehicleCategories.h"
#include "shell/uNavigationBar.h"
#include "shell/uPages.h"
#include "shell/uShellPages.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/support/TestScreenshot.h"
#include "testserver/tsVehicleCatalogue.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>

namespace {

using InstallsProgramTest = DemoProfileTest;

// The name dialog's answer: the name typed and OK pressed.
std::function<bool(TDescriptionBaseForm&)> Named(const QString& name) {
    return [name](TDescriptionBaseForm& form) {
        form.NameEdit()->setText(name);
        form.OkButtonClick();
        return form.result() == QDialog::Accepted;
    };
}

// Presses "Yes" on the question the program asks next; false when none was asked.
void AnswerYes(bool& asked) {
    QTimer::singleShot(0, [&asked] {
        if (QWidget* modal = QApplication::activeModalWidget())
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
                if (button->text() == QStringLiteral("&Yes")) {
                    asked = true;
                    button->click();
                    return;
                }
    });
}

// The texts of the tree's nodes in flat order, each indented by its level.
QStringList TreeTexts(const QTreeWidget& tree) {
    QStringList texts;
    std::function<void(QTreeWidgetItem*, int)> add = [&](QTreeWidgetItem* node, int level) {
        texts << QString(level * 2, QLatin1Char(' ')) + node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            add(node->child(i), level + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        add(tree.topLevelItem(i), 0);
    return texts;
}

QString ChildTexts(const QTreeWidgetItem* node) {
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts.join(QLatin1Char(','));
}

TEST_F(InstallsProgramTest, TheNavigationTreesAndTheInstallsPagesStayInStep) {
    RegisterShellPages();
    RegisterContentPages();
    const TVehicleCatalogue catalogue{QStringLiteral(SELFIX_TESTSERVER_DATA_DIR)};
    const int vehicleId = catalogue.BrowseRows(catalogue.Makes().front().Id).front()->Id;
    AtScreenshotFonts([&](double points) {
        const QString size = QString::number(points);
        const QString installs =
            dir_.filePath(QStringLiteral("Installs ") + size) + QLatin1Char('/');
        RunProgram([&](TMainForm& window) {
            window.resize(1100, 720);
            TApplicationData& data = window.ApplicationData();
            data.GetSettings().WriteString(QStringLiteral("InstallsPath"), installs);
            const QString root = data.GetInstallsPath();
            const QString tahoe = root + QStringLiteral("2003 Chevy Tahoe/");
            TInstallProjects(root).CreateProject(tahoe, QStringLiteral("Alarm"), QString());
            TInstallProjects(root).CreateProject(root + QStringLiteral("Boat Trailer/"),
                                                 QStringLiteral("Lights"), QString());

            // The group builds its tree from disk and opens the page on its first node, the year.
            TdxNavBar& bar = *window.NavigationBar();
            bar.SetActiveGroup(window.NavigatorGroup(QStringLiteral("InstallsGroup")));
            TInstallCategoriesFrame* installsTree = window.Navigation().InstallCategories();
            TCategoryTreeView* tree = installsTree->CategoryTree();
            EXPECT_EQ(TreeTexts(*tree),
                      (QStringList{"2003", "  Chevy Tahoe", "    Alarm", "Other", "  Lights"}));
            auto* page = qobject_cast<TInstallsPage*>(window.GetActivePage());
            ASSERT_TRUE(page);
            EXPECT_EQ(page->PageControl()->currentIndex(), TInstallsPage::FoldersSheetIndex);
            ASSERT_EQ(page->InstallsView()->DataController()->RecordCount(), 1);
            TInstallsBase* frame = page->InstallFrame();

            // A vehicle opened from the page's list moves the tree to its node.
            page->InstallsViewCellDblClick(0);
            EXPECT_EQ(frame->CurrentFolder(), tahoe);
            EXPECT_EQ(tree->SelectedNode(), installsTree->GetVehicleFolderPaths().Find(tahoe));

            // A project made on the page joins the tree below its vehicle and is selected there.
            frame->OnDescriptionDialog = Named(QStringLiteral("Remote Start"));
            frame->CreateProjectLinkClick();
            const QString remote = tahoe + QStringLiteral("Remote Start/");
            EXPECT_EQ(frame->CurrentFolder(), remote);
            QTreeWidgetItem* remoteNode = installsTree->GetProjectPaths().Find(remote);
            ASSERT_TRUE(remoteNode);
            EXPECT_EQ(tree->SelectedNode(), remoteNode);
            EXPECT_EQ(ChildTexts(remoteNode->parent()), QStringLiteral("Alarm,Remote Start"));

            // Renamed on the page, the node takes the new name and is found under the new folder.
            frame->OnDescriptionDialog = Named(QStringLiteral("Alarm and Remote Start"));
            frame->ProjectNamePanelClick();
            const QString renamed = tahoe + QStringLiteral("Alarm and Remote Start/");
            EXPECT_EQ(frame->CurrentFolder(), renamed);
            EXPECT_EQ(installsTree->GetProjectPaths().Find(renamed), remoteNode);
            EXPECT_FALSE(installsTree->GetProjectPaths().Contains(remote));
            EXPECT_EQ(remoteNode->text(0), QStringLiteral("Alarm and Remote Start"));

            // A picture added to it opens on the "Document Preview" page when clicked.
            const QString photo = dir_.filePath(QStringLiteral("dsc0001.png"));
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            ASSERT_TRUE(picture.save(photo));
            frame->OnChooseImageFile = [&](const QString&, const QString&) { return photo; };
            frame->OnDescriptionDialog = Named(QStringLiteral("Wiring"));
            frame->AddImagePanelClick();
            EXPECT_EQ(frame->SelectedImage(), renamed + QStringLiteral("Wiring.png"));
            frame->FullImageClick();
            auto* preview = qobject_cast<TPreviewPage*>(window.GetActivePage());
            ASSERT_TRUE(preview);
            EXPECT_EQ(preview->Address(), renamed + QStringLiteral("Wiring.png"));
            EXPECT_TRUE(preview->Picture());

            // A project chosen in the tree opens on the page.
            QTreeWidgetItem* alarm = installsTree->GetProjectPaths().Find(tahoe + "Alarm/");
            ASSERT_TRUE(alarm);
            tree->SelectNode(alarm);
            installsTree->CategoryChosen(alarm);
            EXPECT_EQ(frame->CurrentFolder(), tahoe + QStringLiteral("Alarm/"));
            EXPECT_EQ(frame->ActiveSheet(), TInstallsBase::ViewSheetIndex);

            // Deleted on the page, it leaves the tree and the frame lists the vehicle's others.
            bool asked = false;
            AnswerYes(asked);
            frame->DeleteInstallPanelClick();
            EXPECT_TRUE(asked);
            EXPECT_FALSE(QDir(tahoe + QStringLiteral("Alarm")).exists());
            EXPECT_FALSE(
                installsTree->GetProjectPaths().Contains(tahoe + QStringLiteral("Alarm/")));
            EXPECT_EQ(frame->ActiveSheet(), TInstallsBase::ManageSheetIndex);
            EXPECT_EQ(frame->ProjectPanels().size(), 1u);
            EXPECT_EQ(bar.ActiveGroup(), window.NavigatorGroup(QStringLiteral("InstallsGroup")));
            QApplication::processEvents();
            SaveShot(&window, QStringLiteral("installs-tree-and-page-") + size);

            // The displayed vehicle's Installs sheet: a project made there reaches both trees, and
            // the Custom Installs page's frame while it lists that vehicle's folder.
            data.DisplayVehicle(vehicleId);
            const QString ours = VehicleFolderPath(root, data.GetVehicleDescription());
            ASSERT_FALSE(ours.isEmpty());
            page->ShowVehicleFolder(ours);
            EXPECT_TRUE(page->InstallFrame()->ProjectPanels().empty());
            TVehicleCategoriesFrame* vehicles = window.Navigation().VehicleCategories();
            ASSERT_TRUE(vehicles->CustomInstallsNode());
            bar.SetActiveGroup(window.NavigatorGroup(QStringLiteral("VehiclesGroup")));
            vehicles->CategoryTree()->SelectNode(vehicles->CustomInstallsNode());
            vehicles->CategoryChosen(vehicles->CustomInstallsNode());
            auto* info = qobject_cast<TInfoPage*>(window.GetActivePage());
            ASSERT_TRUE(info);
            TInstallsInfoFrame* sheet = info->InstallsInfoFrame();
            EXPECT_EQ(sheet->CurrentFolder(), ours);
            sheet->OnDescriptionDialog = Named(QStringLiteral("Subwoofer"));
            sheet->CreateProjectLinkClick();
            const QString subwoofer = ours + QStringLiteral("Subwoofer/");
            EXPECT_TRUE(QDir(subwoofer).exists());
            EXPECT_EQ(ChildTexts(vehicles->CustomInstallsNode()), QStringLiteral("Subwoofer"));
            EXPECT_TRUE(vehicles->GetProjectPaths().Contains(subwoofer));
            EXPECT_TRUE(installsTree->GetProjectPaths().Contains(subwoofer));
            EXPECT_TRUE(installsTree->GetVehicleFolderPaths().Contains(ours));
            EXPECT_EQ(bar.ActiveGroup(), window.NavigatorGroup(QStringLiteral("VehiclesGroup")));
            ASSERT_EQ(page->InstallFrame()->ProjectPanels().size(), 1u);
            EXPECT_EQ(page->InstallFrame()->ProjectPanels()[0]->Title(),
                      QStringLiteral("Subwoofer"));
            QApplication::processEvents();
            SaveShot(&window, QStringLiteral("installs-vehicle-sheet-") + size);

            // Deleted on the sheet, it leaves both trees, and the vehicle's tree and sheet go back
            // to the vehicle's list of projects.
            asked = false;
            AnswerYes(asked);
            sheet->DeleteInstallPanelClick();
            EXPECT_TRUE(asked);
            EXPECT_FALSE(QDir(subwoofer).exists());
            EXPECT_EQ(sheet->ActiveSheet(), TInstallsBase::ManageSheetIndex);
            EXPECT_EQ(vehicles->CustomInstallsNode()->childCount(), 0);
            EXPECT_EQ(vehicles->CategoryTree()->SelectedNode(), vehicles->CustomInstallsNode());
            EXPECT_FALSE(installsTree->GetProjectPaths().Contains(subwoofer));
            EXPECT_FALSE(installsTree->GetVehicleFolderPaths().Contains(ours));
            EXPECT_TRUE(page->InstallFrame()->ProjectPanels().empty());
            // The navigation bar stays where the user was.
            EXPECT_EQ(bar.ActiveGroup(), window.NavigatorGroup(QStringLiteral("VehiclesGroup")));

            // Deleting the last projects on the page empties the installs tree, which closes the
            // page; the forums page read in between is the tab that shows next.
            ASSERT_TRUE(window.Navigation().ShowPage(QStringLiteral("TForumsPage")));
            for (const QString& project :
                 {renamed, root + QStringLiteral("Boat Trailer/Lights/")}) {
                page = qobject_cast<TInstallsPage*>(
                    window.Navigation().ShowPage(QStringLiteral("TInstallsPage")));
                ASSERT_TRUE(page) << project.toStdString();
                EXPECT_EQ(bar.ActiveGroup(),
                          window.NavigatorGroup(QStringLiteral("InstallsGroup")));
                page->ShowProject(project);
                asked = false;
                AnswerYes(asked);
                page->InstallFrame()->DeleteInstallPanelClick();
                EXPECT_TRUE(asked);
                EXPECT_FALSE(QDir(project).exists());
                QApplication::processEvents();
                EXPECT_EQ(bar.ActiveGroup(), window.NavigatorGroup(QStringLiteral("InstallsGroup")))
                    << "the navigation bar stays on the group the user is in, not "
                    << bar.ActiveGroup()->Caption().toStdString();
            }
            EXPECT_EQ(tree->topLevelItemCount(), 0);
            EXPECT_EQ(window.Navigation().FindPage(QStringLiteral("TInstallsPage")), nullptr);
        });
    });
}

TEST_F(InstallsProgramTest, TheInstallsPageWorksOnTheProgramsFolderAndHub) {
    RegisterContentPages();
    const QString installs = dir_.filePath(QStringLiteral("My Installs")) + QLatin1Char('/');
    RunProgram([&](TMainForm& window) {
        window.resize(1000, 700);
        TApplicationData& data = window.ApplicationData();
        data.GetSettings().WriteString(QStringLiteral("InstallsPath"), installs);
        const QString vehicle = data.GetInstallsPath() + QStringLiteral("2004 Ford Focus/");
        TInstallProjects(data.GetInstallsPath()).CreateProject(vehicle, "Amp", "Two channels");

        const TovPage* row = FindPageRow(QStringLiteral("TInstallsPage"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->Caption, QStringLiteral("Custom Installs"));
        auto* page = qobject_cast<TInstallsPage*>(window.ShowPage(*row->PageClass));
        ASSERT_TRUE(page);
        page->ShowYear(2004);
        page->InstallsViewCellDblClick(0);
        TInstallsBase* frame = page->InstallFrame();
        EXPECT_EQ(frame->CurrentFolder(), vehicle);
        ASSERT_EQ(frame->ProjectPanels().size(), 1u);
        EXPECT_TRUE(frame->ProjectPanels()[0]->Caption().endsWith("Two channels"));
        EXPECT_TRUE(frame->ProjectPanels()[0]->Images());

        std::vector<QString> heard;
        TovMessageReceiver listener;
        listener.OnMessage = [&](int msgId, const std::any& message, TovMessageReceiver*) {
            if (const TInstallChange* change = MessageData<TInstallChange>(message))
                if (msgId == ovmInstallCreated)
                    heard.push_back(change->Path);
        };
        data.GetMessageDispatcher().Register(&listener);
        frame->OnDescriptionDialog = [](TDescriptionBaseForm& form) {
            form.NameEdit()->setText(QStringLiteral("Remote Start"));
            form.OkButtonClick();
            return form.result() == QDialog::Accepted;
        };
        frame->CreateProjectLinkClick();
        EXPECT_EQ(heard, std::vector<QString>({vehicle + "Remote Start/"}));
        EXPECT_TRUE(QDir(vehicle + "Remote Start").exists());
        QApplication::processEvents();
        SaveShot(&window, QStringLiteral("installs-in-main-window"));
        data.GetMessageDispatcher().Unregister(&listener);
    });
}

} // namespace
