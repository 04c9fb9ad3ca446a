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

TEST(DataTable, WalksItsRowsAndLocatesThem) {
    MasterDetail t;
    t.Load();
    EXPECT_EQ(Column(t.Master, "CategoryId"), (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(t.Master.Eof());
    EXPECT_TRUE(t.Master.Locate(QStringLiteral("Caption"), V::FromText("Speakers")));
    EXPECT_EQ(t.Master.RecNo(), 2);
    EXPECT_FALSE(t.Master.Locate(QStringLiteral("Caption"), V::FromText("speakers")));
    EXPECT_EQ(t.Master.RecNo(), 2) << "a failed locate keeps the row";
    EXPECT_TRUE(t.Master.Locate(QStringLiteral("ParentId"), V()));
    EXPECT_EQ(t.Master.RecNo(), 0) << "null finds the first null cell";
    EXPECT_EQ(S(ErrorOf([&] { t.Master.Locate(QStringLiteral("Missing"), V::FromInt(1)); })),
              "Cannot find field Missing");
}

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

TEST(DataTable, BookmarksSurviveFiltersButNotNewContent) {
    MasterDetail t;
    t.Load();
    t.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(3));
    const TDABookmark speakers = t.Master.GetBookmark();
    t.Master.SetFilter(QStringLiteral("ParentId = null"));
    t.Master.SetFiltered(true);
    EXPECT_EQ(Column(t.Master, "CategoryId"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(t.Master.BookmarkValid(speakers)) << "a hidden row still exists";
    EXPECT_EQ(S(ErrorOf([&] { t.Master.GotoBookmark(speakers); })), "Record not found");
    t.Master.SetFiltered(false);
    t.Master.GotoBookmark(speakers);
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("Caption")), V::FromText("Speakers"));
    t.Load();
    EXPECT_FALSE(t.Master.BookmarkValid(speakers)) << "new content, new rows";
    EXPECT_FALSE(t.Master.BookmarkValid(0));
}

TEST(DataTable, AFilterKeepsTheCurrentRowWhenItStaysShown) {
    MasterDetail t;
    t.Load();
    t.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(2));
    t.Master.SetFiltered(true); // empty filter: everything
    EXPECT_EQ(t.Master.RecordCount(), 3);
    t.Master.SetFilter(QStringLiteral("CategoryId = 2 or CategoryId = 3"));
    EXPECT_EQ(t.Master.RecNo(), 0);
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("CategoryId")), V::FromInt(2));
    EXPECT_TRUE(ErrorOf([&] {
                    t.Master.SetFilter(QStringLiteral("Caption = "));
                }).startsWith(QStringLiteral("Invalid filter")));
    EXPECT_EQ(S(t.Master.Filter()), "CategoryId = 2 or CategoryId = 3")
        << "a refused filter changes nothing";
}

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
    EXPECT_FALSE(t.Detail.Locate(QStringLiteral("AttributeId"), V::FromInt(20)));
    // Saving keeps every row whatever is shown.
    EXPECT_EQ(t.Detail.SaveRows().Rows.size(), 4u);
}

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
        t.Master.Open();
        EXPECT_TRUE(t.Detail.IsEmpty()) << "an empty master shows no detail rows";
    }
}

TEST(DataTable, EditingChecksTheMarksAndLogsTheChanges) {
    MasterDetail t;
    t.Load();
    t.Master.First();
    EXPECT_EQ(S(ErrorOf([&] { t.Master.SetValue(1, V::FromText("x")); })),
              "Table \"Categories\" is not in edit mode");
    t.Master.Edit();
    t.Master.SetValue(1, V::FromText("Head Units"));
    EXPECT_EQ(t.Master.Value(1), V::FromText("Head Units")) << "the edit buffer reads back";
    t.Master.SetNull(0);
    EXPECT_EQ(S(ErrorOf([&] { t.Master.Post(); })), "Field \"CategoryId\" must have a value");
    t.Master.Cancel();
    EXPECT_EQ(t.Master.Value(1), V::FromText("Radio"));
    EXPECT_FALSE(t.Master.HasChanges());

    t.Master.Edit();
    t.Master.SetFieldValue(QStringLiteral("Caption"), V::FromText("Head Units"));
    t.Master.Post();
    t.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(2));
    t.Master.Delete();
    t.Master.Append();
    EXPECT_EQ(t.Master.Value(0), V::FromInt(-1)) << "a new AutoInc key is temporary";
    t.Master.SetValue(1, V::FromText("Security"));
    t.Master.Post();
    std::vector<TDABookmark> rows;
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
    t.Master.MergeAppliedChanges(applied, rows);
    EXPECT_FALSE(t.Master.HasChanges());
    EXPECT_TRUE(t.Master.Locate(QStringLiteral("CategoryId"), V::FromInt(42)));
    EXPECT_EQ(t.Master.Value(1), V::FromText("Security"));
    EXPECT_TRUE(ErrorOf([&] {
                    t.Master.MergeAppliedChanges(applied, {});
                }).contains(QStringLiteral("3 changes")));
}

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

