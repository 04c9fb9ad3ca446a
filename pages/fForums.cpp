/*
 * Switches a community page between a grid of one category's forums and a topics frame, which
 * shows either a forum's topics or search results. Opening a category clears the current forum and
 * opening a forum clears the current category, so at most one of them is set; a search leaves both
 * alone, and that is how cancelling finds its way back. The page owns the search results while the
 * topics frame only borrows the list, so the frame must be cleared before the results are freed.
 * User actions run through Guarded, and both slow loads finish before any state changes.
 */
#include "pages/fForums.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "model/ovForumStructure.h"
#include "pages/fForumTopics.h"
#include "pages/ovForumContext.h"
#include "pages/uForumGrids.h"
#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxImageList.h"
#include "platform/widgets/cxSearchBox.h"
#include "shell/ovCommunityCategories.h"
#include "shell/ovGridLayouts.h"
#include "shell/uListPageParts.h"
#include "shell/uWatermarks.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Names under which the two grid layouts are looked up. Loading and saving dereference what
// FindGridStore returns for them, so both names must be ones it knows.
const QString kForumsStore = QStringLiteral("Forums");
const QString kTopicsStore = QStringLiteral("Topics");

} // namespace

// The controls must exist before the look is applied, since ApplyLookAndFeel reaches straight into
// the search box and the button.
TForumsPage::TForumsPage(QWidget* tabSheet) : TBasePage(tabSheet) {
    setObjectName(QStringLiteral("ForumsPage"));
    CreateControls();
    ApplyLookAndFeel();
}

// Child widgets are destroyed by the QWidget base, after this class's members. Without the Clear,
// the frame would outlive results_ and still point at the freed list.
TForumsPage::~TForumsPage() {
    // The topics frame lets go of the results before they go.
    topicsFrame_->Clear();
}

TForumContext TForumsPage::Context() const {
    // The topics frame keeps the context once the window gives a whole one.
    return topicsFrame_->Context();
}

