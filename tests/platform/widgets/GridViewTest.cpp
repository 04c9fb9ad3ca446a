// The table view: filtering, sorting and grouping of its records, the preview row, footer
// summaries, incremental search, focusing, editing rights, its popup menu and stored layouts.

#include "WidgetsTestSupport.h"

#include "platform/widgets/cxGrid.h"
#include "platform/widgets/cxGridHeader.h"
#include "platform/widgets/cxGridLayout.h"
#include "platform/widgets/cxGridPopupMenu.h"
#include "platform/widgets/cxGridSetup.h"
#include "platform/widgets/cxGridSite.h"
#include "platform/widgets/cxGridTableView.h"
#include "platform/widgets/cxGridViewModel.h"
#include "platform/widgets/cxVerticalGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// One record of the test data, with its members in the order of the fixture's five columns.
struct Vehicle {
    const char* model;
    int year;
    const char* body;
    const char* trim;
    int size;
};

// The tests name records by their index here: 0 and 5 are the ACCORDs, 1 and 3 the TLs, 2 the
// CIVIC and 4 the RSX. Only record 2 has no trim, and the sizes add up to 2100. Many expected
// results follow from these facts, so a changed row changes them too.
const Vehicle kVehicles[] = {
    {"HONDA ACCORD", 2004, "SEDAN", "EX", 100},    {"ACURA TL", 2005, "SEDAN", "BASE", 200},
    {"HONDA CIVIC", 2005, "COUPE", "", 300},       {"ACURA TL", 2006, "SEDAN", "TYPE S", 400},
    {"ACURA RSX", 2005, "HATCHBACK", "BASE", 500}, {"HONDA ACCORD", 2006, "COUPE", "LX", 600},
};

// A grid over the vehicles above, set up as the list pages do.
class GridView : public ::testing::Test {
protected:
    // Some tests call this a second time to get a fresh grid: the assignment destroys the old one,
    // and every pointer below is set anew.
    void SetUp() override {
        grid_ = std::make_unique<TcxGrid>();
        grid_->resize(640, 320);
        view_ = grid_->ActiveView();
        // The names given here identify the columns in saved layouts and filters, where
        // YearColumn, for one, turns up as text; the captions are only shown.
        model_ = view_->CreateColumn(QStringLiteral("ModelColumn"));
        model_->SetCaption(QStringLiteral("Model"));
        year_ = view_->CreateColumn(QStringLiteral("YearColumn"));
        year_->SetCaption(QStringLiteral("Year"));
        body_ = view_->CreateColumn(QStringLiteral("BodyTypeColumn"));
        body_->SetCaption(QStringLiteral("Body Type"));
        trim_ = view_->CreateColumn(QStringLiteral("TrimLevelColumn"));
        trim_->SetCaption(QStringLiteral("Trim Level"));
        size_ = view_->CreateColumn(QStringLiteral("SizeColumn"));
        size_->SetCaption(QStringLiteral("Size"));
        Fill();
    }

    void Fill() {
        TcxGridDataController* data = view_->DataController();
        view_->BeginUpdate();
        // The count comes first, so that the values below go into existing records. Tests that
        // shorten or extend the records call the same method.
        data->SetRecordCount(int(std::size(kVehicles)));
        for (int i = 0; i < int(std::size(kVehicles)); ++i) {
            // The field is asked of the column, so the fill does not depend on the order in which
            // the columns were created.
            data->SetValue(i, model_->Field(), QString::fromLatin1(kVehicles[i].model));
            data->SetValue(i, year_->Field(), kVehicles[i].year);
            data->SetValue(i, body_->Field(), QString::fromLatin1(kVehicles[i].body));
            data->SetValue(i, trim_->Field(), QString::fromLatin1(kVehicles[i].trim));
            data->SetValue(i, size_->Field(), kVehicles[i].size);
        }
        view_->EndUpdate();
    }

    // The rows as shown: group rows as their text, records as "model year body".
    std::vector<std::string> ShownRows() const {
        std::vector<std::string> rows;
        // Only rows that can be reached by scrolling count: the contents of a closed group are
        // left out, so the result also shows which groups are open.
        for (int i = 0; i < view_->ViewRowCount(); ++i) {
            const QModelIndex index = view_->ViewRow(i);
            if (view_->IsGroupRow(index)) {
                rows.push_back(view_->GroupRowText(index).toStdString());
            } else {
                // Sorting and grouping move the rows, so the record number has to be looked up and
                // cannot be taken from i.
                const int record = view_->RecordOf(index);
                // All three texts are put in by one call, so a percent sign within a value is not
                // taken for a place marker.
                rows.push_back(QStringLiteral("%1 %2 %3")
                                   .arg(view_->DisplayText(record, model_),
                                        view_->DisplayText(record, year_),
                                        view_->DisplayText(record, body_))
                                   .toStdString());
            }
        }
        return rows;
    }

    // Owns the view and the columns; the pointers below are borrowed and dangle once this grid is
    // destroyed.
    std::unique_ptr<TcxGrid> grid_;
    TcxGridTableView* view_ = nullptr;
    TcxGridColumn* model_ = nullptr;
    TcxGridColumn* year_ = nullptr;
    TcxGridColumn* body_ = nullptr;
    TcxGridColumn* trim_ = nullptr;
    TcxGridColumn* size_ = nullptr;
};

