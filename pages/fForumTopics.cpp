/*
 * Shows forum topics in a grid with the posts of the focused topic below, and swaps that sheet for
 * an editor when the user writes. A focus change leads to ShowTopic, which loads missing posts and
 * builds one TThreadFrame per post. Record i of the grid stands for item i of list_, and filling_
 * mutes the focus handler while code changes rows or focus. Once Context is complete the receiver
 * is registered, and messages add new replies and topics to what is shown. Lists, topics and
 * forums are borrowed, so Clear must run before they are destroyed.
 */
#include "pages/fForumTopics.h"

#include "BuildConfig.h"
#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxExpandButton.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "foundation/kpfStringFuncs.h"
#include "foundation/ovMessages.h"
#include "model/dmApplication.h"
#include "model/ovAlerts.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovForumStructure.h"
#include "model/ovForumTopicChange.h"
#include "pages/fForumPost.h"
#include "pages/fThread.h"
#include "pages/uForumGrids.h"
#include "pages/uPostImages.h"
#include "pages/uServerDate.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxImageList.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/uListPageParts.h"
#include "shell/uWatermarks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int kCollapsedHeaderHeight = 24;
constexpr int kExpandedHeaderHeight = 73;

// A date the server wrote in another form leaves its cell empty.
QVariant DateValue(const QString& text) {
    const QDateTime moment = ForumDateTime(text);
    return moment.isValid() ? QVariant(moment) : QVariant();
}

// Plain text format makes a subject or author name that contains markup appear as typed instead of
// being rendered.
QLabel* HeaderLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

// An address written without a scheme is parsed as a path and has no host, so it falls back to the
// host of SELFIX_FORUM_SITE, as an empty setting does.
QString ForumHostName(const QString& webSite) {
    const QString host = QUrl(webSite.trimmed()).host();
    return host.isEmpty() ? QUrl(QStringLiteral(SELFIX_FORUM_SITE)).host() : host;
}

} // namespace

// The receiver is created here but stays unregistered until Context finds the services.
// ApplyLookAndFeel has to follow CreateControls, because its override reads the header's expand
// button.
TForumTopicsFrame::TForumTopicsFrame(QWidget* owner)
    : TBasePage(owner), receiver_(std::make_unique<TovMessageReceiver>()),
      network_(std::make_unique<QNetworkAccessManager>()) {
    setObjectName(QStringLiteral("ForumTopicsFrame"));
    CreateControls();
    receiver_->OnMessage = [this](int msgId, const std::any& data, TovMessageReceiver*) {
        ReceiveMessage(msgId, data);
    };
    ApplyLookAndFeel();
}

// Left to Qt, the post frames would be deleted as children by the QWidget base destructor, which
// runs after the members are gone.
TForumTopicsFrame::~TForumTopicsFrame() {
    // The posts go before the receiver and the loader they use.
    ClearThreadFrames();
}

