// The bytes of the binary message stay exactly what they were: every generated record, array and
// exception class, with a value in every field and empty, is encoded and compared with the bytes
// recorded in binary_golden.txt; reading those bytes back and writing them again gives them
// unchanged. SELFIX_WRITE_GOLDEN=1 rewrites the file from the present code (only for a deliberate
// change of the wire format, or for a class added to a schema).

#include "services/common/ovCommon_Intf.h"
#include "services/forums/ovForums_Intf.h"
#include "services/products/ovProducts_Intf.h"
#include "services/updates/ovUpdates_Intf.h"
#include "services/users/ovUsers_Intf.h"
#include "services/vehicles/ovDocuments_Intf.h"
#include "services/vehicles/ovVehicles_Intf.h"
#include "tests/services/common/WireValues.h"
#include "tests/tools/wiregen/wgBase_Intf.h"
#include "tests/tools/wiregen/wgTest_Intf.h"

#include "platform/remoting/BinMessage.h"
#include "platform/remoting/Exceptions.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// AllCases builds the whole list of cases in memory, pairing each key with freshly encoded bytes
// and a closure that decodes those bytes and encodes the result again. The one test then either
// hands that list to WriteGolden or looks up each key in the map from ReadGolden. Each encoding
// and decoding uses a new TROBinMessage set up by Configure, so no message state passes from one
// case to the next. The key text is the only link between a case and its recorded line, so
// renaming a class orphans the old line and leaves the new name without one.
const QString kGoldenFile = QStringLiteral(SELFIX_TEST_SOURCE_DIR "/binary_golden.txt");

// Both tables end with a null pointer, which is how AllCases finds their end; there is no count to
// keep in step. The library name goes into the header of the request that wraps each value.
struct Unit {
    const char* Library;
    const TROClassInfo* const* Classes;
    const TROExceptionClassInfo* const* Exceptions;
};

// The order here sets the order of the lines when the golden file is rewritten. The comparison
// goes by key, so reordering the units fails nothing.
const Unit kUnits[] = {
    {"ovCommon", ovCommon_Intf_Classes, ovCommon_Intf_Exceptions},
    {"ovUsers", ovUsers_Intf_Classes, ovUsers_Intf_Exceptions},
    {"ovVehicles", ovVehicles_Intf_Classes, ovVehicles_Intf_Exceptions},
    {"ovDocuments", ovDocuments_Intf_Classes, ovDocuments_Intf_Exceptions},
    {"ovProducts", ovProducts_Intf_Classes, ovProducts_Intf_Exceptions},
    {"ovForums", ovForums_Intf_Classes, ovForums_Intf_Exceptions},
    {"ovUpdates", ovUpdates_Intf_Classes, ovUpdates_Intf_Exceptions},
    {"wgBase", wgBase_Intf_Classes, wgBase_Intf_Exceptions},
    {"wgTest", wgTest_Intf_Classes, wgTest_Intf_Exceptions},
};

// A constant, so that the id set on each message cannot differ between the recording run and a
// later one.
const QUuid kClientId(QStringLiteral("{6f1c2a4e-93b0-4d7a-8e15-2c9b7d3f0a61}"));

TROType TypeOf(const TROClassInfo& cls) {
    return TROType{cls.IsArray() ? TROTypeKind::Array : TROTypeKind::Record, &cls};
}

// Pins the settings explicitly, so that a changed default in the message class does not shift the
// comparison. It runs before the message is initialized or read.
void Configure(TROBinMessage& message, bool compress) {
    message.UseCompression = compress;
    message.CompressionBufferSize = 524288;
    message.ClientID = kClientId;
    message.AddServerExceptionPrefix = false;
}

// Wraps one value in a complete request. The value is only borrowed: the caller keeps ownership.
QByteArray EncodeValue(const char* library, const TROClassInfo& cls, const TROPersistent* value,
                       bool compress = false) {
    TROBinMessage message;
    Configure(message, compress);
    message.InitializeRequestMessage(nullptr, QString::fromUtf8(library),
                                     QStringLiteral("GoldenService"), QStringLiteral("Value"));
    if (cls.IsArray())
        message.Serializer().WriteArray(QStringLiteral("Value"), cls,
                                        static_cast<const TROArray*>(value), -1);
    else
        message.Serializer().WriteStruct(QStringLiteral("Value"), cls,
                                         static_cast<const TROComplexType*>(value), -1);
    // The value has to be written before Finalize, and the stream is taken only after it.
    message.Finalize();
    return message.WriteToStream();
}

