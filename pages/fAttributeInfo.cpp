/*
 * Shows a vehicle's attributes and products as a tree of rows that can be searched, edited and
 * printed, with help or product details below. Every change of content goes through Rebuild, which
 * saves the collapsed state, clears rows and tags, lets a callback add new rows and then sets
 * focus, help and watermark. Common installs and searches build the whole tree and prune it, while
 * a category adds only its own content. Each row's tag leads back to its attribute or product, and
 * editing, links and the help panel depend on it. The collapsed state is read from the registry at
 * construction and written back at destruction.
 */
#include "pages/fAttributeInfo.h"

#include "pages/fProductDetails.h"
#include "pages/uInfoSheets.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "model/dmApplication.h"
#include "model/dmDataAbstract.h"
#include "model/ovAttributeStructure.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovDocumentPaths.h"
#include "model/ovStructures.h"
#include "platform/registry/Registry.h"
#include "platform/widgets/cxHighlight.h"
#include "platform/widgets/cxSearchBox.h"
#include "platform/widgets/cxVerticalGrid.h"
#include "platform/widgets/cxWatermark.h"
#include "platform/widgets/dxReportLink.h"
#include "services/users/ovSessionManager.h"
#include "services/users/ovUsers_Intf.h"
#include "shell/ovVehicleCategoryTrees.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

constexpr int kHelpImage = 59;
constexpr int kWatermarkPicture = 15;
constexpr int kPrintHeaderWidth = 360;

int HalfToEven(double value) {
    return int(std::nearbyint(value));
}

// A copy of the source rows, their values, looks, tags and expanded states, below the parent.
void CopyRows(TcxVerticalGrid& target, const TcxVerticalGridRow& source,
              TcxVerticalGridRow* parent) {
    // Recurses depth first, so the copy keeps the order of the source; a null parent makes a top
    // row.
    TcxVerticalGridRow* row = source.IsCategory() ? target.AddCategory(source.Caption(), parent)
                                                  : target.AddEditorRow(source.Caption(), parent);
    row->Properties() = source.Properties();
    row->SetValue(source.Value());
    row->SetData(source.Data());
    row->SetHeaderTextColor(source.HeaderTextColor());
    row->SetValueTextColor(source.ValueTextColor());
    for (int i = 0; i < source.ChildCount(); ++i)
        CopyRows(target, *source.Child(i), row);
    // Set last, once the children the state applies to exist.
    row->SetExpanded(source.Expanded());
}

} // namespace

QString CollapsedGroupsKey() {
    return SettingsKey() + QStringLiteral("CollapsedGroups");
}

