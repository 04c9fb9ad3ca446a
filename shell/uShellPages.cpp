#include "shell/uShellPages.h"

#include "platform/base/Exception.h"
#include "shell/fBrowse.h"
#include "shell/fHome.h"
#include "shell/fMain.h"
#include "shell/fSelect.h"
#include "shell/uPages.h"

#include <QApplication>

namespace {

constexpr int kSelectTabImage = 21;
constexpr int kBrowseTabImage = 22;

// A row whose page works on the main window's data module.
template <class TPage> TovPage MainWindowPageRow(const QString& caption, int imageIndex) {
    return {&TPage::staticMetaObject, caption, imageIndex,
            [caption](QWidget* tabSheet) -> TBasePage* {
                TMainForm* main = MainFormOfSheet(tabSheet);
                if (!main)
                    throw Exception(
                        QStringLiteral("The page \"%1\" needs the main window.").arg(caption));
                return new TPage(tabSheet, *main);
            }};
}

} // namespace

TMainForm* MainFormOfSheet(QWidget* tabSheet) {
    if (auto* main = qobject_cast<TMainForm*>(tabSheet->window()))
        return main;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TMainForm*>(window))
            return main;
    return nullptr;
}

void RegisterShellPages() {
    RegisterPage(PageRow<THomePage>(QStringLiteral("Selfix Guide Home"), 20, true));
    RegisterPage(
        MainWindowPageRow<TSelectPage>(QStringLiteral("Vehicle Selection"), kSelectTabImage));
    RegisterPage(MainWindowPageRow<TBrowsePage>(QStringLiteral("Vehicle Browse"), kBrowseTabImage));
}
