/*
 * Gathers what the list pages need from the main window and its data module into one bundle of
 * pointers and callbacks, so that pages need not know either class. A page asks
 * ProgramPageServices, which finds the main window and has MainWindowPageServices fill the bundle.
 * The pointers are taken at once, whereas the callbacks look up tables, folders, frames and the
 * active page when they are called. The small helpers at the top read the bundle and cope with
 * services left empty.
 */
#include "shell/ovPageServices.h"

#include "foundation/kpfUtils.h"
#include "model/dmApplication.h"
#include "model/ovDocumentStructure.h"
#include "model/ovProductStructure.h"
#include "platform/base/Exception.h"
#include "platform/widgets/dxNavBar.h"
#include "shell/fBase.h"
#include "shell/fDocumentCategories.h"
#include "shell/fMain.h"
#include "shell/fProductCategories.h"
#include "shell/fVehicleCategories.h"
#include "shell/ovGridLayouts.h"
#include "shell/ovPrinting.h"
#include "shell/uHyperlinkColor.h"
#include "shell/uNavigationBar.h"

#include "foundation/kpfSettings.h"
#include "services/users/ovSessionManager.h"
#include "services/users/ovUsers_Intf.h"

#include <QApplication>

#include <cstdio>

bool CanEditContent(const TPageServices& services) {
    // A missing session and a session without a login result both end as a null login, and so as
    // no right to edit.
    const ovLoginResult19* login = services.Session ? services.Session->LoginResult() : nullptr;
    return login && login->GetCanEdit();
}

bool AdvancedGrids(const TPageServices& services) {
    return services.Settings && services.Settings->ReadBool(QStringLiteral("AdvancedGrids"), false);
}

void LoadPageLayout(const TPageServices& services, TcxGridTableView& view,
                    const QString& storeName) {
    // An unknown store name is passed over silently, as is a program without grid services; the
    // view then keeps its design. The TovGridLayouts made here is a temporary, since the stored
    // state lies in the files and settings.
    const TovGridStore* store = FindGridStore(storeName);
    if (services.GridServices && store)
        TovGridLayouts(*services.GridServices).LoadGridView(view, *store);
}

void SavePageLayout(const TPageServices& services, TcxGridTableView& view,
                    const QString& storeName) {
    const TovGridStore* store = FindGridStore(storeName);
    if (services.GridServices && store)
        TovGridLayouts(*services.GridServices).SaveGridView(view, *store);
}

// The bundle borrows everything: its pointers and callbacks refer to the window and its data
// module, so it must not be used after either is gone.
TPageServices MainWindowPageServices(TMainForm& main) {
    TApplicationData& data = main.ApplicationData();
    TPageServices services;
    services.Session = &data.GetSessionManager();
    services.Settings = &data.GetSettings();
    services.RankSettings = &data.GetRankSettings();
    services.DocumentCategories = &data.GetDocumentCategories();
    services.ProductCategories = &data.GetProductCategories();
    services.Manufacturers = &data.GetManufacturers();
    services.DocumentPaths = &data.GetDocumentPaths();
    services.DataAbstract = &data.GetDataAbstractData();
    // A pointer, so that the callbacks below copy an address and not the module itself.
    TApplicationData* module = &data;
    services.ManufacturerTable = [module](TovManufacturerTable table) {
        switch (table) {
        case TovManufacturerTable::All:
            return &module->GetCategoryManufacturers();
        case TovManufacturerTable::NonUniversal:
            return &module->GetCategoryNonUniversalManufacturers();
        case TovManufacturerTable::VehicleAll:
            return &module->GetVehicleCategoryManufacturers();
        case TovManufacturerTable::VehicleNonUniversal:
            return &module->GetVehicleCategoryNonUniversalManufacturers();
        }
        // Reached only by a value outside the enumeration. The cast is needed because a lambda
        // without a declared return type must return the same type everywhere, and a bare nullptr
        // has a type of its own.
        return static_cast<ovIntegerIntegerArrayArray*>(nullptr);
    };
    services.DataFolder = [module] { return module->GetDataFolder(); };
    services.Images16 = main.GetImages16();
    services.HyperlinkColor = ShellHyperlinkColor();
    TMainForm* window = &main;
    services.GridServices = &main;
    services.PreviewReport = [window](TdxReportLink& link, bool headerAndFooter, bool background) {
        window->PrintingServices().PreviewReport(link, headerAndFooter, background);
    };
    services.ShowDocumentPreview = [module](const QString& file) {
        module->ShowDocumentPreview(file);
    };
    services.OpenUrl = [window](const QString& address) {
        // The window's own OpenUrl takes precedence when one is set. It is tested at the time of
        // the call, so one set after the bundle was made counts too.
        return window->OpenUrl ? window->OpenUrl(address) : ShellOpenUrl(address);
    };
    services.Errors = window;
    services.IsActivePage = [window](const QWidget* page) {
        // True for the active page itself and for a frame that lies inside it; with no page open
        // the answer is false.
        const TBasePage* active = window->GetActivePage();
        return active && (active == page || TMainForm::IsControlInside(page, active));
    };
    services.ShowNavigatorGroup = [window](const QString& groupName) {
        // A group this build leaves out is not shown.
        TdxNavBarGroup* group = window->NavigatorGroup(groupName);
        if (group && group->Visible())
            window->NavigationBar()->SetActiveGroup(group);
    };
    // The trees do what a click on the category's node does, so that the tree, the page and the
    // favourites stay in step with a category opened from a page's grid.
    const auto selectIn = [](TCategoriesBaseFrame* frame, const QVariant& category) {
        // When the navigation bar has no such frame, the request is dropped without an error.
        if (frame)
            frame->SelectCategory(category, true);
    };
    // selectIn is captured by copy because the local one ends with this function. The variant
    // carries the category's address and not a copy, so the category must stay alive while the
    // frame uses it.
    services.SelectDocumentCategory = [window, selectIn](TovDocumentCategory& category) {
        selectIn(window->Navigation().DocumentCategories(), QVariant::fromValue(&category));
    };
    services.SelectProductCategory = [window, selectIn](TovProductCategory& category) {
        selectIn(window->Navigation().ProductCategories(), QVariant::fromValue(&category));
    };
    // Document and product categories of a vehicle go to the same frame; the pointer type kept in
    // the variant is what differs between this callback and the next.
    services.SelectVehicleDocumentCategory = [window, selectIn](TovDocumentCategory& category) {
        selectIn(window->Navigation().VehicleCategories(), QVariant::fromValue(&category));
    };
    services.SelectVehicleProductCategory = [window, selectIn](TovProductCategory& category) {
        selectIn(window->Navigation().VehicleCategories(), QVariant::fromValue(&category));
    };
    services.DialogParent = window;
    return services;
}

TMainForm* ProgramMainForm() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TMainForm*>(widget))
            return main;
    return nullptr;
}

TPageServices ProgramPageServices(const QString& pageCaption) {
    TMainForm* main = ProgramMainForm();
    // Raised before a bundle exists, so a page made too early fails with its caption in the
    // message and not on a null window.
    if (!main)
        throw Exception(QStringLiteral("The page \"%1\" needs the main window.").arg(pageCaption));
    return MainWindowPageServices(*main);
}