TAttributeInfoFrame::TAttributeInfoFrame(QWidget* parent, const TVehicleInfoContext& context)
    : TBasePage(parent), context_(context) {
    setObjectName(QStringLiteral("AttributeInfoFrame"));
    // Must come before the first rebuild, which hands these keys to the row builder and then adds
    // to the record from the grid.
    LoadCollapsedRows();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    searchPanel_ = new TcxOfficeGizmo(this);
    searchPanel_->setObjectName(QStringLiteral("SearchPanel"));
    searchPanel_->SetKind(gkVGradient);
    auto* searchRow = new QHBoxLayout(searchPanel_);
    searchRow->setContentsMargins(4, 4, 4, 4);
    searchBox_ = new TcxSearchBox(searchPanel_);
    searchBox_->SetImages(context_.Images16);
    searchRow->addWidget(searchBox_);
    layout->addWidget(searchPanel_);
    connect(searchBox_, &TcxSearchBox::SearchRequested, this,
            [this](const QString& text) { Guarded(context_.Errors, [&] { RunSearch(text); }); });
    connect(searchBox_, &TcxSearchBox::CancelRequested, this,
            [this] { Guarded(context_.Errors, [this] { CancelSearch(); }); });

    grid_ = new TcxVerticalGrid(this);
    grid_->setObjectName(QStringLiteral("VehicleGrid"));
    grid_->setFrameShape(QFrame::NoFrame);
    grid_->SetCategoryTextColor(palette().color(QPalette::WindowText));
    layout->addWidget(grid_, 1);
    printGrid_ = new TcxVerticalGrid(this);
    printGrid_->setObjectName(QStringLiteral("PrintGrid"));
    printGrid_->hide();

    helpPanel_ = new TcxFlowPanel(this);
    helpPanel_->setObjectName(QStringLiteral("HelpPanel"));
    helpPanel_->SetImages(context_.Images32);
    helpPanel_->SetImageIndex(kHelpImage);
    helpPanel_->hide();
    layout->addWidget(helpPanel_);
    productDetails_ = new TProductDetailsFrame(context_.ListServices, this);
    layout->addWidget(productDetails_);

    // A provisional half of the present width; a later resize computes the header again from
    // headerRatio_.
    grid_->SetRowHeaderWidth(HalfToEven(grid_->width() / 2.0));
    bool mayChange = false;
    if (context_.Session)
        if (const ovLoginResult19* rights = context_.Session->LoginResult())
            mayChange = rights->GetCanEdit() || rights->GetCanLocal();
    // The menu needs a popup and a reason to show it: an edit right, or translation being visible.
    // Without a session or login result mayChange stays false, so only translation can bring the
    // menu.
    if ((mayChange || (context_.TranslationVisible && context_.TranslationVisible())) &&
        context_.EditPopup) {
        grid_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid_, &QWidget::customContextMenuRequested, this,
                [this] { context_.EditPopup->popup(QCursor::pos()); });
    }

    for (TcxVerticalGrid* grid : {grid_, printGrid_}) {
        // Returning false leaves the row to the grid's own drawing. That holds for categories,
        // check boxes and rows without the text, so only matching text values are painted here.
        // The grid is captured by value because the loop variable changes between the two grids.
        grid->OnDrawValue = [this, grid](QPainter& painter, const TcxVGridDrawInfo& info) {
            if (searchText_.isEmpty() || !info.Row || info.Row->IsCategory() ||
                info.Row->Properties().Kind == ekCheckBox ||
                !info.Row->DisplayText().contains(searchText_, Qt::CaseInsensitive))
                return false;
            // The default drawing goes first for everything around the text; the fill then wipes
            // the inside, sparing a one-pixel edge, so that the highlighted text does not land on
            // top of the plain one.
            grid->DrawValueDefault(painter, info);
            painter.fillRect(info.Rect.adjusted(1, 1, -1, -1), grid->palette().base());
            DrawHighlightedText(painter, info.Rect.adjusted(3, 0, -3, 0), info.Row->DisplayText(),
                                searchText_, false, info.GridFocused);
            return true;
        };
    }
    connect(grid_, &TcxVerticalGrid::Edited, this,
            [this](TcxVerticalGridRow* row) { RowEdited(row); });
    connect(grid_, &TcxVerticalGrid::HyperlinkClicked, this,
            [this](TcxVerticalGridRow* row) { OpenImage(row); });
    connect(grid_, &TcxVerticalGrid::FocusedRowChanged, this, [this] { UpdateHelp(); });
    // An in-place editor is a widget of its own and would show its own context menu, so it gets
    // the same popup. The connection has the editor as context and ends with it.
    connect(grid_, &TcxVerticalGrid::InitEdit, this, [this](TcxVerticalGridRow*, QWidget* editor) {
        if (context_.EditPopup && editor) {
            editor->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(editor, &QWidget::customContextMenuRequested, editor,
                    [this] { context_.EditPopup->popup(QCursor::pos()); });
        }
    });
    connect(grid_, &TcxVerticalGrid::MouseUp, this, [this] {
        // Remembers the header's share after a mouse release, for later resizes: 150 of 600 pixels
        // gives 0.25. The width test prevents a division by zero.
        if (grid_->width() > 0)
            headerRatio_ = double(grid_->RowHeaderWidth()) / grid_->width();
    });
    ApplyLookAndFeel();
}

TAttributeInfoFrame::~TAttributeInfoFrame() {
    // An exception leaving a destructor would end the program. The grid is still alive here, as
    // child widgets are deleted only later, in the base destructor.
    try {
        SaveCollapsedRows();
    } catch (const std::exception& error) {
        // A registry that cannot be written loses only the collapsed state of this run.
        qWarning("The collapsed rows could not be stored: %s", error.what());
    }
}

// ---- collapsed rows ----

void TAttributeInfoFrame::LoadCollapsedRows() {
    TRegistry registry;
    // Without the key, as on a first run, the set stays as it was and nothing counts as collapsed
    // from storage.
    if (registry.OpenKeyReadOnly(CollapsedGroupsKey()))
        collapsedRows_ = registry.GetValueNames();
}

