// The in-memory table: navigation, locate, bookmarks, filters, the master/detail range and its
// cascades, editing with the change log, calculated fields, observers and the ".dat" file form.

#include "TableFixtures.h"

#include "platform/remotedata/DARules.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PlantedLink.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using V = TDAValue;

// Column walks the table to read it, so it leaves the cursor past the last row; the Eof check
// relies on that. Locate searches from the top of the table and moves the cursor only on a hit.
TEST(DataTable, WalksItsRowsAndLocatesThem) {
    MasterDetail t;
    t.Load();
    EXPECT_EQ(Column(t.Master, "CategoryId"), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(t.Master.Eof());
    EXPECT_TRUE(t.Master.Locate(QStringLiteral("Caption"), V::FromText("Speakers")));
    EXPECT_EQ(t.Master.RecNo(), 2);
    // The comparison is case-sensitive for cell text: "speakers" does not match "Speakers". Field
    // names are matched without regard to case elsewhere in these tests, so the two rules must not
    // be mixed up.
    EXPECT_FALSE(t.Master.Locate(QStringLiteral("Caption"), V::FromText("speakers")));
    EXPECT_EQ(t.Master.RecNo(), 2) << "a failed locate keeps the row";
    // Categories 1 and 2 both have a null parent. The search starts from row 0 and not from the
    // current row 2, so it stops at position 0.
    EXPECT_TRUE(t.Master.Locate(QStringLiteral("ParentId"), V()));
    EXPECT_EQ(t.Master.RecNo(), 0) << "null finds the first null cell";
    EXPECT_EQ(S(ErrorOf([&] { t.Master.Locate(QStringLiteral("Missing"), V::FromInt(1)); })),
              "Cannot find field Missing");
}

// Eof is true for a closed table, so a loop on Eof ends at once, while an explicit move raises an
// error. Once the table is open but empty, First is allowed and reading a value gives null.
TEST(DataTable, AClosedTableRefusesToMove) {
    TDADataTable table(QStringLiteral("Lonely"));
    table.Fields().Add(Field("Id", TDADataType::Integer));
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(S(ErrorOf([&] { table.First(); })),
              "Cannot move in table \"Lonely\": it is not open");
    table.Open(); // no adapter: opens empty
    EXPECT_TRUE(table.Active());
    EXPECT_TRUE(table.IsEmpty());
    table.First();
    EXPECT_TRUE(table.Eof());
    EXPECT_TRUE(table.Value(0).IsNull());
}

// A bookmark stands for a stored row and not for a position. It therefore outlives a change of
// what is shown, but not a replacement of the stored rows.
TEST(DataTable, BookmarksSurviveFiltersButNotNewContent) {
    MasterDetail t;
    t.Load();
    t.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(3));
    const TDABookmark speakers = t.Master.GetBookmark();
    // The filter text alone changes nothing here; it takes effect when filtering is switched on in
    // the next statement. Category 3 has a parent and drops out.
    t.Master.SetFilter(QStringLiteral("ParentId = null"));
    t.Master.SetFiltered(true);
    EXPECT_EQ(Column(t.Master, "CategoryId"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(t.Master.BookmarkValid(speakers)) << "a hidden row still exists";
    // A valid bookmark is not enough to go to a row: the row must also be among those shown. Code
    // that filters between taking and using a bookmark has to expect this error.
    EXPECT_EQ(S(ErrorOf([&] { t.Master.GotoBookmark(speakers); })), "Record not found");
    t.Master.SetFiltered(false);
    t.Master.GotoBookmark(speakers);
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("Caption")), V::FromText("Speakers"));
    // The same rows are loaded again with equal values, and still the old bookmark is refused, so
    // validity does not depend on what the row contains.
    t.Load();
    EXPECT_FALSE(t.Master.BookmarkValid(speakers)) << "new content, new rows";
    EXPECT_FALSE(t.Master.BookmarkValid(0));
}

