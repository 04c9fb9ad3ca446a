/*
 * Shows the registry store's notices as warning boxes, at once for the first read and through the
 * event loop afterwards.
 */
#include "shell/uRegistryNotices.h"

#include "platform/registry/RegistryStore.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

namespace {

void ShowNotice(const QString& text) {
    QMessageBox::warning(nullptr, QStringLiteral("Selfix Guide"), text, QMessageBox::Ok);
}

} // namespace

TRegistryNotices::TRegistryNotices()
    : store_(TRegistryStore::ForPath(TRegistryStore::DefaultPath())) {
    QStringList first;
    TRegistryStore::SetNoticeHandler([&first](const QString& text) { first << text; });
    store_->Read([](const TRegistryHive&) {});
    // Later ones may come from deep inside any work: they wait for the event loop.
    TRegistryStore::SetNoticeHandler([](const QString& text) {
        QMetaObject::invokeMethod(
            qApp, [text] { ShowNotice(text); }, Qt::QueuedConnection);
    });
    // Shown only after the handler that refers to the local list has been replaced, so a notice
    // arriving while a box is open is queued.
    for (const QString& text : first)
        ShowNotice(text);
}

TRegistryNotices::~TRegistryNotices() {
    TRegistryStore::SetNoticeHandler(nullptr);
}
