#pragma once

// The page "Community Forums": the forums of one forum category, the topics of one forum or the
// topics a search found. The community tree of the navigation bar opens it on a category or a
// forum; its sheets change only through those operations and the search.

#include "shell/interfaces/ovForumsPageEntry.h"
#include "shell/pagebase/fBase.h"

#include <QString>

#include <memory>

class QStackedWidget;
class QToolButton;
class TcxGrid;
class TcxGridColumn;
class TcxGridTableView;
class TcxSearchBox;
class TForumTopicsFrame;
class TovTopicSearchResults;
struct TcxGridCellDrawInfo;
struct TForumContext;

class TForumsPage : public TBasePage, public IovForumsPageEntry {
    Q_OBJECT
public:
    enum TForumField {
        ForumField,
        DescriptionField,
        TopicCountField,
        PostCountField,
        LockedField,
        ForumFieldCount
    };
    enum TSheet { ForumsSheetIndex, TopicsSheetIndex };
    static constexpr int kWatermarkIndex = 11;
    static constexpr int kLockedForumImage = 69;
    static constexpr int kFocusedForumImage = 38;
    static constexpr int kForumImage = 37;
    static constexpr int kNewTopicImage = 73;

    explicit TForumsPage(QWidget* tabSheet);
    ~TForumsPage() override;

    // IovForumsPageEntry
    void ShowForumCategory(TovForumCategory& category) override;
    void ShowForum(TovForum& forum) override;

    // The page protocol.
    void PageActivated() override;
    void ApplyOptions() override;
    void LoadLayout() override;
    void SaveLayout() override;
    void ApplyLookAndFeel() override;
    void Search() override;
    bool CanSearch() override { return true; }

    // The search box's search and cancel.
    void RunSearch(const QString& text);
    void CancelSearch();
    void ForumsViewCellDblClick(int record);
    void NewTopicButtonClick();

    TovForumCategory* ShownCategory() const { return category_; }
    TovTopicSearchResults* SearchResults() const { return results_.get(); }

    QStackedWidget* PageControl() const { return pageControl_; }
    QWidget* SearchPanel() const { return searchPanel_; }
    TcxSearchBox* SearchBox() const { return searchBox_; }
    QToolButton* NewTopicButton() const { return newTopicButton_; }
    TcxGrid* ForumsGrid() const { return forumsGrid_; }
    TcxGridTableView* ForumsView() const { return forumsView_; }
    TForumTopicsFrame* ForumTopicsFrame() const { return topicsFrame_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // Frees the search results, after the topics frame has let go of them.
    void FreeSearchResults();
    void ResetSearchBox();
    void PageControlChange();
    void ForumTopicsFramePageControlChange();
    void UpdateWatermark();
    bool IsActivePage();
    bool ForumColumnCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);
    bool ForumsViewCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);
    TForumContext Context() const;

    TovForumCategory* category_ = nullptr;
    TovForum* forum_ = nullptr;
    QString searchText_;
    std::unique_ptr<TovTopicSearchResults> results_;

    QWidget* searchPanel_ = nullptr;
    TcxSearchBox* searchBox_ = nullptr;
    QToolButton* newTopicButton_ = nullptr;
    QStackedWidget* pageControl_ = nullptr;
    TcxGrid* forumsGrid_ = nullptr;
    TcxGridTableView* forumsView_ = nullptr;
    TcxGridColumn* forumColumn_ = nullptr;
    TForumTopicsFrame* topicsFrame_ = nullptr;
};