TEST_F(GridView, GroupsByModelAndSortsWithinTheGroups) {
    model_->SetGroupIndex(0);
    // The year sorts first and the body type second, both within a model's group.
    year_->SetSortIndex(0);
    year_->SetSortOrder(soDescending);
    body_->SetSortIndex(1);
    body_->SetSortOrder(soAscending);
    view_->FullExpand();
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{
                               "Model: ACURA RSX", "ACURA RSX 2005 HATCHBACK", "Model: ACURA TL",
                               "ACURA TL 2006 SEDAN", "ACURA TL 2005 SEDAN", "Model: HONDA ACCORD",
                               "HONDA ACCORD 2006 COUPE", "HONDA ACCORD 2004 SEDAN",
                               "Model: HONDA CIVIC", "HONDA CIVIC 2005 COUPE"}));
    // The group column shows as group rows, not as a column.
    EXPECT_FALSE(view_->IsColumnShown(model_));
    EXPECT_TRUE(view_->header()->isSectionHidden(model_->Index()));

    view_->FullCollapse();
    // One row is left for each of the four models.
    EXPECT_EQ(view_->ViewRowCount(), 4);
}

TEST_F(GridView, GroupsStayExpandedAndTheFocusStaysWhenTheRecordsChange) {
    model_->SetGroupIndex(0);
    view_->FullExpand();
    view_->collapse(view_->ViewRow(0)); // ACURA RSX
    // Record 5 is the ACCORD of 2006, in a group that is open.
    ASSERT_TRUE(view_->SetFocusedRecordIndex(5));
    // The change is made to another record of the focused record's group, which has the rows
    // arranged anew.
    view_->DataController()->SetValue(0, year_->Field(), 2003);
    EXPECT_EQ(view_->FocusedRecordIndex(), 5);
    EXPECT_FALSE(view_->isExpanded(view_->ViewRow(0)));
    // As the RSX group is closed, the row right after it is the next group, ACURA TL.
    EXPECT_TRUE(view_->isExpanded(view_->ViewRow(1)));
}

TEST_F(GridView, LocaleSortComparesTextsByCollationElseByCharacterCodes) {
    TcxGridDataController* data = view_->DataController();
    data->SetValue(0, body_->Field(), QStringLiteral("apple"));
    data->SetValue(1, body_->Field(), QStringLiteral("Banana"));
    data->SetValue(2, body_->Field(), QStringLiteral("cherry"));
    // Drops records 3 to 5, so that only the three texts set above are compared.
    data->SetRecordCount(3);
    body_->SetSortIndex(0);
    body_->SetSortOrder(soAscending);
    auto bodies = [this] {
        std::vector<std::string> result;
        for (int record : view_->FilteredRecords())
            result.push_back(view_->DisplayText(record, body_).toStdString());
        return result;
    };
    // By character code capitals come before small letters: B is 66 and a is 97.
    EXPECT_EQ(bodies(), (std::vector<std::string>{"Banana", "apple", "cherry"}));
    // A locale made without arguments is a copy of the current default, which is what gets
    // restored below.
    const QLocale before;
    // Collation follows the default locale; a fixed one makes the result independent of the
    // machine. It is set before the sort is switched on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    view_->SetLocaleSort(true);
    EXPECT_EQ(bodies(), (std::vector<std::string>{"apple", "Banana", "cherry"}));
    // The default holds for the whole process, so leaving it changed would reach into other tests.
    QLocale::setDefault(before);
}

TEST_F(GridView, FilterEntriesNarrowTheRecordsAndAllClearsThem) {
    const TcxFilterValueList values = view_->FilterValues(year_);
    ASSERT_EQ(values.Count(), 4); // (All), 2004, 2005, 2006
    EXPECT_EQ(values.Item(0).Kind, fvkAll);
    EXPECT_EQ(values.Item(1).DisplayText, QStringLiteral("2004"));
    // Entry 2 stands for 2005, the year of records 1, 2 and 4.
    view_->ApplyFilterValue(year_, values.Item(2));
    EXPECT_EQ(view_->FilteredRecords(), (std::vector<int>{1, 2, 4}));
    // The function turns a column's name into the caption to show; here one answer is enough, as
    // only the year is filtered.
    EXPECT_EQ(view_->Filter().Text([](const QString&) { return QStringLiteral("Year"); }),
              QStringLiteral("Year = 2005"));
    // The grid itself is never shown in this test, so isVisible would be false in any case;
    // isVisibleTo tells whether the box would appear with the grid.
    EXPECT_TRUE(grid_->FilterBoxWidget()->isVisibleTo(grid_.get()));

    // An inactive filter keeps its criteria but lets all records through. The filter object is
    // changed directly here, so the view has to be told by FilterChanged.
    view_->Filter().SetActive(false);
    view_->FilterChanged();
    EXPECT_EQ(view_->FilteredRecords().size(), std::size(kVehicles));

    view_->ApplyFilterValue(year_, values.Item(0));
    // Unlike switching the filter off, the (All) entry removes the criterion itself, and the
    // filter box goes with it.
    EXPECT_TRUE(view_->Filter().IsEmpty());
    EXPECT_FALSE(grid_->FilterBoxWidget()->isVisibleTo(grid_.get()));
}

