// The row stream: rows and changes of every column type come back as written; a stream that is
// short, oversized or malformed anywhere raises a clear error and never reads past its end.

#include "TableFixtures.h"

#include "platform/remotedata/DARowStream.h"

#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

using V = TDAValue;

// One column for each type the tests use, and rows picked for their edges: extreme values first,
// then a row of nulls, then zeros and empty values, which are easily confused with null.
TDARowSet EveryType() {
    TDARowSet set;
    set.Name = QStringLiteral("Everything");
    set.Fields.Add(Field("Id", TDADataType::AutoInc, kDAKey | kDARequired));
    set.Fields.Add(Field("Count", TDADataType::Integer));
    set.Fields.Add(Field("Big", TDADataType::LargeInt, kDAReadOnly));
    set.Fields.Add(Field("Text", TDADataType::String, 0, 500));
    set.Fields.Add(Field("When", TDADataType::DateTime));
    set.Fields.Add(Field("On", TDADataType::Boolean));
    set.Fields.Add(Field("Data", TDADataType::Blob));
    // Calculated columns travel in the stream like the others; leaving them out is up to the table
    // when it builds its delta.
    set.Fields.Add(Field("Local", TDADataType::String, kDACalculated, 20));
    // The car sign lies outside the 16-bit range and takes two QChars but four UTF-8 bytes, so a
    // mixed-up length would show. The blob starts with a zero byte and needs its length of 3
    // given, or it would end before its first byte.
    set.Rows.push_back({V::FromInt(1), V::FromInt(-2147483648LL),
                        V::FromInt(std::numeric_limits<std::int64_t>::max()),
                        V::FromText(QString::fromUtf8("Kühlergrill \xF0\x9F\x9A\x97")),
                        V::FromDouble(45291.75), V::FromInt(1),
                        V::FromBytes(QByteArray("\x00\xFF\x10", 3)), V::FromText("x")});
    set.Rows.push_back({V::FromInt(2), V(), V(), V(), V(), V(), V(), V()});
    set.Rows.push_back({V::FromInt(3), V::FromInt(0), V::FromInt(-1), V::FromText(QString()),
                        V::FromDouble(-1.25), V::FromInt(0), V::FromBytes(QByteArray()), V()});
    return set;
}

TEST(RowStream, RowsOfEveryTypeComeBack) {
    const TDARowSet a = EveryType();
    TDARowSet b = a;
    b.Name = QStringLiteral("Second");
    // The second set has one row against three, so the reader must stop at the right byte of the
    // first set to find the second.
    b.Rows.resize(1);
    const auto sets = TDABinDataStreamer::ReadRowSets(TDABinDataStreamer::WriteRowSets({&a, &b}));
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(S(sets[0].Name), "Everything");
    EXPECT_TRUE(sets[0].Fields == a.Fields);
    EXPECT_EQ(sets[0].Rows, a.Rows);
    EXPECT_EQ(S(sets[1].Name), "Second");
    EXPECT_EQ(sets[1].Rows, b.Rows);
}

TEST(RowStream, ChangesComeBackWithTheirKinds) {
    TDADelta d;
    d.Name = QStringLiteral("Everything");
    d.Fields = EveryType().Fields;
    const TDARowSet rows = EveryType();
    // A deletion has only old values and an insertion only new ones. The side left out must come
    // back as an empty list, not as a row of nulls.
    d.Changes.push_back({TDAChangeKind::Delete, rows.Rows[0], {}});
    d.Changes.push_back({TDAChangeKind::Update, rows.Rows[1], rows.Rows[2]});
    d.Changes.push_back({TDAChangeKind::Insert, {}, rows.Rows[0]});
    const auto back = TDABinDataStreamer::ReadDeltas(TDABinDataStreamer::WriteDeltas({&d}));
    ASSERT_EQ(back.size(), 1u);
    ASSERT_EQ(back[0].Changes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[0].Changes[i].Kind, d.Changes[i].Kind);
        EXPECT_EQ(back[0].Changes[i].OldValues, d.Changes[i].OldValues);
        EXPECT_EQ(back[0].Changes[i].NewValues, d.Changes[i].NewValues);
    }
    // A stream of one content is no stream of the other.
    EXPECT_TRUE(ErrorOf([&] {
                    TDABinDataStreamer::ReadRowSets(TDABinDataStreamer::WriteDeltas({&d}));
                }).contains(QStringLiteral("it holds no rows")));
}

TEST(RowStream, EveryTruncationIsRefused) {
    const QByteArray good = TDABinDataStreamer::WriteRowSet(EveryType());
    // Runs over every proper prefix, from no bytes at all to one byte short, so each field of the
    // format is cut at each of its bytes. The counterpart below adds one byte: a reader that
    // stopped at the last row would miss it.
    for (qsizetype n = 0; n < good.size(); ++n) {
        const QString error = ErrorOf([&] { TDABinDataStreamer::ReadRowSets(good.left(n)); });
        ASSERT_TRUE(error.startsWith(QStringLiteral("The row stream is malformed")))
            << n << ": " << S(error);
    }
    EXPECT_TRUE(ErrorOf([&] {
                    TDABinDataStreamer::ReadRowSets(good + 'x');
                }).contains(QStringLiteral("follow its end")));
}