// The compressed case is read through here as well, although UseCompression is false, so a reader
// has to learn from the bytes themselves that the body is compressed.
std::unique_ptr<TROPersistent> DecodeValue(const TROClassInfo& cls, const QByteArray& bytes) {
    TROBinMessage message;
    Configure(message, false);
    message.ReadFromStream(bytes);
    // The variant must already hold the object alternative for this kind. std::get below throws if
    // it holds another, and the move hands the object over to the caller.
    TROValue read = InitialValue(TypeOf(cls).Kind);
    message.Read(QStringLiteral("Value"), TypeOf(cls), read);
    return std::move(std::get<std::unique_ptr<TROPersistent>>(read));
}

// The exception is placed on a message already initialized as a request. The fixed library name
// "golden" means that an exception's bytes do not depend on the unit that declares it.
QByteArray EncodeException(const EROException& exception) {
    TROBinMessage message;
    Configure(message, false);
    message.InitializeRequestMessage(nullptr, QStringLiteral("golden"),
                                     QStringLiteral("GoldenService"), QStringLiteral("Fail"));
    message.InitializeExceptionMessage(exception);
    return message.WriteToStream();
}

// Reading an exception message raises the exception it carries, so the catch block is the normal
// path here. The clone is needed because the caught object ends with the handler. Null means that
// the bytes were read without raising anything.
std::unique_ptr<EROException> DecodeException(const QByteArray& bytes) {
    TROBinMessage message;
    Configure(message, false);
    try {
        message.ReadFromStream(bytes);
    } catch (const EROException& e) {
        return e.Clone();
    }
    return nullptr;
}

// The item count matters only for a filled array of records, where item n is filled with seed n +
// 1 and item 1 is null. With the default of 2 that gives one record of seed 1 and one absent item;
// with 3 a record of seed 3 follows.
std::unique_ptr<TROPersistent> Made(const TROClassInfo& cls, bool filled, int items = 2) {
    std::unique_ptr<TROComplexType> value = cls.Create();
    if (!filled)
        return value;
    if (!cls.IsArray()) {
        FillRecord(*value, 1);
    } else if (cls.ItemKind == TROItemKind::Record) {
        // A present item, an absent one, and more present ones.
        auto& array = static_cast<TRORecordArray&>(*value);
        for (int n = 0; n < items; ++n) {
            if (n == 1)
                array.AddItem(nullptr);
            else
                FillRecord(*array.AddNew(), n + 1);
        }
    } else {
        FillArray(static_cast<TROArray&>(*value), 1);
    }
    return value;
}

// The text mixes the class name with accented letters, a Chinese character and one beyond U+FFFF,
// which a QString holds as two code units. Fields() may be null, and such an exception carries
// only its message.
std::unique_ptr<EROException> MadeException(const TROExceptionClassInfo& info, bool filled) {
    std::unique_ptr<EROException> exception =
        info.Create(filled ? QStringLiteral("%1 failed: \u00e9t\u00e9 \u4e2d\U0001F697")
                                 .arg(QString::fromUtf8(info.Name))
                           : QString());
    if (filled && exception->Fields())
        FillRecord(*exception->Fields(), 3);
    return exception;
}

