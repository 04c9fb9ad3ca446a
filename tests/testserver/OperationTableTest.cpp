// Every operation of the user service, read from its schema: the generated operation table that
// the proxy methods and the server's invoker share holds it with the schema's names and order,
// and a request built from that table is understood by the server's dispatch over binary and SOAP
// messages (the journal shows the operation with its parameters in order).

#include "platform/remoting/Message.h"
#include "platform/remoting/Persistent.h"
#include "platform/remoting/Proxy.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovUsers_Intf.h"
#include "tests/testserver/TestServerHarness.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <deque>
#include <map>

namespace {

// Holds names only. The types in the schema are dropped, so the comparison with the table covers
// names and their order but not types.
struct SchemaOperation {
    QString Name;
    QStringList Request;
    QStringList Reply;
};

// Keeps the part of each item before the colon: "A: Integer, B: String" gives "A" and "B". An
// empty list gives no names, because empty parts are skipped.
QStringList ValueNames(const QString& list) {
    QStringList names;
    for (const QString& item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << item.section(QLatin1Char(':'), 0, 0).trimmed();
    return names;
}

// The operation lines of the schema's service block, as written.
std::vector<SchemaOperation> ReadSchemaOperations() {
    // A schema that cannot be opened gives an empty list, which the count check in the test below
    // turns into a failure.
    QFile file(QStringLiteral(SELFIX_USERS_SCHEMA));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Matches an indented line such as "  Name(A: X) -> (B: Y) # note" and captures the name, the
    // request list and the reply list. The trailing note is optional.
    static const QRegularExpression opLine(
        QStringLiteral(R"(^\s+(\w+)\((.*)\)\s*->\s*\((.*)\)\s*(#.*)?$)"));
    std::vector<SchemaOperation> ops;
    bool inService = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // A line that starts in the first column opens or closes the block: "service " opens it,
        // other text closes it. Blank and indented lines leave the state alone, so operations may
        // be separated by empty lines.
        if (!line.isEmpty() && !line[0].isSpace())
            inService = line.startsWith(QLatin1String("service "));
        const auto m = opLine.match(line);
        if (inService && m.hasMatch())
            ops.push_back({m.captured(1), ValueNames(m.captured(2)), ValueNames(m.captured(3))});
    }
    return ops;
}

QStringList TableNames(const TROValueInfo* values, int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString::fromUtf8(values[i].Name);
    return names;
}

// Both counts are fixed at 245, so adding an operation means changing them here as well.
// Operations are looked up by name, so their own order is not compared; the order of the values
// inside each one is.
TEST(UserServiceOperations, TableMatchesTheSchema) {
    const std::vector<SchemaOperation> schema = ReadSchemaOperations();
    ASSERT_EQ(int(schema.size()), 245);
    ASSERT_EQ(ovUserServices_OperationCount, 245);
    std::map<QString, const TROOperationInfo*> table;
    for (int i = 0; i < ovUserServices_OperationCount; ++i)
        table[QString::fromUtf8(ovUserServices_Operations[i].Name)] = &ovUserServices_Operations[i];
    for (const SchemaOperation& op : schema) {
        SCOPED_TRACE(op.Name.toStdString());
        auto it = table.find(op.Name);
        ASSERT_NE(it, table.end());
        EXPECT_EQ(TableNames(it->second->Request, it->second->RequestCount), op.Request);
        EXPECT_EQ(TableNames(it->second->Reply, it->second->ReplyCount), op.Reply);
    }
}

// Calls any operation from its table, with empty values, through the proxy base that every
// generated proxy method calls.
class TTableProxy : public TROProxy {
public:
    using TROProxy::TROProxy;

    // The argument list needs one slot for each position up to the highest used in either
    // direction. With request positions 0 and 1 and a reply at position 2, count becomes 3. A
    // value that is both sent and returned shares one position and so gets one slot.
    void Invoke(const TROOperationInfo& op, const QString& sessionId) {
        int count = 0;
        for (int i = 0; i < op.RequestCount; ++i)
            count = std::max(count, op.Request[i].Arg + 1);
        for (int i = 0; i < op.ReplyCount; ++i)
            count = std::max(count, op.Reply[i].Arg + 1);
        std::vector<TROArg> args;
        for (int arg = 0; arg < count; ++arg)
            args.push_back(ArgFor(op, arg, sessionId));
        Call(op, args.data(), int(args.size()));
    }

private:
    // Looks in the request first and in the reply only if nothing was found there, so a value
    // listed in both takes its type from the request. It relies on each position below the highest
    // being named in one of the two lists.
    TROArg ArgFor(const TROOperationInfo& op, int arg, const QString& sessionId) {
        const TROValueInfo* info = nullptr;
        bool sent = false;
        for (int i = 0; i < op.RequestCount; ++i)
            if (op.Request[i].Arg == arg)
                info = &op.Request[i], sent = true;
        for (int i = 0; i < op.ReplyCount && !info; ++i)
            if (op.Reply[i].Arg == arg)
                info = &op.Reply[i];
        switch (info->Type.Kind) {
        case TROTypeKind::String:
        case TROTypeKind::WideString:
            // A sent string at position 0 is taken to be the session id. Other strings, including
            // a returned one at position 0, start empty.
            texts_.push_back(arg == 0 && sent ? sessionId : QString());
            return TROArg(texts_.back());
        case TROTypeKind::Integer:
        case TROTypeKind::Enumeration:
            ints_.push_back(0);
            return TROArg(ints_.back());
        case TROTypeKind::Int64:
        case TROTypeKind::Currency:
            longs_.push_back(0);
            return TROArg(longs_.back());
        case TROTypeKind::Double:
        case TROTypeKind::DateTime:
            doubles_.push_back(0.0);
            return TROArg(doubles_.back());
        case TROTypeKind::Boolean:
            bools_.push_back(false);
            return TROArg(bools_.back());
        default:
            // Types without a case of their own are passed as a null object pointer.
            objects_.emplace_back();
            return TROArg(objects_.back());
        }
    }