void TForumsPage::CreateControls() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    searchPanel_ = new QWidget(this);
    searchPanel_->setObjectName(QStringLiteral("SearchPanel"));
    auto* searchRow = new QHBoxLayout(searchPanel_);
    // The panel is the edit's height and 8 pixels; the button keeps 4 pixels to its right edge.
    searchRow->setContentsMargins(4, 4, 4, 4);
    searchRow->setSpacing(4);
    newTopicButton_ = new QToolButton(searchPanel_);
    newTopicButton_->setObjectName(QStringLiteral("NewTopicButton"));
    newTopicButton_->setText(QStringLiteral("New Topic"));
    newTopicButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newTopicButton_->setFocusPolicy(Qt::StrongFocus);
    // Hidden until ShowForum runs, because a new topic needs a forum to go into.
    newTopicButton_->hide();
    searchBox_ = new TcxSearchBox(searchPanel_);
    searchBox_->setObjectName(QStringLiteral("SearchBox"));
    searchRow->addWidget(newTopicButton_);
    searchRow->addStretch(1);
    searchRow->addWidget(searchBox_, 2);
    column->addWidget(searchPanel_);

    pageControl_ = new QStackedWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    column->addWidget(pageControl_, 1);

    auto* forumsSheet = new QWidget;
    forumsSheet->setObjectName(QStringLiteral("ForumsSheet"));
    auto* forumsColumn = new QVBoxLayout(forumsSheet);
    forumsColumn->setContentsMargins(0, 0, 0, 0);
    forumsGrid_ = new TcxGrid(forumsSheet);
    forumsGrid_->setObjectName(QStringLiteral("ForumsGrid"));
    forumsColumn->addWidget(forumsGrid_);
    forumsView_ = forumsGrid_->ActiveView();
    forumsView_->setObjectName(QStringLiteral("ForumsView"));
    forumsView_->DataController()->SetFieldCount(ForumFieldCount);
    forumColumn_ = AddForumColumn(*forumsView_, "ForumColumn", "Forum", ForumField);
    TcxGridColumn* description =
        AddForumColumn(*forumsView_, "DescriptionColumn", "Description", DescriptionField);
    for (TcxGridColumn* count :
         {AddForumNumberColumn(*forumsView_, "TopicCountColumn", "Number of Topics",
                               TopicCountField),
          AddForumNumberColumn(*forumsView_, "PostCountColumn", "Number of Posts", PostCountField)})
        count->SetWidth(130);
    AddForumColumn(*forumsView_, "ForumLockedColumn", "Locked", LockedField);
    forumColumn_->SetWidth(180);
    description->SetWidth(320);
    forumsView_->SetPreviewColumn(description);
    forumsView_->SetColumnAutoWidth(true);
    SetupGridView(*forumsView_, false);
    forumsView_->SetIncSearchColumn(forumColumn_);
    // The forum column gets the first try at its cell, except in the preview row. When it declines
    // by returning false, the general drawing takes over, so a forum cell without usable data is
    // still painted.
    forumsView_->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        if (info.Column == forumColumn_ && !info.Preview &&
            ForumColumnCustomDrawCell(painter, info))
            return true;
        return ForumsViewCustomDrawCell(painter, info);
    };
    pageControl_->addWidget(forumsSheet);

    auto* topicsSheet = new QWidget;
    topicsSheet->setObjectName(QStringLiteral("TopicsSheet"));
    auto* topicsColumn = new QVBoxLayout(topicsSheet);
    topicsColumn->setContentsMargins(0, 0, 0, 0);
    topicsFrame_ = new TForumTopicsFrame(topicsSheet);
    topicsColumn->addWidget(topicsFrame_);
    pageControl_->addWidget(topicsSheet);

    // The user's actions load what they show: what fails is the application's to report.
    connect(searchBox_, &TcxSearchBox::SearchRequested, this,
            [this](const QString& text) { Guarded(Context().Errors, [&] { RunSearch(text); }); });
    connect(searchBox_, &TcxSearchBox::CancelRequested, this,
            [this] { Guarded(Context().Errors, [this] { CancelSearch(); }); });
    connect(newTopicButton_, &QToolButton::clicked, this,
            [this] { Guarded(Context().Errors, [this] { NewTopicButtonClick(); }); });
    connect(forumsView_, &TcxGridTableView::CellDblClick, this, [this](int record, TcxGridColumn*) {
        Guarded(Context().Errors, [&] { ForumsViewCellDblClick(record); });
    });
    // Connected only after both sheets are added: a stacked widget already signals a change for
    // its first page, and PageControlChange would then use topicsFrame_ before it exists.
    connect(pageControl_, &QStackedWidget::currentChanged, this, [this] { PageControlChange(); });
    // The frame has a sheet stack of its own, and turning to its Post sheet does not change this
    // page's index. This callback is how the page learns of it.
    topicsFrame_->OnPageControlChange = [this] { ForumTopicsFramePageControlChange(); };
    forumsGrid_->installEventFilter(this);
}

// ---- what the community tree opens ----

void TForumsPage::ShowForumCategory(TovForumCategory& category) {
    // Shows the forums of a category. Choosing the category already held skips the refill, so its
    // rows and focused row stay as they were; the sheet is still brought forward.
    newTopicButton_->hide();
    forum_ = nullptr;
    ResetSearchBox();
    FreeSearchResults();
    if (&category != category_) {
        category_ = &category;
        {
            BusyCursorGuard busy;
            // Batches the row changes, and ends with this block so that the first record is
            // focused after the update is over.
            TViewUpdateGuard update(*forumsView_);
            TcxGridDataController* data = forumsView_->DataController();
            data->SetRecordCount(0);
            const TovForumList& forums = category.Forums();
            data->SetRecordCount(forums.GetCount());
            // Record i holds forum i of the category. The double click and the drawing use the
            // record number as an index into the same list, so this order must be kept.
            for (int i = 0; i < forums.GetCount(); ++i) {
                const TovForum& forum = *forums.GetItems(i);
                data->SetValue(i, ForumField, forum.Forum());
                data->SetValue(i, DescriptionField, forum.Description);
                data->SetValue(i, TopicCountField, forum.NumTopics);
                data->SetValue(i, PostCountField, forum.NumPosts);
                data->SetValue(i, LockedField, forum.Locked);
            }
        }
        FocusFirstGridRecord(*forumsView_);
    }
    pageControl_->setCurrentIndex(ForumsSheetIndex);
    // Called directly because setCurrentIndex signals nothing when the forums sheet is already in
    // front.
    UpdateWatermark();
}

