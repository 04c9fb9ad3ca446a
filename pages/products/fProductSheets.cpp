/*
 * Holds the sheets of the product details that show text and tables. Features, accessories and
 * notes use TBoundGrid, which ties a fixed set of columns to whatever table Bind is given and
 * draws yes/no values as check boxes. Details and Specifications are filled by value from the
 * product record and keep no link to it. The notes sheet adds a memo that follows the focused
 * vehicle row. A null table empties a bound sheet, and each table must stay alive until its grid
 * is bound to another or to null.
 */
#include "pages/products/fProductSheets.h"

#include "foundation/controls/cxFlowPanel.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "pages/uServerDate.h"
#include "platform/remotedata/DADataSource.h"
#include "platform/remotedata/DADataTable.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxVerticalGrid.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/pagebase/uListPageParts.h"
#include "shell/pagebase/uOutsideLinks.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The layout installs itself on the owner and is deleted with it, so callers just add their
// widgets.
QVBoxLayout* ZeroMarginColumn(QWidget* owner) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// Amounts count ten-thousandths of the currency unit: 199900 is divided by 10000 and shown as
// 19.99. The currency sign and the format come from the default locale, not from the product.
QString MoneyText(Currency amount) {
    return QLocale().toCurrencyString(double(amount) / 10000.0);
}

} // namespace

// ---- the bound grid ----

TBoundGrid::TBoundGrid(const std::vector<ColumnSpec>& columns, QWidget* parent) : TcxGrid(parent) {
    SetBorderVisible(false);
    source_ = new TDADataSource(this);
    TcxGridTableView* view = ActiveView();
    for (const ColumnSpec& spec : columns) {
        // The column's name is its field plus "Column", as "PartNumber" gives "PartNumberColumn".
        // Bind and ColumnOfField work back from this name, so the suffix must be the same in all
        // three.
        TcxGridColumn* column =
            view->CreateColumn(QString::fromLatin1(spec.Field) + QStringLiteral("Column"));
        column->SetCaption(QString::fromLatin1(spec.Caption));
        column->SetVisible(spec.Visible);
        column->SetAllowEditing(false);
        // Tied to no field until Bind has a table in which to look the field up.
        column->SetField(-1);
        columns_.push_back(column);
    }
    view->SetCellSelect(false);
    view->SetColumnAutoWidth(true);
    SetupGridView(*view, false);
    // The sheets' grids are not for customising.
    ApplyAdvancedGridOptions(*view, false);
    view->OnCustomDrawCell = [this](QPainter& painter, const TcxGridCellDrawInfo& info) {
        return DrawCell(painter, info);
    };
    view->SetSourceModel(source_);
}

TBoundGrid::~TBoundGrid() {
    // The view lets go of the source before the source goes.
    ActiveView()->SetSourceModel(nullptr);
}

// Takes the bare field name as written in the column list, for instance "Model", and not the
// caption.
TcxGridColumn* TBoundGrid::ColumnOfField(const QString& field) const {
    return ActiveView()->FindColumn(field + QStringLiteral("Column"));
}

// Ties the grid to another table, or to none when it is null. The columns are created once, in the
// constructor; here they just get new field positions, so hidden columns and captions stay as they
// were set.
void TBoundGrid::Bind(TDADataTable* table) {
    TcxGridTableView* view = ActiveView();
    {
        BusyCursorGuard busy;
        TViewUpdateGuard update(*view);
        // The table goes in first because ColumnOf answers for the source's present table, and the
        // same field can stand at another position in the next one.
        source_->SetDataSet(table);
        for (TcxGridColumn* column : columns_) {
            // Cuts the six letters of the suffix off again: "PartNumberColumn" gives "PartNumber".
            const QString field = column->Name().chopped(int(qstrlen("Column")));
            column->SetField(source_->ColumnOf(field));
        }
    }
    // Runs after the inner block, so that the update guard has ended and the view knows the new
    // rows when the focus is placed.
    FocusFirstGridRecord(*view);
}