void TAttributeInfoFrame::SaveCollapsedRows() {
    // Takes in the rows on show now; rows of earlier contents were recorded by the rebuilds that
    // removed them.
    RecordCollapsedRows(*grid_, collapsedRows_);
    TRegistry registry;
    TRegistryBatch batch(registry);
    if (!registry.OpenKey(CollapsedGroupsKey(), true))
        return;
    // Old names go first, or a row expanded since then would come back collapsed on the next
    // start.
    for (const QString& name : registry.GetValueNames())
        registry.DeleteValue(name);
    // The value name carries the information; the 0 is only filler, as loading reads names alone.
    for (const QString& key : collapsedRows_)
        registry.WriteInteger(key, 0);
    batch.Apply();
}

// ---- rebuilding ----

template <class F> void TAttributeInfoFrame::Rebuild(bool resetSearch, F&& addRows) {
    BusyCursorGuard busy;
    // A search passes false so that the typed text stays in the box; other contents clear both
    // text and highlight.
    if (resetSearch) {
        searchText_.clear();
        searchBox_->Reset();
    }
    // Must precede ClearRows, since the state is read from the rows themselves.
    RecordCollapsedRows(*grid_, collapsedRows_);
    grid_->BeginUpdate();
    grid_->ClearRows();
    // Tags are dropped along with the rows that use them; the builder fills the list again for the
    // new rows.
    tags_.clear();
    // Ends the update even if addRows throws, so the grid is not left locked. The inner block
    // makes that happen before focus and scrolling need the finished rows.
    struct EndUpdate {
        TcxVerticalGrid& grid;
        ~EndUpdate() { grid.EndUpdate(); }
    };
    {
        EndUpdate end{*grid_};
        addRows();
    }
    if (grid_->RowCount() > 0) {
        // The focus may lie below the top, so scrolling to the top comes first and is then
        // corrected just enough to show that row.
        grid_->SetFocusedRow(FirstContentRow(*grid_));
        grid_->ScrollToTop();
        grid_->MakeRowVisible(grid_->FocusedRow());
        UpdateHelp();
    } else {
        UpdateHelp();
    }
    PostWatermark();
}

void TAttributeInfoFrame::AddRoot() {
    TAttributeRowBuilder builder(*grid_, context_, hideBlankValues_, collapsedRows_, tags_);
    // The null parent puts the content at top level, without a heading. Callers use this full tree
    // as the stock to prune.
    builder.AddContent(context_.Structures->AttributeRoot(), nullptr);
}

void TAttributeInfoFrame::ShowCategory(const TovCategoryNode& node) {
    Rebuild(true, [&] {
        TAttributeRowBuilder builder(*grid_, context_, hideBlankValues_, collapsedRows_, tags_);
        std::vector<TovAttributeCategory*> categories;
        // Nodes without an attribute category are skipped, so the count below concerns usable
        // categories: of three selected nodes of which one has a category, a single list without a
        // heading results. Only the tree of the given node is asked.
        if (context_.CategoryTrees)
            for (const TovCategoryNode& selected : context_.CategoryTrees->SelectedNodes(node.Tree))
                if (TovAttributeCategory* category = selected.Data.AttributeCategory())
                    categories.push_back(category);
        if (categories.size() >= 2) {
            // Several categories each get a heading row, as their contents could not be told apart
            // otherwise.
            for (TovAttributeCategory* category : categories)
                builder.AddContent(*category, builder.AddCategoryHeading(*category));
        } else if (categories.size() == 1) {
            builder.AddContent(*categories.front(), nullptr);
        } else if (TovAttributeCategory* own = node.Data.AttributeCategory()) {
            // Falls back on the given node when there are no trees or the selection yields no
            // category.
            builder.AddContent(*own, nullptr);
        }
    });
}

void TAttributeInfoFrame::ShowCommonInstall() {
    // The table arrives first: a failure leaves the sheet as it was.
    TDADataTable& attributes = context_.DataAbstract->CommonInstallAttributeTable();
    if (!attributes.Active())
        attributes.Open();
    // Adds every attribute first and then removes what the table does not list, so rows look the
    // same here as elsewhere.
    Rebuild(true, [&] {
        AddRoot();
        PruneToCommonInstall(*grid_, attributes);
    });
}