// Builds both sheets and then connects them. The list sheet is added first and the post sheet
// second, an order that ListSheetIndex and PostSheetIndex must match.
void TForumTopicsFrame::CreateControls() {
    frameLayout_ = new QVBoxLayout(this);
    frameLayout_->setContentsMargins(0, 0, 0, 0);
    frameLayout_->setSpacing(0);
    pageControl_ = new QStackedWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    frameLayout_->addWidget(pageControl_, 1);

    // Created without a parent; adding it to the stacked widget below gives it one, and with it an
    // owner.
    listSheet_ = new QWidget;
    listSheet_->setObjectName(QStringLiteral("ListSheet"));
    auto* listColumn = new QVBoxLayout(listSheet_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Vertical, listSheet_);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    // The splitter moves the border between the grid and the posts but never closes the posts.
    splitter_->setChildrenCollapsible(false);
    listColumn->addWidget(splitter_);

    topicsGrid_ = new TcxGrid(splitter_);
    topicsGrid_->setObjectName(QStringLiteral("TopicsGrid"));
    topicsView_ = topicsGrid_->ActiveView();
    topicsView_->setObjectName(QStringLiteral("TopicsView"));
    // The field count covers the values FillRow writes, and the columns below refer to those
    // fields by index.
    topicsView_->DataController()->SetFieldCount(TopicFieldCount);
    subjectColumn_ = AddForumColumn(*topicsView_, "SubjectColumn", "Subject", SubjectField);
    TcxGridColumn* author = AddForumColumn(*topicsView_, "AuthorColumn", "Author", AuthorField);
    AddForumColumn(*topicsView_, "StickyColumn", "Sticky", StickyField);
    AddForumNumberColumn(*topicsView_, "ViewCountColumn", "Views", ViewCountField);
    AddForumNumberColumn(*topicsView_, "ReplyCountColumn", "Replies", ReplyCountField);
    AddForumColumn(*topicsView_, "CreatedColumn", "Create Date", CreatedField)->SetWidth(100);
    AddForumColumn(*topicsView_, "UpdatedColumn", "Last Reply", UpdatedField)->SetWidth(100);
    AddForumColumn(*topicsView_, "TopicLockedColumn", "Locked", LockedField);
    AddForumColumn(*topicsView_, "MovedColumn", "Moved", MovedField);
    subjectColumn_->SetWidth(300);
    topicsView_->SetPreviewColumn(author);
    topicsView_->SetColumnAutoWidth(true);
    SetupGridView(*topicsView_, false);
    topicsView_->SetIncSearchColumn(subjectColumn_);
    // The subject cell is tried first with its image and search text. When that drawer declines,
    // or for a preview cell or another column, the general drawer takes over.
    topicsView_->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        if (info.Column == subjectColumn_ && !info.Preview &&
            SubjectColumnCustomDrawCell(painter, info))
            return true;
        return TopicsViewCustomDrawCell(painter, info);
    };
    connect(topicsView_, &TcxGridTableView::FocusedRecordChanged, this,
            [this](int, int record) { TopicsViewFocusedRecordChanged(record); });
    topicsGrid_->installEventFilter(this);

    postPanel_ = new QWidget(splitter_);
    postPanel_->setObjectName(QStringLiteral("PostPanel"));
    auto* postColumn = new QVBoxLayout(postPanel_);
    postColumn->setContentsMargins(0, 0, 0, 0);
    postColumn->setSpacing(0);
    // This must stay a QFrame, since ShowTopicList and ShowSingleTopic cast the pointer back to
    // QFrame without a check.
    headerPanel_ = new QFrame(postPanel_);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    static_cast<QFrame*>(headerPanel_)->setFrameShape(QFrame::StyledPanel);
    headerPanel_->setAutoFillBackground(true);
    headerPanel_->setBackgroundRole(QPalette::AlternateBase);
    auto* headerRow = new QHBoxLayout(headerPanel_);
    headerRow->setContentsMargins(4, 2, 4, 2);
    headerRow->setSpacing(6);
    headerExpandButton_ = new TcxExpandButton(headerPanel_);
    headerExpandButton_->setObjectName(QStringLiteral("HeaderExpandButton"));
    auto* headerText = new QVBoxLayout;
    headerText->setSpacing(1);
    subjectLabel_ = HeaderLabel(headerPanel_, "SubjectLabel");
    QFont subjectFont = subjectLabel_->font();
    subjectFont.setBold(true);
    subjectLabel_->setFont(subjectFont);
    headerDetails_ = new QWidget(headerPanel_);
    auto* details = new QGridLayout(headerDetails_);
    details->setContentsMargins(0, 0, 0, 0);
    details->setHorizontalSpacing(6);
    details->setVerticalSpacing(1);
    cxLabel1_ = HeaderLabel(headerDetails_, "cxLabel1");
    cxLabel1_->setText(QStringLiteral("From:"));
    auto* dateCaption = HeaderLabel(headerDetails_, "DateCaptionLabel");
    dateCaption->setText(QStringLiteral("Date:"));
    auto* forumCaption = HeaderLabel(headerDetails_, "ForumCaptionLabel");
    forumCaption->setText(QStringLiteral("Forum:"));
    fromLabel_ = HeaderLabel(headerDetails_, "FromLabel");
    dateLabel_ = HeaderLabel(headerDetails_, "DateLabel");
    forumLabel_ = HeaderLabel(headerDetails_, "ForumLabel");
    details->addWidget(cxLabel1_, 0, 0);
    details->addWidget(fromLabel_, 0, 1);
    details->addWidget(dateCaption, 1, 0);
    details->addWidget(dateLabel_, 1, 1);
    details->addWidget(forumCaption, 2, 0);
    details->addWidget(forumLabel_, 2, 1);
    details->setColumnStretch(1, 1);
    headerText->addWidget(subjectLabel_);
    headerText->addWidget(headerDetails_);
    closeButton_ = new TcxCloseButton(headerPanel_);
    closeButton_->setObjectName(QStringLiteral("CloseButton"));
    closeButton_->setFixedSize(16, 16);
    closeButton_->setToolTip(QStringLiteral("Close"));
    headerRow->addWidget(headerExpandButton_, 0, Qt::AlignTop);
    headerRow->addLayout(headerText, 1);
    // The close button keeps 4 pixels to the header's right edge (the layout's margin).
    headerRow->addWidget(closeButton_, 0, Qt::AlignTop);
    postColumn->addWidget(headerPanel_);
    // A double click on a label reaches the label and not the panel, so the labels are watched
    // too. The search for children is recursive, and it has to run after the last header label has
    // been made.
    for (QWidget* part : headerPanel_->findChildren<QLabel*>())
        part->installEventFilter(this);
    headerPanel_->installEventFilter(this);

    threadsScrollBox_ = new QScrollArea(postPanel_);
    threadsScrollBox_->setObjectName(QStringLiteral("ThreadsScrollBox"));
    // The container follows the width of the viewport, so posts fit the panel and a horizontal
    // scroll bar is not needed.
    threadsScrollBox_->setWidgetResizable(true);
    threadsScrollBox_->setFrameShape(QFrame::NoFrame);
    threadsScrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    threadsContainer_ = new QWidget;
    threadsContainer_->setObjectName(QStringLiteral("ThreadsContainer"));
    threadsLayout_ = new QVBoxLayout(threadsContainer_);
    threadsLayout_->setContentsMargins(4, 4, 4, 4);
    threadsLayout_->setSpacing(4);
    // The stretch has to remain the last item, because AddThreadFrame inserts posts just before
    // it.
    threadsLayout_->addStretch(1);
    threadsScrollBox_->setWidget(threadsContainer_);
    postColumn->addWidget(threadsScrollBox_, 1);
    // Fixes the order in the splitter: grid at index 0 on top, posts at index 1. The stretch
    // factors and the sizes in ShowPostPanel count on it.
    splitter_->addWidget(topicsGrid_);
    splitter_->addWidget(postPanel_);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 2);
    postPanel_->hide();
    pageControl_->addWidget(listSheet_);

    postSheet_ = new QWidget;
    postSheet_->setObjectName(QStringLiteral("PostSheet"));
    auto* postSheetColumn = new QVBoxLayout(postSheet_);
    postSheetColumn->setContentsMargins(0, 0, 0, 0);
    postFrame_ = new TForumPostFrame(postSheet_);
    postSheetColumn->addWidget(postFrame_);
    pageControl_->addWidget(postSheet_);

    // Connected after both sheets were added, since adding the first page already changes the
    // current index and would run PageControlChange on a half-built frame.
    connect(pageControl_, &QStackedWidget::currentChanged, this, [this] { PageControlChange(); });
    connect(headerExpandButton_, &TcxExpandButton::OnExpand, this,
            [this] { HeaderExpandButtonExpand(); });
    connect(headerExpandButton_, &TcxExpandButton::OnCollapse, this,
            [this] { HeaderExpandButtonCollapse(); });
    connect(closeButton_, &TcxCloseButton::OnClick, this, [this] { CloseButtonClick(); });
    connect(postFrame_->PostCloseButton(), &TcxCloseButton::OnClick, this,
            [this] { ForumPostPagePostCloseButtonClick(); });
    connect(postFrame_->SaveButton(), &QToolButton::clicked, this,
            [this] { ForumPostFrameSaveButtonClick(); });
    HeaderPanelResize();
}