// The current row is kept by identity while its position is worked out afresh. Category 2 is at
// position 1 of three; with categories 2 and 3 shown it is at position 0.
TEST(DataTable, AFilterKeepsTheCurrentRowWhenItStaysShown) {
    MasterDetail t;
    t.Load();
    t.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(2));
    t.Master.SetFiltered(true); // empty filter: everything
    EXPECT_EQ(t.Master.RecordCount(), 3);
    t.Master.SetFilter(QStringLiteral("CategoryId = 2 or CategoryId = 3"));
    EXPECT_EQ(t.Master.RecNo(), 0);
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("CategoryId")), V::FromInt(2));
    // The new text has no operand after the equals sign. It is refused in the setter itself,
    // before the working filter is replaced, so the table still shows rows by the old one.
    EXPECT_TRUE(ErrorOf([&] {
                    t.Master.SetFilter(QStringLiteral("Caption = "));
                }).startsWith(QStringLiteral("Invalid filter")));
    EXPECT_EQ(S(t.Master.Filter()), "CategoryId = 2 or CategoryId = 3")
        << "a refused filter changes nothing";
}

// No call is made on the detail between the moves: moving the master is enough to change the
// detail's range. Category 1 has attributes 10 to 12, category 2 has 20 and category 3 has none.
TEST(DataTable, ADetailShowsTheRowsOfTheMastersCurrentRow) {
    MasterDetail t;
    t.Load();
    t.Master.First();
    EXPECT_EQ(Column(t.Detail, "AttributeId"), (std::vector<std::int64_t>{10, 11, 12}));
    t.Master.Next();
    EXPECT_EQ(Column(t.Detail, "AttributeId"), (std::vector<std::int64_t>{20}));
    t.Master.Next();
    EXPECT_TRUE(t.Detail.IsEmpty());
    // A locate on the detail searches the shown rows only.
    t.Master.First();
    EXPECT_TRUE(t.Detail.Locate(QStringLiteral("AttributeId"), V::FromInt(11)));
    // Attribute 20 is stored in the detail but belongs to category 2, and category 1 is current,
    // so the search cannot reach it.
    EXPECT_FALSE(t.Detail.Locate(QStringLiteral("AttributeId"), V::FromInt(20)));
    // Saving keeps every row whatever is shown.
    EXPECT_EQ(t.Detail.SaveRows().Rows.size(), 4u);
}

// The options govern only whether opening and closing pass from master to detail. The range itself
// applies with options 0 as well, as the second block shows.
TEST(DataTable, CascadedCloseAndOpenFollowTheLinkOptions) {
    {
        MasterDetail t(kDACascadeOpen | kDACascadeClose);
        t.Load();
        t.Master.Close();
        EXPECT_FALSE(t.Detail.Active());
        t.Master.Open();
        EXPECT_TRUE(t.Detail.Active()) << "a cascaded open follows (empty without an adapter)";
    }
    {
        MasterDetail t(0);
        t.Load();
        t.Master.Close();
        EXPECT_TRUE(t.Detail.Active());
        EXPECT_EQ(t.Detail.RecordCount(), 4) << "without an open master the detail shows all";
        // The detail still stores its four rows here. They are hidden because an open master
        // without a current row matches nothing, whereas a closed master puts no limit on the
        // detail.
        t.Master.Open();
        EXPECT_TRUE(t.Detail.IsEmpty()) << "an empty master shows no detail rows";
    }
}