// One table of one Boolean column "B" and one row, with the bytes at the offsets below to patch.
QByteArray OneBoolean() {
    TDARowSet set;
    set.Name = QStringLiteral("T");
    set.Fields.Add(Field("B", TDADataType::Boolean));
    set.Rows.push_back({V::FromInt(1)});
    return TDABinDataStreamer::WriteRowSet(set);
}
// Layout of OneBoolean(): header 0..7, table count 8..11, name 12..16 ("T"), column count
// 17..20, column name 21..25 ("B"), type 26, size 27..30, flags 31, row count 32..35, null flag
// 36, value 37.
struct Patch {
    const char* Name;
    // Offset counts from the start of the stream in the layout above. Name becomes part of the
    // test's name, so it must be unique and free of spaces.
    int Offset;
    QByteArray Bytes;
    const char* Reason;
};

class RowStreamPatchTest : public ::testing::TestWithParam<Patch> {};

TEST_P(RowStreamPatchTest, IsRefusedWithItsReason) {
    const Patch& p = GetParam();
    QByteArray data = OneBoolean();
    // Guards the offsets: 8 + 4 + 5 + 4 + 5 + 1 + 4 + 1 + 4 + 1 + 1 = 38. If the format changes,
    // this stops the test before a patch lands on the wrong field.
    ASSERT_EQ(data.size(), 38);
    // As many bytes go in as come out, so everything behind the patch keeps its place.
    data.replace(p.Offset, p.Bytes.size(), p.Bytes);
    const QString error = ErrorOf([&] { TDABinDataStreamer::ReadRowSets(data); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("The row stream is malformed"))) << S(error);
    // The common opening alone is not enough: a patch could be refused by a different check
    // further on, and the intended one would go untested.
    EXPECT_TRUE(error.contains(QLatin1String(p.Reason))) << S(error);
}

// Numbers in the stream are little-endian whatever the machine: 5000 is 0x1388 and becomes 88 13
// 00 00.
QByteArray U32(std::uint32_t v) {
    QByteArray b(4, 0);
    qToLittleEndian(v, b.data());
    return b;
}

// Each entry damages one field and leaves the rest valid. The huge counts and lengths announce far
// more than 38 bytes can hold and must be refused with an error. 0x80000000 read as a signed size
// is -2147483648.
INSTANTIATE_TEST_SUITE_P(
    Bytes, RowStreamPatchTest,
    ::testing::Values(Patch{"Magic", 0, "SXRB", "does not start"},
                      Patch{"Version", 4, "\x02", "version"},
                      Patch{"Content", 5, "\x07", "holds no rows"},
                      Patch{"Reserved", 6, "\x01", "reserved"},
                      Patch{"TableCount", 8, U32(0x7FFFFFFF), "tables announced"},
                      Patch{"EmptyName", 12, U32(0), "table name of 0 bytes"},
                      Patch{"HugeName", 12, U32(0xFFFFFFFF), "table name of"},
                      Patch{"NoColumns", 17, U32(0), "0 columns"},
                      Patch{"TooManyColumns", 17, U32(5000), "5000 columns"},
                      Patch{"UnknownType", 26, "\x09", "unknown type 9"},
                      Patch{"NegativeSize", 27, U32(0x80000000), "has the size"},
                      Patch{"UnknownFlags", 31, "\x10", "unknown flags"},
                      Patch{"RowCount", 32, U32(1000000), "rows announced"},
                      Patch{"NullFlag", 36, "\x02", "null flag of 2"},
                      Patch{"BooleanValue", 37, "\x02", "holds the Boolean 2"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RowStream, RefusesTwoColumnsOfOneNameAndDatesThatAreNoNumbers) {
    TDARowSet set;
    set.Name = QStringLiteral("T");
    set.Fields.Add(Field("A", TDADataType::DateTime));
    set.Fields.Add(Field("B", TDADataType::Integer));
    set.Rows.push_back({V::FromDouble(1.0), V::FromInt(1)});
    QByteArray data = TDABinDataStreamer::WriteRowSet(set);
    // The second column's name "B" becomes "a".
    const qsizetype second = data.indexOf(QByteArray("\x01\x00\x00\x00"
                                                     "B",
                                                     5),
                                          20);
    ASSERT_GT(second, 0);
    QByteArray twin = data;
    // The name follows its four length bytes. "a" clashes with the first column "A" because names
    // are compared without regard to case.
    twin[second + 4] = 'a';
    EXPECT_TRUE(ErrorOf([&] {
                    TDABinDataStreamer::ReadRowSets(twin);
                }).contains(QStringLiteral("appears twice")));
    // The date's bits become a NaN.
    QByteArray nan = data;
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    char bits[8];
    std::memcpy(bits, &notANumber, 8);
    // Counted from the end: the Integer takes 4 bytes and its null flag 1, the date before them 8,
    // so the date starts 13 bytes before the end.
    nan.replace(data.size() - 13, 8, QByteArray(bits, 8));
    EXPECT_TRUE(ErrorOf([&] {
                    TDABinDataStreamer::ReadRowSets(nan);
                }).contains(QStringLiteral("no number")));
}

// A row is written as bare cells without a count of its own, so a reader could not notice that one
// of the eight is missing and would take the next row's bytes for it. The writer therefore has to
// refuse it.
TEST(RowStream, AWriterRefusesARowOfTheWrongWidth) {
    TDARowSet set = EveryType();
    set.Rows[1].pop_back();
    EXPECT_TRUE(ErrorOf([&] {
                    TDABinDataStreamer::WriteRowSet(set);
                }).contains(QStringLiteral("cannot be written")));
}

} // namespace