// Looks the services up again on each call until the context is complete, then keeps it. The
// receiver is registered and the image loader made at that one moment, so neither happens twice.
// Until then imageLoader_ is null and callers must expect missing services.
const TForumContext& TForumTopicsFrame::Context() {
    if (!context_.IsComplete()) {
        context_ = ForumContextOf(this);
        if (context_.IsComplete()) {
            context_.Hub->Register(receiver_.get());
            imageLoader_ = std::make_unique<TPostImageLoader>(*network_, context_.DiskCache);
        }
    }
    return context_;
}

bool TForumTopicsFrame::PostSheetActive() const {
    return pageControl_->currentIndex() == PostSheetIndex;
}

// ---- the list ----

void TForumTopicsFrame::ShowTopicList(TovCustomTopicList* list, const QString& searchText) {
    // Called for its side effect, so that the services are in place before rows and posts are
    // built.
    Context();
    current_ = nullptr;
    forum_ = nullptr;
    HidePostPanel();
    // Undoes what ShowSingleTopic did to the sheet: it had hidden the grid and the close button.
    topicsGrid_->show();
    static_cast<QFrame*>(headerPanel_)->setFrameShape(QFrame::StyledPanel);
    closeButton_->show();
    list_ = list;
    searchText_ = searchText;
    {
        BusyCursorGuard busy;
        TViewUpdateGuard update(*topicsView_);
        // Changing the record count can move the focus, and the handler would then load posts for
        // rows that are not filled yet.
        filling_ = true;
        topicsView_->ClearSelection();
        TcxGridDataController* data = topicsView_->DataController();
        data->SetRecordCount(0);
        const int count = list ? list->GetCount() : 0;
        data->SetRecordCount(count);
        for (int i = 0; i < count; ++i)
            FillRow(i, *list->GetItems(i));
        filling_ = false;
    }
    ClearThreadFrames();
    FocusFirstGridRecord(*topicsView_);
    // Focusing the first record normally opens its topic through the signal, which sets current_.
    // If that row already had the focus there is no change to report, so the handler is called by
    // hand.
    if (list_ && current_ == nullptr && topicsView_->FocusedRecordIndex() >= 0)
        TopicsViewFocusedRecordChanged(topicsView_->FocusedRecordIndex());
    UpdateWatermark();
    pageControl_->setCurrentIndex(ListSheetIndex);
}

