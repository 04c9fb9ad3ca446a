/*
 * Keeps one tab per open page and asks the pages before the user or the code switches tabs. Input
 * goes to TPageTabBar, which calls CanChange before letting QTabBar act; changes made in code go
 * through ActivateTab, which asks CanChangeTab directly. After a change, TabChanged records the
 * sheet as the latest used and tells its page, and ClosePage picks the next tab from that record.
 * A tab holds a sheet and the sheet holds the page, so PageOfTab leads from an index to a page.
 */
#include "shell/uPageTabs.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfErrors.h"
#include "platform/base/Exception.h"
#include "platform/widgets/cxImageList.h"
#include "shell/fBase.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

TPageTabBar::TPageTabBar(QWidget* parent) : QTabBar(parent) {}

bool TPageTabBar::Allowed(int to) {
    // True here means there is nothing to ask: a click beside the tabs (-1), a step past either
    // end or the current tab goes on to QTabBar, which handles it as usual.
    if (to < 0 || to >= count() || to == currentIndex() || !CanChange)
        return true;
    return CanChange(currentIndex(), to);
}

void TPageTabBar::mousePressEvent(QMouseEvent* event) {
    // QTabBar switches tabs on the press, so a refusal has to swallow the event before the base
    // class sees it.
    if (event->button() == Qt::LeftButton && !Allowed(tabAt(event->position().toPoint()))) {
        event->accept();
        return;
    }
    QTabBar::mousePressEvent(event);
}

void TPageTabBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        const int index = tabAt(event->position().toPoint());
        if (index >= 0)
            emit MiddleClicked(index);
        event->accept();
        return;
    }
    QTabBar::mouseReleaseEvent(event);
}

void TPageTabBar::wheelEvent(QWheelEvent* event) {
    // Scrolling up goes to the previous tab, as in QTabBar; the step must match the base class, or
    // the wrong page would be asked.
    const int step = event->angleDelta().y() > 0 ? -1 : 1;
    if (!Allowed(currentIndex() + step)) {
        event->accept();
        return;
    }
    QTabBar::wheelEvent(event);
}

void TPageTabBar::keyPressEvent(QKeyEvent* event) {
    // Keys that do not move between tabs leave -1, which Allowed lets through to the base class.
    int to = -1;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        to = currentIndex() - 1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        to = currentIndex() + 1;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = count() - 1;
        break;
    default:
        break;
    }
    if (!Allowed(to)) {
        event->accept();
        return;
    }
    QTabBar::keyPressEvent(event);
}

// The table is kept by reference and must outlive this control.
TPageTabs::TPageTabs(const std::vector<TovPage>& table, QString homeCaption, QWidget* parent)
    : QTabWidget(parent), table_(table), homeCaption_(std::move(homeCaption)),
      bar_(new TPageTabBar(this)), closeButton_(new QToolButton(this)) {
    setObjectName(QStringLiteral("PageControl"));
    // Qt wants its own tab bar replaced before the first tab is added.
    setTabBar(bar_);
    setDocumentMode(true);
    bar_->CanChange = [this](int from, int to) { return CanChangeTab(from, to); };
    connect(bar_, &TPageTabBar::MiddleClicked, this, [this](int index) {
        // The first tab, the home page, cannot be closed.
        if (index > 0)
            ClosePage(widget(index));
    });

    closeButton_->setObjectName(QStringLiteral("CloseTabButton"));
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, this));
    closeButton_->setToolTip(QStringLiteral("Close"));
    closeButton_->setAutoRaise(true);
    closeButton_->setVisible(false);
    setCornerWidget(closeButton_, Qt::TopRightCorner);
    connect(closeButton_, &QToolButton::clicked, this, [this] {
        if (QWidget* sheet = currentWidget())
            ClosePage(sheet);
    });
    connect(this, &QTabWidget::currentChanged, this, &TPageTabs::TabChanged);
}

TPageTabs::~TPageTabs() {
    destroying_ = true;
}

void TPageTabs::Report(const std::exception& error) {
    if (Errors)
        Errors->ReportError(error);
}

