#pragma once

// The topics of a forum, of a search or of the displayed vehicle in a grid, the posts of the
// chosen topic in a panel below it, and a hidden "Post" sheet with the post editor. The forums
// page holds one; the vehicle information page holds its descendant on the Community tab.

#include "pages/ovForumContext.h"
#include "shell/fBase.h"

#include <QPointer>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QNetworkAccessManager;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QVBoxLayout;
class TcxCloseButton;
class TcxExpandButton;
class TcxGrid;
class TcxGridColumn;
class TcxGridTableView;
class TForumPostFrame;
class TovCustomTopicList;
class TovForum;
class TovMessageReceiver;
class TovThread;
class TovTopic;
class TPostImageLoader;
class TThreadFrame;
struct TcxGridCellDrawInfo;
struct TForumTopicChange;

class TForumTopicsFrame : public TBasePage {
    Q_OBJECT
public:
    enum TTopicField {
        SubjectField,
        AuthorField,
        StickyField,
        ViewCountField,
        ReplyCountField,
        CreatedField,
        UpdatedField,
        LockedField,
        MovedField,
        TopicFieldCount
    };
    enum TSheet { ListSheetIndex, PostSheetIndex };
    static constexpr int kWatermarkIndex = 13;
    static constexpr int kStickyImage = 70;
    static constexpr int kPriorityImage = 71;
    static constexpr int kTopicImage = 68;

    explicit TForumTopicsFrame(QWidget* owner);
    ~TForumTopicsFrame() override;

    // Shows the list in the grid (the search text highlighted; empty for none), its first topic
    // focused with its posts open. The list is not owned; before it goes, Clear must run.
    void ShowTopicList(TovCustomTopicList* list, const QString& searchText);
    void ShowForum(TovForum& forum);
    // Only the posts of the topic, without the grid; its posts are loaded when it has none.
    void ShowSingleTopic(TovTopic& topic);
    // The topic's posts below the grid; loads them when the topic has none.
    void ShowTopic(TovTopic& topic);
    // Shows nothing: no rows, no posts, no list kept.
    void Clear();

    // Each switches to the "Post" sheet and starts the editor.
    void StartNewTopic(TovForum& forum);
    void StartReply(TovTopic& topic);
    void StartEdit(TovThread& thread);
    void StartQuote(TovTopic& topic, TovThread& thread);

    void PageActivated() override;
    void ApplyOptions() override;
    void ApplyLookAndFeel() override;

    // The one-time community notice ("ForumAlert").
    void ShowForumAlert();
    void UpdateWatermark();

    // State.
    TovCustomTopicList* TopicList() const { return list_; }
    TovForum* Forum() const { return forum_; }
    TovTopic* CurrentTopic() const { return current_; }
    const QString& SearchText() const { return searchText_; }
    double SplitRatio() const { return splitRatio_; }
    const std::vector<TThreadFrame*>& ThreadFrames() const { return threadFrames_; }
    bool PostSheetActive() const;
    // The context of the window the frame lives in (resolved when first complete).
    const TForumContext& Context();

    // Controls.
    QStackedWidget* PageControl() const { return pageControl_; }
    QWidget* ListSheet() const { return listSheet_; }
    QWidget* PostSheet() const { return postSheet_; }
    TcxGrid* TopicsGrid() const { return topicsGrid_; }
    TcxGridTableView* TopicsView() const { return topicsView_; }
    QSplitter* Splitter() const { return splitter_; }
    QWidget* PostPanel() const { return postPanel_; }
    QWidget* HeaderPanel() const { return headerPanel_; }
    QLabel* SubjectLabel() const { return subjectLabel_; }
    QLabel* FromLabel() const { return fromLabel_; }
    QLabel* DateLabel() const { return dateLabel_; }
    QLabel* ForumLabel() const { return forumLabel_; }
    TcxExpandButton* HeaderExpandButton() const { return headerExpandButton_; }
    TcxCloseButton* CloseButton() const { return closeButton_; }
    QScrollArea* ThreadsScrollBox() const { return threadsScrollBox_; }
    TForumPostFrame* ForumPostFrame() const { return postFrame_; }
    TPostImageLoader* ImageLoader() const { return imageLoader_.get(); }

    // Handlers.
    void PageControlChange();
    void ForumPostFrameSaveButtonClick();
    void ForumPostPagePostCloseButtonClick();
    void HeaderExpandButtonExpand();
    void HeaderExpandButtonCollapse();
    void CloseButtonClick();
    void TopicsViewFocusedRecordChanged(int record);

    // Told after a sheet change and after a resize of the grid (the forums page listens).
    std::function<void()> OnPageControlChange;
    std::function<void()> OnTopicsGridResize;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The frame's column, above which a descendant may put a panel of its own.
    QVBoxLayout* FrameLayout() const { return frameLayout_; }
    // Applies the advanced grid options and the popup menus for the setting "AdvancedGrids".
    void ApplyAdvancedGrids();

private:
    void CreateControls();
    void ReceiveMessage(int msgId, const std::any& data);
    void ReplyAdded(TovThread& thread);
    void TopicCreated(const TForumTopicChange& change);
    TovTopic* AdoptTopic(TovCustomTopicList& list, const TForumTopicChange& change);
    void FillRow(int record, const TovTopic& topic);
    void AppendMissingRows();
    void FocusCurrentTopicRow();
    void ClearThreadFrames();
    void AddThreadFrame(TovThread& thread);
    void SaveSplitRatio();
    void ShowPostPanel();
    void HidePostPanel();
    int TopicImage(int record) const;
    bool SubjectColumnCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);
    bool TopicsViewCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info);
    void HeaderPanelResize();

    TForumContext context_;
    TovCustomTopicList* list_ = nullptr;
    TovForum* forum_ = nullptr;
    TovTopic* current_ = nullptr;
    QString searchText_;
    std::vector<TThreadFrame*> threadFrames_;
    double splitRatio_ = -1;
    std::unique_ptr<TovMessageReceiver> receiver_;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<TPostImageLoader> imageLoader_;
    bool filling_ = false;

    QVBoxLayout* frameLayout_ = nullptr;
    QStackedWidget* pageControl_ = nullptr;
    QWidget* listSheet_ = nullptr;
    QWidget* postSheet_ = nullptr;
    QSplitter* splitter_ = nullptr;
    TcxGrid* topicsGrid_ = nullptr;
    TcxGridTableView* topicsView_ = nullptr;
    TcxGridColumn* subjectColumn_ = nullptr;
    QWidget* postPanel_ = nullptr;
    QWidget* headerPanel_ = nullptr;
    QWidget* headerDetails_ = nullptr;
    QLabel* subjectLabel_ = nullptr;
    QLabel* cxLabel1_ = nullptr;
    QLabel* fromLabel_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QLabel* forumLabel_ = nullptr;
    TcxExpandButton* headerExpandButton_ = nullptr;
    TcxCloseButton* closeButton_ = nullptr;
    QScrollArea* threadsScrollBox_ = nullptr;
    QWidget* threadsContainer_ = nullptr;
    QVBoxLayout* threadsLayout_ = nullptr;
    TForumPostFrame* postFrame_ = nullptr;
};
