#include "shell/uShellPages.h"

#include "shell/fHome.h"
#include "shell/uPages.h"

void RegisterShellPages() {
    RegisterPage(PageRow<THomePage>(QStringLiteral("Selfix Guide Home"), 20, true));
}