// Edits go into a buffer that Value reads back; Post checks the buffer and stores it, Cancel drops
// it. The log then holds one change for each touched row until the server's answer is merged.
TEST(DataTable, EditingChecksTheMarksAndLogsTheChanges) {
    MasterDetail t;
    t.Load();
    t.Master.First();
    EXPECT_EQ(S(ErrorOf([&] { t.Master.SetValue(1, V::FromText("x")); })),
              "Table \"Categories\" is not in edit mode");
    t.Master.Edit();
    t.Master.SetValue(1, V::FromText("Head Units"));
    EXPECT_EQ(t.Master.Value(1), V::FromText("Head Units")) << "the edit buffer reads back";
    // Clearing a required field is accepted in the buffer and refused only by Post, so a row may
    // be incomplete while it is being edited. The failed Post keeps the buffer, and Cancel then
    // restores the stored caption.
    t.Master.SetNull(0);
    EXPECT_EQ(S(ErrorOf([&] { t.Master.Post(); })), "Field \"CategoryId\" must have a value");
    t.Master.Cancel();
    EXPECT_EQ(t.Master.Value(1), V::FromText("Radio"));
    EXPECT_FALSE(t.Master.HasChanges());

    t.Master.Edit();
    t.Master.SetFieldValue(QStringLiteral("Caption"), V::FromText("Head Units"));
    t.Master.Post();
    // The deletion is made after the update but comes first in the delta below. Code that reads a
    // delta must go by the kind of each change and not by the order in which the user worked.
    t.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(2));
    t.Master.Delete();
    t.Master.Append();
    // The temporary key is negative, apart from the loaded keys 1 to 3, and is kept until the
    // server's key replaces it in the merge.
    EXPECT_EQ(t.Master.Value(0), V::FromInt(-1)) << "a new AutoInc key is temporary";
    t.Master.SetValue(1, V::FromText("Security"));
    t.Master.Post();
    std::vector<TDABookmark> rows;
    // The second result runs parallel to the changes: rows[i] is the bookmark of the row that
    // Changes[i] describes. The merge needs this pairing, because a new row cannot be found again
    // by a key that has just been replaced.
    const TDADelta delta = t.Master.PendingChanges(&rows);
    ASSERT_EQ(delta.Changes.size(), 3u);
    EXPECT_EQ(delta.Changes[0].Kind, TDAChangeKind::Delete);
    EXPECT_EQ(delta.Changes[0].OldValues[1], V::FromText("Amplifier"));
    EXPECT_EQ(delta.Changes[1].Kind, TDAChangeKind::Update);
    EXPECT_EQ(delta.Changes[1].OldValues[1], V::FromText("Radio"));
    EXPECT_EQ(delta.Changes[1].NewValues[1], V::FromText("Head Units"));
    EXPECT_EQ(delta.Changes[2].Kind, TDAChangeKind::Insert);
    EXPECT_EQ(rows.size(), 3u);

    // The server's answer: the new row's key assigned.
    TDADelta applied = delta;
    applied.Changes[2].NewValues[0] = V::FromInt(42);
    // Merging writes the returned values into the rows, here 42 over -1, and empties the log. Each
    // change needs its bookmark, so three changes with an empty list of bookmarks are refused
    // below.
    t.Master.MergeAppliedChanges(applied, rows);
    EXPECT_FALSE(t.Master.HasChanges());
    EXPECT_TRUE(t.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(42)));
    EXPECT_EQ(t.Master.Value(1), V::FromText("Security"));
    EXPECT_TRUE(ErrorOf([&] {
                    t.Master.MergeAppliedChanges(applied, {});
                }).contains(QStringLiteral("3 changes")));
}

// Stamp is added behind the three fields of the fixture and so has index 3. The appended detail
// row is given the current master's key, 2, without a call to set it; that is what puts attribute
// 21 in the shown range after the post.
TEST(DataTable, ReadOnlyFieldsRefuseWritesAndADetailRowTakesItsMastersKey) {
    MasterDetail t;
    t.Detail.Fields().Add(Field("Stamp", TDADataType::DateTime, kDAReadOnly));
    t.Load();
    t.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(2));
    t.Detail.Append();
    EXPECT_EQ(t.Detail.Value(0), V::FromInt(2));
    EXPECT_EQ(S(ErrorOf([&] { t.Detail.SetValue(3, V::FromDouble(1.0)); })),
              "Field \"Stamp\" is read-only");
    t.Detail.SetValue(1, V::FromInt(21));
    t.Detail.Post();
    EXPECT_EQ(Column(t.Detail, "AttributeId"), (std::vector<std::int64_t>{20, 21}));
}

// Deleting category 1 takes attributes 10, 11 and 12 along, which leaves one of the four stored
// rows.
TEST(DataTable, CascadedDeleteTakesTheDetailRowsOfTheMasterRow) {
    MasterDetail t(kDACascadeOpen | kDACascadeClose | kDACascadeDelete);
    t.Load();
    t.Master.First();
    t.Master.Delete();
    // SaveRows is used because it returns every stored row. The shown rows would prove nothing:
    // the detail now follows another category, so orphaned rows would be hidden as well.
    const TDARowSet left = t.Detail.SaveRows();
    ASSERT_EQ(left.Rows.size(), 1u);
    EXPECT_EQ(left.Rows[0][1], V::FromInt(20));
    // Cascaded deletions enter the detail's own change log, one for each row, just as deletions
    // made directly do.
    EXPECT_EQ(t.Detail.PendingChanges().Changes.size(), 3u);
    // Without the option the detail keeps its rows.
    MasterDetail keep(kDACascadeOpen);
    keep.Load();
    keep.Master.First();
    keep.Master.Delete();
    EXPECT_EQ(keep.Detail.SaveRows().Rows.size(), 4u);
}