TEST_F(GridView, BlankAndRelativeDateEntriesFilter) {
    // Blanks: the Civic has no trim.
    const TcxFilterValueList trims = view_->FilterValues(trim_);
    // The list must hold at least (All), the blanks and their opposite, as entries 1 and 2 are
    // used below.
    ASSERT_GE(trims.Count(), 3);
    EXPECT_EQ(trims.Item(1).Kind, fvkBlanks);
    view_->ApplyFilterValue(trim_, trims.Item(1));
    EXPECT_EQ(view_->FilteredRecords(), (std::vector<int>{2}));
    // Entry 2 is the opposite of the blanks and keeps the five records that have a trim.
    view_->ApplyFilterValue(trim_, trims.Item(2));
    EXPECT_EQ(view_->FilteredRecords().size(), std::size(kVehicles) - 1);
    // Without this the trim criterion would go on narrowing the date results below.
    view_->Filter().Clear();

    // Dates: the week and month ranges relative to the view's today.
    view_->SetToday(QDate(2024, 5, 15)); // a Wednesday
    view_->SetRelativeDateFilters(true, true);
    // The week of 15 May runs from Monday 13 to Sunday 19 May. So 14 May is in this week, 6 May in
    // the last and 20 May in the next; 30 April and 2 June lie in the neighbouring months, and 1
    // March in no range at all.
    const QDate dates[] = {QDate(2024, 5, 14), QDate(2024, 5, 6),  QDate(2024, 4, 30),
                           QDate(2024, 3, 1),  QDate(2024, 5, 20), QDate(2024, 6, 2)};
    for (int i = 0; i < 6; ++i)
        view_->DataController()->SetValue(i, size_->Field(), dates[i]);
    const TcxFilterValueList list = view_->FilterValues(size_);
    auto apply = [&](TcxRelativeDateRange range) {
        // Looks the entry up by its range. If it were not offered, nothing would be applied and
        // the records of the previous filter would come back, which the differing expectations
        // would show.
        for (int i = 0; i < list.Count(); ++i) {
            if (list.Item(i).Kind == fvkRelative && list.Item(i).Range == range)
                view_->ApplyFilterValue(size_, list.Item(i));
        }
        return view_->FilteredRecords();
    };
    EXPECT_EQ(apply(rdrThisWeek), (std::vector<int>{0}));
    // The new entry replaces the column's previous one; added to it, the two weeks would leave no
    // record.
    EXPECT_EQ(apply(rdrLastWeek), (std::vector<int>{1}));
    EXPECT_EQ(apply(rdrNextWeek), (std::vector<int>{4}));
    // The month takes in records from three different weeks: 14, 6 and 20 May.
    EXPECT_EQ(apply(rdrThisMonth), (std::vector<int>{0, 1, 4}));
    EXPECT_EQ(apply(rdrLastMonth), (std::vector<int>{2}));
    EXPECT_EQ(apply(rdrNextMonth), (std::vector<int>{5}));
}

TEST_F(GridView, PageRearrangesTheFilterEntries) {
    // As the browse page does for its years: newest first, special entries in front.
    year_->OnGetFilterValues = [](TcxFilterValueList& values) {
        QStringList texts;
        // Runs backwards for two reasons: deleting an entry does not shift those still to be
        // visited, and the ascending years are collected newest first. From (All), 2004, 2005,
        // 2006 the list becomes (All), 2006, 2005, 2004.
        for (int i = values.Count() - 1; i >= 0; --i) {
            // Entries of other kinds stay where they are, so (All) remains in front of the years
            // added again below.
            if (values.Item(i).Kind == fvkValue) {
                texts << values.Item(i).DisplayText;
                values.Delete(i);
            }
        }
        for (const QString& text : texts)
            values.AddValue(text, text);
    };
    const TcxFilterValueList values = view_->FilterValues(year_);
    ASSERT_EQ(values.Count(), 4);
    EXPECT_EQ(values.Item(0).Kind, fvkAll);
    EXPECT_EQ(values.Item(1).DisplayText, QStringLiteral("2006"));
    EXPECT_EQ(values.Item(3).DisplayText, QStringLiteral("2004"));
    // The entry's text value still finds the integer years.
    view_->ApplyFilterValue(year_, values.Item(1));
    EXPECT_EQ(view_->FilteredRecords(), (std::vector<int>{3, 5}));
}

TEST_F(GridView, RelativeDateGroups) {
    const QDate today(2024, 5, 15); // Wednesday; weeks begin on Monday in the C locale
    struct Case {
        QDate date;
        const char* group;
    };
    // The cases go from the latest date to the earliest. Narrower groups win over wider ones: 14
    // May is Yesterday although it lies in this week, and 6 May is Last Week although it lies in
    // this month. 2 May, before last week's Monday, falls back to Earlier this Month.
    const Case cases[] = {
        {QDate(2024, 7, 20), "Beyond Next Month"},
        {QDate(2024, 6, 3), "Next Month"},
        {QDate(2024, 5, 29), "Later this Month"},
        {QDate(2024, 5, 21), "Next Week"},
        {QDate(2024, 5, 18), "Later this Week"},
        {QDate(2024, 5, 16), "Tomorrow"},
        {today, "Today"},
        {QDate(2024, 5, 14), "Yesterday"},
        {QDate(2024, 5, 13), "Earlier this Week"},
        {QDate(2024, 5, 6), "Last Week"},
        {QDate(2024, 5, 2), "Earlier this Month"},
        {QDate(2024, 4, 1), "Last Month"},
        {QDate(2024, 1, 9), "Earlier this Year"},
        {QDate(2023, 12, 31), "Older"},
    };
    // Lower than any valid order, so that the first group may have the number 0.
    int previousOrder = -1;
    for (const Case& c : cases) {
        const TcxRelativeDateGroup group = RelativeDateGroup(c.date, today);
        EXPECT_EQ(group.Text, QString::fromLatin1(c.group)) << c.date.toString().toStdString();
        // Strictly greater, so no two of the cases may share a group's number; sorting by it gives
        // the sequence of the table.
        EXPECT_GT(group.Order, previousOrder) << c.group;
        previousOrder = group.Order;
    }
}

TEST_F(GridView, DateColumnsGroupRelativeToToday) {
    view_->SetToday(QDate(2024, 5, 15));
    view_->SetDateGroupingRelativeToToday(true);
    // The dates replace the sizes. Two fall on today, two on yesterday, and the two from 2023 and
    // 2022 must share one group.
    const QDate dates[] = {QDate(2024, 5, 15), QDate(2024, 5, 14), QDate(2023, 1, 1),
                           QDate(2024, 5, 15), QDate(2022, 6, 1),  QDate(2024, 5, 14)};
    for (int i = 0; i < 6; ++i)
        view_->DataController()->SetValue(i, size_->Field(), QDateTime(dates[i], QTime(10, i)));
    size_->SetGroupIndex(0);
    // Descending puts the latest group first.
    size_->SetSortOrder(soDescending);
    // The groups have not been opened, so only their own rows are listed. Records 0 and 3 share
    // Today although their times, 10:00 and 10:03, differ.
    EXPECT_EQ(ShownRows(),
              (std::vector<std::string>{"Size: Today", "Size: Yesterday", "Size: Older"}));
}