void TForumsPage::ShowForum(TovForum& forum) {
    // Must be worked out before FreeSearchResults, which empties results_ and would make the
    // answer false.
    const bool showedResults = results_ && topicsFrame_->TopicList() == results_.get();
    // Example: forum A is open, a search runs, then A is chosen again. forum_ is still A, but the
    // frame holds results, so A counts as another and its topics are shown again. They are not
    // loaded a second time unless the list is empty.
    const bool another = &forum != forum_ || showedResults;
    // The forum's topics arrive first: a failure leaves the page as it was, its forum current.
    if (another && forum.Topics().GetCount() == 0) {
        BusyCursorGuard busy;
        forum.Topics().Load();
    }
    newTopicButton_->show();
    // Forgetting the category also makes the next ShowForumCategory refill the grid, even for the
    // same category.
    category_ = nullptr;
    ResetSearchBox();
    FreeSearchResults();
    if (another) {
        forum_ = &forum;
        topicsFrame_->ShowForum(forum);
    }
    pageControl_->setCurrentIndex(TopicsSheetIndex);
}

void TForumsPage::FreeSearchResults() {
    if (!results_)
        return;
    // Letting go and freeing are one step: no grid ever shows a list that was freed.
    if (topicsFrame_->TopicList() == results_.get())
        topicsFrame_->Clear();
    // Reached also when the frame has moved on to another list; then the results go without
    // disturbing what it shows.
    results_.reset();
}

void TForumsPage::ResetSearchBox() {
    searchText_.clear();
    searchBox_->Reset();
}

// ---- the search ----

void TForumsPage::RunSearch(const QString& text) {
    const TForumContext context = Context();
    if (!context.Forums)
        return;
    const QString searchText = text.trimmed();
    // The results arrive first: a failed search leaves the list shown before.
    std::unique_ptr<TovTopicSearchResults> results;
    {
        BusyCursorGuard busy;
        results = context.Forums->Search(searchText);
    }
    // Stored only once the search has succeeded, so a failure keeps the earlier text together with
    // the earlier results.
    searchText_ = searchText;
    FreeSearchResults();
    results_ = std::move(results);
    topicsFrame_->ShowTopicList(results_.get(), searchText_);
    // Reads the grid's row count, so it has to follow ShowTopicList.
    searchBox_->ShowSearchResult(topicsFrame_->TopicsView()->RecordCount() > 0);
    pageControl_->setCurrentIndex(TopicsSheetIndex);
}

// Returns to the forum or category that was open before the search. With neither, the results are
// just dropped and the current sheet stays.
void TForumsPage::CancelSearch() {
    searchText_.clear();
    if (TovForum* forum = forum_) {
        // Cleared first so that ShowForum sees a different forum and fills the frame again; the
        // local pointer keeps the target. The category branch does the same to get past its own
        // equality test.
        forum_ = nullptr;
        ShowForum(*forum);
    } else if (TovForumCategory* category = category_) {
        category_ = nullptr;
        ShowForumCategory(*category);
    } else {
        FreeSearchResults();
    }
}

// Only puts the cursor in the search box; the search itself starts from the box's SearchRequested
// signal.
void TForumsPage::Search() {
    searchBox_->Edit()->setFocus(Qt::ShortcutFocusReason);
}

// ---- handlers ----

void TForumsPage::ForumsViewCellDblClick(int record) {
    // category_ is null once a forum has been opened, although the old rows are still in the grid,
    // so both it and the range are checked.
    if (!category_ || record < 0 || record >= category_->Forums().GetCount())
        return;
    TovForum& forum = *category_->Forums().GetItems(record);
    // With a community tree in the window the choice goes through the tree; otherwise the page
    // opens the forum itself.
    if (IovCommunityCategories* tree = FindCommunityCategories(window()))
        tree->SelectForum(forum);
    else
        ShowForum(forum);
}

void TForumsPage::NewTopicButtonClick() {
    // forum_ survives a search, so a topic started from the results goes to the forum that was
    // open before it.
    if (forum_)
        topicsFrame_->StartNewTopic(*forum_);
}

void TForumsPage::PageControlChange() {
    // The search row gives way only while the post editor is really in view. An editor left open
    // in the frame does not hide it when the forums sheet is in front.
    searchPanel_->setVisible(
        !(pageControl_->currentIndex() == TopicsSheetIndex && topicsFrame_->PostSheetActive()));
    UpdateWatermark();
}

void TForumsPage::ForumTopicsFramePageControlChange() {
    PageControlChange();
}