// Two ways in which the master's current row can vanish under the detail. Cascaded deletion is
// left out on purpose of the last check: attributes 10 to 12 must still be stored when category 1
// comes back.
TEST(DataTable, TheDetailFollowsWhenTheCurrentMasterRowGoesOrTheContentShrinks) {
    MasterDetail t(kDACascadeOpen);
    t.Load();
    t.Master.First();
    t.Master.Delete(); // category 1 goes; category 2 becomes current
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("CategoryId")), V::FromInt(2));
    EXPECT_EQ(Column(t.Detail, "AttributeId"), (std::vector<std::int64_t>{20}));
    // New content with fewer rows than the old current position.
    t.Master.SetRecNo(1);
    t.Master.LoadRows(MasterDetail::Rows(t.Master, {{V::FromInt(1), V::FromText("Radio"), V()}}));
    EXPECT_EQ(t.Master.RecNo(), 0);
    EXPECT_EQ(Column(t.Detail, "AttributeId"), (std::vector<std::int64_t>{10, 11, 12}));
}

// Columns are paired by name without regard to case or order: "caption" fills Caption although it
// comes second. A column the table lacks is ignored, and a field the rows lack, ParentId, becomes
// null.
TEST(DataTable, LoadingMatchesColumnsByNameAndRefusesAnotherType) {
    MasterDetail t;
    TDARowSet rows;
    rows.Name = QStringLiteral("Categories");
    rows.Fields.Add(Field("Extra", TDADataType::String, 0, 5));
    rows.Fields.Add(Field("caption", TDADataType::String, 0, 50));
    rows.Fields.Add(Field("CategoryId", TDADataType::Integer)); // Integer for AutoInc is fine
    rows.Rows.push_back({V::FromText("x"), V::FromText("Radio"), V::FromInt(9)});
    t.Master.LoadRows(rows);
    t.Master.First();
    EXPECT_EQ(t.Master.Value(0), V::FromInt(9));
    EXPECT_EQ(t.Master.Value(1), V::FromText("Radio"));
    EXPECT_TRUE(t.Master.Value(2).IsNull());
    // The cell is changed along with the column type so that the row set agrees with itself, and
    // the mismatch with the table's key field is the only thing left to object to.
    rows.Fields[2].DataType = TDADataType::String;
    rows.Rows[0][2] = V::FromText("9");
    EXPECT_TRUE(
        ErrorOf([&] { t.Master.LoadRows(rows); }).contains(QStringLiteral("has the type String")));
    EXPECT_EQ(t.Master.Value(0), V::FromInt(9)) << "a refused load keeps the old content";
}

// While controls are disabled, events are dropped and not queued. Enabling them sends a single
// DataChanged in place of whatever was missed, here a move and a close.
TEST(DataTable, ObserversHearOfChangesUnlessTheControlsAreDisabled) {
    MasterDetail t;
    std::vector<TDATableEvent> heard;
    const int id = t.Master.Subscribe([&](TDATableEvent e) { heard.push_back(e); });
    t.Load();
    EXPECT_FALSE(heard.empty());
    heard.clear();
    t.Master.DisableControls();
    t.Master.Next();
    t.Master.Close();
    EXPECT_TRUE(heard.empty());
    t.Master.EnableControls();
    EXPECT_EQ(heard, std::vector<TDATableEvent>{TDATableEvent::DataChanged});
    t.Master.Unsubscribe(id);
    t.Load();
    // The one event left is the DataChanged from enabling the controls. The second load adds
    // nothing, since the observer has been removed.
    EXPECT_EQ(heard.size(), 1u);
}

// Rules with a calculated field: Length is the length of Caption.
class LengthRules : public TDADataTableRules {
public:
    using TDADataTableRules::TDADataTableRules;
    // Works on the whole row in place and overwrites the Length cell whatever it held, which is
    // why a value written there by hand does not last. Fields are found by name, so their order
    // does not matter, but both must exist: IndexOf gives -1 for an unknown name.
    void CalculateFields(const TDAFieldList& fields, TDARowValues& values) override {
        values[fields.IndexOf(QStringLiteral("Length"))] =
            TDAValue::FromInt(values[fields.IndexOf(QStringLiteral("Caption"))].Text().size());
    }
};

