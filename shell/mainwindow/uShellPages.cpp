/*
 * Registers four pages of the shell, pairing each page class's meta-object, caption and image
 * index with a way to make the page on a tab sheet. Registration makes no page itself. What a page
 * needs from the running program is looked up when its maker runs, since the main window need not
 * exist yet at registration.
 */
#include "shell/mainwindow/uShellPages.h"

#include "platform/base/Exception.h"
#include "shell/mainwindow/fMain.h"
#include "shell/mainwindow/uPages.h"
#include "shell/pagebase/ovPageServices.h"
#include "shell/panels/fHome.h"
#include "shell/panels/fManufacturers.h"
#include "shell/vehicles/fBrowse.h"
#include "shell/vehicles/fSelect.h"

namespace {

constexpr int kSelectTabImage = 21;
constexpr int kBrowseTabImage = 22;
constexpr int kManufacturersTabImage = 133;

// A row whose page works on the main window's data module.
template <class TPage> TovPage MainWindowPageRow(const QString& caption, int imageIndex) {
    // The caption is captured by value because the maker outlives this call.
    return {&TPage::staticMetaObject, caption, imageIndex,
            [caption](QWidget* tabSheet) -> TBasePage* {
                TMainForm* main = ProgramMainForm();
                if (!main)
                    throw Exception(
                        QStringLiteral("The page \"%1\" needs the main window.").arg(caption));
                return new TPage(tabSheet, *main);
            }};
}

} // namespace

void RegisterShellPages() {
    RegisterPage(PageRow<THomePage>(QStringLiteral("Selfix Guide Home"), 20, true));
    RegisterPage(
        MainWindowPageRow<TSelectPage>(QStringLiteral("Vehicle Selection"), kSelectTabImage));
    RegisterPage(MainWindowPageRow<TBrowsePage>(QStringLiteral("Vehicle Browse"), kBrowseTabImage));
    const QString caption = QStringLiteral("Manufacturers");
    // Written out by hand because this page takes the page services for its caption instead of the
    // main window.
    RegisterPage({&TManufacturersPage::staticMetaObject, caption, kManufacturersTabImage,
                  [caption](QWidget* tabSheet) -> TBasePage* {
                      return new TManufacturersPage(tabSheet, ProgramPageServices(caption));
                  }});
}
