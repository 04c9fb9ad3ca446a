#include "pages/uContentPages.h"

#include "pages/fForums.h"
#include "shell/uPages.h"

namespace {

constexpr int kForumsTabImage = 48;

} // namespace

void RegisterContentPages() {
    RegisterPage(PageRow<TForumsPage>(QStringLiteral("Community Forums"), kForumsTabImage));
}