TEST(DataTable, CalculatedFieldsAreComputedOnLoadAndPostAndNeverLogged) {
    // The table is given nothing but the ID, so the registration under the same ID is what ties it
    // to LengthRules.
    RegisterDataTableRules(QStringLiteral("{0C9D1E1A-0000-4000-8000-00000000CA1C}"),
                           &TDACreateDataTableRules<LengthRules>);
    MasterDetail t;
    // Length is a field of the table but not a column of the rows loaded below, so its value can
    // only come from the rules: "Radio" gives 5.
    t.Master.Fields().Add(Field("Length", TDADataType::Integer, kDACalculated));
    t.Master.SetBusinessRulesID(QStringLiteral("{0C9D1E1A-0000-4000-8000-00000000CA1C}"));
    TDARowSet rows{QStringLiteral("Categories"), {}, {}};
    rows.Fields.Add(Field("CategoryId", TDADataType::AutoInc));
    rows.Fields.Add(Field("Caption", TDADataType::String, 0, 50));
    rows.Rows.push_back({V::FromInt(1), V::FromText("Radio")});
    t.Master.LoadRows(rows);
    t.Master.First();
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("Length")), V::FromInt(5));
    t.Master.Edit();
    // A calculated field accepts a write, unlike a read-only one. Post runs the rules again and
    // turns 99 back into 5, and since no other field changed, the row is not logged.
    t.Master.SetFieldValue(QStringLiteral("Length"), V::FromInt(99));
    t.Master.Post();
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("Length")), V::FromInt(5));
    EXPECT_FALSE(t.Master.HasChanges()) << "only a calculated field was written";
    t.Master.Edit();
    t.Master.SetFieldValue(QStringLiteral("Caption"), V::FromText("Amp"));
    t.Master.Post();
    const TDADelta delta = t.Master.PendingChanges();
    // The delta leaves the calculated column out of its field list altogether, so positions in a
    // change can differ from positions in the table when such a field stands before others.
    EXPECT_EQ(delta.Fields.IndexOf(QStringLiteral("Length")), -1);
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("Length")), V::FromInt(3));
}

// Each test gets a fresh fixture and with it a directory of its own, which QTemporaryDir removes
// at the end. The tests that list the directory depend on nothing else being in it.
class DatFile : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString Path() const { return dir_.filePath(QStringLiteral("Categories.dat")); }
};

TEST_F(DatFile, ATableComesBackFromItsFile) {
    MasterDetail t;
    t.Load();
    t.Master.SaveToFile(Path());
    // The second table is not loaded first, so its rows and its open state come from the file
    // alone.
    MasterDetail u;
    u.Master.LoadFromFile(Path());
    EXPECT_EQ(u.Master.SaveRows().Rows, t.Master.SaveRows().Rows);
    EXPECT_TRUE(u.Master.Active());
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Categories.dat")})
        << "no temporary file is left behind";
    // Another table's file is refused.
    EXPECT_TRUE(ErrorOf([&] {
                    u.Detail.LoadFromFile(Path());
                }).contains(QStringLiteral("not \"Attributes\"")));
    EXPECT_TRUE(ErrorOf([&] {
                    u.Master.LoadFromFile(dir_.filePath(QStringLiteral("none.dat")));
                }).startsWith(QStringLiteral("Cannot read the file")));
}

// A save must put a new file in place of the link and not write through it, or it would overwrite
// a file elsewhere.
TEST_F(DatFile, ALinkAtTheFileIsReplacedAndItsTargetIsUntouched) {
    const TPlantedLink link(Path(), dir_.filePath(QStringLiteral("someone-elses.txt")));
    // Without a link in place, the checks below would pass or fail for reasons that have nothing
    // to do with the save, so the test stops here.
    ASSERT_TRUE(link.Planted());
    MasterDetail t;
    t.Load();
    t.Master.SaveToFile(Path());
    EXPECT_TRUE(link.TargetUntouched());
    EXPECT_TRUE(link.Replaced());
    MasterDetail u;
    u.Master.LoadFromFile(Path());
    EXPECT_EQ(u.Master.SaveRows().Rows, t.Master.SaveRows().Rows);
}

