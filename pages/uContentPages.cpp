#include "pages/uContentPages.h"

#include "pages/fDocumentsBase.h"
#include "pages/fPreview.h"
#include "pages/fProductsBase.h"
#include "shell/ovPageServices.h"
#include "shell/uPages.h"

namespace {

constexpr int kDocumentsTabImage = 23;
constexpr int kProductsTabImage = 45;
constexpr int kPreviewTabImage = 47;

// A row whose page takes the program's page services when it is made.
template <class TPage> TovPage ServedPageRow(const QString& caption, int imageIndex) {
    return {&TPage::staticMetaObject, caption, imageIndex,
            [caption](QWidget* tabSheet) -> TBasePage* {
                return new TPage(tabSheet, ProgramPageServices(caption));
            }};
}

} // namespace

void RegisterContentPages() {
    RegisterPage(
        ServedPageRow<TDocumentsPage>(QStringLiteral("Document Browse"), kDocumentsTabImage));
    RegisterPage(ServedPageRow<TProductsPage>(QStringLiteral("Product Browse"), kProductsTabImage));
    RegisterPage(PageRow<TPreviewPage>(QStringLiteral("Document Preview"), kPreviewTabImage));
}