// Draws a check box for a cell that holds a bool and leaves the others to the common list drawing.
// The value decides and not the column, so a cell of "Required" without a bool value is drawn as
// an ordinary one.
bool TBoundGrid::DrawCell(QPainter& painter, const TcxGridCellDrawInfo& info) {
    // These cells have no single value to ask the view for, or, as with the preview, show text
    // even if it came from a bool; they must be sorted out before Value is called.
    if (info.Record < 0 || info.Preview || !info.Column)
        return DrawListCell(painter, info, *ActiveView());
    const QVariant value = ActiveView()->Value(info.Record, info.Column);
    if (value.typeId() != QMetaType::Bool)
        return DrawListCell(painter, info, *ActiveView());
    // The default drawing gets a copy without text, so that it paints the cell's ground but no
    // word for the value beneath the box.
    TcxGridCellDrawInfo blank = info;
    blank.Text.clear();
    ActiveView()->DrawCellDefault(painter, blank);
    QStyleOptionButton box;
    const int size = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    // Four pixels from the left edge and centred in height. In a row from 0 to 19 with a box of
    // 13, the centre is 9 and the box starts at 9 - 6 = 3.
    box.rect = QRect(info.Rect.left() + 4, info.Rect.center().y() - size / 2, size, size);
    box.state = QStyle::State_Enabled | (value.toBool() ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter);
    return true;
}

// ---- Details ----

TProductInformationFrame::TProductInformationFrame(const TPageServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    setObjectName(QStringLiteral("ProductInformationFrame"));
    auto* column = ZeroMarginColumn(this);
    grid_ = new TcxVerticalGrid(this);
    grid_->setObjectName(QStringLiteral("DetailGrid"));
    grid_->SetAllowEditing(false);
    grid_->SetRowHeaderWidth(kRowHeaderWidth);
    // Keeps the captions from being dragged narrower than kRowHeaderWidth. Setting the width back
    // may signal again, but that width is no longer below the limit, so the handler does not go
    // round in a circle.
    connect(grid_, &TcxVerticalGrid::RowHeaderWidthChanged, this, [this](int width) {
        if (width < kRowHeaderWidth)
            grid_->SetRowHeaderWidth(kRowHeaderWidth);
    });
    // The row's text is passed through WebLinkAddress first. Nothing opens when that gives no
    // address or when the program offers no OpenUrl.
    connect(grid_, &TcxVerticalGrid::HyperlinkClicked, this, [this](TcxVerticalGridRow* row) {
        const QString address = WebLinkAddress(row->Value().toString());
        if (!address.isEmpty() && services_.OpenUrl)
            services_.OpenUrl(address);
    });
    column->addWidget(grid_);
}

void TProductInformationFrame::Clear() {
    grid_->ClearRows();
}

// Finds the first value row with exactly this caption, in the wording used by ShowProduct.
// Category rows are passed over, so "Pricing" gives null while "MSRP" gives its row; after Clear
// the answer is null too.
TcxVerticalGridRow* TProductInformationFrame::Row(const QString& caption) const {
    for (TcxVerticalGridRow* row : grid_->AllRows())
        if (!row->IsCategory() && row->Caption() == caption)
            return row;
    return nullptr;
}

// Builds all rows anew for each product, so pointers got from Row do not survive this call.
void TProductInformationFrame::ShowProduct(ovProduct10& product) {
    grid_->BeginUpdate();
    grid_->ClearRows();
    // Marks each row read-only on its own, besides the grid's general setting, and hangs it under
    // the given category.
    auto add = [this](TcxVerticalGridRow* category, const char* caption, const QVariant& value,
                      TcxVGridEditorKind kind = ekText) {
        TcxVerticalGridRow* row = grid_->AddEditorRow(QString::fromLatin1(caption), category);
        row->Properties().Kind = kind;
        row->Properties().ReadOnly = true;
        row->SetValue(value);
        return row;
    };
    TcxVerticalGridRow* standard = grid_->AddCategory(QStringLiteral("Standard"));
    add(standard, "Part Number", product.GetPartNumber());
    add(standard, "Description", product.GetDescription(), ekMemo);
    add(standard, "Start Year", product.GetStartYear());
    add(standard, "End Year", product.GetEndYear());
    add(standard, "Website", product.GetLink(), ekHyperlink);
    add(standard, "Large Description", product.GetLargeDescription(), ekMemo);
    TcxVerticalGridRow* advanced = grid_->AddCategory(QStringLiteral("Advanced"));
    // The check box row is given the words "True" and "False" as its value, not a bool.
    add(advanced, "Universal",
        product.GetUniversal() ? QStringLiteral("True") : QStringLiteral("False"), ekCheckBox);
    add(advanced, "Application Notes", product.GetApplicationNotes(), ekMemo);
    TcxVerticalGridRow* history = grid_->AddCategory(QStringLiteral("History"));
    // Shows the day without the time, in the locale's short form. A text that ServerDate cannot
    // read gives an empty value, so the row stays in place but blank.
    const auto date = [](const QString& text) {
        const QDateTime value = ServerDate(text);
        return value.isValid() ? QVariant(QLocale().toString(value.date(), QLocale::ShortFormat))
                               : QVariant();
    };
    add(history, "Created", date(product.GetCreateDate()));
    add(history, "Updated", date(product.GetUpdatedate()));
    grid_->AddCategory(QStringLiteral("Visibility"));
    TcxVerticalGridRow* pricing = grid_->AddCategory(QStringLiteral("Pricing"));
    add(pricing, "MSRP", MoneyText(product.GetMSRPPrice()));
    grid_->EndUpdate();
    // Without this the next product could open at the place to which the previous one was
    // scrolled.
    grid_->ScrollToTop();
}