int TPageTabs::OpenPage(const QMetaObject& pageClass) {
    const int open = FindPageTab(pageClass);
    if (open >= 0) {
        ActivateTab(open);
        return open;
    }
    const int entry = FindPageEntry(pageClass);
    if (entry < 0)
        throw Exception(QStringLiteral("Page not found for PageClass: %1")
                            .arg(QString::fromLatin1(pageClass.className())));
    const TovPage& row = table_[size_t(entry)];
    // A home caption of "Selfix Guide" gives the tab "Selfix Guide Home"; other rows use their
    // caption as it stands.
    const QString caption = row.TitleCaption ? homeCaption_ + QStringLiteral(" Home") : row.Caption;

    // The sheet joins the control only once its page is ready: a page that fails to be made or
    // prepared takes its sheet with it.
    auto* sheet = new QWidget;
    sheet->setFocusPolicy(Qt::ClickFocus);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    TBasePage* page = nullptr;
    try {
        page = row.Create(sheet);
        // The page remembers its sheet, which is what TMainNavigation::ClosePage hands over to
        // close it.
        page->SetTabSheet(sheet);
        layout->addWidget(page);
        page->LoadLayout();
        page->ApplyOptions();
        page->ApplyLookAndFeel();
    } catch (...) {
        delete sheet;
        throw;
    }
    const QIcon icon = images_ ? QIcon(images_->Pixmap(row.ImageIndex, true)) : QIcon();
    const int index = addTab(sheet, icon, caption);
    // The first tab added becomes current by itself, so this call returns at once. For a later one
    // the pages are asked; if one refuses, the new tab stays open in the background and its index
    // is still returned.
    ActivateTab(index);
    if (currentIndex() == index)
        page->PageActivated();
    return index;
}

TBasePage* TPageTabs::ShowPage(const QMetaObject& pageClass) {
    return PageOfTab(OpenPage(pageClass));
}