void TForumsPage::UpdateWatermark() {
    if (pageControl_->currentIndex() == ForumsSheetIndex)
        SetGridWatermark(*forumsGrid_, WatermarkPicture(kWatermarkIndex));
    else
        topicsFrame_->UpdateWatermark();
}

// False as well when the context supplies no IsActivePage function.
bool TForumsPage::IsActivePage() {
    const TForumContext context = Context();
    return context.IsActivePage && context.IsActivePage(this);
}

// ---- page protocol ----

void TForumsPage::PageActivated() {
    TBasePage::PageActivated();
    // The tree turns to its community group even if the page proves not to be the active one; only
    // the work after the check is skipped.
    if (IovCommunityCategories* tree = FindCommunityCategories(window()))
        tree->ShowCommunityGroup();
    if (!IsActivePage())
        return;
    if (pageControl_->currentIndex() == TopicsSheetIndex)
        topicsFrame_->PageActivated();
    else
        UpdateWatermark();
}

void TForumsPage::ApplyOptions() {
    TBasePage::ApplyOptions();
    const TForumContext context = Context();
    // Without settings the grids are treated as not advanced.
    const bool advanced = context.Settings
                              ? context.Settings->ReadBool(QStringLiteral("AdvancedGrids"), false)
                              : false;
    ApplyAdvancedGridOptions(*forumsView_, advanced);
    ApplyAdvancedGridOptions(*topicsFrame_->TopicsView(), advanced);
    for (TcxGrid* grid : {forumsGrid_, topicsFrame_->TopicsGrid()})
        if (TcxGridPopupMenu* menu = GetGridPopupMenu(grid))
            menu->SetUseBuiltInPopupMenus(advanced);
}

void TForumsPage::LoadLayout() {
    TBasePage::LoadLayout();
    if (IovGridServicesHost* host = Context().GridServices) {
        TovGridLayouts layouts(*host);
        layouts.LoadGridView(*forumsView_, *FindGridStore(kForumsStore));
        layouts.LoadGridView(*topicsFrame_->TopicsView(), *FindGridStore(kTopicsStore));
    }
}

void TForumsPage::SaveLayout() {
    TBasePage::SaveLayout();
    if (IovGridServicesHost* host = Context().GridServices) {
        TovGridLayouts layouts(*host);
        layouts.SaveGridView(*forumsView_, *FindGridStore(kForumsStore));
        layouts.SaveGridView(*topicsFrame_->TopicsView(), *FindGridStore(kTopicsStore));
    }
}

void TForumsPage::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    const TForumContext context = Context();
    searchBox_->SetImages(context.Images16);
    // The context may not be complete yet when the constructor calls this, so the icon is set only
    // if there are images.
    if (context.Images16)
        newTopicButton_->setIcon(context.Images16->Pixmap(kNewTopicImage, true));
    // findChildren searches at every depth, so pages nested inside the topics frame get the font
    // too.
    for (TBasePage* page : findChildren<TBasePage*>())
        page->setFont(font());
}

bool TForumsPage::eventFilter(QObject* watched, QEvent* event) {
    // Only watches: the event is passed on to the base class, so the grid still handles its own
    // resize.
    if (watched == forumsGrid_ && event->type() == QEvent::Resize)
        UpdateWatermark();
    return TBasePage::eventFilter(watched, event);
}

// ---- drawing ----

bool TForumsPage::ForumColumnCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    // Rows can outlast category_, as after opening a forum; such cells are declined here and drawn
    // without an image.
    if (info.Record < 0 || !category_ || info.Record >= category_->Forums().GetCount())
        return false;
    const TovForum& forum = *category_->Forums().GetItems(info.Record);
    // Locked wins over focused: a locked forum keeps the locked image even on the focused row.
    const int image =
        forum.Locked ? kLockedForumImage : (info.Focused ? kFocusedForumImage : kForumImage);
    return DrawImageTextCell(painter, *forumsView_, info, Context().Images16, image, QString(),
                             false);
}

bool TForumsPage::ForumsViewCustomDrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    if (info.Record < 0)
        return false;
    // The locked state is drawn as a check from the stored value. A cell without a column falls to
    // the ordinary drawing, hence the null test first.
    if (info.Column && info.Column->Field() == LockedField)
        DrawCheckCell(painter, *forumsView_, info,
                      forumsView_->DataController()->Value(info.Record, LockedField).toBool());
    else
        DrawForumCell(painter, *forumsView_, info);
    DrawCellRightEdge(painter, info);
    return true;
}
