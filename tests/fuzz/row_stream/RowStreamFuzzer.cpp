// Reads arbitrary bytes as the remote-data layer's outside input: a row stream of rows, one of
// changes, a ".dat" table file (loaded into a table, which must then save and read back to the
// same rows), or the text of a where clause (which must read back from its own text form). The
// first byte picks which; the rest is the input.

#include "platform/remotedata/DADataTable.h"

#include <cstdlib>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// A table of every column type, as a cache file would hold it.
TDADataTable& Table() {
    static TDADataTable* table = [] {
        auto* t = new TDADataTable(QStringLiteral("CommonInstallCategories"));
        t->Fields().Add(TDAField{
            QStringLiteral("CategoryId"), TDADataType::AutoInc, 0, kDAKey | kDARequired, {}});
        t->Fields().Add(
            TDAField{QStringLiteral("ParentCategoryId"), TDADataType::Integer, 0, 0, {}});
        t->Fields().Add(TDAField{QStringLiteral("Caption"), TDADataType::String, 50, 0, {}});
        t->Fields().Add(TDAField{QStringLiteral("Checksum"), TDADataType::LargeInt, 0, 0, {}});
        t->Fields().Add(
            TDAField{QStringLiteral("CreateDate"), TDADataType::DateTime, 0, kDARequired, {}});
        t->Fields().Add(TDAField{QStringLiteral("Publish"), TDADataType::Boolean, 0, 0, {}});
        t->Fields().Add(TDAField{QStringLiteral("FileData"), TDADataType::Blob, 0, 0, {}});
        t->SetFilter(QStringLiteral("Publish = true or ParentCategoryId = null"));
        return t;
    }();
    return *table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    try {
        switch (data[0] % 4) {
        case 0:
            TDABinDataStreamer::ReadRowSets(input);
            break;
        case 1:
            TDABinDataStreamer::ReadDeltas(input);
            break;
        case 2: {
            TDADataTable& table = Table();
            table.LoadFromStream(input);
            table.SetFiltered(data[0] & 0x10);
            for (table.First(); !table.Eof(); table.Next())
                table.Value(2);
            const TDARowSet saved = table.SaveRows();
            TDADataTable again(table.LogicalName());
            for (const TDAField& f : table.Fields())
                again.Fields().Add(f);
            again.LoadFromStream(table.SaveToStream());
            Check(again.SaveRows().Rows == saved.Rows);
            break;
        }
        case 3: {
            const auto e = TDAWhereExpression::Parse(QString::fromUtf8(input));
            Check(*TDAWhereExpression::Parse(e->ToText()) == *e);
            break;
        }
        }
    } catch (const Exception&) {
    }
    return 0;
}