void TAttributeInfoFrame::RunSearch(const QString& text) {
    bool found = false;
    Rebuild(false, [&] {
        // Set inside the callback, before the pruning that uses it, and kept afterwards for the
        // highlighting. The search covers the whole attribute tree, whatever category was shown
        // before.
        searchText_ = text.trimmed();
        AddRoot();
        found = PruneToSearch(*grid_, searchText_);
    });
    // Comes after the rebuild, because the flag is set only while the callback runs.
    searchBox_->ShowSearchResult(found);
}

void TAttributeInfoFrame::CancelSearch() {
    searchText_.clear();
    searchBox_->Reset();
    // Disabling takes the keyboard focus away from the box; enabling it again makes it usable
    // without giving the focus back.
    searchBox_->setEnabled(false);
    searchBox_->setEnabled(true);
    IovVehicleCategoryTrees* trees = context_.CategoryTrees;
    if (!trees)
        return;
    // Restores what the navigation has selected, trying common installs, then categories, then
    // favorites. A favorite may point into either tree, so its kind decides again. With nothing
    // selected the present rows stay.
    if (trees->SelectedNode(TovCategoryTreeKind::CommonInstallsTree)) {
        ShowCommonInstall();
    } else if (const auto node = trees->SelectedNode(TovCategoryTreeKind::CategoryTree)) {
        ShowCategory(*node);
    } else if (const auto favorite = trees->SelectedFavoriteNode()) {
        if (favorite->Tree == TovCategoryTreeKind::CommonInstallsTree)
            ShowCommonInstall();
        else
            ShowCategory(*favorite);
    }
}

void TAttributeInfoFrame::CancelEditing() {
    grid_->CancelEdit();
}

// ---- editing ----

void TAttributeInfoFrame::RowEdited(TcxVerticalGridRow* row) {
    const TAttributeRowTag* tag = RowTag(row);
    TovAttribute* attribute = tag ? tag->Attribute() : nullptr;
    // Rows of products or headings carry no attribute and have nothing to store.
    if (!attribute)
        return;
    TovCurrentVehicle& vehicle = *context_.Vehicle;
    const QString text = row->DisplayText();
    // Text that differs only in letter case, such as RED for Red, counts as unchanged and is not
    // sent.
    if (text.compare(vehicle.GetAttributeDisplayValue(*attribute), Qt::CaseInsensitive) == 0)
        return;
    try {
        vehicle.UpdateAttributeValue(*attribute, text);
    } catch (const std::exception& error) {
        // The server kept nothing: the row shows the stored value again, never the typed one.
        row->SetValue(vehicle.GetAttributeDisplayValue(*attribute));
        if (context_.Errors)
            context_.Errors->ReportError(error);
        return;
    }
    // Read back from the vehicle instead of keeping the typed text, so the row shows the value as
    // the vehicle now presents it. The look is then applied again for the new value.
    row->SetValue(vehicle.GetAttributeDisplayValue(*attribute));
    ApplyAttributeRowLook(*row, *attribute,
                          vehicle.FindAttributeType(attribute->AttributeTypeId()));
}

void TAttributeInfoFrame::OpenImage(TcxVerticalGridRow* row) {
    const TAttributeRowTag* tag = RowTag(row);
    // Uses the attribute's value and not the text the row displays.
    if (const TovAttribute* attribute = tag ? tag->Attribute() : nullptr)
        OpenVehicleImage(context_, attribute->Value());
}

// ---- help, header width, watermark ----

void TAttributeInfoFrame::UpdateHelp() {
    UpdateLockGuard lock;
    TcxVerticalGridRow* row = grid_->FocusedRow();
    const TAttributeRowTag* tag = RowTag(row);
    // An attribute row shows its help, a product row the product's details.
    ShowAttributeHelp(*helpPanel_, tag ? tag->Attribute() : nullptr);
    // Help and product details exclude each other: a product hides the help, and any other row
    // clears the details through the null product.
    if (const TovProduct* product = tag ? tag->Product() : nullptr) {
        helpPanel_->hide();
        // Caught here because this runs from a focus signal and from Rebuild, where a failure to
        // load details should not break off the rest.
        try {
            productDetails_->ShowProduct(product);
        } catch (const std::exception& error) {
            if (context_.Errors)
                context_.Errors->ReportError(error);
        }
    } else {
        productDetails_->ShowProduct(nullptr);
    }
    // A panel that appears below takes height from the grid and may push the focused row out of
    // view, so it is scrolled back in.
    if (row)
        grid_->MakeRowVisible(row);
}

