#pragma once

// What the list pages of the program and their frames take from the program around them: the
// shared models of the application data module and the few services of the main window they
// call. The main window's pages get it from MainWindowPageServices; tests and benchmarks fill it
// from models of their own. Nothing here is owned by the pages; a service left empty is one the
// program does not offer (yet), and the page then does without it.

#include "shell/ovErrorGuard.h"

#include <QColor>
#include <QString>

#include <exception>
#include <functional>

class IovGridServicesHost;
class QWidget;
class TcxGridTableView;
class TcxImageList;
class TDataAbstractData;
class TdxReportLink;
class TkpfSettings;
class TMainForm;
class TovDocumentCategory;
class TovDocumentCategoryList;
class TovDocumentPaths;
class TovManufacturerList;
class TovProductCategory;
class TovProductCategoryList;
class TovSessionManager;
class ovIntegerIntegerArrayArray;

// Which of the four per-category manufacturer tables: those of the whole structure or of the
// displayed vehicle, of every product or of the non-universal ones only.
enum class TovManufacturerTable { All, NonUniversal, VehicleAll, VehicleNonUniversal };

struct TPageServices {
    TovSessionManager* Session = nullptr;
    // The main settings and the manufacturer rank settings ("Rank\").
    TkpfSettings* Settings = nullptr;
    TkpfSettings* RankSettings = nullptr;
    TovDocumentCategoryList* DocumentCategories = nullptr;
    TovProductCategoryList* ProductCategories = nullptr;
    TovManufacturerList* Manufacturers = nullptr;
    TovDocumentPaths* DocumentPaths = nullptr;
    TDataAbstractData* DataAbstract = nullptr;
    // The lists of (category id, manufacturer ids); null when there is none.
    std::function<const ovIntegerIntegerArrayArray*(TovManufacturerTable table)> ManufacturerTable;
    // The per-user data folder, ending with "/".
    std::function<QString()> DataFolder;

    TcxImageList* Images16 = nullptr;
    QColor HyperlinkColor = QColor(0, 0, 255);
    // The grid layout stores; null: layouts are neither restored nor stored.
    IovGridServicesHost* GridServices = nullptr;
    // The shared print pipeline: the report in the preview, with or without page header and
    // footer and background picture. Empty: the program cannot print.
    std::function<void(TdxReportLink& link, bool headerAndFooter, bool backgroundPicture)>
        PreviewReport;
    // Opens or activates the "Document Preview" page on the file or address.
    std::function<void(const QString& fileOrUrl)> ShowDocumentPreview;
    // Hands an outside address (http, https or mailto) to the desktop; false when it did not.
    std::function<bool(const QString& address)> OpenUrl;
    // The application's one error handler: every entry point of the pages runs its work
    // through it. Null: the work runs unguarded.
    IovErrorGuard* Errors = nullptr;
    // Whether the page (or the page a frame lies in) is the main window's active page.
    std::function<bool(const QWidget* page)> IsActivePage;
    // The navigation bar shows its group of that name ("DocumentsGroup", "ProductsGroup").
    std::function<void(const QString& groupName)> ShowNavigatorGroup;
    // The navigation bar's category frames select the category (and open it, as a click does).
    std::function<void(TovDocumentCategory& category)> SelectDocumentCategory;
    std::function<void(TovProductCategory& category)> SelectProductCategory;
    // The vehicle categories frame selects the node of the category and opens it, so that the
    // tree and the vehicle information page move to it.
    std::function<void(TovDocumentCategory& category)> SelectVehicleDocumentCategory;
    std::function<void(TovProductCategory& category)> SelectVehicleProductCategory;
    // The window that dialogs belong to.
    QWidget* DialogParent = nullptr;
};

// The login result's right to edit, which the list pages also ask to print; false while nobody
// is logged in.
bool CanEditContent(const TPageServices& services);
// The setting "AdvancedGrids" (default false).
bool AdvancedGrids(const TPageServices& services);
// The view's layout from and to the grid layout store of that name, when the program keeps
// layouts.
void LoadPageLayout(const TPageServices& services, TcxGridTableView& view,
                    const QString& storeName);
void SavePageLayout(const TPageServices& services, TcxGridTableView& view,
                    const QString& storeName);

// The services over the main window and its application data module.
TPageServices MainWindowPageServices(TMainForm& main);
// The program's main window: the first top-level window that is one; null when there is none.
// The page table makes pages in a tab sheet that joins the window only afterwards, so pages find
// the window this way when they are made.
TMainForm* ProgramMainForm();
// MainWindowPageServices of the program's main window; raises Exception naming `pageCaption`
// when the program has no main window.
TPageServices ProgramPageServices(const QString& pageCaption);