// The assignment comes second because ShowTopicList sets forum_ to null. A set forum_ makes
// TopicCreated choose by forum id instead of by vehicle.
void TForumTopicsFrame::ShowForum(TovForum& forum) {
    ShowTopicList(&forum.Topics(), QString());
    forum_ = &forum;
}

// ForgetTopic stands first in the condition because it must run whichever sheet is open. A new
// topic being written holds no topic, so its editor stays open. Afterwards the frame points at no
// list, topic or forum.
void TForumTopicsFrame::Clear() {
    // An answer being written to a topic that goes is closed with it.
    if (postFrame_->ForgetTopic() && PostSheetActive())
        pageControl_->setCurrentIndex(ListSheetIndex);
    ClearThreadFrames();
    current_ = nullptr;
    forum_ = nullptr;
    list_ = nullptr;
    searchText_.clear();
    // Keeps the removal of rows from reaching the focus handler.
    filling_ = true;
    topicsView_->DataController()->SetRecordCount(0);
    filling_ = false;
    HidePostPanel();
}

// Values go to the record with the same index as the topic in list_. Dates are stored as date
// values and counts as numbers, not as display text.
void TForumTopicsFrame::FillRow(int record, const TovTopic& topic) {
    TcxGridDataController* data = topicsView_->DataController();
    data->SetValue(record, StickyField, topic.Sticky());
    data->SetValue(record, SubjectField, topic.Subject());
    data->SetValue(record, AuthorField, topic.Author());
    data->SetValue(record, ViewCountField, topic.NumViews());
    data->SetValue(record, ReplyCountField, topic.NumReplies());
    data->SetValue(record, CreatedField, DateValue(topic.CreateDate()));
    data->SetValue(record, UpdatedField, DateValue(topic.LastPostDate()));
    data->SetValue(record, LockedField, topic.Locked());
    data->SetValue(record, MovedField, topic.Moved());
}

// Adds rows at the end without touching those present, so focus and open posts stay. With 20 rows
// shown and 22 topics in the list, records 20 and 21 are filled. This relies on new topics
// standing at the end of the list.
void TForumTopicsFrame::AppendMissingRows() {
    TcxGridDataController* data = topicsView_->DataController();
    const int shown = data->RecordCount();
    if (!list_ || list_->GetCount() <= shown)
        return;
    filling_ = true;
    {
        TViewUpdateGuard update(*topicsView_);
        data->SetRecordCount(list_->GetCount());
        for (int i = shown; i < list_->GetCount(); ++i)
            FillRow(i, *list_->GetItems(i));
    }
    // Cleared after the update guard has gone, so a focus change raised while the view catches up
    // is still ignored.
    filling_ = false;
    UpdateWatermark();
}

