#pragma once

// Small tables for the tests of the remote-data layer.

#include "platform/remotedata/DADataTable.h"
#include "tests/support/ExceptionText.h"

#include <gtest/gtest.h>

#include <memory>

inline TDAField Field(const char* name, TDADataType type, std::uint8_t flags = 0, int size = 0,
                      TDAValue def = {}) {
    return TDAField{QString::fromLatin1(name), type, size, flags, def};
}

// "Categories" (CategoryId key, Caption, ParentId) and "Attributes" (CategoryId, AttributeId,
// Note) with the given rows, the second a detail of the first on CategoryId.
struct MasterDetail {
    TDADataTable Master{QStringLiteral("Categories")};
    TDADataTable Detail{QStringLiteral("Attributes")};

    explicit MasterDetail(std::uint8_t options = kDACascadeOpen | kDACascadeClose) {
        Master.Fields().Add(Field("CategoryId", TDADataType::AutoInc, kDAKey | kDARequired));
        Master.Fields().Add(Field("Caption", TDADataType::String, 0, 50));
        Master.Fields().Add(Field("ParentId", TDADataType::Integer));
        Detail.Fields().Add(Field("CategoryId", TDADataType::Integer, kDAKey | kDARequired));
        Detail.Fields().Add(Field("AttributeId", TDADataType::Integer, kDAKey | kDARequired));
        Detail.Fields().Add(Field("Note", TDADataType::String, 0, 20));
        Detail.SetMasterLink(Master, {QStringLiteral("CategoryId")}, {QStringLiteral("CategoryId")},
                             TDADetailMapping::WhereClause, options);
    }

    // The rows as a stream brings them: the table's first fields, as many as a row has values.
    static TDARowSet Rows(const TDADataTable& table, std::vector<TDARowValues> rows) {
        TDARowSet set{table.LogicalName(), {}, std::move(rows)};
        for (std::size_t i = 0; i < set.Rows[0].size(); ++i)
            set.Fields.Add(table.Fields()[int(i)]);
        return set;
    }

    // Categories 1 "Radio", 2 "Amplifier", 3 "Speakers" (3 below 1); attributes 1: 10, 11, 12;
    // 2: 20; 3: none.
    void Load() {
        using V = TDAValue;
        Master.LoadRows(Rows(Master, {{V::FromInt(1), V::FromText("Radio"), V()},
                                      {V::FromInt(2), V::FromText("Amplifier"), V()},
                                      {V::FromInt(3), V::FromText("Speakers"), V::FromInt(1)}}));
        Detail.LoadRows(Rows(Detail, {{V::FromInt(1), V::FromInt(10), V::FromText("a")},
                                      {V::FromInt(1), V::FromInt(11), V()},
                                      {V::FromInt(2), V::FromInt(20), V::FromText("b")},
                                      {V::FromInt(1), V::FromInt(12), V::FromText("c")}}));
    }
};

// The values of `field` over the shown rows, from the first, as integers.
inline std::vector<std::int64_t> Column(TDADataTable& table, const char* field) {
    std::vector<std::int64_t> out;
    const int index = table.Fields().IndexOfField(QString::fromLatin1(field));
    for (table.First(); !table.Eof(); table.Next())
        out.push_back(table.Value(index).Int());
    return out;
}
