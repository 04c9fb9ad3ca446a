// The two field orders of every user-service record, against the lists of field_orders.txt: the
// names a record hands a recording serializer when it is written and read in either order, and
// the element sequence of a real SOAP message. The lists are also checked against the binary
// order rule itself, so a list and the generated order cannot agree on a mistake.

#include "tests/services/users/UserWireSupport.h"

#include "platform/remoting/SOAPMessage.h"
#include "services/users/ovUsers_Intf.h"
#include "tests/tools/wiregen/RecordingSerializer.h"

#include <gtest/gtest.h>

#include <set>

namespace {

std::string Joined(const QStringList& names) {
    return names.join(QStringLiteral(", ")).toStdString();
}

QStringList WithoutAnnouncements(const QStringList& names) {
    QStringList fields;
    for (const QString& n : names)
        if (!n.startsWith(QLatin1String("class ")))
            fields << n;
    return fields;
}

// The binary order rule: characters compared one by one with case ignored, a name before the
// longer names that it begins.
bool RuleLess(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ca = a[i].toUpper();
        const QChar cb = b[i].toUpper();
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

class FieldOrder : public ::testing::TestWithParam<ExpectedOrder> {};

TEST_P(FieldOrder, WriteAndReadFollowTheListInBothOrders) {
    const ExpectedOrder& expected = GetParam();
    std::unique_ptr<TROComplexType> record = NewRecord(expected.Record);
    ASSERT_EQ(record->ClassName(), expected.Record);

    RecordingSerializer binaryWrite(false);
    record->WriteComplex(binaryWrite);
    EXPECT_EQ(Joined(binaryWrite.Names), Joined(expected.Binary));

    RecordingSerializer strictWrite(true);
    record->WriteComplex(strictWrite);
    EXPECT_EQ(Joined(strictWrite.Names), Joined(expected.Strict));

    RecordingSerializer binaryRead(false);
    record->ReadComplex(binaryRead);
    EXPECT_EQ(Joined(binaryRead.Names), Joined(expected.Binary));

    // Reading runs the same levels without announcing them.
    RecordingSerializer strictRead(true);
    record->ReadComplex(strictRead);
    EXPECT_EQ(Joined(strictRead.Names), Joined(WithoutAnnouncements(expected.Strict)));
}

TEST_P(FieldOrder, SoapMessageCarriesTheElementsInStrictOrder) {
    const ExpectedOrder& expected = GetParam();
    std::unique_ptr<TROComplexType> record = NewRecord(expected.Record);
    TROSOAPMessage message;
    message.InitializeRequestMessage(nullptr, QStringLiteral("ovUsers"),
                                     QStringLiteral("ovUserServices"), QStringLiteral("Carry"));
    message.Serializer().WriteStruct(QStringLiteral("Value"), *record->Info(), record.get(), -1);
    message.Finalize();
    std::unique_ptr<TROXmlNode> root = ParseXml(message.WriteToStream());
    const TROXmlNode* body = root->Child(QStringLiteral("Body"));
    ASSERT_NE(body, nullptr);
    ASSERT_FALSE(body->Children.empty());
    const TROXmlNode* value = body->Children.front()->Child(QStringLiteral("Value"));
    ASSERT_NE(value, nullptr);
    QStringList elements;
    for (const auto& child : value->Children)
        elements << child->Name;
    EXPECT_EQ(Joined(elements), Joined(WithoutAnnouncements(expected.Strict)));
}

TEST_P(FieldOrder, BinaryListIsTheRuleAppliedToTheFields) {
    const ExpectedOrder& expected = GetParam();
    QStringList sorted = WithoutAnnouncements(expected.Strict);
    std::sort(sorted.begin(), sorted.end(), RuleLess);
    EXPECT_EQ(Joined(expected.Binary), Joined(sorted));
}

INSTANTIATE_TEST_SUITE_P(UserRecords, FieldOrder, ::testing::ValuesIn(ReadFieldOrders()),
                         [](const auto& info) { return info.param.Record.toStdString(); });

TEST(FieldOrderList, NamesEveryRecordOfTheSchemaOnce) {
    std::set<QString> listed;
    for (const ExpectedOrder& order : ReadFieldOrders())
        EXPECT_TRUE(listed.insert(order.Record).second) << order.Record.toStdString();
    std::set<QString> declared;
    for (const SchemaRecord& record : ReadUserSchema().Records)
        declared.insert(record.Name);
    EXPECT_EQ(listed, declared);
    EXPECT_EQ(declared.size(), 107u);
}

TEST(FieldOrderList, StrictListFollowsTheSchemaDeclarations) {
    // Each announced level carries exactly the fields that its class declares, in their order.
    std::map<QString, QStringList> declared;
    for (const SchemaRecord& record : ReadUserSchema().Records)
        declared[record.Name] = record.Fields;
    declared[QStringLiteral("ovRequestCompanies")] = {QStringLiteral("SelectUsers"),
                                                      QStringLiteral("SelectCalls")};
    for (const ExpectedOrder& order : ReadFieldOrders()) {
        QString level;
        QStringList fields;
        auto check = [&] {
            if (!level.isEmpty()) {
                EXPECT_EQ(Joined(fields), Joined(declared[level]))
                    << order.Record.toStdString() << ", level " << level.toStdString();
            }
        };
        for (const QString& name : order.Strict) {
            if (name.startsWith(QLatin1String("class "))) {
                check();
                level = name.mid(6);
                fields.clear();
            } else {
                fields << name;
            }
        }
        check();
        EXPECT_EQ(level, order.Record) << "the last level announced is the record's own class";
    }
}

} // namespace
