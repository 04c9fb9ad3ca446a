// The data source of the data-aware grids: what it shows of a table and that reading it leaves
// the table where it was.

#include "platform/remotedata/DADataSource.h"
#include "tests/platform/remotedata/TableFixtures.h"

#include <QSignalSpy>

namespace {

TEST(DataSource, ShowsTheShownRowsAndFollowsOpeningAndClosing) {
    MasterDetail tables;
    TDADataSource source;
    source.SetDataSet(&tables.Detail);
    EXPECT_EQ(source.rowCount(), 0); // closed
    EXPECT_EQ(source.columnCount(), 3);
    EXPECT_EQ(source.ColumnOf(QStringLiteral("note")), 2);
    EXPECT_EQ(source.ColumnOf(QStringLiteral("Missing")), -1);

    tables.Load();
    // The detail shows the rows of the master's current row, category 1.
    ASSERT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.data(source.index(1, 1), Qt::DisplayRole), QVariant(11));
    EXPECT_FALSE(source.data(source.index(1, 2), Qt::DisplayRole).isValid()); // null
    EXPECT_EQ(source.headerData(2, Qt::Horizontal, Qt::DisplayRole), QVariant("Note"));

    tables.Detail.SetRecNo(2);
    QSignalSpy resets(&source, &QAbstractItemModel::modelReset);
    // A move of the master brings other rows; the reading put back the detail's own place.
    tables.Master.SetRecNo(1);
    EXPECT_GE(resets.count(), 1);
    ASSERT_EQ(source.rowCount(), 1);
    EXPECT_EQ(source.Value(0, 1).Int(), 20);

    tables.Master.SetRecNo(0);
    tables.Detail.SetRecNo(2);
    source.SetDataSet(&tables.Detail);
    EXPECT_EQ(tables.Detail.RecNo(), 2);
    source.SetCurrentRow(1);
    EXPECT_EQ(tables.Detail.FieldValue(QStringLiteral("AttributeId")).Int(), 11);

    tables.Detail.Close();
    EXPECT_EQ(source.rowCount(), 0);
    source.SetDataSet(nullptr);
    EXPECT_EQ(source.columnCount(), 0);
}

TEST(DataSource, TypesBecomeTheVariantsTheGridsShow) {
    using V = TDAValue;
    EXPECT_EQ(TDADataSource::ToVariant(V::FromInt(1), TDADataType::Boolean), QVariant(true));
    EXPECT_EQ(TDADataSource::ToVariant(V::FromInt(1LL << 40), TDADataType::LargeInt),
              QVariant(qlonglong(1LL << 40)));
    EXPECT_EQ(
        TDADataSource::ToVariant(V::FromDouble(2.0), TDADataType::DateTime).toDateTime().date(),
        QDate(1900, 1, 1));
    EXPECT_FALSE(TDADataSource::ToVariant(V(), TDADataType::String).isValid());
}

TEST(DataSource, ReadingTheRowsMovesNeitherTheTableNorItsDetails) {
    // The source reads the rows by their place: binding it, and walking the table while it is
    // bound, never move the table on its behalf, and its details never follow such moves.
    MasterDetail tables;
    tables.Load();
    tables.Master.SetRecNo(1);
    int masterMoves = 0;
    int detailMoves = 0;
    tables.Master.Subscribe([&](TDATableEvent e) { masterMoves += e == TDATableEvent::Scrolled; });
    tables.Detail.Subscribe([&](TDATableEvent e) { detailMoves += e == TDATableEvent::Scrolled; });
    TDADataSource source;
    source.SetDataSet(&tables.Master);
    EXPECT_EQ(masterMoves, 0);
    EXPECT_EQ(detailMoves, 0);
    EXPECT_EQ(tables.Master.RecNo(), 1);
    ASSERT_EQ(source.rowCount(), 3);
    EXPECT_EQ(source.Value(2, 1).Text(), QStringLiteral("Speakers"));

    QSignalSpy resets(&source, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&source, &QAbstractItemModel::dataChanged);
    std::vector<std::int64_t> walked;
    for (tables.Master.First(); !tables.Master.Eof(); tables.Master.Next())
        walked.push_back(tables.Master.Value(0).Int());
    EXPECT_EQ(walked, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(resets.count(), 0) << "a move of the table's own row changes nothing here";
    EXPECT_EQ(changes.count(), 0);

    // An edit in progress is the table's own: reading the rows neither posts it nor shows it.
    tables.Master.First();
    tables.Master.Edit();
    tables.Master.SetValue(1, TDAValue::FromText("Head Units"));
    source.SetDataSet(&tables.Master);
    EXPECT_EQ(tables.Master.State(), TDATableState::Edit);
    EXPECT_EQ(source.Value(0, 1).Text(), QStringLiteral("Radio"));
    tables.Master.Post();
    EXPECT_EQ(source.Value(0, 1).Text(), QStringLiteral("Head Units"));
}

TEST(DataSource, APostReachesTheModelAsTheChangeItIs) {
    // An edit is new values, a new row shown after the others an insertion at the end, and
    // anything else (a row that goes, or one that leaves the shown rows) a reset.
    MasterDetail tables;
    tables.Load();
    TDADataSource source;
    source.SetDataSet(&tables.Detail); // category 1: attributes 10, 11, 12
    QSignalSpy resets(&source, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&source, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&source, &QAbstractItemModel::rowsInserted);
    auto attributes = [&] {
        std::vector<std::int64_t> ids;
        for (int row = 0; row < source.rowCount(); ++row)
            ids.push_back(source.data(source.index(row, 1), Qt::DisplayRole).toLongLong());
        return ids;
    };

    tables.Detail.SetRecNo(1);
    tables.Detail.Edit();
    tables.Detail.SetValue(2, TDAValue::FromText("new"));
    tables.Detail.Post();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(source.Value(1, 2).Text(), QStringLiteral("new"));

    tables.Detail.Append();
    tables.Detail.SetValue(1, TDAValue::FromInt(13));
    tables.Detail.Post();
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(inserts.count(), 1);
    EXPECT_EQ(inserts.at(0).at(1).toInt(), 3);
    EXPECT_EQ(inserts.at(0).at(2).toInt(), 3);
    EXPECT_EQ(attributes(), (std::vector<std::int64_t>{10, 11, 12, 13}));

    tables.Detail.SetRecNo(0);
    tables.Detail.Edit();
    tables.Detail.SetValue(0, TDAValue::FromInt(2)); // to category 2: no longer shown here
    tables.Detail.Post();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(attributes(), (std::vector<std::int64_t>{11, 12, 13}));

    tables.Detail.SetRecNo(1);
    tables.Detail.Delete();
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(attributes(), (std::vector<std::int64_t>{11, 13}));

    tables.Master.SetRecNo(1);
    EXPECT_EQ(attributes(), (std::vector<std::int64_t>{10, 20})) << "in row order";
}

} // namespace
