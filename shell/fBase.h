#pragma once

#include <QColor>
#include <QWidget>

class TcxGrid;
class TcxLookAndFeel;

// The grid-line colour of the table views under a look: the Office 2003 scheme's for the Office
// 2003 look without a skin, otherwise none (an invalid colour: the view's default lines).
QColor GridLineColorOfLook(const TcxLookAndFeel& look);

// The base of every page of the main window's working area. A page lives in one tab sheet, which
// owns it; the main window talks to it only through these operations, and a page overrides the
// ones it serves.
class TBasePage : public QWidget {
    Q_OBJECT
public:
    // The constructor of a derived page ends by calling ApplyLookAndFeel.
    explicit TBasePage(QWidget* tabSheet);
    // The page tabs call SaveLayout on a page before they free it.
    ~TBasePage() override;

    QWidget* TabSheet() const { return tabSheet_; }
    void SetTabSheet(QWidget* sheet) { tabSheet_ = sheet; }

    virtual void PageActivated() {}
    virtual void ApplyOptions() {}
    virtual void LoadLayout() {}
    virtual void SaveLayout() {}
    virtual bool CanClose() { return true; }
    virtual bool CanDeactivate() { return true; }
    virtual bool CanActivate() { return true; }
    // Takes the main window's font and gives the page's grids the look's grid-line colour.
    virtual void ApplyLookAndFeel();
    // Every grid of the page, on every sheet, takes the grid-line colour of the program's look.
    void ApplyGridLineColors();
    static void SetGridLineColor(TcxGrid& grid);
    virtual void Print() {}
    virtual bool CanPrint() { return false; }
    virtual void RefreshPage() {}
    virtual bool CanRefresh() { return false; }
    // The edit commands act on the focused control.
    virtual void Copy();
    virtual bool CanCopy();
    virtual void Cut();
    virtual bool CanCut();
    virtual void Delete();
    virtual bool CanDelete();
    virtual void Paste();
    virtual bool CanPaste();
    virtual void Redo();
    virtual bool CanRedo();
    virtual void SelectAll();
    virtual bool CanSelectAll();
    virtual void Undo();
    virtual bool CanUndo();
    // The focused control's text (every "&&" read as "&") goes to the main window's translation
    // panel; a password box's never does.
    virtual void Translate();
    virtual bool CanTranslate();
    virtual void Search() {}
    virtual bool CanSearch() { return false; }

private:
    QWidget* tabSheet_;
};