TEST_F(GridView, PreviewRowTakesTheTextOfItsColumnUnderEachRecord) {
    // The height without a preview is measured first, to compare with below.
    const int plain = view_->visualRect(view_->IndexOfRecord(0)).height();
    view_->SetPreviewColumn(trim_);
    view_->SetPreviewVisible(true);
    // Lays the rows out at once, so that the rectangles below already include the preview.
    view_->doItemsLayout();
    // A column used for the preview no longer takes a place among the columns.
    EXPECT_FALSE(view_->IsColumnShown(trim_));
    const QModelIndex first = view_->IndexOfRecord(0, model_->Index());
    EXPECT_GT(view_->PreviewHeight(first), 0);
    // The row must hold its usual line and the preview; one pixel of difference is allowed.
    EXPECT_GE(view_->visualRect(first).height(), plain + view_->PreviewHeight(first) - 1);
    // An empty preview text still keeps its line.
    EXPECT_EQ(view_->PreviewHeight(view_->IndexOfRecord(2)), view_->PreviewHeight(first));
}

TEST_F(GridView, FooterSumsAndCounts) {
    size_->SetFooterKind(skSum);
    model_->SetFooterKind(skCount);
    // 100 + 200 + 300 + 400 + 500 + 600 = 2100.
    EXPECT_EQ(view_->SummaryValue(size_).toLongLong(), 2100);
    // The expected text is built with the default locale, since that decides whether and how
    // thousands are separated.
    EXPECT_EQ(view_->FooterText(size_), QLocale().toString(2100));
    EXPECT_EQ(view_->FooterText(model_), QStringLiteral("6"));
    // The handler receives the bare sum and not its formatted text, so it can write the number in
    // its own way.
    size_->OnGetFooterText = [](const QVariant& value, TcxSummaryKind kind, const QString&) {
        return QStringLiteral("%1 bytes (%2)").arg(value.toLongLong()).arg(int(kind));
    };
    // The 1 in brackets is the number behind skSum; renumbering the summary kinds would change
    // this text.
    EXPECT_EQ(view_->FooterText(size_), QStringLiteral("2100 bytes (1)"));
    year_->SetFooterKind(skMax);
    EXPECT_EQ(view_->FooterText(year_), QStringLiteral("2006"));
    // Only the records that pass the filter count.
    view_->ApplyFilterValue(year_, view_->FilterValues(year_).Item(1)); // 2004
    // Only record 0 is from 2004, and its size is 100.
    EXPECT_EQ(view_->SummaryValue(size_).toLongLong(), 100);
    EXPECT_EQ(view_->FooterText(model_), QStringLiteral("1"));
    // With no records left, both the count and the sum must be 0 and not blank.
    view_->DataController()->SetRecordCount(0);
    EXPECT_EQ(view_->FooterText(model_), QStringLiteral("0"));
    EXPECT_EQ(view_->SummaryValue(size_).toLongLong(), 0);
}

TEST_F(GridView, IncrementalSearchFocusesTheFirstMatchingRecord) {
    SetupGridView(*view_, false);
    view_->SetIncSearchColumn(model_);
    model_->SetSortIndex(0);
    model_->SetSortOrder(soAscending);
    // Starts on a record that does not match, so that the search has to move the focus.
    view_->SetFocusedRecordIndex(1); // ACURA TL
    EXPECT_TRUE(view_->IncSearchFor(QStringLiteral("h")));
    // Both ACCORDs have the same model and either may come first, so the text is compared and not
    // the record number.
    EXPECT_EQ(view_->DisplayText(view_->FocusedRecordIndex(), model_),
              QStringLiteral("HONDA ACCORD"));
    // The letters are added to those already typed, giving "honda c", which only the CIVIC in
    // record 2 begins with. Capitals make no difference.
    EXPECT_TRUE(view_->IncSearchFor(QStringLiteral("onda c")));
    EXPECT_EQ(view_->FocusedRecordIndex(), 2);
    EXPECT_EQ(view_->IncSearchText(), QStringLiteral("honda c"));
    // A letter without a match reports failure and leaves the focus where it was.
    EXPECT_FALSE(view_->IncSearchFor(QStringLiteral("x")));
    EXPECT_EQ(view_->FocusedRecordIndex(), 2);
    view_->SetFocusedRecordIndex(0);
    // Moving the focus by other means ends the search, so the next letter starts a new text.
    EXPECT_TRUE(view_->IncSearchText().isEmpty());
}

TEST_F(GridView, FocusFirstRecordExpandsTheGroupsAboveIt) {
    model_->SetGroupIndex(0);
    body_->SetGroupIndex(1);
    // With both group levels closed no record is on view, so focusing one has to open its groups.
    view_->FullCollapse();
    std::vector<std::pair<int, int>> changes;
    // Notes each change of focus with the record before and after it.
    QObject::connect(view_, &TcxGridTableView::FocusedRecordChanged,
                     [&changes](int before, int after) { changes.emplace_back(before, after); });
    FocusFirstGridRecord(*view_);
    EXPECT_EQ(view_->FocusedRecordIndex(), 4); // ACURA RSX, HATCHBACK
    EXPECT_EQ(view_->SelectedRecords(), std::vector<int>{4});
    EXPECT_TRUE(view_->isExpanded(view_->ViewRow(0)));
    // Row 0 is the model group and row 1 the body type group beneath it; both lie above record 4.
    EXPECT_TRUE(view_->isExpanded(view_->ViewRow(1)));
    // A single change from no record to record 4: opening the groups must not focus other records
    // on the way.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{-1, 4}}));

    view_->DataController()->SetRecordCount(0);
    FocusFirstGridRecord(*view_);
    // An empty view has nothing to focus, and the old record number must not remain.
    EXPECT_EQ(view_->FocusedRecordIndex(), -1);
}

