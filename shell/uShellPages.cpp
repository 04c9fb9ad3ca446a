/*
 * Registers two page rows; a page itself is made when its row's Create runs.
 */
#include "shell/uShellPages.h"

#include "shell/fHome.h"
#include "shell/fManufacturers.h"
#include "shell/ovPageServices.h"
#include "shell/uPages.h"

namespace {

constexpr int kManufacturersTabImage = 133;

} // namespace

void RegisterShellPages() {
    RegisterPage(PageRow<THomePage>(QStringLiteral("Selfix Guide Home"), 20, true));
    const QString caption = QStringLiteral("Manufacturers");
    // The factory keeps its own copy of the caption, because it runs after this function has
    // returned.
    RegisterPage({&TManufacturersPage::staticMetaObject, caption, kManufacturersTabImage,
                  [caption](QWidget* tabSheet) -> TBasePage* {
                      return new TManufacturersPage(tabSheet, ProgramPageServices(caption));
                  }});
}
