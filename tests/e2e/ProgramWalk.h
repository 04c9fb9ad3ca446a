#pragma once

// A user's day with the whole program on a fresh demo profile: the program starts as its main
// starts it, with a registry, data and cache folders of its own and the demo account's saved
// login, against a test server that works on the profile's own copy of the demo data and keeps
// its changes there. The walk goes through the program's own widgets and actions, step by step;
// each step checks what the user sees and saves a screenshot.

#include "shell/mainwindow/fMain.h"
#include "tests/support/ProgramRunner.h"
#include "tests/testserver/TestServerHarness.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class QTreeWidgetItem;
class QWidget;
class TCategoriesBaseFrame;
class TCategoryTreeView;
class TInfoPage;

// The first node of the tree with that text, at any depth; null when there is none.
QTreeWidgetItem* FindNode(TCategoryTreeView& tree, const QString& text);
// A node chosen as a click chooses it: selected alone in its tree, then opened.
void Choose(TCategoriesBaseFrame& frame, QTreeWidgetItem* node);

// A vehicle of the demo catalogue as the selection boxes offer it; a null trim or chassis:
// the box leaves no choice and is not shown.
struct TVehiclePick {
    const char* Year;
    const char* BodyType;
    const char* Trim;
    const char* Chassis;
    int VehicleId;
};

class ProgramWalk : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The profile's server: the in-process library (restarted on the profile's copy) or the
    // HTTP executable on the copy.
    void UseInProcessServer();
    void UseHttpServer();

    // Starts the program, runs `body` once its main window has painted, then closes it as the
    // user does; answers the exit code. The dialogs that show go to `runner_.OnDialog` first;
    // the others are recorded in `messages` and closed with OK.
    int Run(const std::function<void(TMainForm& window)>& body);

    // Picks the vehicle in the boxes of the selection page; the page's link displays it.
    void PickVehicle(TMainForm& window, const TVehiclePick& pick);
    void DisplayPicked(TMainForm& window);
    // The information page shows the vehicle, as the vehicle bar does.
    void ExpectVehicleShown(TMainForm& window, int vehicleId);

    // The steps of the walk, in a user's order.
    void LogIn(TMainForm& window);
    void SelectVehicle(TMainForm& window);
    void VehicleInformation(TMainForm& window);
    void EditAttribute(TMainForm& window);
    void SeeTheEditKept(TMainForm& window);
    void DocumentPreview(TMainForm& window);
    void ProductDetails(TMainForm& window);
    void ForumReply(TMainForm& window);
    void Favorites(TMainForm& window);
    void History(TMainForm& window);
    void Solvers(TMainForm& window);
    void PrintAttributeSheet(TMainForm& window);
    // After the program closed: every setting, layout and cache file reads whole.
    void FilesAreWhole();

    struct TStep {
        const char* Name;
        void (ProgramWalk::*Run)(TMainForm& window);
    };
    // The steps of one run of the program, before the restart.
    static const std::vector<TStep>& FirstRunSteps();

    TInfoPage* InfoPage(TMainForm& window);
    void Shot(QWidget& widget, const QString& step);
    QString DataFolder() const { return dir_.filePath(QStringLiteral("data")); }
    QString ServerData() const { return dir_.filePath(QStringLiteral("server-data")); }

    QTemporaryDir dir_;
    TProgramRunner runner_;
    QStringList& messages = runner_.Messages;
    TServerUnderTest* server_ = nullptr;
    std::unique_ptr<TServerUnderTest> httpServer_;
    QString shotPrefix_ = QStringLiteral("e2e");

    // What the steps leave for the later ones.
    QString favoriteName_;
    int editedAttribute_ = 0;
    QString editedValue_;
    QString pdfFile_;
    QString replyText_;
};
