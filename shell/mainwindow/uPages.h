#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TBasePage;

// One row of the page table: the page's class (also the key it is found by), its tab caption and
// its tab image in the 16-pixel list, and how a page of the class is made in a tab sheet. The home
// page's tab takes the program's short title followed by " Home" instead of its caption.
struct TovPage {
    const QMetaObject* PageClass = nullptr;
    QString Caption;
    int ImageIndex = -1;
    std::function<TBasePage*(QWidget* tabSheet)> Create;
    bool TitleCaption = false;
};

template <class TPage>
TovPage PageRow(const QString& caption, int imageIndex, bool titleCaption = false) {
    return {&TPage::staticMetaObject, caption, imageIndex,
            [](QWidget* tabSheet) -> TBasePage* { return new TPage(tabSheet); }, titleCaption};
}

// The program's pages, searched in order: "Selfix Guide Home", "Vehicle Selection", "Vehicle
// Browse", "Vehicle Information", "Document Browse", "Product Browse", "Document Preview",
// "Custom Installs", "Community Forums", "Problem Solvers", "Manufacturers".
//
// The pages of pages/ and solvers/ stand on this library (their base page, the main window), so
// the shell cannot name them: each library adds its rows through RegisterPage before the main
// window is made (the program's main does it for all of them), and the shell reaches a page only
// through TBasePage and the interfaces it declares. A row takes its place in the order above
// whatever the order of registering; registering a class twice replaces its row.
const std::vector<TovPage>& PageTable();
// Raises Exception for a caption that is not one of the program's pages.
void RegisterPage(TovPage row);
// The row of the class named, null when none is registered.
const TovPage* FindPageRow(const QString& className);
