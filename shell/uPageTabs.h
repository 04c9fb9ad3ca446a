#pragma once

#include "platform/widgets/cxImageList.h"
#include "shell/ovErrorGuard.h"
#include "shell/uPages.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

class QToolButton;
class TBasePage;
class TcxImageList;

// The tab bar of the page control: it asks before the active tab changes, whether the user
// clicks, scrolls or uses the keys, and closes a tab other than the first on a middle click.
class TPageTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TPageTabBar(QWidget* parent = nullptr);

    // Asked with the current and the wanted index; false keeps the current tab.
    std::function<bool(int from, int to)> CanChange;

signals:
    void MiddleClicked(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool Allowed(int to);
};

// The main window's page control: one tab per open page, at most one page of a class, opened
// from the page table on demand and closed in most-recently-used order.
class TPageTabs : public QTabWidget {
    Q_OBJECT
public:
    // `homeCaption` is the short title of the program, with every "&" doubled.
    TPageTabs(const std::vector<TovPage>& table, QString homeCaption, QWidget* parent = nullptr);
    ~TPageTabs() override;

    // Activates the tab of the class, or creates it from the table; answers its index. Raises
    // "Page not found for PageClass: %s" for a class the table does not hold. A page that fails
    // to be made or prepared leaves no tab behind.
    int OpenPage(const QMetaObject& pageClass);
    TBasePage* ShowPage(const QMetaObject& pageClass);
    template <class TPage> TPage* ShowPage() {
        return static_cast<TPage*>(ShowPage(TPage::staticMetaObject));
    }
    // The page of the first tab whose page is of the class or derives from it.
    TBasePage* FindPage(const QMetaObject& pageClass) const;
    int FindPageTab(const QMetaObject& pageClass) const;
    // The row of the table whose class is exactly this one, or -1.
    int FindPageEntry(const QMetaObject& pageClass) const;
    TBasePage* GetActivePage() const;
    TBasePage* PageOfTab(int index) const;
    // Closes the tab when its page agrees; then the most recently used remaining tab is active.
    void ClosePage(QWidget* tabSheet);
    // Frees every page (storing its layout); an error of one page does not stop the others.
    void FreePages();
    void ApplyOptionsToAll();
    void ApplyLookAndFeelToAll();
    // Makes the tab active when the pages agree.
    void ActivateTab(int index);
    void SetHomeCaption(const QString& caption) { homeCaption_ = caption; }
    // The 16-pixel list the tab images come from.
    void SetImages(TcxImageList* images) { images_ = images; }

    // The application's error handler, which shows the errors of a page raised while the user
    // works the tabs.
    IovErrorGuard* Errors = nullptr;

    const QList<QWidget*>& RecentTabs() const { return recentTabs_; }
    QToolButton* CloseButton() const { return closeButton_; }
    TPageTabBar* PageTabBar() const { return bar_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool CanChangeTab(int from, int to);
    void Report(const std::exception& error);
    void TabChanged(int index);
    void SaveAndFree(QWidget* sheet);

    const std::vector<TovPage>& table_;
    QString homeCaption_;
    TPageTabBar* bar_;
    QToolButton* closeButton_;
    QPointer<TcxImageList> images_;
    QList<QWidget*> recentTabs_;
    bool closingPage_ = false;
    bool destroying_ = false;
};