// Opens the topic of the focused row. A record outside the list, such as -1 for no focus, removes
// the posts instead.
void TForumTopicsFrame::TopicsViewFocusedRecordChanged(int record) {
    if (filling_)
        return;
    Guarded(Context().Errors, [&] {
        BusyCursorGuard busy;
        if (record < 0 || !list_ || record >= list_->GetCount()) {
            ClearThreadFrames();
            return;
        }
        try {
            ShowTopic(*list_->GetItems(record));
        } catch (...) {
            // The grid follows what the posts show: the row of the topic still open.
            FocusCurrentTopicRow();
            // Passed on once the row is back, so that Guarded still gets to see the failure.
            throw;
        }
    });
}

// Runs with filling_ set, because moving the focus would otherwise start ShowTopic again from
// within its own failure handling.
void TForumTopicsFrame::FocusCurrentTopicRow() {
    const int row = current_ && list_ ? list_->IndexOf(current_) : -1;
    filling_ = true;
    // With no open topic, one that is not in this list, or a row the view refuses, the focus is
    // cleared so that no row claims to be the one shown.
    if (row < 0 || !topicsView_->SetFocusedRecordIndex(row))
        topicsView_->setCurrentIndex(QModelIndex());
    filling_ = false;
}

// ---- the posts ----

void TForumTopicsFrame::ShowTopic(TovTopic& topic) {
    // imageLoader_ has to exist before AddThreadFrame passes it on. The Context call among the
    // arguments there cannot ensure this, as C++ does not fix the order in which arguments are
    // evaluated.
    Context();
    // The posts arrive first: a failure leaves the topic shown before current, with its header
    // and its posts, so that Reply answers the topic the user sees.
    if (topic.Threads().GetCount() == 0)
        topic.Threads().Load();
    // Set before the frames are built, since AddThreadFrame hands current_ to each of them.
    current_ = &topic;
    subjectLabel_->setText(topic.Subject());
    fromLabel_->setText(topic.Author());
    dateLabel_->setText(ForumDateText(topic.CreateDate()));
    forumLabel_->setText(topic.Forum());
    {
        BusyCursorGuard busy;
        UpdateLockGuard lock;
        // Painting is held back until the old posts are gone and the new ones stand, so the user
        // does not see the list being rebuilt.
        threadsContainer_->setUpdatesEnabled(false);
        ClearThreadFrames();
        for (const auto& thread : topic.Threads())
            AddThreadFrame(*thread);
        threadsContainer_->setUpdatesEnabled(true);
    }
    // A panel that is already visible keeps the border where the user left it; ShowPostPanel would
    // set the sizes anew.
    if (!postPanel_->isVisible())
        ShowPostPanel();
}

// Divides the sheet by the saved ratio, or one third to two thirds while splitRatio_ is -1,
// meaning none was saved. For a height of 600, a ratio of 0.25 gives the grid 450 and the posts
// 150; the default gives 200 and 400. A hidden grid leaves nothing to divide.
void TForumTopicsFrame::ShowPostPanel() {
    const int sheet = listSheet_->height();
    postPanel_->show();
    if (!topicsGrid_->isHidden()) {
        if (splitRatio_ != -1)
            splitter_->setSizes({sheet - int(sheet * splitRatio_), int(splitRatio_ * sheet)});
        else
            splitter_->setSizes({sheet / 3, (sheet / 3) * 2});
    }
}

void TForumTopicsFrame::HidePostPanel() {
    postPanel_->hide();
}

// Appends one post below the others. With two posts and the stretch the layout counts 3 items, so
// the new frame goes in at index 2. Search text, topic and topics frame are set before ShowThread,
// which fills the frame.
void TForumTopicsFrame::AddThreadFrame(TovThread& thread) {
    auto* frame = new TThreadFrame(threadsContainer_, Context(), imageLoader_.get());
    frame->SetSearchText(searchText_);
    frame->SetTopic(current_);
    // Recorded before ShowThread can fail, so that ClearThreadFrames also deletes a frame that
    // shows nothing.
    threadFrames_.push_back(frame);
    // Below all others: before the stretch that keeps the posts at the top.
    threadsLayout_->insertWidget(threadsLayout_->count() - 1, frame);
    frame->SetTopicsFrame(this);
    try {
        frame->ShowThread(thread);
    } catch (const std::exception& error) {
        // A post that cannot be shown shows nothing; the posts after it still do.
        if (Context().Errors)
            Context().Errors->ReportError(error);
    }
}

