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

} // namespace
