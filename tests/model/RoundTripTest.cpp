// Every typed table, declared fields and all, comes back whole through the row stream and through
// its ".dat" file.

#include "model/rules/uClientBusinessLogic.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using V = TDAValue;

// A value of every field of `fields`, different per row.
TDARowValues FullRow(const TDAFieldList& fields, int row) {
    // Each case pushes one value, so a value's position in the row is the position of its field.
    TDARowValues values;
    for (const TDAField& f : fields) {
        switch (f.DataType) {
        case TDADataType::String:
            // The umlaut and both quote marks show up encoding or escaping mistakes. The text is
            // cut to the declared size so that the table has no reason to shorten it: a String
            // field LocalFilePath of size 500 gets its name, the row number and the three marks in
            // full.
            values.push_back(
                V::FromText(QStringLiteral("%1 %2 ü'\"").arg(f.Name).arg(row).left(f.Size)));
            break;
        case TDADataType::Integer:
        case TDADataType::AutoInc:
            // The size before the push is the column index, so numbers differ across columns as
            // well as rows: row 2, column 3 gives 2003.
            values.push_back(V::FromInt(row * 1000 + values.size()));
            break;
        case TDADataType::LargeInt:
            // Needs more than 32 bits, 1099511627777 for row 1, so a value cut to 32 bits would
            // not match.
            values.push_back(V::FromInt((std::int64_t(1) << 40) + row));
            break;
        case TDADataType::DateTime:
            // The fraction .25 is exact in binary, so the values can be compared for equality
            // afterwards.
            values.push_back(V::FromDouble(46000.25 + row));
            break;
        case TDADataType::Boolean:
            values.push_back(V::FromBool(row % 2 == 1));
            break;
        case TDADataType::Blob:
            // Row 1 gets seven bytes of value 1 and row 2 fourteen of value 2, so both length and
            // content vary.
            values.push_back(V::FromBytes(QByteArray(row * 7, char(row))));
            break;
        }
    }
    return values;
}

class TableRoundTrip : public ::testing::TestWithParam<const TDATableInfo*> {};

TEST_P(TableRoundTrip, ThroughTheStreamAndTheFile) {
    uClientBusinessLogic_Initialization();
    TDADataTable source(*GetParam());
    TDARowSet rows{source.LogicalName(), source.Fields(), {}};
    rows.Rows.push_back(FullRow(source.Fields(), 1));
    rows.Rows.push_back(FullRow(source.Fields(), 2));
    rows.Rows.push_back(TDARowValues(source.Fields().Count())); // every cell null
    source.LoadRows(rows);
    const TDARowSet expected = source.SaveRows(); // calculated fields as the rules compute them

    TDADataTable fromStream(*GetParam());
    fromStream.LoadFromStream(source.SaveToStream());
    // The field declarations are compared on the stream path only; the file path below checks the
    // rows and their count.
    EXPECT_TRUE(fromStream.SaveRows().Fields == expected.Fields);
    EXPECT_EQ(fromStream.SaveRows().Rows, expected.Rows);

    // The directory and the file in it are removed when this object goes out of scope.
    QTemporaryDir dir;
    const QString file = dir.filePath(source.LogicalName() + QStringLiteral(".dat"));
    source.SaveToFile(file);
    TDADataTable fromFile(*GetParam());
    fromFile.LoadFromFile(file);
    EXPECT_EQ(fromFile.SaveRows().Rows, expected.Rows);
    EXPECT_EQ(fromFile.RecordCount(), 3);
}

std::vector<const TDATableInfo*> AllTables() {
    std::vector<const TDATableInfo*> tables;
    // The array ends with a null pointer, which stops the loop.
    for (const TDATableInfo* const* t = ovDataTables_Intf_Tables; *t; ++t)
        tables.push_back(*t);
    return tables;
}

// The logical name becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Tables, TableRoundTrip, ::testing::ValuesIn(AllTables()),
                         [](const auto& info) { return std::string(info.param->LogicalName); });

TEST(TableDescriptions, DeclareTheThirteenTablesAndTheProductFeatures) {
    EXPECT_EQ(AllTables().size(), 14u);
    // Spot checks of the declarations against the module's expectations.
    TDADataTable columns(HorizontalColumns_TableInfo);
    const TDAField& width =
        columns.Fields()[columns.Fields().IndexOfField(QStringLiteral("WidthHint"))];
    EXPECT_TRUE(width.Required());
    EXPECT_EQ(width.Default, V::FromInt(100));
    TDADataTable documents(Documents2_TableInfo);
    for (const char* calculated : {"LocalFilePath", "LocalChecksum", "OriginalChecksum"})
        EXPECT_TRUE(documents.Fields()[documents.Fields().IndexOfField(QLatin1String(calculated))]
                        .Calculated());
    EXPECT_EQ(
        documents.Fields()[documents.Fields().IndexOfField(QStringLiteral("Publish"))].Default,
        V::FromBool(false));
    EXPECT_TRUE(documents.Fields()[documents.Fields().IndexOfField(QStringLiteral("FileChecksum"))]
                    .ReadOnly());
    EXPECT_EQ(
        documents.Fields()[documents.Fields().IndexOfField(QStringLiteral("LocalFilePath"))].Size,
        500);
    EXPECT_EQ(HorizontalCells_TableInfo.Mapping, TDADetailMapping::Parameters);
    // Masking lets other option bits be set too; the check passes when all the bits of
    // kDAAllInOneFetch are there.
    EXPECT_EQ(HorizontalGroups_TableInfo.MasterOptions & kDAAllInOneFetch, kDAAllInOneFetch);
}

} // namespace