TEST_F(GridView, SetupWithoutEditingRefusesEveryChangeOfRecords) {
    SetupGridView(*view_, false);
    // With a record focused, the refusals below can only come from the missing right to edit, not
    // from a missing target.
    view_->SetFocusedRecordIndex(0);
    EXPECT_FALSE(view_->AppendRecord());
    EXPECT_FALSE(view_->InsertRecord());
    EXPECT_FALSE(view_->DeleteSelectedRecords());
    EXPECT_FALSE(view_->EditFocusedCell());
    EXPECT_EQ(view_->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The model must refuse as well, since Qt's own editing goes by the item flags.
    EXPECT_FALSE(view_->model()->flags(view_->IndexOfRecord(0)) & Qt::ItemIsEditable);
    EXPECT_EQ(view_->RecordCount(), int(std::size(kVehicles)));

    // The set-up may be called again on the same view, and the later call decides the editing
    // rights.
    SetupGridView(*view_, true);
    EXPECT_TRUE(view_->AppendRecord());
    EXPECT_EQ(view_->RecordCount(), int(std::size(kVehicles)) + 1);
    // Records count from 0, so the seventh has index 6. It takes the focus, which makes it the one
    // deleted next.
    EXPECT_EQ(view_->FocusedRecordIndex(), int(std::size(kVehicles)));
    EXPECT_TRUE(view_->DeleteSelectedRecords());
    EXPECT_EQ(view_->RecordCount(), int(std::size(kVehicles)));
}

TEST_F(GridView, SetupGivesTheCommonLook) {
    SetupGridView(*view_, false);
    EXPECT_EQ(view_->NoDataToDisplayInfoText(),
              QStringLiteral("There are no items to show in this view."));
    EXPECT_FALSE(view_->GroupByBox());
    EXPECT_EQ(view_->GridLines(), glHorizontal);
    EXPECT_EQ(view_->GroupRowStyle(), grsOffice11);
    EXPECT_EQ(view_->RowSeparatorWidth(), 0);
    EXPECT_EQ(view_->PreviewLeftIndent(), 2);
    EXPECT_EQ(view_->PreviewRightIndent(), 2);
    EXPECT_TRUE(view_->IncSearch());
    EXPECT_TRUE(view_->LocaleSort());
    EXPECT_TRUE(view_->DateGroupingRelativeToToday());
    EXPECT_TRUE(view_->RelativeWeekFilters() && view_->RelativeMonthFilters());
    // The set-up attaches the same menu that GetGridPopupMenu returns for this grid.
    EXPECT_EQ(grid_->PopupMenu(), GetGridPopupMenu(grid_.get()));
}

TEST_F(GridView, EmptyViewShowsItsText) {
    SetupGridView(*view_, false);
    view_->DataController()->SetRecordCount(0);
    // Shown so that the viewport has its laid-out size when it is grabbed.
    grid_->show();
    const QImage withText = view_->viewport()->grab().toImage();
    view_->SetNoDataToDisplayInfoText(QString());
    const QImage without = view_->viewport()->grab().toImage();
    // Only the text changed between the two pictures, so a difference proves that it is drawn.
    EXPECT_NE(withText, without);
    grid_->hide();
}

TEST_F(GridView, AdvancedOptionsSwitchTheUsersCustomisation) {
    view_->SetGroupByBox(true);
    ApplyAdvancedGridOptions(*view_, true);
    EXPECT_TRUE(view_->ColumnFiltering() && view_->ColumnGrouping() && view_->ColumnMoving());
    // Switching the options on leaves a visible group box alone; switching them off below hides
    // it.
    EXPECT_TRUE(view_->GroupByBox());
    EXPECT_TRUE(view_->header()->sectionsMovable());
    ApplyAdvancedGridOptions(*view_, false);
    EXPECT_FALSE(view_->ColumnFiltering() || view_->ColumnGrouping() || view_->ColumnMoving());
    EXPECT_FALSE(view_->GroupByBox());
    EXPECT_FALSE(view_->header()->sectionsMovable());
    ApplyAdvancedGridOptions(*view_, true);
    EXPECT_FALSE(view_->GroupByBox()); // the box stays as it was
}

TEST_F(GridView, HeaderClicksSortByOneOrMoreColumns) {
    // The cast is unchecked and relies on the view having a TcxGridHeader as its header.
    auto* header = static_cast<TcxGridHeader*>(view_->header());
    header->ClickColumn(year_, Qt::NoModifier);
    EXPECT_EQ(year_->SortOrder(), soAscending);
    header->ClickColumn(year_, Qt::NoModifier);
    EXPECT_EQ(year_->SortOrder(), soDescending);
    // With Shift the column joins the sort behind those already in it; the year keeps its order.
    header->ClickColumn(body_, Qt::ShiftModifier);
    EXPECT_EQ(year_->SortOrder(), soDescending);
    EXPECT_EQ(body_->SortOrder(), soAscending);
    EXPECT_GT(body_->SortIndex(), year_->SortIndex());
    // Newest year first, body types ascending within it: 2006 gives 5 (COUPE) and 3 (SEDAN), 2005
    // gives 2, 4 and 1, and 2004 gives 0.
    EXPECT_EQ(view_->FilteredRecords(), (std::vector<int>{5, 3, 2, 4, 1, 0}));
    // A click without a key makes this the only sorted column and clears the other two.
    header->ClickColumn(model_, Qt::NoModifier);
    EXPECT_EQ(year_->SortOrder(), soNone);
    EXPECT_EQ(body_->SortOrder(), soNone);
    // With Ctrl the click takes the column out of the sort.
    header->ClickColumn(model_, Qt::ControlModifier);
    EXPECT_EQ(model_->SortOrder(), soNone);
    view_->SetColumnSorting(false);
    header->ClickColumn(model_, Qt::NoModifier);
    EXPECT_EQ(model_->SortOrder(), soNone);
}

TEST_F(GridView, CopiesTheSelectedRecordsAsTabSeparatedLines) {
    // Hidden columns are left out of the copy, so three values remain on each line.
    trim_->SetVisible(false);
    size_->SetVisible(false);
    view_->SetMultiSelect(true);
    view_->SetFocusedRecordIndex(1);
    // Adds record 3 to the selection, which already holds the focused record 1.
    view_->selectionModel()->select(view_->IndexOfRecord(3),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view_->CopyToClipboard();
    // Neither a line of captions nor a closing line break is expected.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("ACURA TL\t2005\tSEDAN\nACURA TL\t2006\tSEDAN"));
}

TEST_F(GridView, ColumnPlacesSurviveARegrouping) {
    view_->MoveColumn(size_, 0);
    year_->SetWidth(123);
    // Changing a value and grouping both have the view arrange its rows anew, which must not reset
    // the header.
    view_->DataController()->SetValue(0, year_->Field(), 1999);
    model_->SetGroupIndex(0);
    EXPECT_EQ(view_->ColumnPosition(size_), 0);
    EXPECT_EQ(view_->header()->sectionSize(year_->Index()), 123);
    // The model column has left the header for the group rows, so the moved column is the first
    // one shown.
    EXPECT_EQ(view_->VisibleColumns().front(), size_);
}

TEST_F(GridView, ColumnAutoWidthFillsTheRowsWidth) {
    grid_->show();
    view_->SetColumnAutoWidth(true);
    int total = 0;
    for (const TcxGridColumn* column : view_->VisibleColumns())
        total += view_->header()->sectionSize(column->Index());
    // The sum must match exactly, so pixels left over from dividing the width have to go to some
    // column.
    EXPECT_EQ(total, view_->viewport()->width());
    grid_->hide();
}

TEST_F(GridView, PopupMenuIsOnePerGridAndOutlivesIt) {
    // Menus outlive their grids, so earlier tests may have left some behind; only the increase is
    // checked.
    const int before = GridPopupMenuCount();
    TcxGridPopupMenu* menu = GetGridPopupMenu(grid_.get());
    EXPECT_EQ(GetGridPopupMenu(grid_.get()), menu);
    EXPECT_EQ(GridPopupMenuCount(), before + 1);

    // BuildMenu returns the menu without opening it, so the test needs no user and its actions can
    // be read or triggered directly.
    std::unique_ptr<QMenu> header = menu->BuildMenu(ghkHeader, year_);
    ASSERT_TRUE(header);
    QStringList captions;
    for (const QAction* action : header->actions())
        if (!action->isSeparator())
            captions << action->text();
    EXPECT_TRUE(captions.contains(QStringLiteral("Sort Ascending")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Group By This Field")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Best Fit")));
    std::unique_ptr<QMenu> footer = menu->BuildMenu(ghkFooter, size_);
    ASSERT_TRUE(footer);
    footer->actions().at(0)->trigger(); // Sum
    EXPECT_EQ(size_->FooterKind(), skSum);

    menu->SetUseBuiltInPopupMenus(false);
    // With the built-in menus switched off there is none to build, and the result is null.
    EXPECT_FALSE(menu->BuildMenu(ghkHeader, year_));

    // From here on view_ and the column pointers dangle; nothing below may use them.
    grid_.reset();
    EXPECT_EQ(GridPopupMenuCount(), before + 1);
    // The menu must notice that its grid is gone, so that a late call to Popup is refused and does
    // not reach a destroyed grid.
    EXPECT_EQ(menu->Grid(), nullptr);
    EXPECT_FALSE(menu->Popup(ghkHeader, nullptr, QPoint()));
    // A new grid, even at the same address, gets a menu of its own.
    TcxGrid other;
    EXPECT_NE(GetGridPopupMenu(&other), menu);
}

TEST_F(GridView, LayoutRoundTrip) {
    // Each setting from here on differs from the fresh grid, so one that is not restored shows up
    // below.
    year_->SetWidth(91);
    body_->SetVisible(false);
    view_->MoveColumn(size_, 1);
    model_->SetGroupIndex(0);
    year_->SetSortIndex(0);
    year_->SetSortOrder(soDescending);
    size_->SetFooterKind(skSum);
    view_->SetGroupByBox(true);
    view_->ApplyFilterValue(year_, view_->FilterValues(year_).Item(2));
    // Layout and filter are saved separately and have to be restored by separate calls.
    const QByteArray layout = SaveGridLayout(*view_, QStringLiteral("BrowsePage.BrowseView"));
    const QByteArray filter = SaveGridFilter(*view_);

    TearDown();
    SetUp();
    // Makes sure the grid really is a fresh one; otherwise the checks below would prove nothing.
    ASSERT_EQ(model_->GroupIndex(), -1);
    RestoreGridLayout(*view_, layout);
    LoadGridFilter(*view_, filter);
    EXPECT_EQ(year_->Width(), 91);
    EXPECT_FALSE(body_->Visible());
    EXPECT_EQ(view_->ColumnPosition(size_), 1);
    EXPECT_EQ(model_->GroupIndex(), 0);
    EXPECT_EQ(year_->SortOrder(), soDescending);
    EXPECT_EQ(size_->FooterKind(), skSum);
    EXPECT_TRUE(view_->GroupByBox());
    // The filter is for 2005, which three vehicles have.
    EXPECT_EQ(view_->FilteredRecords().size(), 3u);
    // Saving again must give the same bytes, which also covers settings not checked one by one
    // above.
    EXPECT_EQ(SaveGridLayout(*view_, QStringLiteral("BrowsePage.BrowseView")), layout);
}

TEST_F(GridView, UnreadableLayoutChangesNothing) {
    QByteArray layout = SaveGridLayout(*view_, QStringLiteral("View"));
    // This relies on the default width of 64 and on the spacing of the saved text. If either
    // changed, nothing would be replaced, the layout would stay valid and the expected exception
    // would not come.
    layout.replace("\"width\": 64", "\"width\": \"wide\"");
    // Changed after the layout was saved, so that even a partly applied layout would make a
    // difference.
    year_->SetWidth(77);
    const QByteArray before = SaveGridLayout(*view_, QStringLiteral("View"));
    // The four inputs are a width of the wrong type, text that breaks off, an array in place of an
    // object and another version number.
    for (const QByteArray& bad : {layout, QByteArray("{"), QByteArray("[]"),
                                  QByteArray("{\"format\":\"SelfixGridLayout\",\"version\":2}")}) {
        EXPECT_THROW(RestoreGridLayout(*view_, bad), EGridLayoutError) << bad.toStdString();
        EXPECT_EQ(SaveGridLayout(*view_, QStringLiteral("View")), before);
    }
    // The criterion is well formed except for its value, which claims to be an integer but holds a
    // letter.
    EXPECT_THROW(
        LoadGridFilter(*view_, QByteArray("{\"format\":\"SelfixGridFilter\",\"version\":1,"
                                          "\"criteria\":[{\"column\":\"YearColumn\","
                                          "\"kind\":\"value\",\"range\":\"\",\"text\":\"\","
                                          "\"values\":[{\"type\":\"int\",\"value\":\"x\"}]}]}")),
        EGridLayoutError);
    // The filter is built completely or not at all.
    EXPECT_TRUE(view_->Filter().IsEmpty());
}

TEST_F(GridView, LayoutOfAnotherVersionOfTheViewKeepsTheNewColumns) {
    const QByteArray layout = SaveGridLayout(*view_, QStringLiteral("View"));
    TearDown();
    SetUp();
    TcxGridColumn* added = view_->CreateColumn(QStringLiteral("ChassisColumn"));
    added->SetWidth(125);
    // The saved layout does not mention the added column, which must keep its own width and stay
    // visible.
    RestoreGridLayout(*view_, layout);
    EXPECT_TRUE(added->Visible());
    EXPECT_EQ(added->Width(), 125);
}

TEST_F(GridView, ExternalModelsWork) {
    // Five columns, so that each of the view's fields 0 to 4 has one in the model.
    QStandardItemModel model(2, 5);
    model.setData(model.index(0, 0), QStringLiteral("B"));
    model.setData(model.index(1, 0), QStringLiteral("A"));
    view_->SetSourceModel(&model);
    model_->SetSortOrder(soAscending);
    EXPECT_EQ(view_->RecordCount(), 2);
    // Record numbers are the model's rows: A stands in row 1 and sorts before B in row 0.
    EXPECT_EQ(view_->FilteredRecords(), (std::vector<int>{1, 0}));
    model.removeRow(0);
    // Once row 0 is removed, the remaining row moves up and becomes record 0.
    EXPECT_EQ(view_->FilteredRecords(), (std::vector<int>{0}));
    // Goes back to the view's own data, whose six records were kept meanwhile. It also detaches
    // the local model before that is destroyed.
    view_->SetSourceModel(nullptr);
    EXPECT_EQ(view_->RecordCount(), int(std::size(kVehicles)));
}

TEST_F(GridView, FilterEntriesHoldEachDistinctValueOnceWhateverItsType) {
    // The entries are the column's values as the criteria compare them: numbers by value, dates
    // by day or time, anything else by its text; the first of each kind of value stands for it.
    const QDate day(2024, 5, 1);
    const std::vector<std::pair<const char*, QVariantList>> cases = {
        {"numbers and texts",
         {1, 1.0, QStringLiteral("1"), 2, QStringLiteral("2.0"), 2.0, QStringLiteral("x"),
          QStringLiteral("x"), qlonglong(3), 3u, -0.0, 0, qulonglong(4), 4.5,
          QStringLiteral("4.5")}},
        {"days and times",
         {day, QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(12, 0)), day,
          QStringLiteral("2024-05-01"), day.addDays(1), QDateTime(day.addDays(1), QTime(12, 0)),
          QDateTime(day, QTime(12, 0))}},
        {"values that compare as texts",
         {1.5f, 1.5, QStringLiteral("1.5"), short(7), 7, QStringLiteral("7"), true,
          QStringLiteral("true"), 1, false}},
        {"blanks among them", {QVariant(), QStringLiteral(""), QStringLiteral("a"), QVariant()}},
    };
    for (const auto& [name, values] : cases) {
        SCOPED_TRACE(name);
        view_->DataController()->SetRecordCount(int(values.size()));
        for (int i = 0; i < int(values.size()); ++i)
            view_->DataController()->SetValue(i, size_->Field(), values[i]);
        // The distinct values as one comparison after the other finds them, in their order.
        std::vector<QVariant> distinct;
        // A slow but simple reference: each value is compared with all those kept so far, and the
        // first of equal ones stays.
        for (const QVariant& value : values)
            if (!IsBlankValue(value) &&
                std::none_of(distinct.begin(), distinct.end(),
                             [&](const QVariant& kept) { return SameFilterValue(kept, value); }))
                distinct.push_back(value);
        // Stable, so values the comparison ranks as equal keep the order in which they first
        // appeared.
        std::stable_sort(distinct.begin(), distinct.end(),
                         [](const QVariant& a, const QVariant& b) {
                             return TcxGridViewModel::CompareValues(a, b, nullptr) < 0;
                         });
        const TcxFilterValueList list = view_->FilterValues(size_);
        std::vector<QVariant> entries;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Item(i).Kind == fvkValue)
                entries.push_back(list.Item(i).Value);
        // Ends the test on a mismatch, because the loop below uses the same index for both lists.
        ASSERT_EQ(entries.size(), distinct.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            // QVariant counts the integer 1 and the double 1.0 as equal, so the type is compared
            // too; this shows which of the equal values was taken.
            EXPECT_EQ(entries[i].metaType(), distinct[i].metaType()) << i;
            EXPECT_EQ(entries[i], distinct[i]) << i;
        }
    }
    // Many values: each of 300 once, whether given as a number or as its text.
    view_->DataController()->SetRecordCount(900);
    // Three runs of 0 to 299, the middle one as texts: record 5 holds 5, record 305 holds "5" and
    // record 605 holds 5 again.
    for (int i = 0; i < 900; ++i)
        view_->DataController()->SetValue(i, size_->Field(),
                                          i / 300 == 1 ? QVariant(QString::number(i % 300))
                                                       : QVariant(i % 300));
    // The 300 values and the (All) entry.
    EXPECT_EQ(view_->FilterValues(size_).Count(), 301);
}