TEST(DataTable, CascadedDeleteTakesTheDetailRowsOfTheMasterRow) {
    MasterDetail t(kDACascadeOpen | kDACascadeClose | kDACascadeDelete);
    t.Load();
    t.Master.First();
    t.Master.Delete();
    const TDARowSet left = t.Detail.SaveRows();
    ASSERT_EQ(left.Rows.size(), 1u);
    EXPECT_EQ(left.Rows[0][1], V::FromInt(20));
    EXPECT_EQ(t.Detail.PendingChanges().Changes.size(), 3u);
    // Without the option the detail keeps its rows.
    MasterDetail keep(kDACascadeOpen);
    keep.Load();
    keep.Master.First();
    keep.Master.Delete();
    EXPECT_EQ(keep.Detail.SaveRows().Rows.size(), 4u);
}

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
    rows.Fields[2].DataType = TDADataType::String;
    rows.Rows[0][2] = V::FromText("9");
    EXPECT_TRUE(
        ErrorOf([&] { t.Master.LoadRows(rows); }).contains(QStringLiteral("has the type String")));
    EXPECT_EQ(t.Master.Value(0), V::FromInt(9)) << "a refused load keeps the old content";
}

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
    EXPECT_EQ(heard.size(), 1u);
}

// Rules with a calculated field: Length is the length of Caption.
class LengthRules : public TDADataTableRules {
public:
    using TDADataTableRules::TDADataTableRules;
    void CalculateFields(const TDAFieldList& fields, TDARowValues& values) override {
        values[fields.IndexOf(QStringLiteral("Length"))] =
            TDAValue::FromInt(values[fields.IndexOf(QStringLiteral("Caption"))].Text().size());
    }
};

TEST(DataTable, CalculatedFieldsAreComputedOnLoadAndPostAndNeverLogged) {
    RegisterDataTableRules(QStringLiteral("{0C9D1E1A-0000-4000-8000-00000000CA1C}"),
                           &TDACreateDataTableRules<LengthRules>);
    MasterDetail t;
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
    t.Master.SetFieldValue(QStringLiteral("Length"), V::FromInt(99));
    t.Master.Post();
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("Length")), V::FromInt(5));
    EXPECT_FALSE(t.Master.HasChanges()) << "only a calculated field was written";
    t.Master.Edit();
    t.Master.SetFieldValue(QStringLiteral("Caption"), V::FromText("Amp"));
    t.Master.Post();
    const TDADelta delta = t.Master.PendingChanges();
    EXPECT_EQ(delta.Fields.IndexOf(QStringLiteral("Length")), -1);
    EXPECT_EQ(t.Master.FieldValue(QStringLiteral("Length")), V::FromInt(3));
}

class DatFile : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    QString Path() const { return dir_.filePath(QStringLiteral("Categories.dat")); }
};

TEST_F(DatFile, ATableComesBackFromItsFile) {
    MasterDetail t;
    t.Load();
    t.Master.SaveToFile(Path());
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

TEST_F(DatFile, ALinkAtTheFileIsReplacedAndItsTargetIsUntouched) {
    const TPlantedLink link(Path(), dir_.filePath(QStringLiteral("someone-elses.txt")));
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
        const TFileSizeLimit limit(1024);
        ASSERT_TRUE(limit.Set());
        error = ErrorOf([&] { t.Master.SaveToFile(Path()); });
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write the file"))) << S(error);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files),
              QStringList{QStringLiteral("Categories.dat")});
}

} // namespace