TEST_F(DatFile, AFailedSaveLeavesTheOldFileWhole) {
    MasterDetail t;
    t.Load();
    t.Master.SaveToFile(Path());
    QFile old(Path());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();

    // Bigger content than the file-size limit lets be written: the write fails as on a full disk.
    TDARowSet big = t.Master.SaveRows();
    for (int i = 0; i < 200; ++i)
        big.Rows.push_back({V::FromInt(100 + i), V::FromText(QString(40, QLatin1Char('x'))), V()});
    t.Master.LoadRows(big);
    QString error;
    {
        // The limit lives only in this block, so it covers the save and nothing else; the error is
        // kept in a variable outside and checked afterwards.
        const TFileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Set());
        error = ErrorOf([&] { t.Master.SaveToFile(Path()); });
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write the file"))) << S(error);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    // The failed attempt must also clear up after itself: the old file is the only one in the
    // directory.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Categories.dat")});
}

} // namespace

// The shown rows as their definition gives them: every row in row order that matches the master's
// current row on the link (when the master is open) and, while the detail is filtered, has the
// note "a".
std::vector<TDARowValues> ExpectedDetailRows(MasterDetail& t, bool filtered) {
    std::vector<TDARowValues> rows;
    const bool masterOpen = t.Master.Active();
    // An open master without a current row matches nothing, so the result is empty. This is a
    // different case from a closed master, which lets every row through.
    if (masterOpen && t.Master.RecNo() < 0)
        return rows;
    const V category = masterOpen ? t.Master.FieldValue(QStringLiteral("CategoryId")) : V();
    // SaveRows ignores both range and filter, which makes the expected rows independent of the
    // code that keeps the shown rows up to date.
    for (const TDARowValues& row : t.Detail.SaveRows().Rows)
        if ((!masterOpen || row[0] == category) && (!filtered || row[2] == V::FromText("a")))
            rows.push_back(row);
    return rows;
}

// Reads by position and not by moving the cursor. The test compares a walk with the same expected
// rows separately, so an error in either way of reading shows up.
std::vector<TDARowValues> ShownDetailRows(TDADataTable& table) {
    std::vector<TDARowValues> rows;
    for (int p = 0; p < table.RecordCount(); ++p)
        rows.push_back(table.ShownValues(p));
    return rows;
}