void TAttributeInfoFrame::resizeEvent(QResizeEvent* event) {
    TBasePage::resizeEvent(event);
    GridResized();
}

void TAttributeInfoFrame::GridResized() {
    // Keeps the header's share of the width: a ratio of 0.25 at 801 pixels gives 200.25, rounded
    // to 200.
    grid_->SetRowHeaderWidth(HalfToEven(grid_->width() * headerRatio_));
    // A page in the background skips the painting and catches up in PageActivated. Without the
    // callback the page counts as active.
    if (!context_.IsActivePage || context_.IsActivePage(this))
        PostWatermark();
}

void TAttributeInfoFrame::PostWatermark() {
    // Merges requests: three resizes before the event loop runs again cause one painting, at the
    // final size. The timer has the frame as context and does not fire once that is gone.
    if (watermarkPosted_)
        return;
    watermarkPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before painting, so a request made during it is posted anew and not lost.
        watermarkPosted_ = false;
        UpdateWatermark();
    });
}

void TAttributeInfoFrame::UpdateWatermark() {
    const QImage picture = context_.Picture ? context_.Picture(kWatermarkPicture) : QImage();
    // With no picture or no area the previous background stays in place.
    if (picture.isNull() || grid_->width() <= 0 || grid_->height() <= 0)
        return;
    QImage bitmap(grid_->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const QRect client = grid_->viewport()->geometry();
    // Measures what lies outside the viewport, such as a scroll bar, plus a small gap.
    // QRect::bottom is the last pixel inside, so a grid 400 high whose viewport starts at 0 and is
    // 380 high gives 400 - 379 - 0 + 4 = 25.
    const int bottom = grid_->height() - client.bottom() - client.top() + 4;
    const int right = grid_->width() - client.right() - client.left() + 4;
    PaintWatermark(picture, bitmap, std::max(bottom, 4), std::max(right, 4));
    grid_->SetBackgroundBitmap(bitmap);
}

// ---- page protocol ----

void TAttributeInfoFrame::PageActivated() {
    TBasePage::PageActivated();
    PostWatermark();
}

void TAttributeInfoFrame::ApplyLookAndFeel() {
    // The base goes first so that font() is current when it is handed to the product details. The
    // constructor calls this last, as it needs the panel, the box and the details frame.
    TBasePage::ApplyLookAndFeel();
    productDetails_->ApplyLookAndFeel(font());
    // The 8 is the sum of the search row's upper and lower margins of 4: an edit 22 high gives a
    // panel of 30.
    searchPanel_->setFixedHeight(searchBox_->Edit()->sizeHint().height() + 8);
}

bool TAttributeInfoFrame::CanPrint() {
    return grid_->RowCount() > 0;
}

void TAttributeInfoFrame::Print() {
    // Printing uses a hidden copy, so the print widths never disturb the grid on screen. The copy
    // is rebuilt each time from the present rows, including their expanded states and any search
    // pruning.
    printGrid_->BeginUpdate();
    printGrid_->ClearRows();
    for (int i = 0; i < grid_->TopRowCount(); ++i)
        CopyRows(*printGrid_, *grid_->TopRow(i), nullptr);
    printGrid_->EndUpdate();
    // Twice the header width leaves equal halves of 360 for captions and values, whatever the
    // width on screen.
    printGrid_->resize(2 * kPrintHeaderWidth, printGrid_->height());
    printGrid_->SetRowHeaderWidth(kPrintHeaderWidth);

    TdxVerticalGridReportLink link;
    link.setObjectName(QStringLiteral("VehicleInfoLink"));
    link.SetComponent(printGrid_);
    link.SetShrinkToPageWidth(true);
    PreviewVehicleReport(context_, link);
}

void TAttributeInfoFrame::Translate() {
    if (context_.ShowTranslation)
        context_.ShowTranslation(RowTranslationText(grid_->FocusedRow()));
}

bool TAttributeInfoFrame::CanTranslate() {
    // Both callbacks are tested before one is called, since calling an empty std::function throws.
    // A focused row is needed as the source of the text.
    return context_.ShowTranslation && context_.TranslationVisible &&
           context_.TranslationVisible() && grid_->FocusedRow() != nullptr;
}

void TAttributeInfoFrame::Search() {
    TBasePage::Search();
    searchBox_->Edit()->setFocus();
}
