#pragma once

// The program started on the demo profile with its selection views at hand: the selection and
// browse pages opened through the window, the vehicle bar, a receiver that counts what the hub
// tells, and choices made in a box as the user makes them.

#include "ProgramFixture.h"

#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovVehicleList.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/mainwindow/uPages.h"
#include "shell/mainwindow/uShellPages.h"
#include "shell/vehicles/fBrowse.h"
#include "shell/vehicles/fSelect.h"
#include "shell/vehicles/uVehicleBar.h"
#include "shell/vehicles/uVehicleCombo.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/TestScreenshot.h"

#include <QJsonValue>

#include <memory>

// Counts the messages the hub delivers, and keeps the vehicle id of the last message 10.
class TMessageCounter {
public:
    explicit TMessageCounter(TApplicationData& data) {
        receiver_.OnMessage = [this](int msgId, const std::any& message, TovMessageReceiver*) {
            if (msgId == ovmSelectedVehicleChanged) {
                ++Selected;
                if (auto* vehicle = MessageData<ovVehicle2>(message))
                    LastVehicleId = vehicle->GetVehicleID();
            } else if (msgId == ovmMakeVehiclesLoaded) {
                ++MakesLoaded;
            }
        };
        data.GetMessageDispatcher().Register(&receiver_);
    }
    void Reset() { Selected = MakesLoaded = 0; }

    int Selected = 0;
    int MakesLoaded = 0;
    int LastVehicleId = -1;

private:
    TovMessageReceiver receiver_;
};

class VehicleSelectionTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        RegisterShellPages();
    }

    template <class TPage> static TPage* Open(TMainForm& window, const char* className) {
        const TovPage* row = FindPageRow(QString::fromLatin1(className));
        EXPECT_NE(row, nullptr) << className;
        return row ? qobject_cast<TPage*>(window.ShowPage(*row->PageClass)) : nullptr;
    }
    static TSelectPage* OpenSelect(TMainForm& window) {
        return Open<TSelectPage>(window, "TSelectPage");
    }
    static TBrowsePage* OpenBrowse(TMainForm& window) {
        return Open<TBrowsePage>(window, "TBrowsePage");
    }

    // Chooses the entry of the text as the user does; false when the box has none.
    static bool UserChoose(TVehicleComboBox* box, const QString& text) {
        const int entry = box->FindEntry(text);
        if (entry < 0)
            return false;
        box->setCurrentIndex(entry);
        return true;
    }
    // The texts of a box's entries.
    static QStringList Entries(const TVehicleComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
    // The window at the screenshot fonts, as "<name>-<points>pt.png"; its layout holds at each.
    static void Shoot(TMainForm& window, const QString& name) {
        const QFont original = window.font();
        AtScreenshotFonts([&](double points) {
            QFont font = original;
            font.setPointSizeF(points);
            window.setFont(font);
            window.ApplyLookAndFeelToAll();
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
            const QString picture = QStringLiteral("%1-%2pt").arg(name).arg(points);
            EXPECT_TRUE(window.grab().save(ScreenshotPath(picture)));
            ExpectLayoutHolds(window, picture);
        });
        window.setFont(original);
        window.ApplyLookAndFeelToAll();
    }
    // How many times the server was asked for the operation since the journal was cleared.
    int Calls(const QString& operation) { return int(Operations().count(operation)); }
    void ClearJournal() { server_->ClearJournal(); }
};