// One encoded case: its key in the golden file, its bytes and what reading them back writes.
struct Case {
    QString Key;
    QByteArray Bytes;
    // Runs long after AllCases has returned, so it has to own or outlive everything it uses.
    std::function<QByteArray()> Reencode;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Unit& unit : kUnits) {
        for (const TROClassInfo* const* c = unit.Classes; *c; ++c) {
            const TROClassInfo& cls = **c;
            for (bool filled : {true, false}) {
                // Shared rather than unique because the closure below holds it, and std::function
                // accepts only copyable closures.
                std::shared_ptr<TROPersistent> value = Made(cls, filled);
                const QByteArray bytes = EncodeValue(unit.Library, cls, value.get());
                const char* library = unit.Library;
                cases.push_back({QStringLiteral("%1 %2").arg(QString::fromUtf8(cls.Name),
                                                             filled ? "filled" : "empty"),
                                 bytes, [library, &cls, bytes, value] {
                                     std::unique_ptr<TROPersistent> read = DecodeValue(cls, bytes);
                                     // Catches what the bytes alone cannot: a field skipped by
                                     // both the writer and the reader would still give identical
                                     // bytes, but not an equal value.
                                     EXPECT_TRUE(SameValue(value.get(), read.get()));
                                     return EncodeValue(library, cls, read.get());
                                 }});
            }
        }
        for (const TROExceptionClassInfo* const* e = unit.Exceptions; *e; ++e) {
            for (bool filled : {true, false}) {
                const QByteArray bytes = EncodeException(*MadeException(**e, filled));
                cases.push_back({QStringLiteral("%1 %2").arg(QString::fromUtf8((*e)->Name),
                                                             filled ? "filled" : "empty"),
                                 bytes, [bytes] {
                                     std::unique_ptr<EROException> read = DecodeException(bytes);
                                     // Empty bytes make the comparison in the test fail with a
                                     // readable difference instead of dereferencing null.
                                     if (!read)
                                         return QByteArray();
                                     return EncodeException(*read);
                                 }});
            }
        }
    }
    // Texts of every kind of character in every text field: one vehicle per text.
    std::shared_ptr<TROPersistent> texts = Made(ovVehicleArray::ClassInfo, false);
    // In order: a null string, plain ASCII, characters inside and beyond the 16-bit range, an
    // embedded NUL with control characters, unpaired surrogates, and a long text of 300 + 700 =
    // 1000 characters.
    const QString kTexts[] = {
        QString(),
        QStringLiteral("plain ASCII"),
        QStringLiteral("caf\u00e9 \u00fcber \u4e2d\u6587 \U0001F697\U0001F527"),
        QString(QChar(0)) + QStringLiteral("nul, tab\t, cr\r, lf\n"),
        QString(QChar(0xD800)) + QStringLiteral(" lone high, lone low ") + QChar(0xDC00),
        QString(300, QChar(0x00e9)) + QString(700, QLatin1Char('x')),
    };
    // Fields are found through the layout, so a text field added to the record joins this case by
    // itself and changes its recorded bytes.
    for (const QString& text : kTexts) {
        TROComplexType* item = static_cast<TRORecordArray&>(*texts).AddNew();
        const TROClassLayout& layout = item->Info()->Layout();
        for (int i = 0; i < static_cast<int>(layout.Fields.size()); ++i)
            if (layout.Fields[i]->Type.Kind == TROTypeKind::String ||
                layout.Fields[i]->Type.Kind == TROTypeKind::WideString)
                item->SetStringAt(i, text);
    }
    const QByteArray textBytes = EncodeValue("ovCommon", ovVehicleArray::ClassInfo, texts.get());
    // Compares bytes only, without SameValue: unpaired surrogates have no valid UTF-8 form, so
    // equality of the texts themselves is not asserted here.
    cases.push_back({QStringLiteral("ovVehicleArray texts"), textBytes, [textBytes] {
                         return EncodeValue(
                             "ovCommon", ovVehicleArray::ClassInfo,
                             DecodeValue(ovVehicleArray::ClassInfo, textBytes).get());
                     }});
    // A body large enough to be deflated.
    const TROClassInfo& list = ovVehicleArray::ClassInfo;
    // 120 items, of which item 1 is null and the other 119 are filled with seeds 1 and 3 to 120.
    std::shared_ptr<TROPersistent> many = Made(list, true, 120);
    const QByteArray compressed = EncodeValue("ovCommon", list, many.get(), true);
    // The recorded bytes are those after compression, so this case also pins the output of the
    // compressor, not just the message layout.
    cases.push_back({QStringLiteral("ovVehicleArray compressed"), compressed, [compressed, many] {
                         std::unique_ptr<TROPersistent> read =
                             DecodeValue(ovVehicleArray::ClassInfo, compressed);
                         EXPECT_TRUE(SameValue(many.get(), read.get()));
                         return EncodeValue("ovCommon", ovVehicleArray::ClassInfo, read.get(),
                                            true);
                     }});
    return cases;
}