// The member is emptied before the first delete, so code that runs during the deletion finds no
// pointer to a dying frame. Deleting a widget also takes it out of its parent and layout.
void TForumTopicsFrame::ClearThreadFrames() {
    std::vector<TThreadFrame*> frames;
    frames.swap(threadFrames_);
    for (TThreadFrame* frame : frames)
        delete frame;
}

// Shows one topic over the full sheet, without the grid. The next ShowTopicList brings the grid
// and the close button back.
void TForumTopicsFrame::ShowSingleTopic(TovTopic& topic) {
    current_ = nullptr;
    forum_ = nullptr;
    // The ratio must be saved before the grid is hidden, because SaveSplitRatio ignores a sheet
    // without a grid.
    if (postPanel_->isVisible())
        SaveSplitRatio();
    topicsGrid_->hide();
    ShowTopic(topic);
    static_cast<QFrame*>(headerPanel_)->setFrameShape(QFrame::StyledPanel);
    postPanel_->show();
    pageControl_->setCurrentIndex(ListSheetIndex);
    // With the grid hidden, closing the posts would leave an empty sheet.
    closeButton_->hide();
}

// Stores the posts' share of the sheet: 300 of 600 pixels gives 0.5. A hidden part would give a
// false share, and a height of zero cannot be divided by.
void TForumTopicsFrame::SaveSplitRatio() {
    const int sheet = listSheet_->height();
    if (sheet > 0 && postPanel_->isVisible() && !topicsGrid_->isHidden())
        splitRatio_ = double(postPanel_->height()) / sheet;
}

// The ratio is read while the panel is still visible. current_ and the post frames stay, so a
// reply that arrives meanwhile is still added to them.
void TForumTopicsFrame::CloseButtonClick() {
    SaveSplitRatio();
    HidePostPanel();
}

void TForumTopicsFrame::HeaderExpandButtonExpand() {
    headerDetails_->show();
    HeaderPanelResize();
}

// The details are hidden before the minimum height is set, so the panel is free to shrink to the
// smaller value.
void TForumTopicsFrame::HeaderExpandButtonCollapse() {
    headerDetails_->hide();
    HeaderPanelResize();
}

void TForumTopicsFrame::HeaderPanelResize() {
    // 24 pixels closed and 73 open, or what the labels need at a larger font.
    headerPanel_->setMinimumHeight(headerExpandButton_->Expanded() ? kExpandedHeaderHeight
                                                                   : kCollapsedHeaderHeight);
}

// ---- the editor ----

void TForumTopicsFrame::StartNewTopic(TovForum& forum) {
    // The sheet is brought up first, so the focus set by the editor goes to a field that is on
    // screen.
    pageControl_->setCurrentIndex(PostSheetIndex);
    postFrame_->StartNewTopic(forum);
}

void TForumTopicsFrame::StartReply(TovTopic& topic) {
    pageControl_->setCurrentIndex(PostSheetIndex);
    postFrame_->StartReply(topic);
}

// The editor is filled before the sheet changes. If the stored text cannot be converted, the
// exception skips the change and the user stays with the posts.
void TForumTopicsFrame::StartEdit(TovThread& thread) {
    Guarded(Context().Errors, [&] {
        postFrame_->StartEdit(thread);
        pageControl_->setCurrentIndex(PostSheetIndex);
    });
}

// Keeps the order used in StartEdit, since building the quote can fail as well.
void TForumTopicsFrame::StartQuote(TovTopic& topic, TovThread& thread) {
    Guarded(Context().Errors, [&] {
        postFrame_->StartQuote(topic, thread);
        pageControl_->setCurrentIndex(PostSheetIndex);
    });
}

// A refused input returns false and a failed send throws. Both skip the sheet change, so the
// editor stays open with what was typed.
void TForumTopicsFrame::ForumPostFrameSaveButtonClick() {
    Guarded(Context().Errors, [&] {
        if (postFrame_->Save())
            pageControl_->setCurrentIndex(ListSheetIndex);
    });
}