TBasePage* TPageTabs::PageOfTab(int index) const {
    QWidget* sheet = widget(index);
    // Only direct children are searched, so a page nested deeper is not taken for the tab's own.
    // An index out of range, such as -1, gives no sheet and thus null.
    return sheet ? sheet->findChild<TBasePage*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

TBasePage* TPageTabs::FindPage(const QMetaObject& pageClass) const {
    const int index = FindPageTab(pageClass);
    return index >= 0 ? PageOfTab(index) : nullptr;
}

int TPageTabs::FindPageTab(const QMetaObject& pageClass) const {
    for (int i = 0; i < count(); ++i) {
        const TBasePage* page = PageOfTab(i);
        if (page != nullptr && page->metaObject()->inherits(&pageClass))
            return i;
    }
    return -1;
}

int TPageTabs::FindPageEntry(const QMetaObject& pageClass) const {
    // Comparing addresses is enough, as a class has a single static meta-object; unlike in
    // FindPageTab, a derived class does not match.
    for (size_t i = 0; i < table_.size(); ++i)
        if (table_[i].PageClass == &pageClass)
            return int(i);
    return -1;
}

TBasePage* TPageTabs::GetActivePage() const {
    return currentIndex() >= 0 ? PageOfTab(currentIndex()) : nullptr;
}

bool TPageTabs::CanChangeTab(int from, int to) {
    if (destroying_)
        return true;
    // The page being left is asked first, and the other only if it agrees. An exception from
    // either is reported and counts as a refusal.
    try {
        TBasePage* leaving = PageOfTab(from);
        if (leaving != nullptr && !leaving->CanDeactivate())
            return false;
        TBasePage* entering = PageOfTab(to);
        return entering == nullptr || entering->CanActivate();
    } catch (const std::exception& error) {
        Report(error);
        return false;
    }
}

void TPageTabs::ActivateTab(int index) {
    if (index < 0 || index >= count() || index == currentIndex())
        return;
    // setCurrentIndex does not pass through the tab bar's event handlers, so the question must be
    // asked here.
    if (CanChangeTab(currentIndex(), index))
        setCurrentIndex(index);
}

void TPageTabs::TabChanged(int index) {
    if (destroying_)
        return;
    QWidget* sheet = widget(index);
    // While a tab is being closed, Qt may land on the first tab for a moment. That visit is
    // neither recorded nor passed to the page, since ClosePage decides where to go next.
    const bool closingToFirst = closingPage_ && index == 0;
    if (sheet != nullptr && !closingToFirst) {
        // Removing before appending keeps a sheet in the list once, latest last: home, A, B
        // becomes home, B, A when A is shown again.
        recentTabs_.removeAll(sheet);
        recentTabs_.append(sheet);
    }
    closeButton_->setVisible(index > 0);
    if (closingToFirst || index < 0)
        return;
    try {
        if (TBasePage* page = PageOfTab(index))
            page->PageActivated();
        sheet->setFocus();
    } catch (const std::exception& error) {
        Report(error);
    }
}

// The layout is stored while the page still exists. If storing throws, the sheet is not deleted
// and the tab remains.
void TPageTabs::SaveAndFree(QWidget* sheet) {
    if (TBasePage* page = sheet->findChild<TBasePage*>(QString(), Qt::FindDirectChildrenOnly))
        page->SaveLayout();
    delete sheet;
}

void TPageTabs::ClosePage(QWidget* tabSheet) {
    // A null or foreign sheet gives -1, hence no page, and the call ends without effect.
    const int index = indexOf(tabSheet);
    TBasePage* page = PageOfTab(index);
    try {
        if (page == nullptr || !page->CanClose())
            return;
        UpdateLockGuard lock;
        recentTabs_.removeAll(tabSheet);
        // Chosen before the sheet is deleted, because Qt then selects a neighbour and TabChanged
        // may append it. With A, home, B in the list, closing B remembers home, even if Qt passes
        // through A.
        QWidget* remembered = recentTabs_.isEmpty() ? nullptr : recentTabs_.last();
        closingPage_ = true;
        struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{closingPage_};
        SaveAndFree(tabSheet);
        // Cleared before the next step, or TabChanged would treat a return to the first tab as the
        // passing visit and not activate it. Reset covers the case where SaveAndFree throws.
        closingPage_ = false;
        const int back = remembered != nullptr ? indexOf(remembered) : -1;
        // ActivateTab does nothing for the tab that is already current, so TabChanged is called
        // directly to record and activate it.
        if (back >= 0 && back == currentIndex())
            TabChanged(back);
        else
            ActivateTab(back);
    } catch (const std::exception& error) {
        Report(error);
    }
}

void TPageTabs::FreePages() {
    // The flag stays set from here on: later tab changes ask no page and activate none.
    destroying_ = true;
    for (int i = count() - 1; i >= 0; --i) {
        TBasePage* page = PageOfTab(i);
        if (page == nullptr)
            continue;
        // One page's failure does not keep the others from being stored and freed.
        SaveReportingFailure("page's grid layout", [page] { page->SaveLayout(); });
        delete page;
    }
    // The sheets themselves remain as empty tabs, for which PageOfTab answers null.
    recentTabs_.clear();
}

void TPageTabs::ApplyOptionsToAll() {
    for (int i = 0; i < count(); ++i)
        if (TBasePage* page = PageOfTab(i))
            page->ApplyOptions();
}

void TPageTabs::ApplyLookAndFeelToAll() {
    for (int i = 0; i < count(); ++i)
        if (TBasePage* page = PageOfTab(i))
            page->ApplyLookAndFeel();
}

void TPageTabs::keyPressEvent(QKeyEvent* event) {
    // Handled before QTabWidget, whose own shortcuts would switch without asking. With three tabs,
    // forward from 2 gives 3 % 3 = 0 and back from 0 gives 2 % 3 = 2; max keeps the divisor above
    // zero when there are no tabs.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int to = -1;
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_PageDown))
        to = (currentIndex() + 1) % std::max(1, count());
    else if (ctrl && (event->key() == Qt::Key_Backtab || event->key() == Qt::Key_PageUp))
        to = (currentIndex() + count() - 1) % std::max(1, count());
    if (to >= 0) {
        ActivateTab(to);
        event->accept();
        return;
    }
    QTabWidget::keyPressEvent(event);
}