// Empty when equal, else where the two byte strings part.
std::string Difference(const QByteArray& actual, const QByteArray& expected) {
    if (actual == expected)
        return {};
    // Stops at the end of the shorter string. If one is a prefix of the other, such as 2 bytes
    // against 3, the difference is at byte 2 and the shorter side prints as empty.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return QStringLiteral("%1 bytes against %2 recorded, first difference at byte %3: %4 | %5")
        .arg(actual.size())
        .arg(expected.size())
        .arg(at)
        .arg(QString::fromLatin1(actual.mid(at, 24).toHex()),
             QString::fromLatin1(expected.mid(at, 24).toHex()))
        .toStdString();
}

// A file that cannot be opened gives an empty map, which the test reports as a missing golden
// file. If a key occurs twice, the later line wins.
std::map<QString, QByteArray> ReadGolden() {
    std::map<QString, QByteArray> golden;
    QFile file(kGoldenFile);
    if (!file.open(QIODevice::ReadOnly))
        return golden;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Keys contain a space themselves, as in "ovVehicleArray texts", so the hex part starts
        // after the last space, not the first.
        const qsizetype space = line.lastIndexOf(' ');
        golden[QString::fromUtf8(line.left(space))] = QByteArray::fromHex(line.mid(space + 1));
    }
    return golden;
}

// Replaces the whole file. The ASSERT macro returns from the enclosing function, which works here
// because the function returns void.
void WriteGolden(const std::vector<Case>& cases) {
    QFile file(kGoldenFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("# Binary messages of every generated wire class: \"<class> filled|empty <hex>\".\n"
               "# Written by test_wire_golden with SELFIX_WRITE_GOLDEN=1; never edited by hand.\n");
    for (const Case& c : cases)
        file.write(c.Key.toUtf8() + ' ' + c.Bytes.toHex() + '\n');
}

TEST(WireGolden, EveryClassEncodesToTheRecordedBytesAndReadsBackToThem) {
    const std::vector<Case> cases = AllCases();
    // Checked before the file is read, so recording also works when there is none yet. No Reencode
    // runs in this mode: reading back is tested only by a normal run.
    if (qEnvironmentVariableIntValue("SELFIX_WRITE_GOLDEN") == 1) {
        WriteGolden(cases);
        GTEST_SKIP() << "rewrote " << kGoldenFile.toStdString();
    }
    const std::map<QString, QByteArray> golden = ReadGolden();
    ASSERT_FALSE(golden.empty()) << "no golden file at " << kGoldenFile.toStdString();
    std::map<QString, bool> seen;
    for (const Case& c : cases) {
        // Adds the key to failures raised inside Reencode too, where the SameValue check does not
        // name the class.
        SCOPED_TRACE(c.Key.toStdString());
        seen[c.Key] = true;
        auto it = golden.find(c.Key);
        if (it == golden.end()) {
            ADD_FAILURE() << "no recorded bytes (a class new to a schema: record them with "
                             "SELFIX_WRITE_GOLDEN=1)";
            continue;
        }
        EXPECT_EQ(Difference(c.Bytes, it->second), "") << "written";
        // Compared with the recorded bytes rather than with c.Bytes, so the reread message is held
        // to the same standard as the first one.
        EXPECT_EQ(Difference(c.Reencode(), it->second), "") << "read back and written again";
    }
    // The other direction: a class removed from a schema leaves its line behind, and that fails
    // too.
    for (const auto& [key, bytes] : golden)
        EXPECT_TRUE(seen.count(key))
            << "recorded bytes of a class no schema has: " << key.toStdString();
    // Guards against class tables that have shrunk along with the golden file. Each class gives
    // two cases and two more are added at the end, so 249 classes give 500 and fail, while 250
    // give 502 and pass.
    EXPECT_GT(cases.size(), 500u);
}

} // namespace
