// The generated forum unit against its tables: names and identifier, the four records in both
// field orders, the arrays with their error texts, the registration order and the eight
// operations with their values, and what a failed call leaves on the shared message.

#include "services/forums/ovForums_Intf.h"

#include "platform/remoting/Array.h"
#include "platform/remoting/Channel.h"
#include "platform/remoting/Message.h"
#include "platform/remoting/Registry.h"
#include "platform/remoting/SOAPMessage.h"
#include "tests/tools/wiregen/RecordingSerializer.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Pins the wire contract of the forum unit by holding its static tables, and the classes looked up
// by name, against literal expectations, with no server involved. ForumWire runs the unit's
// initialization before the first test, and all the tests then rely on that one registration.
// Field orders are found by creating a record through its class entry and passing it to the
// recording helpers, which return the names in the order touched. The only test that places a call
// does so over a channel that throws, to see what the proxy clears on the way out.
std::string S(const QString& text) {
    return text.toStdString();
}
std::string S(const QStringList& list) {
    return list.join(QStringLiteral(", ")).toStdString();
}

class ForumWire : public ::testing::Test {
protected:
    // Runs once for the whole suite, not before each test, so exactly one start-up is outstanding
    // while the tests run. The registration test depends on that when it adds and removes a second
    // one.
    static void SetUpTestSuite() { ovForums_Intf_Initialization(); }
};

TEST_F(ForumWire, TheServiceHasItsNamesAndIdentifier) {
    EXPECT_STREQ(ovForumServices_Interface.LibraryName, "ovForums");
    EXPECT_STREQ(ovForumServices_Interface.InterfaceName, "ovForumServices");
    EXPECT_STREQ(IovForumServices::InterfaceId, "{546D08EE-4A7E-4D3A-8D99-1AA7B9684D90}");
    EXPECT_TRUE(IsProxyClassRegistered(QStringLiteral("{546D08EE-4A7E-4D3A-8D99-1AA7B9684D90}")));
    // Null message and channel are enough here, because only the proxy's type and interface name
    // are asked for and no call is placed.
    auto proxy = CoovForumServices::Create(nullptr, nullptr);
    ASSERT_NE(std::dynamic_pointer_cast<TovForumServices_Proxy>(proxy), nullptr);
    EXPECT_EQ(S(std::dynamic_pointer_cast<TovForumServices_Proxy>(proxy)->GetInterfaceName()),
              "ovForumServices");
}

TEST_F(ForumWire, TheEightOperationsCarryTheValuesOfTheirTable) {
    const struct {
        const char* Name;
        const char* Written;
        const char* Read;
    } table[] = {
        {"AddTopic", "SessionId, ForumId, Change", "Thread"},
        {"EditThread", "SessionId, ThreadId, Change", "Thread"},
        {"GetCategories", "SessionId, SubForums", "Categories"},
        {"GetForums", "SessionId, CategoryId", "Forums"},
        {"GetThreads", "SessionId, TopicId", "Threads"},
        {"GetTopics", "SessionId, ForumId", "Topics"},
        {"ReplyTopic", "SessionId, TopicId, Change", "Thread"},
        {"SearchForum", "SessionId, Terms", "Topics"},
    };
    // Runs parallel to the table above by index: entry 2 belongs to GetCategories, whose reply
    // must be an ovForumCategoryArray. A new operation needs a row in both, at the same position.
    const char* readClass[] = {"ovForumThread", "ovForumThread",      "ovForumCategoryArray",
                               "ovForumArray",  "ovForumThreadArray", "ovForumTopicArray",
                               "ovForumThread", "ovForumTopicArray"};
    // Fatal on purpose: the loop below indexes the operation table and both local tables up to 7.
    ASSERT_EQ(ovForumServices_OperationCount, 8);
    for (int i = 0; i < 8; ++i) {
        const TROOperationInfo& op = ovForumServices_Operations[i];
        SCOPED_TRACE(op.Name);
        EXPECT_STREQ(op.Name, table[i].Name) << "interface order";
        QStringList written, read;
        for (int k = 0; k < op.RequestCount; ++k)
            written << QString::fromUtf8(op.Request[k].Name);
        for (int k = 0; k < op.ReplyCount; ++k)
            read << QString::fromUtf8(op.Reply[k].Name);
        EXPECT_EQ(S(written), table[i].Written);
        EXPECT_EQ(S(read), table[i].Read) << "no Result";
        // The first request value is SessionId in all eight rows, so its type can be checked
        // without a column of its own.
        EXPECT_EQ(op.Request[0].Type.Kind, TROTypeKind::String);
        ASSERT_NE(op.Reply[0].Type.Class, nullptr);
        EXPECT_STREQ(op.Reply[0].Type.Class->Name, readClass[i]);
    }
}

TEST_F(ForumWire, RecordsGoOutInBothFieldOrders) {
    // The binary order is alphabetical, while the SOAP order is a separate one and opens with an
    // entry for the class name. ovForumThreadChange, for instance, goes out as Body,
    // ShowSignature, Subject in binary but as Subject, Body, ShowSignature in SOAP.
    const struct {
        const char* Record;
        const char* Binary;
        const char* Soap;
    } orders[] = {
        {"ovForumThreadChange", "Body, ShowSignature, Subject",
         "class ovForumThreadChange, Subject, Body, ShowSignature"},
        {"ovForumThread",
         "Author, AuthorId, Body, CreateDate, IPAddress, ShowSignature, Signature, Subject, "
         "ThreadId, TopicId, UpdateDate",
         "class ovForumThread, ThreadId, TopicId, AuthorId, Subject, Author, Body, CreateDate, "
         "UpdateDate, ShowSignature, Signature, IPAddress"},
        {"ovForumCategory", "Category, CategoryId, Forums",
         "class ovForumCategory, CategoryId, Category, Forums"},
        {"ovForum", "CategoryId, Description, Forum, ForumId, Locked, NumPosts, NumTopics",
         "class ovForum, ForumId, CategoryId, Forum, Description, Locked, NumTopics, NumPosts"},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.Record);
        const TROClassInfo* cls = FindROClass(QString::fromLatin1(o.Record));
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->Parent, nullptr) << "no forum record derives from another";
        std::unique_ptr<TROComplexType> record = cls->Create();
        EXPECT_EQ(S(WrittenNames(*record, false)), o.Binary);
        EXPECT_EQ(S(WrittenNames(*record, true)), o.Soap);
        // Reading has to ask for the fields in the same order as writing produced them; this is
        // checked for the binary order only.
        EXPECT_EQ(S(ReadNames(*record, false)), o.Binary);
    }
}

