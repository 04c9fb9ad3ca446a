#include "pages/uContentPages.h"

#include "model/dmApplication.h"
#include "model/ovPrompter.h"
#include "pages/fForums.h"
#include "pages/fInfo.h"
#include "pages/fInstalls.h"
#include "platform/base/Exception.h"
#include "shell/fMain.h"
#include "shell/ovGridServicesHost.h"
#include "shell/ovPrinting.h"
#include "shell/ovVehicleCategoryTrees.h"
#include "shell/uPages.h"
#include "shell/uWatermarks.h"

#include <QApplication>
#include <QMenu>

namespace {

constexpr int kInfoTabImage = 34;
constexpr int kForumsTabImage = 48;
constexpr int kInstallsTabImage = 47;

// The grid and print services over the main window and its data module, for a main window that
// does not serve them itself.
class TMainWindowGridServices : public IovGridServicesHost {
public:
    explicit TMainWindowGridServices(TMainForm& main) : main_(main) {}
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

// The program's main window: the sheet's window, or (for a sheet not yet in its tab control) the
// one main window among the top-level windows.
TMainForm* MainFormOf(QWidget* tabSheet) {
    if (auto* main = qobject_cast<TMainForm*>(tabSheet->window()))
        return main;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TMainForm*>(window))
            return main;
    return nullptr;
}

// The vehicle categories frame of the navigation bar, once the main window has one.
IovVehicleCategoryTrees* FindCategoryTrees(TMainForm& main) {
    for (QWidget* child : main.findChildren<QWidget*>())
        if (auto* trees = dynamic_cast<IovVehicleCategoryTrees*>(child))
            return trees;
    return nullptr;
}

} // namespace

TVehicleInfoContext MainWindowVehicleInfoContext(TMainForm& main) {
    TApplicationData& data = main.ApplicationData();
    TVehicleInfoContext context;
    context.Session = &data.GetSessionManager();
    context.Settings = &data.GetSettings();
    context.RankSettings = &data.GetRankSettings();
    context.Structures = &data.GetStructures();
    context.Vehicle = &data.GetCurrentVehicleModel();
    context.Manufacturers = &data.GetManufacturers();
    context.DataAbstract = &data.GetDataAbstractData();
    context.DocumentPaths = &data.GetDocumentPaths();
    context.CategoryTrees = FindCategoryTrees(main);
    context.Images16 = main.GetImages16();
    context.Images32 = main.GetImages32();
    context.EditPopup = main.findChild<QMenu*>(QStringLiteral("EditPopup"));
    context.Picture = [](int number) { return WatermarkPicture(number); };
    context.HyperlinkColor = QApplication::palette().color(QPalette::Link);
    TMainForm* window = &main;
    context.PreviewReport = [window](TdxReportLink& link) {
        TMainWindowGridServices own(*window);
        auto* host = dynamic_cast<IovGridServicesHost*>(window);
        TovPrintingServices printing(host ? *host : own);
        printing.LoadPrinterSettings();
        printing.PreviewReport(link, true, true);
        printing.SavePrinterSettings();
    };
    context.RequestTabularLayout = [window](QObject* frame) {
        window->RequestTabularLayout(frame);
    };
    context.ReportError = [window](const std::exception& error) { window->ReportError(error); };
    context.IsActivePage = [window](const QWidget* page) {
        const TBasePage* active = window->GetActivePage();
        return active && (active == page || TMainForm::IsControlInside(page, active));
    };
    context.ShowTranslation = [window](const QString& text) { window->ShowTranslation(text); };
    context.TranslationVisible = [window] {
        return window->IsCommandVisible(QStringLiteral("TranslationAction"));
    };
    context.ChatVisible = [window] {
        return window->IsCommandVisible(QStringLiteral("ChatterwellAction"));
    };
    context.RunChat = [window] { window->RunCommand(QStringLiteral("ChatterwellAction")); };
    return context;
}

void RegisterContentPages() {
    RegisterPage({&TInfoPage::staticMetaObject, QStringLiteral("Vehicle Information"),
                  kInfoTabImage, [](QWidget* tabSheet) -> TBasePage* {
                      TMainForm* main = MainFormOf(tabSheet);
                      if (!main)
                          throw Exception(QStringLiteral(
                              "The vehicle information page needs the main window."));
                      return new TInfoPage(tabSheet, MainWindowVehicleInfoContext(*main));
                  }});
    RegisterPage(PageRow<TForumsPage>(QStringLiteral("Community Forums"), kForumsTabImage));
    RegisterPage(PageRow<TInstallsPage>(QStringLiteral("Custom Installs"), kInstallsTabImage));
}
