/*
 * Fills the program's page table with the content pages and gathers what the vehicle information
 * page needs from the main window. Registration stores rows with a factory; pages are made later,
 * when a factory is called with a tab sheet. The document and product pages are handed page
 * services under their own caption, while the information page gets a context of pointers and
 * callbacks. That context borrows from the main window and its data module, so it must not be used
 * after they are gone.
 */
#include "pages/uContentPages.h"

#include "model/dmApplication.h"
#include "pages/fDocumentsBase.h"
#include "pages/fForums.h"
#include "pages/fInfo.h"
#include "pages/fInstalls.h"
#include "pages/fPreview.h"
#include "pages/fProductsBase.h"
#include "platform/base/Exception.h"
#include "shell/fMain.h"
#include "shell/ovGridServicesHost.h"
#include "shell/ovPageServices.h"
#include "shell/ovPrinting.h"
#include "shell/ovVehicleCategoryTrees.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uPages.h"
#include "shell/uWatermarks.h"

#include <QMenu>

namespace {

constexpr int kInfoTabImage = 34;
constexpr int kDocumentsTabImage = 23;
constexpr int kProductsTabImage = 45;
constexpr int kPreviewTabImage = 47;
constexpr int kForumsTabImage = 48;
constexpr int kInstallsTabImage = 47;

// A row whose page takes the program's page services when it is made.
template <class TPage> TovPage ServedPageRow(const QString& caption, int imageIndex) {
    // The caption is captured by value because the factory runs after this function has returned,
    // when a reference to the parameter would dangle.
    return {&TPage::staticMetaObject, caption, imageIndex,
            [caption](QWidget* tabSheet) -> TBasePage* {
                // The services are asked for when the page is made, not at registration, which
                // happens before there is a main window.
                return new TPage(tabSheet, ProgramPageServices(caption));
            }};
}

// The program's main window: the sheet's window, or (for a sheet not yet in its tab control) the
// one main window among the top-level windows.
TMainForm* MainFormOf(QWidget* tabSheet) {
    // The cast fails while the sheet stands outside the main window, because window() then gives
    // another top-level widget or the sheet itself. The fallback may still return null, which the
    // caller has to check.
    if (auto* main = qobject_cast<TMainForm*>(tabSheet->window()))
        return main;
    return ProgramMainForm();
}

// The vehicle categories frame of the navigation bar, once the main window has one.
IovVehicleCategoryTrees* FindCategoryTrees(TMainForm& main) {
    // The search covers children at any depth and takes the first match. A dynamic_cast is used
    // because the interface is not a widget type that findChildren could look for.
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
    // Looked up once, as the context is built: a frame added to the window later is not picked up,
    // and the pointer is null when there is none yet.
    context.CategoryTrees = FindCategoryTrees(main);
    context.Images16 = main.GetImages16();
    context.Images32 = main.GetImages32();
    // Found by object name, so renaming the menu would leave this null without any compile error.
    context.EditPopup = main.findChild<QMenu*>(QStringLiteral("EditPopup"));
    context.Picture = [](int number) { return WatermarkPicture(number); };
    context.HyperlinkColor = [] { return ShellHyperlinkColor(); };
    // The callbacks below hold this pointer by value, so they may outlive this call but not the
    // window.
    TMainForm* window = &main;
    context.PreviewReport = [window](TdxReportLink& link) {
        TovPrintingServices printing(*window);
        // The settings have to be loaded before the preview uses them and are saved after it
        // returns, so what is stored is their state at the end of the preview.
        printing.LoadPrinterSettings();
        printing.PreviewReport(link, true, true);
        printing.SavePrinterSettings();
    };
    context.RequestTabularLayout = [window](QObject* frame) {
        window->RequestTabularLayout(frame);
    };
    context.Errors = window;
    context.IsActivePage = [window](const QWidget* page) {
        const TBasePage* active = window->GetActivePage();
        // The active page itself counts, and so does a widget that IsControlInside accepts for it.
        // With no active page the answer is false.
        return active && (active == page || TMainForm::IsControlInside(page, active));
    };
    context.ShowTranslation = [window](const QString& text) { window->ShowTranslation(text); };
    // Visibility is asked of the window at every call instead of being stored, so the page follows
    // later changes to the command.
    context.TranslationVisible = [window] {
        return window->IsCommandVisible(QStringLiteral("TranslationAction"));
    };
    context.ChatVisible = [window] {
        return window->IsCommandVisible(QStringLiteral("ChatterwellAction"));
    };
    context.RunChat = [window] { window->RunCommand(QStringLiteral("ChatterwellAction")); };
    context.ListServices = MainWindowPageServices(main);
    return context;
}

void RegisterContentPages() {
    // Written out instead of using ServedPageRow, because this page takes a whole context where
    // the others take page services.
    RegisterPage({&TInfoPage::staticMetaObject, QStringLiteral("Vehicle Information"),
                  kInfoTabImage, [](QWidget* tabSheet) -> TBasePage* {
                      TMainForm* main = MainFormOf(tabSheet);
                      // Without a main window there is nothing to build the context from, so
                      // making the page fails with an exception instead of passing on null
                      // pointers.
                      if (!main)
                          throw Exception(QStringLiteral(
                              "The vehicle information page needs the main window."));
                      return new TInfoPage(tabSheet, MainWindowVehicleInfoContext(*main));
                  }});
    RegisterPage(
        ServedPageRow<TDocumentsPage>(QStringLiteral("Document Browse"), kDocumentsTabImage));
    RegisterPage(ServedPageRow<TProductsPage>(QStringLiteral("Product Browse"), kProductsTabImage));
    RegisterPage(PageRow<TPreviewPage>(QStringLiteral("Document Preview"), kPreviewTabImage));
    RegisterPage(PageRow<TForumsPage>(QStringLiteral("Community Forums"), kForumsTabImage));
    RegisterPage(PageRow<TInstallsPage>(QStringLiteral("Custom Installs"), kInstallsTabImage));
}