// Goes back without sending. The typed text is not cleared; it stays in the editor until a Start
// method replaces it.
void TForumTopicsFrame::ForumPostPagePostCloseButtonClick() {
    pageControl_->setCurrentIndex(ListSheetIndex);
}

// UpdateWatermark skips the grid while the editor is open, so the picture is brought up to date on
// the way back. The callback is optional.
void TForumTopicsFrame::PageControlChange() {
    if (pageControl_->currentIndex() == ListSheetIndex)
        UpdateWatermark();
    if (OnPageControlChange)
        OnPageControlChange();
}

// ---- page protocol ----

void TForumTopicsFrame::PageActivated() {
    TBasePage::PageActivated();
    ShowForumAlert();
    UpdateWatermark();
}

void TForumTopicsFrame::ApplyOptions() {
    TBasePage::ApplyOptions();
}

// Without settings the simple grid is used, the same default as for an absent entry. The view's
// options and the popup menu have to follow the same flag.
void TForumTopicsFrame::ApplyAdvancedGrids() {
    TkpfSettings* settings = Context().Settings;
    const bool advanced =
        settings ? settings->ReadBool(QStringLiteral("AdvancedGrids"), false) : false;
    ApplyAdvancedGridOptions(*topicsView_, advanced);
    if (TcxGridPopupMenu* menu = GetGridPopupMenu(topicsGrid_))
        menu->SetUseBuiltInPopupMenus(advanced);
}

// The base class may change fonts or styles, so the header height is set after it.
void TForumTopicsFrame::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    HeaderPanelResize();
}

// Shows the notice about the forum's web site once: the entry counts as true while absent and is
// written as false at the end. Without settings it could not be remembered, so nothing is shown.
void TForumTopicsFrame::ShowForumAlert() {
    const TForumContext& context = Context();
    if (!context.Settings || !context.Settings->ReadBool(QStringLiteral("ForumAlert"), true))
        return;
    // The title is put in place of the marker before the host name is joined on, so the host name
    // itself is not searched for markers.
    if (context.ShowAlert)
        context.ShowAlert(alForumNotice, QStringLiteral(SELFIX_FORUM_SITE_NAME),
                          QStringLiteral("The Community section of %1 is an integration of ")
                                  .arg(context.MenuApplicationTitle) +
                              ForumHostName(context.ForumWebSite) +
                              QStringLiteral(". Click here to visit the web site."));
    context.Settings->WriteBool(QStringLiteral("ForumAlert"), false);
}

// Does nothing while the editor covers the grid; PageControlChange calls it again when the list
// returns.
void TForumTopicsFrame::UpdateWatermark() {
    if (pageControl_->currentIndex() == ListSheetIndex)
        SetGridWatermark(*topicsGrid_, WatermarkPicture(kWatermarkIndex));
}

// A resize of the grid is acted on and then passed to the base class. A double click on the header
// or one of its labels is used up here.
bool TForumTopicsFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == topicsGrid_ && event->type() == QEvent::Resize) {
        UpdateWatermark();
        if (OnTopicsGridResize)
            OnTopicsGridResize();
    } else if (event->type() == QEvent::MouseButtonDblClick &&
               (watched == headerPanel_ || qobject_cast<QLabel*>(watched))) {
        headerExpandButton_->SetExpanded(!headerExpandButton_->Expanded());
        return true;
    }
    return TBasePage::eventFilter(watched, event);
}

// ---- drawing ----

int TForumTopicsFrame::TopicImage(int record) const {
    // Sticky wins over priority: a sticky topic with priority 2 still gets the sticky image. A
    // record outside the list gets the ordinary one, which covers a paint that arrives while list
    // and grid differ.
    if (!list_ || record < 0 || record >= list_->GetCount())
        return kTopicImage;
    const TovTopic& topic = *list_->GetItems(record);
    if (topic.Sticky())
        return kStickyImage;
    return topic.Priority() == 2 ? kPriorityImage : kTopicImage;
}

// Reads context_ directly, so painting does not set off a lookup of the services.
bool TForumTopicsFrame::SubjectColumnCustomDrawCell(QPainter& painter,
                                                    const TcxGridCellDrawInfo& info) {
    if (info.Record < 0)
        return false;
    return DrawImageTextCell(painter, *topicsView_, info, context_.Images16,
                             TopicImage(info.Record), searchText_, true);
}

