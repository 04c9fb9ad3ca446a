// The generated units of the vehicle and document libraries against the operation tables, the
// spelled-out field orders and both messages: every operation with the values of its table in
// order, every type resolved and registered, and every record and array surviving a write and a
// read of either message.

#include "services/vehicles/ovDocuments_Intf.h"
#include "services/vehicles/ovVehicles_Intf.h"
#include "tests/tools/wiregen/RecordingSerializer.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Registry.h"
#include "platform/remoting/SOAPMessage.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <map>

namespace {

// Two kinds of checks share these helpers. The first compares the generated static tables with
// text files read by DataLines, rendering both sides as strings so that a failure shows the whole
// expected and actual text. The second fills each class of the vehicle unit with distinct values,
// sends it through a writer and a separate reader, and compares the Dump of both objects. Lookups
// by name need the units registered first, which the fixture does before any test of its suite
// runs.
std::string S(const QString& text) {
    return text.toStdString();
}
std::string S(const QStringList& list) {
    return list.join(QStringLiteral(", ")).toStdString();
}

// A file that cannot be opened is a non-fatal failure and gives an empty list; both callers go on
// to assert a size, which stops them there.
QStringList DataLines(const char* name) {
    QFile file(QStringLiteral(SELFIX_TEST_SOURCE_DIR "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << name;
    QStringList lines;
    // The mark for a comment line counts only in the first column, since the line is tested before
    // trimming: an indented "#" is data.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines << line.trimmed();
    return lines;
}

// The type of a value as the tables write it.
QString TypeText(const TROType& type) {
    // Enumerations, records and arrays appear under their own names, the rest under the fixed
    // words of the table. A kind without a word, such as Int64 or Double, gives "<kind n>", and a
    // missing class or enumeration pointer gives a placeholder, so either shows up as a text
    // mismatch rather than a crash.
    switch (type.Kind) {
    case TROTypeKind::String:
        return QStringLiteral("string");
    case TROTypeKind::Integer:
        return QStringLiteral("Integer");
    case TROTypeKind::Boolean:
        return QStringLiteral("Boolean");
    case TROTypeKind::DateTime:
        return QStringLiteral("TDateTime");
    case TROTypeKind::Binary:
        return QStringLiteral("binary");
    case TROTypeKind::Enumeration:
        return type.Enum ? QString::fromUtf8(type.Enum->Name) : QStringLiteral("<no enum>");
    case TROTypeKind::Record:
    case TROTypeKind::Array:
        return type.Class ? QString::fromUtf8(type.Class->Name) : QStringLiteral("<no class>");
    default:
        return QStringLiteral("<kind %1>").arg(int(type.Kind));
    }
}

// "Name: type" items of one side of an operation, "(in-out)" where the value travels both ways.
QString ValuesText(const TROValueInfo* values, int count, const TROValueInfo* other,
                   int otherCount) {
    QStringList items;
    for (int i = 0; i < count; ++i) {
        bool inOut = false;
        // A value travels both ways when the other side has an entry with the same Arg; the names
        // are not compared. With request Args 0 and 1 and reply Arg 1, the second request value
        // and the reply value are both marked.
        for (int j = 0; j < otherCount; ++j)
            inOut = inOut || other[j].Arg == values[i].Arg;
        items << QStringLiteral("%1: %2%3")
                     .arg(QString::fromUtf8(values[i].Name), TypeText(values[i].Type),
                          inOut ? QStringLiteral(" (in-out)") : QString());
    }
    return items.join(QStringLiteral(", "));
}

struct ServiceTable {
    const TROInterfaceInfo* Interface;
    const TROOperationInfo* Operations;
    int Count;
};

// Only these two services are compared with the operation tables. The two DA services are checked
// for registration alone.
const ServiceTable kServices[] = {
    {&ovVehicleServices_Interface, ovVehicleServices_Operations, ovVehicleServices_OperationCount},
    {&ovDocumentServices_Interface, ovDocumentServices_Operations,
     ovDocumentServices_OperationCount},
};

class WireTypes : public ::testing::Test {
protected:
    // Runs once per suite. RoundTripOf inherits it and is a suite of its own, so both
    // initialization functions are called again in the same process.
    static void SetUpTestSuite() {
        ovVehicles_Intf_Initialization();
        ovDocuments_Intf_Initialization();
    }
};

TEST_F(WireTypes, ServicesHaveTheirNamesAndOperationCounts) {
    EXPECT_STREQ(ovVehicleServices_Interface.LibraryName, "ovVehicles");
    EXPECT_STREQ(ovVehicleServices_Interface.InterfaceName, "ovVehicleServices");
    EXPECT_STREQ(ovDocumentServices_Interface.LibraryName, "ovDocuments");
    EXPECT_STREQ(ovDocumentServices_Interface.InterfaceName, "ovDocumentServices");
    // These two counts appear again as the expected number of lines in the next test, so a new
    // operation means changing both places and adding a table line.
    EXPECT_EQ(ovVehicleServices_OperationCount, 150);
    EXPECT_EQ(ovDocumentServices_OperationCount, 58);
    EXPECT_TRUE(IsProxyClassRegistered(QString::fromUtf8(IovVehicleServices::InterfaceId)));
    EXPECT_TRUE(IsProxyClassRegistered(QString::fromUtf8(IovDocumentServices::InterfaceId)));
    EXPECT_TRUE(
        IsProxyClassRegistered(QString::fromUtf8(ovVehicleDAServices_Interface.InterfaceId)));
    EXPECT_TRUE(
        IsProxyClassRegistered(QString::fromUtf8(ovDocumentDAServices_Interface.InterfaceId)));
}

// Each matched operation is taken out of the map. What remains at the end has no table line, and a
// second line for the same operation fails because its entry is already gone.
TEST_F(WireTypes, EveryOperationCarriesTheValuesOfItsTable) {
    std::map<QString, const TROOperationInfo*> generated;
    for (const ServiceTable& service : kServices)
        for (int i = 0; i < service.Count; ++i)
            generated[QString::fromUtf8(service.Interface->InterfaceName) + QLatin1Char('.') +
                      QString::fromUtf8(service.Operations[i].Name)] = &service.Operations[i];

    const QStringList lines = DataLines("operation_tables.txt");
    ASSERT_EQ(lines.size(), 150 + 58);
    for (const QString& line : lines) {
        const QStringList cells = line.split(QLatin1Char('|'));
        // The cells are interface, operation, request values and reply values. Fatal, because the
        // code below indexes all four.
        ASSERT_EQ(cells.size(), 4) << qPrintable(line);
        const QString key = cells[0].trimmed() + QLatin1Char('.') + cells[1].trimmed();
        const auto it = generated.find(key);
        ASSERT_NE(it, generated.end()) << qPrintable(key);
        const TROOperationInfo& op = *it->second;
        // The two calls swap the sides, so that an in-out value is marked in the request cell as
        // well as in the reply cell.
        EXPECT_EQ(S(ValuesText(op.Request, op.RequestCount, op.Reply, op.ReplyCount)),
                  S(cells[2].trimmed()))
            << qPrintable(key);
        EXPECT_EQ(S(ValuesText(op.Reply, op.ReplyCount, op.Request, op.RequestCount)),
                  S(cells[3].trimmed()))
            << qPrintable(key);
        // Erasing is harmless to op, which refers to the static operation table and not to the map
        // entry.
        generated.erase(it);
    }
    EXPECT_TRUE(generated.empty()) << "operations without a table line";
}

TEST_F(WireTypes, EveryTypeAnOperationNamesIsResolvedAndRegistered) {
    for (const ServiceTable& service : kServices)
        for (int i = 0; i < service.Count; ++i) {
            const TROOperationInfo& op = service.Operations[i];
            for (const auto& [values, count] :
                 {std::pair{op.Request, op.RequestCount}, std::pair{op.Reply, op.ReplyCount}})
                for (int v = 0; v < count; ++v) {
                    const TROType& type = values[v].Type;
                    if (type.Kind == TROTypeKind::Record || type.Kind == TROTypeKind::Array) {
                        // Fatal, since the next line reads the name through this pointer.
                        ASSERT_NE(type.Class, nullptr) << op.Name << "." << values[v].Name;
                        // Compares addresses, not names: the registry must return the very object
                        // the operation refers to, so another class registered under the same name
                        // would fail.
                        EXPECT_EQ(FindROClass(QString::fromUtf8(type.Class->Name)), type.Class)
                            << type.Class->Name;
                    } else if (type.Kind == TROTypeKind::Enumeration) {
                        ASSERT_NE(type.Enum, nullptr) << op.Name;
                        EXPECT_EQ(FindROEnum(QString::fromUtf8(type.Enum->Name)), type.Enum);
                    }
                }
        }
}

TEST_F(WireTypes, TheUnitRegistersItsNinetyFourClassesAndTheStatisticEnumeration) {
    int records = 0, arrays = 0;
    // The table ends with a null pointer. The totals below, 60 records and 34 arrays, make up the
    // 94 classes in the name of the test.
    for (const TROClassInfo* const* cls = ovVehicles_Intf_Classes; *cls; ++cls) {
        ((*cls)->IsArray() ? arrays : records)++;
        EXPECT_EQ(FindROClass(QString::fromUtf8((*cls)->Name)), *cls) << (*cls)->Name;
    }
    EXPECT_EQ(records, 60);
    EXPECT_EQ(arrays, 34);
    const TROEnumInfo* statistic = FindROEnum(QStringLiteral("ovStatisticType"));
    ASSERT_NE(statistic, nullptr);
    const QStringList names{"stVehicles",           "stVehicleMakes",      "stVehicleModels",
                            "stDocumentCategories", "stProductCategories", "stAttributeCategories",
                            "stActiveCompanies"};
    // Fatal because the loop indexes names by the enumeration's own count. The position in the
    // list is the ordinal, so the order matters as much as the spelling.
    ASSERT_EQ(statistic->Count, names.size());
    for (int i = 0; i < statistic->Count; ++i) {
        EXPECT_EQ(statistic->Values[i], S(names[i]));
        // The wire name is asked for separately from the stored literal, so a mapping that renamed
        // a value would be noticed here.
        EXPECT_EQ(S(ROEnumWireName(*statistic, i)), S(names[i]));
    }
    EXPECT_EQ(ROEnumMappingCount(QStringLiteral("ovStatisticType")), 7);
}

// ---- field orders ----

struct FieldOrder {
    QString Record;
    QStringList Binary; // empty: not spelled out
    QStringList Soap;   // "class X" entries and field names
};

// A "record" line opens an entry and the lines after it fill the latest one. Binary or soap lines
// before the first record, and lines with another prefix, are skipped.
std::vector<FieldOrder> ReadFieldOrders() {
    std::vector<FieldOrder> orders;
    const auto names = [](const QString& text) {
        QStringList list;
        for (const QString& n : text.split(QLatin1Char(',')))
            list << n.trimmed();
        return list;
    };
    for (const QString& line : DataLines("field_orders.txt")) {
        if (line.startsWith(QLatin1String("record "))) {
            orders.push_back({line.mid(7).trimmed(), {}, {}});
        } else if (line.startsWith(QLatin1String("binary:")) && !orders.empty()) {
            orders.back().Binary = names(line.mid(7));
        } else if (line.startsWith(QLatin1String("soap:")) && !orders.empty()) {
            // class; fields; class; fields ...
            const QStringList parts = line.mid(5).split(QLatin1Char(';'));
            // Takes the parts in pairs of class and field list. "A; x, y; B; z" becomes class A,
            // x, y, class B, z. An unpaired last part, such as the empty one after a closing
            // semicolon, is dropped.
            for (int i = 0; i + 1 < parts.size(); i += 2) {
                orders.back().Soap << QStringLiteral("class ") + parts[i].trimmed();
                orders.back().Soap << names(parts[i + 1]);
            }
        }
    }
    return orders;
}

// The records are freshly created and not filled, since only the names and their order are
// recorded. An order that the file leaves out is not checked for that record.
TEST_F(WireTypes, RecordsGoOutInTheSpelledOutFieldOrders) {
    const std::vector<FieldOrder> orders = ReadFieldOrders();
    ASSERT_EQ(orders.size(), 37u);
    for (const FieldOrder& order : orders) {
        const TROClassInfo* cls = FindROClass(order.Record);
        ASSERT_NE(cls, nullptr) << qPrintable(order.Record);
        std::unique_ptr<TROComplexType> record = cls->Create();
        if (!order.Binary.isEmpty()) {
            RecordingSerializer binary(false);
            record->WriteComplex(binary);
            EXPECT_EQ(S(binary.Names), S(order.Binary)) << qPrintable(order.Record);
        }
        if (!order.Soap.isEmpty()) {
            // The SOAP recording also contains "class X" entries, so this comparison covers which
            // class a group of fields is written under, not just the sequence of fields.
            RecordingSerializer soap(true);
            record->WriteComplex(soap);
            EXPECT_EQ(S(soap.Names), S(order.Soap)) << qPrintable(order.Record);
        }
    }
}

// ---- round trips ----

// Gives every field of `record` a value of its own, nested records and arrays included.
void Fill(TROComplexType& record, int seed, int depth);

// Always makes two items. Seed 7 gives the integers 70 and 71, or records filled with seeds 21 and
// 22. The depth is passed on so that arrays inside recursive types end as well.
void FillArray(TROArray& array, int seed, int depth) {
    array.Resize(2);
    for (int i = 0; i < array.Count(); ++i) {
        switch (array.GetItemType().Kind) {
        case TROTypeKind::String:
            static_cast<TROStringArray&>(array).SetItems(
                i, QStringLiteral("item %1-%2 \u00e9").arg(seed).arg(i));
            break;
        case TROTypeKind::Integer:
            static_cast<TROIntegerArray&>(array).SetItems(i, seed * 10 + i);
            break;
        default:
            // An item that is null after the resize stays absent.
            if (TROComplexType* item = static_cast<TRORecordArray&>(array).ItemAt(i))
                Fill(*item, seed * 3 + i, depth + 1);
        }
    }
}

// The values follow from the seed and the field index, so swapped or shifted fields show up. With
// seed 7 the first field gets 701 and the second 702, and an object in the first field is filled
// with seed 701, starting at 70101 if it is a record.
void Fill(TROComplexType& record, int seed, int depth) {
    const TROClassLayout& layout = record.Info()->Layout();
    for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i) {
        const TROType& type = layout.Fields[i]->Type;
        const int v = seed * 100 + i + 1;
        switch (type.Kind) {
        case TROTypeKind::String:
        case TROTypeKind::WideString:
            record.SetStringAt(
                i, QStringLiteral("%1 %2").arg(QString::fromUtf8(layout.Fields[i]->Name)).arg(v));
            break;
        case TROTypeKind::Integer:
            // Negative, so that the sign has to survive as well.
            record.SetIntegerAt(i, -v);
            break;
        case TROTypeKind::Int64:
        case TROTypeKind::Currency:
            // The shift puts the value above the low 32 bits: 701 becomes 6021544148992. A field
            // cut to 32 bits would come back as 0.
            record.SetInt64At(i, std::int64_t(v) << 33);
            break;
        case TROTypeKind::Double:
        case TROTypeKind::DateTime:
            // A quarter has an exact binary form, so the text form in SOAP needs no rounding, and
            // as a date and time it falls on a whole second.
            record.SetDoubleAt(i, 45000.25 + v);
            break;
        case TROTypeKind::Boolean:
            // The seed part of v is even, so fields at even indexes become true and those at odd
            // indexes false.
            record.SetBooleanAt(i, v % 2 == 1);
            break;
        case TROTypeKind::Enumeration:
            // The remainder keeps the ordinal within range. For an enumeration of seven values,
            // 701 gives 1.
            record.SetEnumAt(i, v % type.Enum->Count);
            break;
        case TROTypeKind::Binary:
            // Left as created. Dump writes a fixed word for such fields, so their contents play no
            // part in the comparison.
            break;
        case TROTypeKind::Record:
            // Recursive record types (category trees) stop after two levels.
            if (depth < 2)
                Fill(*static_cast<TROComplexType*>(record.ObjectAt(i)), v, depth + 1);
            break;
        case TROTypeKind::Array:
            // An array uses up two levels, one here and one for its items. Items of an array in
            // the outermost record are filled at depth 2, so their own records and arrays are not
            // descended into.
            if (depth < 2)
                FillArray(*static_cast<TROArray*>(record.ObjectAt(i)), v, depth + 1);
            break;
        }
    }
}

// Every value of a record, for comparing two records.
QString Dump(const TROComplexType* record) {
    if (!record)
        return QStringLiteral("nil");
    QStringList parts;
    // Tested before the fields because arrays are TROComplexType objects too, and their contents
    // are items rather than fields of a layout.
    if (const auto* array = dynamic_cast<const TROArray*>(record)) {
        for (int i = 0; i < array->Count(); ++i) {
            switch (array->GetItemType().Kind) {
            case TROTypeKind::String:
                parts << static_cast<const TROStringArray*>(array)->Items(i);
                break;
            case TROTypeKind::Integer:
                parts << QString::number(static_cast<const TROIntegerArray*>(array)->Items(i));
                break;
            default:
                parts << Dump(static_cast<const TRORecordArray*>(array)->ItemAt(i));
            }
        }
        return QStringLiteral("%1[%2]").arg(record->ClassName(), parts.join(QStringLiteral(", ")));
    }
    const TROClassLayout& layout = record->Info()->Layout();
    for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i) {
        const TROType& type = layout.Fields[i]->Type;
        QString value;
        if (type.Kind == TROTypeKind::Binary) {
            value = QStringLiteral("binary");
        } else if (IsObjectKind(type.Kind)) {
            // An absent object goes out as an empty one, so both read as the same.
            const auto* stored = dynamic_cast<const TROComplexType*>(record->StoredObjectAt(i));
            // The temporary empty object lives until the end of the full expression, so passing
            // its raw pointer to Dump is valid.
            value = stored ? Dump(stored) : Dump(type.Class->Create().get());
        } else
            value = record->FieldValue(i).toString();
        // Including the name makes a failure show which field differs.
        parts << QString::fromUtf8(layout.Fields[i]->Name) + QLatin1Char('=') + value;
    }
    return QStringLiteral("%1{%2}").arg(record->ClassName(), parts.join(QStringLiteral("; ")));
}

// The writer and the reader must be two messages, so that the value can come only from the stream
// and not from state left in the writer.
std::unique_ptr<TROPersistent> RoundTrip(TROMessage& writer, TROMessage& reader,
                                         const TROClassInfo& cls, const TROComplexType& record) {
    const TROType type{cls.IsArray() ? TROTypeKind::Array : TROTypeKind::Record, &cls};
    writer.InitializeRequestMessage(nullptr, QStringLiteral("ovVehicles"),
                                    QStringLiteral("ovVehicleServices"),
                                    QStringLiteral("RoundTrip"));
    // The TROValue takes ownership of the object it is given, so a copy is sent and the caller's
    // record stays available for comparison.
    std::unique_ptr<TROPersistent> copy = record.NewInstance();
    copy->Assign(&record);
    writer.Write(QStringLiteral("Value"), type, TROValue(std::move(copy)));
    writer.Finalize();
    reader.ReadFromStream(writer.WriteToStream());
    TROValue value = InitialValue(type.Kind);
    reader.Read(QStringLiteral("Value"), type, value);
    return std::move(std::get<std::unique_ptr<TROPersistent>>(value));
}

// Takes the registration from WireTypes and adds the parameter: true stands for SOAP, false for
// binary.
class RoundTripOf : public WireTypes, public ::testing::WithParamInterface<bool> {};

TEST_P(RoundTripOf, EveryRecordAndArrayKeepsEveryValue) {
    const bool soap = GetParam();
    for (const TROClassInfo* const* cls = ovVehicles_Intf_Classes; *cls; ++cls) {
        std::unique_ptr<TROComplexType> record = (*cls)->Create();
        // Arrays need their own filler because Fill walks layout fields and adds no items.
        if ((*cls)->IsArray())
            FillArray(*static_cast<TROArray*>(record.get()), 7, 0);
        else
            Fill(*record, 7, 0);
        // New messages for each class, so one class cannot affect the next.
        std::unique_ptr<TROMessage> writer, reader;
        if (soap) {
            writer = std::make_unique<TROSOAPMessage>();
            reader = std::make_unique<TROSOAPMessage>();
        } else {
            writer = std::make_unique<TROBinMessage>();
            reader = std::make_unique<TROBinMessage>();
        }
        std::unique_ptr<TROPersistent> back = RoundTrip(*writer, *reader, **cls, *record);
        // Fatal, because the lines below dereference the result. It ends the whole loop, and later
        // classes are not tried.
        ASSERT_NE(back, nullptr) << (*cls)->Name;
        EXPECT_EQ(S(back->ClassName()), (*cls)->Name);
        // Compares text instead of objects because an absent object comes back as an empty one, a
        // difference that Dump evens out.
        EXPECT_EQ(S(Dump(dynamic_cast<TROComplexType*>(back.get()))), S(Dump(record.get())))
            << (*cls)->Name;
    }
}

// The lambda turns the parameter into the suffix of the test name, so a failing run names the
// message kind instead of an index.
INSTANTIATE_TEST_SUITE_P(BothMessages, RoundTripOf, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Soap" : "Binary"; });

} // namespace
