/*
 * Finds the main window for a page and gives the pages their grid layout services. When the window
 * does not implement those services itself, an adapter forwards the requests to its data module
 * and prompter. The adapter is made at the first request and found again by its object name later,
 * so the pages of one window share it.
 */
#include "pages/uMainWindowServices.h"

#include "model/dmApplication.h"
#include "model/ovPrompter.h"
#include "shell/fMain.h"
#include "shell/ovGridServicesHost.h"

#include <QApplication>

namespace {

class TMainWindowPageGrids : public QObject, public IovGridServicesHost {
public:
    // The window is both parent and source: it deletes the adapter with its other children, so the
    // pointer handed out is good only as long as the window lives.
    explicit TMainWindowPageGrids(TMainForm& main) : QObject(&main), main_(main) {
        // MainWindowGridServices looks the adapter up by this name. The two strings must stay the
        // same, or each request would make another adapter; no other direct child of the window
        // may use the name.
        setObjectName(QStringLiteral("PageGridServices"));
    }
    TkpfSettings& Settings() override { return main_.ApplicationData().GetSettings(); }
    bool DefaultsRestored() const override { return main_.ApplicationData().DefaultsRestored; }
    QString DataFolder() override { return main_.ApplicationData().GetDataFolder(); }
    QString PrintingFolder() override { return main_.ApplicationData().GetPrintingFolder(); }
    QString ApplicationTitle() const override {
        return main_.ApplicationData().GetApplicationTitle();
    }
    QWidget* DialogParent() const override { return &main_; }
    void ShowInformation(const QString& text) override { Show(TovDialogIcon::Information, text); }
    void ShowError(const QString& text) override { Show(TovDialogIcon::Error, text); }
    bool RibbonVisible() const override { return false; }

private:
    // Information and errors differ only in the icon; both go through the window's prompter with a
    // single OK button.
    void Show(TovDialogIcon icon, const QString& text) {
        TovTaskDialog dialog;
        dialog.Title = ApplicationTitle();
        dialog.Content = text;
        dialog.MainIcon = icon;
        dialog.Buttons = {{QStringLiteral("OK"), 1, ovmrOk, QString(), true, true}};
        main_.Prompter().ShowTaskDialog(dialog);
    }
    TMainForm& main_;
};

} // namespace

IovGridServicesHost* MainWindowGridServices(TMainForm& main) {
    if (auto* host = dynamic_cast<IovGridServicesHost*>(&main))
        return host;
    auto* made = main.findChild<TMainWindowPageGrids*>(QStringLiteral("PageGridServices"),
                                                       Qt::FindDirectChildrenOnly);
    return made ? made : new TMainWindowPageGrids(main);
}

TMainForm* ProgramMainWindow(const QWidget* control) {
    // A null control skips straight to the search of the top-level windows.
    if (control)
        if (auto* main = qobject_cast<TMainForm*>(control->window()))
            return main;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TMainForm*>(window))
            return main;
    return nullptr;
}
