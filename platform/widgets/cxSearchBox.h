#pragma once

#include "platform/widgets/cxImageList.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QLineEdit;
class QToolButton;

// The search box of the list pages: a text box with the grey prompt "Enter Text to Search" and
// one action that reads "Search" or, while the shown result of a search can be cancelled,
// "Cancel". Enter searches, Escape cancels. The page runs the search when SearchRequested
// arrives and answers with ShowSearchResult, which turns the text red when nothing was found and
// blue otherwise; CancelRequested asks it to show everything again.
class TcxSearchBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchImage = 74; // of the 16-pixel list
    static constexpr int kCancelImage = 64;

    explicit TcxSearchBox(QWidget* parent = nullptr);
    ~TcxSearchBox() override;

    QLineEdit* Edit() const { return edit_; }
    QToolButton* Button() const { return button_; }
    QAction* Action() const { return action_; }

    void SetImages(TcxImageList* images);

    // The active search term, trimmed; empty while no search is active.
    const QString& SearchText() const { return searchText_; }
    // The text typed in the box, empty while the prompt shows.
    QString Text() const;
    bool PromptShown() const { return promptShown_; }
    // The text changed since the last search (the box's tag in the pages' terms).
    bool Edited() const { return edited_; }

    // What the action shows and whether it is enabled, from the current state.
    void UpdateAction();
    // The action's execution: a search when the text was edited, else a cancel.
    void Execute();
    void RunSearch();
    void CancelSearch();
    // Clears the active term and the edited flag; a focused box empties, an unfocused one shows
    // the prompt. The page's list is not refilled.
    void Reset();

public slots:
    void ShowSearchResult(bool found);

signals:
    void SearchRequested(const QString& text);
    void CancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowPrompt();
    void HidePrompt();
    void SetTextColor(const QColor& color);
    void TextChanged();
    void UpdateIcon();

    QLineEdit* edit_ = nullptr;
    QToolButton* button_ = nullptr;
    QAction* action_ = nullptr;
    QPointer<TcxImageList> images_;
    QString searchText_;
    bool edited_ = false;
    bool promptShown_ = false;
    bool changingText_ = false;
    bool cancelShown_ = false;
};
