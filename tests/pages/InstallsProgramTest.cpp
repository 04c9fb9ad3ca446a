// The custom installs in the running program on the demo profile: the "Custom Installs" page
// opened from the page table reaches the data module's installs folder, settings and message
// hub and the window's pictures, and its changes reach the hub's other receivers.

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/kpfSettings.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovInstallChange.h"
#include "pages/fDescriptionBase.h"
#include "pages/fInstalls.h"
#include "pages/fInstallsBase.h"
#include "pages/uContentPages.h"
#include "pages/uInstallProjects.h"
#include "shell/fMain.h"
#include "shell/uPages.h"
#include "tests/shell/DemoProfileFixture.h"
#include "tests/support/TestScreenshot.h"

#include <QApplication>
#include <QLineEdit>

namespace {

using InstallsProgramTest = DemoProfileTest;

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