TEST_F(GridView, ANewOrderKeepsTheOpenGroupsTheFocusAndTheSelection) {
    model_->SetGroupIndex(0);
    body_->SetGroupIndex(1);
    view_->SetMultiSelect(true);
    view_->FullExpand();
    // The group row of the group texts from the top down.
    auto group = [this](const QStringList& path) {
        // An invalid index stands for the root, so the search starts at the top level and goes one
        // level down with each text. A text without a match gives an invalid index.
        QModelIndex parent;
        for (const QString& text : path) {
            QModelIndex found;
            for (int row = 0; row < view_->model()->rowCount(parent); ++row) {
                const QModelIndex index = view_->model()->index(row, 0, parent);
                if (view_->IsGroupRow(index) && view_->GroupRowText(index) == text)
                    found = index;
            }
            parent = found;
        }
        return parent;
    };
    view_->collapse(group({QStringLiteral("Model: ACURA RSX")}));
    view_->collapse(
        group({QStringLiteral("Model: HONDA ACCORD"), QStringLiteral("Body Type: SEDAN")}));
    ASSERT_TRUE(view_->SetFocusedRecordIndex(5));
    // Records 3 and 2 join the focused record 5 in the selection.
    view_->selectionModel()->select(view_->IndexOfRecord(3),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view_->selectionModel()->select(view_->IndexOfRecord(2),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(ShownRows(),
              (std::vector<std::string>{
                  "Model: ACURA RSX", "Model: ACURA TL", "Body Type: SEDAN", "ACURA TL 2005 SEDAN",
                  "ACURA TL 2006 SEDAN", "Model: HONDA ACCORD", "Body Type: COUPE",
                  "HONDA ACCORD 2006 COUPE", "Body Type: SEDAN", "Model: HONDA CIVIC",
                  "Body Type: COUPE", "HONDA CIVIC 2005 COUPE"}));

    // The models from the last to the first, the years from the newest.
    model_->SetSortOrder(soDescending);
    year_->SetSortOrder(soDescending);
    // The closed groups are still RSX and the sedans of the ACCORD, while the sedans of the TL
    // stay open. The state therefore belongs to the whole path of group texts, not to the text
    // SEDAN alone.
    EXPECT_EQ(ShownRows(), (std::vector<std::string>{
                               "Model: HONDA CIVIC", "Body Type: COUPE", "HONDA CIVIC 2005 COUPE",
                               "Model: HONDA ACCORD", "Body Type: COUPE", "HONDA ACCORD 2006 COUPE",
                               "Body Type: SEDAN", "Model: ACURA TL", "Body Type: SEDAN",
                               "ACURA TL 2006 SEDAN", "ACURA TL 2005 SEDAN", "Model: ACURA RSX"}));
    EXPECT_EQ(view_->FocusedRecordIndex(), 5);
    // The selected records come in their order on the screen: CIVIC, ACCORD, TL.
    EXPECT_EQ(view_->SelectedRecords(), (std::vector<int>{2, 5, 3}));

    // A focused group row stays focused.
    view_->setCurrentIndex(group({QStringLiteral("Model: ACURA TL")}));
    year_->SetSortOrder(soAscending);
    ASSERT_TRUE(view_->IsGroupRow(view_->currentIndex()));
    // Compared by text, since the new order may give the group another index.
    EXPECT_EQ(view_->GroupRowText(view_->currentIndex()), QStringLiteral("Model: ACURA TL"));
    // The years now ascend, so the TL of 2005 comes right below its body type group, which is in
    // row 8.
    EXPECT_EQ(ShownRows().at(9), "ACURA TL 2005 SEDAN");
}

} // namespace

// The edit commands copy the focused cell of the program's grids only: both grid kinds count as
// grids, a plain tree does not.
TEST(GridSite, TheProgramsGridViewsAreMarkedAsGrids) {
    TcxGridTableView table;
    TcxVerticalGrid vertical;
    QTreeView plain;
    EXPECT_EQ(AsGridView(&table), &table);
    // Events and focus may concern the viewport inside a view, so it has to lead to the view
    // around it.
    EXPECT_EQ(AsGridView(table.viewport()), &table);
    EXPECT_EQ(AsGridView(&vertical), &vertical);
    EXPECT_EQ(AsGridView(&plain), nullptr);
}