// ---- Specifications ----

TProductSpecificationsFrame::TProductSpecificationsFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ProductSpecificationsFrame"));
    auto* column = ZeroMarginColumn(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("SpecsList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWordWrap(true);
    column->addWidget(list_);
}

void TProductSpecificationsFrame::Clear() {
    list_->clear();
}

// Answers how many lines the list got, by which the details frame decides whether to show the tab.
// A missing array gives 0, and missing items are skipped: three items of which one is null give 2.
int TProductSpecificationsFrame::ShowProduct(ovProduct10& product) {
    list_->clear();
    if (ovProductSpecArray* specs = product.GetSpecs())
        for (int i = 0; i < specs->Count(); ++i)
            if (const ovProductSpec* spec = specs->Items(i))
                list_->addItem(spec->GetProductSpec());
    return list_->count();
}

// ---- Features ----

TProductFeaturesFrame::TProductFeaturesFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ProductFeaturesFrame"));
    auto* column = ZeroMarginColumn(this);
    // The first text of each entry is the field looked up in the table and the second the heading.
    // An entry with false still gets its field, but its column is hidden.
    grid_ = new TBoundGrid({{"ProductFeatureId", "Product Feature Id", false},
                            {"ProductId", "Product Id", false},
                            {"ProductFeature", "Feature"},
                            {"Value", "Value"}},
                           this);
    grid_->setObjectName(QStringLiteral("FeaturesGrid"));
    column->addWidget(grid_);
}

// Null takes the table away and leaves the grid empty, which is how the details frame clears the
// sheet.
void TProductFeaturesFrame::ShowFeatures(TDADataTable* table) {
    grid_->Bind(table);
}

// ---- Accessories ----

TProductAccessoriesBaseFrame::TProductAccessoriesBaseFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ProductAccessoriesBaseFrame"));
    auto* column = ZeroMarginColumn(this);
    grid_ = new TBoundGrid({{"RecID", "RecID", false},
                            {"ProductId", "Product Id", false},
                            {"AccessoryId", "Accessory Id", false},
                            {"PartNumber", "Part Number"},
                            {"Manufacturer", "Manufacturer"},
                            {"Description", "Description"},
                            {"Required", "Required"},
                            {"CreateDate", "Date Created"},
                            {"UpdateDate", "Date Updated"}},
                           this);
    grid_->setObjectName(QStringLiteral("ProductGrid"));
    TcxGridTableView* view = grid_->ActiveView();
    view->setObjectName(QStringLiteral("ProductView"));
    // The description is drawn as the row's preview. The lookup works here because the grid's
    // constructor has already made the columns.
    view->SetPreviewColumn(grid_->ColumnOfField(QStringLiteral("Description")));
    view->SetPreviewVisible(true);
    column->addWidget(grid_);
}

void TProductAccessoriesBaseFrame::ShowTable(TDADataTable* table) {
    grid_->Bind(table);
}

TProductAccessoriesFrame::TProductAccessoriesFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ProductAccessoriesFrame"));
    auto* column = ZeroMarginColumn(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));
    pages_->setDocumentMode(true);
    // Both tabs use the same kind of frame with the same columns; they differ just in the table
    // that ShowAccessories gives them.
    accessories_ = new TProductAccessoriesBaseFrame(pages_);
    accessoryTo_ = new TProductAccessoriesBaseFrame(pages_);
    pages_->addTab(accessories_, QStringLiteral("Accessories"));
    pages_->addTab(accessoryTo_, QStringLiteral("Accessory To"));
    pages_->setCurrentIndex(0);
    column->addWidget(pages_);
}