// Draws the three yes or no fields as check marks and the rest as text. A cell without a column
// gets field -1, which ends up in the text branch.
bool TForumTopicsFrame::TopicsViewCustomDrawCell(QPainter& painter,
                                                 const TcxGridCellDrawInfo& info) {
    if (info.Record < 0)
        return false;
    const int field = info.Column ? info.Column->Field() : -1;
    if (field == StickyField || field == LockedField || field == MovedField) {
        DrawCheckCell(painter, *topicsView_, info,
                      topicsView_->DataController()->Value(info.Record, field).toBool());
    } else {
        DrawForumCell(painter, *topicsView_, info);
    }
    // Drawn last so that the cell's own background does not cover the line.
    DrawCellRightEdge(painter, info);
    return true;
}

// ---- messages of the post editor ----

void TForumTopicsFrame::ReceiveMessage(int msgId, const std::any& data) {
    // Handles two message kinds. A payload for which MessageData gives null is skipped, as is a
    // topic change that carries no topic.
    Guarded(Context().Errors, [&] {
        if (msgId == ovmForumReplyPosted) {
            if (TovThread* thread = MessageData<TovThread>(data))
                ReplyAdded(*thread);
        } else if (msgId == ovmForumTopicCreated) {
            if (TForumTopicChange* change = MessageData<TForumTopicChange>(data);
                change && change->Topic)
                TopicCreated(*change);
        }
    });
}

// Compares topic ids and not addresses, because the same topic can exist as separate copies in
// different lists. Replies to a topic that is not open are ignored here.
void TForumTopicsFrame::ReplyAdded(TovThread& thread) {
    if (!current_ || thread.TopicId != current_->TopicId())
        return;
    TovThreadList& threads = current_->Threads();
    TovThread* shown = &thread;
    // Another list's copy of the topic keeps a copy of the post, so the post lives as long as
    // the topic it is shown with.
    if (threads.IndexOfItem(&thread) < 0) {
        // Nothing is added when the list already holds this very post, which would otherwise
        // appear twice in the topic.
        shown = threads.Add();
        shown->Assign(thread);
    }
    AddThreadFrame(*shown);
}

// Returns the list's own topic with this id or adds a copy, so the same topic does not enter a
// list twice. The first post is added for a new copy alone, if the change carries one.
// change.Topic must not be null; ReceiveMessage checks it.
TovTopic* TForumTopicsFrame::AdoptTopic(TovCustomTopicList& list, const TForumTopicChange& change) {
    const int found = list.IndexOfTopicId(change.Topic->TopicId());
    if (found >= 0)
        return list.GetItems(found);
    TovTopic* topic = list.Add();
    topic->Assign(*change.Topic);
    if (change.Thread)
        topic->Threads().Add()->Assign(*change.Thread);
    return topic;
}

// Decides whether a new topic belongs to what is on screen. For a forum the forum id must match;
// for another list the topic has to mention the current vehicle.
void TForumTopicsFrame::TopicCreated(const TForumTopicChange& change) {
    if (forum_) {
        if (change.Topic->ForumId() != forum_->ForumId())
            return;
        // The topic may already be in this list, put there by whoever sent the message.
        // AppendMissingRows goes by the counts, so its row is added in that case too.
        AdoptTopic(forum_->Topics(), change);
        AppendMissingRows();
        return;
    }
    // Without a list, a vehicle object or a vehicle id above zero there is nothing to match
    // against.
    if (!list_ || !context_.Vehicle || context_.Vehicle->CurrentVehicleId() <= 0)
        return;
    ovVehicle2& vehicle = context_.Vehicle->GetCurrentVehicle();
    const QString make = vehicle.GetMake()->GetMake();
    const QString model = vehicle.GetModel()->GetModel();
    const QString year = QString::number(vehicle.GetYear());
    // Either word order is enough. For make A, model B and year 2010, a topic matching A B 2010 or
    // 2010 A B is taken; it is dropped when both tests fail.
    if (!TApplicationData::TopicMatchesText(*change.Topic, change.Thread,
                                            QStringLiteral("%1 %2 %3").arg(make, model, year)) &&
        !TApplicationData::TopicMatchesText(*change.Topic, change.Thread,
                                            QStringLiteral("%1 %2 %3").arg(year, make, model)))
        return;
    AdoptTopic(*list_, change);
    AppendMissingRows();
}