    // Deques, because adding at the end leaves references to earlier elements valid. A vector
    // could move its elements while the arguments are still being collected, and a vector of bool
    // has no real bool elements to refer to.
    std::deque<QString> texts_;
    std::deque<std::int32_t> ints_;
    std::deque<std::int64_t> longs_;
    std::deque<double> doubles_;
    std::deque<bool> bools_;
    std::deque<std::unique_ptr<TROPersistent>> objects_;
};

class OperationDispatchTest : public ::testing::TestWithParam<TServerKind> {};

TEST_P(OperationDispatchTest, EveryOperationIsUnderstoodByTheServer) {
    auto server = MakeServer(GetParam());
    server->Reset();
    FreeServiceObjects();
    const QString location = server->Location();
    // Logs in as the administrator through the normal proxy, to get the session id that the
    // table-driven calls pass on.
    auto login = [&] {
        ovLoginInfo5 request;
        request.SetApplicationID(QString::fromLatin1(kAppId));
        request.SetUsername(QString::fromLatin1(kAdmin));
        request.SetPassword(QString::fromLatin1(kAdminPassword));
        std::unique_ptr<ovLoginResult19> result;
        CoovUserServices::Create(GetServiceMessage(location), GetServiceChannel(location))
            ->Login25(&request, result);
        return result->GetSessionId();
    };
    QString sessionId;
    for (int i = 0; i < ovUserServices_OperationCount; ++i) {
        const TROOperationInfo& op = ovUserServices_Operations[i];
        const QString name = QString::fromUtf8(op.Name);
        SCOPED_TRACE(name.toStdString());
        // A live session, so that the dispatch reads the whole request (a log-off ends it).
        if (sessionId.isEmpty() ||
            server->Control(QStringLiteral("status"))[QStringLiteral("sessions")].toInt() == 0)
            sessionId = login();
        // Cleared after the status request and a possible login, so that the single entry expected
        // below can only be that of the operation itself.
        server->ClearJournal();
        TTableProxy proxy(ovUserServices_Interface, GetServiceMessage(location),
                          GetServiceChannel(location));
        // Stays empty when the operation answers; a refusal by the server arrives as an exception
        // and leaves its text here.
        QString error;
        try {
            proxy.Invoke(op, sessionId);
        } catch (const Exception& e) {
            error = e.Message();
        }
        // Either an answer, or the handler's own refusal: never an unknown operation or a
        // request the dispatch could not read.
        const bool served = error.isEmpty() ||
                            error.contains(QStringLiteral("is not implemented")) ||
                            name == QLatin1String("Login25") || name == QLatin1String("GetUser6");
        EXPECT_TRUE(served) << error.toStdString();
        const QJsonArray journal = server->Journal();
        // Fatal, because the lines below index the first entry. It ends the loop, so the
        // operations after the failing one are not tried for that server kind.
        ASSERT_EQ(journal.size(), 1);
        EXPECT_EQ(journal[0][QStringLiteral("operation")].toString(), name);
        EXPECT_EQ(journal[0][QStringLiteral("interface")].toString(),
                  QStringLiteral("ovUserServices"));
        QStringList params;
        for (const QJsonValue& p : journal[0][QStringLiteral("parameters")].toArray())
            params << p.toString();
        // Compares the names the server read with those in the table, in order, so a value that
        // was skipped or swapped is noticed even when the call was answered.
        EXPECT_EQ(params, TableNames(op.Request, op.RequestCount));
    }
    FreeServiceObjects();
}

// Each server kind runs the whole loop as a single test; the trace set inside the loop tells which
// operation failed.
INSTANTIATE_TEST_SUITE_P(Servers, OperationDispatchTest,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpSoap),
                         [](const auto& info) { return std::string(ServerKindName(info.param)); });

} // namespace