TEST(DataTable, TheShownRowsOfADetailFollowEveryChangeInRowOrder) {
    // A long run of moves, edits, appends and deletions in both tables, the detail's filter on
    // and off: after each step the detail shows what its definition says, and a walk, the
    // bookmarks and the positions agree with it.
    MasterDetail t(kDACascadeOpen | kDACascadeClose | kDACascadeDelete);
    t.Load();
    t.Detail.SetFilter(QStringLiteral("Note = 'a'"));
    // The seed is fixed, so every run takes the same steps and a reported step number can be
    // reproduced.
    std::uint32_t state = 12345;
    auto random = [&](int below) {
        // Unsigned arithmetic wraps at 32 bits, which this kind of generator needs. The low 8 bits
        // are dropped because they repeat with short periods. The result lies in 0 to below - 1,
        // so callers must pass a positive bound; the record counts are checked for that first.
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % std::uint32_t(below));
    };
    const char* notes[] = {"a", "b"};
    for (int step = 0; step < 600; ++step) {
        // Where the condition of an action does not hold, the step changes nothing, but the checks
        // at its end still run.
        const int action = random(9);
        if (action == 0 && t.Master.RecordCount() > 0) {
            t.Master.SetRecNo(random(t.Master.RecordCount()));
        } else if (action == 1) {
            t.Detail.Append();
            // Attribute numbers stay distinct: appended rows get 100 to 699, edited ones 1000 to
            // 1599, and the loaded ones lie below 100. Two rows are therefore not mistaken for
            // each other when the lists are compared.
            t.Detail.SetValue(1, V::FromInt(100 + step));
            t.Detail.SetValue(2, V::FromText(notes[random(2)]));
            // A row for another category (or for none that exists), or for no current row.
            if (random(3) == 0 || t.Detail.Value(0).IsNull())
                t.Detail.SetValue(0, V::FromInt(1 + random(5)));
            t.Detail.Post();
        } else if (action == 2 && !t.Detail.IsEmpty()) {
            t.Detail.SetRecNo(random(t.Detail.RecordCount()));
            t.Detail.Edit();
            const int what = random(3);
            if (what == 0)
                t.Detail.SetValue(0, V::FromInt(1 + random(4)));
            else if (what == 1)
                t.Detail.SetValue(2, V::FromText(notes[random(2)]));
            else
                t.Detail.SetValue(1, V::FromInt(1000 + step));
            t.Detail.Post();
        } else if (action == 3 && !t.Detail.IsEmpty()) {
            t.Detail.SetRecNo(random(t.Detail.RecordCount()));
            t.Detail.Delete();
        } else if (action == 4) {
            t.Detail.SetFiltered(!t.Detail.Filtered());
        } else if (action == 5 && t.Master.RecordCount() > 1 && random(4) == 0) {
            // At least one master row is left after this deletion, and it happens in only one of
            // four draws, so the tables do not run empty too soon. The cascade removes detail rows
            // in the same step.
            t.Master.SetRecNo(random(t.Master.RecordCount()));
            t.Master.Delete();
        } else if (action == 6) {
            t.Master.Append();
            t.Master.SetValue(0, V::FromInt(1 + random(5)));
            t.Master.SetValue(1, V::FromText("New"));
            t.Master.Post();
        } else if (action == 7 && t.Master.RecordCount() > 0) {
            t.Master.SetRecNo(random(t.Master.RecordCount()));
            t.Master.Edit();
            // Changes the key of the row the detail depends on, so the range must be worked out
            // again although the master's position stays the same. Keys from 1 to 5 may occur
            // twice, which the link has to bear.
            t.Master.SetValue(0, V::FromInt(1 + random(5)));
            t.Master.Post();
        } else if (action == 8 && random(10) == 0) {
            t.Load();
        }
        const std::vector<TDARowValues> expected = ExpectedDetailRows(t, t.Detail.Filtered());
        ASSERT_EQ(ShownDetailRows(t.Detail), expected) << "after step " << step;
        ASSERT_EQ(t.Detail.RecordCount(), int(expected.size()));
        std::vector<TDARowValues> walked;
        for (t.Detail.First(); !t.Detail.Eof(); t.Detail.Next())
            walked.push_back({t.Detail.Value(0), t.Detail.Value(1), t.Detail.Value(2)});
        ASSERT_EQ(walked, expected) << "after step " << step;
        for (int p = 0; p < t.Detail.RecordCount(); ++p) {
            // The bookmark of each shown position must lead back to that same position. A list in
            // the right order with stale positions would pass the checks above but fail here.
            t.Detail.GotoBookmark(t.Detail.ShownBookmark(p));
            ASSERT_EQ(t.Detail.RecNo(), p);
        }
    }
}