// Binds both grids, even to null or empty tables, so that neither keeps rows of the previous
// product, and then shows the tabs that have rows.
void TProductAccessoriesFrame::ShowAccessories(TDADataTable* accessories,
                                               TDADataTable* accessoryTo) {
    accessories_->ShowTable(accessories);
    accessoryTo_->ShowTable(accessoryTo);
    // A null or closed table counts as empty, and the order of the tests keeps a null one from
    // being asked.
    const bool first = accessories && accessories->Active() && !accessories->IsEmpty();
    const bool second = accessoryTo && accessoryTo->Active() && !accessoryTo->IsEmpty();
    pages_->setTabVisible(0, first);
    pages_->setTabVisible(1, second);
    // The tab in front may just have been hidden. If only the second table has rows, first is
    // false and index 1 comes forward; a tab that is still visible keeps its place.
    if (!pages_->isTabVisible(pages_->currentIndex()))
        pages_->setCurrentIndex(first ? 0 : 1);
}

// ---- Notes ----

TProductNotesFrame::TProductNotesFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ProductNotesFrame"));
    auto* column = ZeroMarginColumn(this);
    help_ = new TcxFlowPanel(this);
    help_->setObjectName(QStringLiteral("HelpPanel"));
    help_->SetCaption(QStringLiteral(
        "Below are vehicle-specific notes about the selected product. To find if this product "
        "fits a vehicle, select the vehicle using the toolbar at the top of the application."));
    column->addWidget(help_);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("NotesSplitter"));
    grid_ = new TBoundGrid({{"Make", "Make"},
                            {"Model", "Model"},
                            {"Year", "Year"},
                            {"BodyType", "Body Type"},
                            {"TrimLevel", "Trim Level"}},
                           splitter);
    grid_->setObjectName(QStringLiteral("VehicleGrid"));
    grid_->setAccessibleName(QStringLiteral("Product Details"));
    TcxGridTableView* view = grid_->ActiveView();
    view->setObjectName(QStringLiteral("VehicleView"));
    view->SetIncSearch(true);
    // Typing in the grid searches the model names.
    view->SetIncSearchColumn(grid_->ColumnOfField(QStringLiteral("Model")));
    view->SetPreviewColumn(grid_->ColumnOfField(QStringLiteral("TrimLevel")));
    view->SetPreviewVisible(true);
    // Connected while the constructor is still running: the handler reads memo_, which is made
    // further down, so nothing before that may move the grid's focus.
    connect(view, &TcxGridTableView::FocusedRecordChanged, this,
            [this] { VehicleViewFocusedRecordChanged(); });
    splitter->addWidget(grid_);

    auto* notes = new QWidget(splitter);
    notes->setObjectName(QStringLiteral("NotesPanel"));
    auto* notesColumn = ZeroMarginColumn(notes);
    notesHeader_ = new TcxOfficeGizmo(notes);
    notesHeader_->setObjectName(QStringLiteral("ApplicationNotesPanel"));
    notesHeader_->SetKind(gkVGradient);
    notesHeader_->SetCaption(QStringLiteral("Application Notes"));
    notesHeader_->SetShowCaption(true);
    notesHeader_->setMinimumHeight(fontMetrics().height() + 8);
    notesColumn->addWidget(notesHeader_);
    memo_ = new QPlainTextEdit(notes);
    memo_->setObjectName(QStringLiteral("NotesMemo"));
    memo_->setReadOnly(true);
    notesColumn->addWidget(memo_, 1);
    splitter->addWidget(notes);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    column->addWidget(splitter, 1);
    // No table is bound yet, so this puts the memo into its empty, disabled state.
    VehicleViewFocusedRecordChanged();
}

void TProductNotesFrame::ShowNotes(TDADataTable* table) {
    grid_->Bind(table);
    // Called directly so that the memo matches the new table even if the focus ends on the same
    // row number as before and the view signals no change.
    VehicleViewFocusedRecordChanged();
}

// Makes the memo show the application notes of the focused vehicle, or nothing when the focus is
// on no vehicle.
void TProductNotesFrame::VehicleViewFocusedRecordChanged() {
    TcxGridTableView* view = grid_->ActiveView();
    const int record = view->FocusedRecordIndex();
    const QModelIndex focused = view->currentIndex();
    // A group row stands for several vehicles and has no notes of its own, so it counts as no
    // record even when the view gives a record index.
    const bool dataRow = record >= 0 && !(focused.isValid() && view->IsGroupRow(focused));
    memo_->setEnabled(dataRow);
    if (!dataRow) {
        memo_->clear();
        return;
    }
    TDADataSource& source = grid_->Source();
    // Keeps the source's current row in step with the grid's focus.
    source.SetCurrentRow(record);
    // The notes have no column in the grid, so they are read from the source. The field is looked
    // up on each call because its position depends on the table bound at the time.
    memo_->setPlainText(
        source.Value(record, source.ColumnOf(QStringLiteral("ApplicationNotes"))).Text());
}