TEST_F(ForumWire, TheUnitRegistersItsSevenClassesInOrder) {
    QStringList names;
    // The class table ends with a null pointer, which is what stops this loop. The lookup inside
    // compares addresses, so a second class object of the same name would not pass.
    for (const TROClassInfo* const* cls = ovForums_Intf_Classes; *cls; ++cls) {
        names << QString::fromUtf8((*cls)->Name);
        EXPECT_EQ(FindROClass(QString::fromUtf8((*cls)->Name)), *cls);
    }
    EXPECT_EQ(S(names), "ovForumThreadChange, ovForumThread, ovForumCategory, ovForum, "
                        "ovForumCategoryArray, ovForumArray, ovForumThreadArray");
    // A second start-up registers nothing twice.
    ovForums_Intf_Initialization();
    // The upper-case spelling shows that the lookup ignores letter case, and the address shows
    // that the entry is still the original one after the second start-up.
    EXPECT_EQ(FindROClass(QStringLiteral("OVFORUM")), &ovForum::ClassInfo);
    // Pairs with the second initialization just above. Without that one, this call would give up
    // the suite's own start-up, on which the other tests rely.
    ovForums_Intf_Finalization();
    EXPECT_NE(FindROClass(QStringLiteral("ovForum")), nullptr)
        << "the classes stay while an earlier start-up holds them";
}

TEST_F(ForumWire, ArraysCheckTheirIndexesWithTheirTexts) {
    ovForumThreadArray threads;
    // With one element, 0 is the only valid index, so 1 is the first one past the end.
    threads.Add(std::make_unique<ovForumThread>());
    const struct {
        std::function<void()> Call;
        const char* Text;
    } cases[] = {
        {[&] { threads.Items(1); }, "Array index out of bounds (1)."},
        {[&] { threads.Items(-1); }, "Array index out of bounds (-1)."},
        {[&] { threads.SetItems(3, std::make_unique<ovForumThread>()); },
         "Array index out of bounds (3)."},
        {[&] { threads.Delete(1); }, "Invalid index 1"},
    };
    for (const auto& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << "no error for " << c.Text;
        } catch (const EROException& error) {
            EXPECT_EQ(S(error.Message()), c.Text);
        }
    }
    // None of the four refused calls may have added or removed an element.
    EXPECT_EQ(threads.Count(), 1);
}

TEST_F(ForumWire, ACategoryAlwaysHasAForumListAndCopiesAnAbsentOneAsAbsent) {
    ovForumCategory fresh;
    ASSERT_NE(fresh.GetForums(), nullptr);
    EXPECT_EQ(fresh.GetForums()->Count(), 0);

    ovForumCategory withForums;
    withForums.GetForums()->Add(std::make_unique<ovForum>());
    withForums.GetForums()->Items(0)->SetForum(QStringLiteral("New Vehicles"));
    ovForumCategory copy;
    copy.Assign(&withForums);
    // Changing the source after the copy is what tells a deep copy from a shared list: a shared
    // one would now read "changed".
    withForums.GetForums()->Items(0)->SetForum(QStringLiteral("changed"));
    EXPECT_EQ(S(copy.GetForums()->Items(0)->GetForum()), "New Vehicles") << "a deep copy";

    ovForumCategory untouched; // its Forums was never created
    copy.Assign(&untouched);
    // StoredObjectAt looks at the field without creating it, whereas GetForums makes an empty list
    // when there is none. This check must therefore come before the next line. Forums is the third
    // field in either order, hence index 2.
    EXPECT_EQ(copy.StoredObjectAt(2), nullptr) << "the copy's list went with the assignment";
    EXPECT_EQ(copy.GetForums()->Count(), 0);
}

// A channel that answers every request with a server error.
class FailingChannel : public TROTransportChannel {
protected:
    QByteArray IntDispatch(const QByteArray&, const QString&) override {
        throw EROException(QStringLiteral("Connection refused"));
    }
};

TEST_F(ForumWire, AFailedCallLeavesNoAttributeOnTheSharedMessage) {
    auto message = std::make_shared<TROSOAPMessage>();
    auto channel = std::make_shared<FailingChannel>();
    auto forums = CoovForumServices::Create(message, channel);
    ovForumThreadChange change;
    // Starts out filled, so that finding it null afterwards proves the proxy cleared it even
    // though no reply arrived.
    std::unique_ptr<ovForumThread> thread = std::make_unique<ovForumThread>();
    EXPECT_THROW(forums->AddTopic(QStringLiteral("{S}"), 11, &change, thread), EROException);
    EXPECT_EQ(thread, nullptr) << "the out-parameter was cleared before the call";
    // Attributes are kept on the message per channel, so the channel's address is the key. Any
    // left behind by the exception would still be there for the next call over this pair.
    EXPECT_FALSE(message->HasAttributes(channel.get()));
}

} // namespace