TEST(DataTable, APostPlacesTheCurrentRowAsARefreshOfTheShownRowsWould) {
    // Which row is current after a post, and what observers hear of it.
    struct Case {
        // The detail shows attributes 10 and 12 with the cursor on 12, at position 1. Hiding 12
        // sends the cursor to 0. A new row that shows becomes current at position 2. A new row
        // that is hidden also sends it to 0, and not back to 1 where it stood before the append.
        const char* name;
        bool append;
        const char* note;  // the posted row's note; the detail shows the notes "a"
        int expectedRecNo; // -1: no row
        std::vector<std::int64_t> expectedShown;
        bool moved; // observers heard of a move
    };
    const std::vector<Case> cases = {
        {"an edit that keeps the row shown", false, "a", 1, {10, 12}, false},
        {"an edit that hides the row", false, "b", 0, {10}, true},
        {"a new row that shows", true, "a", 2, {10, 12, 13}, true},
        {"a new row that does not show", true, "b", 0, {10, 12}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MasterDetail t;
        t.Load();
        // Category 1: attributes 10 ("a"), 11 (null), 12 ("c", made "a" here).
        t.Detail.SetRecNo(2);
        t.Detail.Edit();
        t.Detail.SetValue(2, V::FromText("a"));
        t.Detail.Post();
        t.Detail.SetFilter(QStringLiteral("Note = 'a'"));
        t.Detail.SetFiltered(true);
        ASSERT_EQ(Column(t.Detail, "AttributeId"), (std::vector<std::int64_t>{10, 12}));
        t.Detail.SetRecNo(1);
        std::vector<TDATableEvent> heard;
        // Subscribed after the preparation, so the list holds only what the edit or append and its
        // post cause.
        t.Detail.Subscribe([&](TDATableEvent e) { heard.push_back(e); });
        if (c.append) {
            t.Detail.Append();
            t.Detail.SetValue(1, V::FromInt(13));
        } else {
            t.Detail.Edit();
        }
        t.Detail.SetValue(2, V::FromText(c.note));
        t.Detail.Post();
        // The position and the events are checked before Column is called, because Column walks
        // the table and would change both.
        EXPECT_EQ(t.Detail.RecNo(), c.expectedRecNo);
        EXPECT_FALSE(t.Detail.Eof());
        const bool moved =
            std::find(heard.begin(), heard.end(), TDATableEvent::Scrolled) != heard.end();
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(heard.back(), TDATableEvent::DataChanged);
        EXPECT_EQ(Column(t.Detail, "AttributeId"), c.expectedShown);
    }
}

TEST(DataTable, DistinctValuesKeepTheFirstOfEachTupleInRowOrder) {
    TDADataTable table(QStringLiteral("Values"));
    table.Fields().Add(Field("A", TDADataType::Integer));
    table.Fields().Add(Field("B", TDADataType::String, 0, 10));
    table.Fields().Add(Field("C", TDADataType::DateTime));
    // Traced for A: 2, 1, 2, 2, null, 1, null gives 2, 1, null. For A and B together the pairs (2,
    // x), (1, x) and (null, y) each come a second time and are dropped, which leaves four. Null
    // counts as a value of its own.
    const std::vector<TDARowValues> rows = {
        {V::FromInt(2), V::FromText("x"), V::FromDouble(0.0)},
        {V::FromInt(1), V::FromText("x"), V::FromDouble(-0.0)}, // -0 is 0
        {V::FromInt(2), V(), V::FromDouble(1.5)},
        {V::FromInt(2), V::FromText("x"), V::FromDouble(1.5)},
        {V(), V::FromText("y"), V()},
        {V::FromInt(1), V::FromText("x"), V::FromDouble(2.0)},
        {V(), V::FromText("y"), V::FromDouble(2.0)},
    };
    TDARowSet set{table.LogicalName(), table.Fields(), rows};
    table.LoadRows(set);
    using Rows = std::vector<TDARowValues>;
    struct Case {
        QStringList fields;
        Rows expected;
    };
    const std::vector<Case> cases = {
        {{QStringLiteral("A")}, {{V::FromInt(2)}, {V::FromInt(1)}, {V()}}},
        {{QStringLiteral("b")}, {{V::FromText("x")}, {V()}, {V::FromText("y")}}},
        {{QStringLiteral("C")},
         {{V::FromDouble(0.0)}, {V::FromDouble(1.5)}, {V()}, {V::FromDouble(2.0)}}},
        {{QStringLiteral("A"), QStringLiteral("B")},
         {{V::FromInt(2), V::FromText("x")},
          {V::FromInt(1), V::FromText("x")},
          {V::FromInt(2), V()},
          {V(), V::FromText("y")}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.DistinctValues(c.fields), c.expected) << c.fields.join(',').toStdString();
    // Zero and minus zero compare equal, so their hashes must be equal too; otherwise a hashed
    // lookup could keep both as distinct values.
    EXPECT_EQ(V::FromDouble(0.0).Hash(), V::FromDouble(-0.0).Hash());
}

TEST(DataTable, AnEditWhoseRowLeftTheShownRowsIsRefusedAtThePost) {
    // The master moves on while a detail row is edited: the detail shows other rows, and the
    // post has no row to write to.
    MasterDetail t;
    t.Load();
    t.Detail.First();
    t.Detail.Edit();
    t.Detail.SetValue(2, V::FromText("x"));
    // Moving the master does not end the detail's edit. The buffer stays, but the row it belongs
    // to is no longer shown, and the post must not write to some other row instead.
    t.Master.SetRecNo(2); // category 3: no attributes
    EXPECT_EQ(S(ErrorOf([&] { t.Detail.Post(); })), "Table \"Attributes\" has no current row");
    // The refused post leaves the edit open, and Cancel ends it even with no current row.
    t.Detail.Cancel();
    t.Master.First();
    EXPECT_EQ(t.Detail.FieldValue(QStringLiteral("Note")), V::FromText("a")) << "nothing written";
}
