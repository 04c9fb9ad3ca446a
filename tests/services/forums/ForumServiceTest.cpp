// The forum service through its generated proxy against the test server, over the in-process
// library and over HTTP with binary and SOAP messages: the reads give the demo forums with every
// markup a post can hold, and the three writes change the server's forums, the edit only for
// the post's own author.
//
// The writes stay on the shared server for the rest of the program, so the tests compare with
// what the server answers before and after, not with the data file alone.

#include "services/forums/ovForums_Intf.h"

#include "platform/remoting/Exceptions.h"
#include "tests/testserver/ServiceCallTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// googletest prints a `std::string` as readable text when a check fails, and the string matchers
// used below work on it.
std::string S(const QString& text) {
    return text.toStdString();
}

// The account that the tests write with from the start; the writing test checks this id together
// with the name "installer".
constexpr int kInstallerAuthorId = 7311; // users.json
constexpr int kDemoAuthorId = 7345;
// Subject of the topic in forum 11 that several tests look up by name, so it must stay the same as
// in the demo data.
const QString kShowcase = QStringLiteral("Head unit swap, photos inside");
// The tests append this block to a body themselves. It is also looked for in the demo posts, and
// the mark of an edit has to land in front of it.
const QString kSignature =
    QStringLiteral("<appsig><br><br><i>Posted from Quellbrook, Inc. Selfix Guide</i></appsig>");

// Each test runs once for every server kind listed at the end. Results come back through
// `unique_ptr` out parameters, which the helpers turn into return values.
class ForumCalls : public ServiceCallTest {
public:
    std::shared_ptr<IovForumServices> Forums() { return Proxy<CoovForumServices>(); }

    std::unique_ptr<ovForumTopicArray> Topics(int forumId) {
        std::unique_ptr<ovForumTopicArray> topics;
        Forums()->GetTopics(Session(), forumId, topics);
        // A fatal assertion needs a function that returns void, so a missing array is reported
        // here and still handed to the caller.
        EXPECT_NE(topics, nullptr);
        return topics;
    }
    // Reading has a side effect: the server counts a view of the topic for each call, which
    // matters to a test that compares view counts.
    std::unique_ptr<ovForumThreadArray> Posts(int topicId) {
        std::unique_ptr<ovForumThreadArray> posts;
        Forums()->GetThreads(Session(), topicId, posts);
        EXPECT_NE(posts, nullptr);
        return posts;
    }
    // The result points into `topics`, so the array has to live as long as the pointer is used. If
    // a subject occurs twice, the first one wins; null means that there is none.
    const ovForumTopic* FindTopic(const ovForumTopicArray& topics, const QString& subject) {
        for (int i = 0; i < topics.Count(); ++i)
            if (topics.Items(i)->GetSubject() == subject)
                return topics.Items(i);
        return nullptr;
    }
    static std::unique_ptr<ovForumThreadChange> Change(const QString& subject,
                                                       const QString& body) {
        auto change = std::make_unique<ovForumThreadChange>();
        change->SetSubject(subject);
        change->SetBody(body);
        // Only the flag is set here. The signature text is not added to the body; a test that
        // wants it there appends `kSignature`.
        change->SetShowSignature(true);
        return change;
    }
    // The error text a call raises, empty when it raises none.
    static QString ErrorOf(const std::function<void()>& call) {
        // An exception with an empty text looks the same as a call that raised nothing. Exceptions
        // that are not an `Exception` pass through to googletest and fail the test there.
        try {
            call();
        } catch (const Exception& error) {
            return error.Message();
        }
        return {};
    }
};

TEST_P(ForumCalls, EveryOperationGoesOutWithTheValuesOfItsTable) {
    // Each label names the operation and its parameters, and the lambda beside it makes that call.
    // Nothing is sent while the list is built; the calls go out in `ExpectCallsGoOutAsNamed`.
    const std::vector<CallCase> cases = {
        {"ovForumServices.AddTopic(SessionId, ForumId, Change)",
         [this] {
             std::unique_ptr<ovForumThread> thread;
             Forums()->AddTopic(Session(), 13,
                                Change(QStringLiteral("Wire check"), QStringLiteral("Hi")).get(),
                                thread);
         }},
        {"ovForumServices.EditThread(SessionId, ThreadId, Change)",
         [this] {
             // Only the author may edit a post, so this case first writes one of its own and then
             // edits it.
             std::unique_ptr<ovForumThread> thread;
             Forums()->AddTopic(Session(), 13,
                                Change(QStringLiteral("Wire check"), QStringLiteral("Hi")).get(),
                                thread);
             // The id is read from `thread` before the call starts, so the same pointer can take
             // the answer.
             Forums()->EditThread(Session(), thread->GetThreadId(),
                                  Change(QStringLiteral("Wire check"), QStringLiteral("Ho")).get(),
                                  thread);
         }},
        {"ovForumServices.GetCategories(SessionId, SubForums)",
         [this] {
             std::unique_ptr<ovForumCategoryArray> categories;
             Forums()->GetCategories(Session(), true, categories);
         }},
        {"ovForumServices.GetForums(SessionId, CategoryId)",
         [this] {
             std::unique_ptr<ovForumArray> forums;
             Forums()->GetForums(Session(), 1, forums);
         }},
        {"ovForumServices.GetThreads(SessionId, TopicId)", [this] { Posts(9001); }},
        {"ovForumServices.GetTopics(SessionId, ForumId)", [this] { Topics(11); }},
        {"ovForumServices.ReplyTopic(SessionId, TopicId, Change)",
         [this] {
             std::unique_ptr<ovForumThread> thread;
             Forums()->ReplyTopic(Session(), 9003,
                                  Change(QStringLiteral("Re"), QStringLiteral("Thanks")).get(),
                                  thread);
         }},
        {"ovForumServices.SearchForum(SessionId, Terms)",
         [this] {
             ovStringArray terms;
             terms.Add(QStringLiteral("radio"));
             std::unique_ptr<ovForumTopicArray> topics;
             Forums()->SearchForum(Session(), &terms, topics);
         }},
    };
    // An operation added to the interface without a case here stops the test before any call goes
    // out.
    ASSERT_EQ(static_cast<int>(cases.size()), ovForumServices_OperationCount);
    ExpectCallsGoOutAsNamed(cases);
}

// ---- reading ----

TEST_P(ForumCalls, CategoriesHoldTheirForumsWithCounts) {
    std::unique_ptr<ovForumCategoryArray> categories;
    Forums()->GetCategories(Session(), true, categories);
    ASSERT_NE(categories, nullptr);
    ASSERT_EQ(categories->Count(), 2);
    // Holds bare pointers into `categories`, so it is valid only as long as that array is.
    std::map<int, const ovForum*> forums;
    bool locked = false;
    for (int c = 0; c < categories->Count(); ++c)
        for (int i = 0; i < categories->Items(c)->GetForums()->Count(); ++i) {
            const ovForum* f = categories->Items(c)->GetForums()->Items(i);
            // Each forum has to name the category it was delivered in.
            EXPECT_EQ(f->GetCategoryId(), categories->Items(c)->GetCategoryId());
            forums[f->GetForumId()] = f;
            locked = locked || f->GetLocked();
        }
    // Must come before the lookups below: `operator[]` would add a null pointer for a missing id,
    // which would then be followed.
    ASSERT_TRUE(forums.count(11) && forums.count(12));
    EXPECT_EQ(S(forums[11]->GetForum()), "New Vehicles");
    EXPECT_EQ(S(forums[12]->GetForum()), "Older Cars");
    EXPECT_FALSE(forums[11]->GetDescription().isEmpty());
    EXPECT_TRUE(locked);
    // The counts are those of the forum's topics and posts.
    const auto topics = Topics(12);
    int posts = 0;
    // `GetNumReplies` leaves out the opening post, so a topic with 3 replies has 4 posts. The sums
    // are taken from the server's own answer because other tests add topics to this forum.
    for (int i = 0; i < topics->Count(); ++i)
        posts += topics->Items(i)->GetNumReplies() + 1;
    EXPECT_EQ(forums[12]->GetNumTopics(), topics->Count());
    EXPECT_EQ(forums[12]->GetNumPosts(), posts);

    std::unique_ptr<ovForumArray> direct;
    // The direct call must agree with the nested list for the same category.
    Forums()->GetForums(Session(), categories->Items(0)->GetCategoryId(), direct);
    EXPECT_EQ(direct->Count(), categories->Items(0)->GetForums()->Count());

    // Replaces the array that `forums` points into, so the map must not be used from here on.
    Forums()->GetCategories(Session(), false, categories);
    ASSERT_EQ(categories->Count(), 2);
    EXPECT_EQ(categories->Items(0)->GetForums()->Count(), 0) << "SubForums false: no forums";
}

TEST_P(ForumCalls, TopicsCarryTheirFlagsStickyOnesFirst) {
    const auto newer = Topics(11);
    ASSERT_GT(newer->Count(), 3);
    bool sticky = false, priority = false, locked = false;
    for (int i = 0; i < newer->Count(); ++i) {
        const ovForumTopic* t = newer->Items(i);
        EXPECT_EQ(t->GetForumId(), 11);
        EXPECT_EQ(S(t->GetForum()), "New Vehicles");
        // Fails for a sticky topic that directly follows a plain one: sticky, sticky, plain
        // passes, while sticky, plain, sticky fails at the third.
        if (i > 0 && t->GetSticky()) {
            EXPECT_TRUE(newer->Items(i - 1)->GetSticky()) << "sticky topics come first";
        }
        // The flags are gathered over the whole list, so each has to occur somewhere in the forum,
        // in no particular topic.
        sticky = sticky || t->GetSticky();
        priority = priority || t->GetPriority() == 2;
        locked = locked || t->GetLocked();
    }
    EXPECT_TRUE(sticky && priority && locked);
    const auto older = Topics(12);
    bool moved = false;
    for (int i = 0; i < older->Count(); ++i)
        moved = moved || older->Items(i)->GetMoved();
    EXPECT_TRUE(moved);
    // Reading an unknown forum gives an empty list and no error, whereas adding a topic to the
    // same forum 77 is refused.
    EXPECT_EQ(Topics(77)->Count(), 0) << "an unknown forum has no topics";
}

TEST_P(ForumCalls, PostsHoldEveryMarkupAndNameTheSitesPort) {
    const auto topics = Topics(11);
    const ovForumTopic* showcase = FindTopic(*topics, kShowcase);
    ASSERT_NE(showcase, nullptr);
    const auto posts = Posts(showcase->GetTopicId());
    // The reply count does not include the opening post, hence the one more.
    ASSERT_EQ(posts->Count(), showcase->GetNumReplies() + 1);
    QString all;
    bool demo = false;
    for (int i = 0; i < posts->Count(); ++i) {
        const ovForumThread* p = posts->Items(i);
        EXPECT_EQ(p->GetTopicId(), showcase->GetTopicId());
        EXPECT_FALSE(p->GetCreateDate().isEmpty());
        // All bodies are joined, so a markup may stand in any post of the topic. The line break
        // keeps a match from running across two posts.
        all += p->GetBody() + QLatin1Char('\n');
        // The id and the name have to fit in the same post; finding them in two different posts is
        // not enough.
        demo =
            demo || (p->GetAuthorId() == kDemoAuthorId && p->GetAuthor() == QLatin1String("demo"));
    }
    EXPECT_TRUE(demo) << "the demo user wrote some of them";
    // The opening post comes first, so its author is the one the topic list shows.
    EXPECT_EQ(S(posts->Items(0)->GetAuthor()), S(showcase->GetAuthor()));
    const std::string text = S(all);
    EXPECT_THAT(text, HasSubstr("<IMG src=\"smileys/smile.png\">"));
    EXPECT_THAT(text, HasSubstr("<IMG src=\"/uploads/forum/dash-before.jpg\">"));
    EXPECT_THAT(text,
                HasSubstr("<IMG src=\"" + S(SiteBase()) + "/uploads/forum/harness-pins.png\">"));
    // A placeholder left in the text would mean that the address of the running server was not put
    // in for it.
    EXPECT_THAT(text, Not(HasSubstr("{site}")));
    EXPECT_THAT(text, HasSubstr("[QUOTE=m.keane][QUOTE=installer_ray]")) << "a nested quote";
    EXPECT_THAT(text, HasSubstr("<edited><editID>demo</editID><editDate>"));
    EXPECT_THAT(text, HasSubstr("<edited><editDate>")) << "an edit mark without editor";
    EXPECT_THAT(text, HasSubstr(S(kSignature)));

    // The pictures are on the site; the one the post says is gone answers 404.
    const QString base = SiteBase();
    const struct {
        const char* Path;
        int Status;
    } pictures[] = {{"/smileys/smile.png", 200},
                    {"/uploads/forum/dash-before.jpg", 200},
                    {"/uploads/forum/harness-pins.png", 200},
                    {"/uploads/forum/missing-photo.jpg", 404}};
    for (const auto& p : pictures)
        EXPECT_EQ(Fetch(base + QLatin1String(p.Path)).Status, p.Status) << p.Path;
}

TEST_P(ForumCalls, ReadingATopicCountsAView) {
    // An array is a snapshot, so the topics are fetched anew for each look. The temporary array
    // lives until the end of the statement, long enough for the pointer that `FindTopic` returns
    // into it.
    const int before = FindTopic(*Topics(11), kShowcase)->GetNumViews();
    Posts(FindTopic(*Topics(11), kShowcase)->GetTopicId());
    // Exactly one more: the single `Posts` call counts, while listing the topics does not.
    EXPECT_EQ(FindTopic(*Topics(11), kShowcase)->GetNumViews(), before + 1);
}

TEST_P(ForumCalls, TheSearchLooksThroughSubjectsAndPosts) {
    // The first row differs from the subject in case, so the search has to ignore case. The last
    // row has no terms at all and must find nothing, not everything.
    const struct {
        QStringList Terms;
        QString Expected; // a subject that must be among the results, empty for no result
    } cases[] = {
        {{QStringLiteral("HEAD UNIT swap")}, kShowcase},
        {{QStringLiteral("mode 3"), QStringLiteral("interface")}, kShowcase}, // in posts only
        {{QStringLiteral("cassette")}, QStringLiteral("Cassette adapter in a classic dash")},
        {{QStringLiteral("no-such-word-anywhere")}, QString()},
        {{}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(S(c.Terms.join(QLatin1Char('|'))));
        ovStringArray terms;
        for (const QString& t : c.Terms)
            terms.Add(t);
        std::unique_ptr<ovForumTopicArray> found;
        Forums()->SearchForum(Session(), &terms, found);
        ASSERT_NE(found, nullptr);
        if (c.Expected.isEmpty()) {
            EXPECT_EQ(found->Count(), 0);
        } else {
            // Only asks whether the topic is among the results, since topics written by other
            // tests may match as well.
            EXPECT_NE(FindTopic(*found, c.Expected), nullptr);
        }
    }
}

// ---- writing ----

TEST_P(ForumCalls, ANewTopicAReplyAndAnEditChangeTheForum) {
    // The servers keep what earlier runs wrote. With the server kind in the subject, `FindTopic`
    // cannot pick up the topic of a run against another kind.
    const QString subject =
        QStringLiteral("Amp turn-on in a %1 test").arg(ServerKindName(GetParam()));
    // Holds a tag and an entity on purpose: the body has to come back letter for letter, with
    // `&amp;` neither decoded to a bare ampersand nor escaped a second time.
    const QString body = QStringLiteral("Which pin?<br>Thanks &amp; regards") + kSignature;
    std::unique_ptr<ovForumThread> first;
    Forums()->AddTopic(Session(), 12, Change(subject, body).get(), first);
    ASSERT_NE(first, nullptr);
    // `Change` carries no author, so the server has to take the id and the name from the session.
    EXPECT_EQ(first->GetAuthorId(), kInstallerAuthorId);
    EXPECT_EQ(S(first->GetAuthor()), "installer");
    EXPECT_EQ(S(first->GetSubject()), S(subject));
    EXPECT_EQ(S(first->GetBody()), S(body));
    EXPECT_TRUE(first->GetShowSignature());
    EXPECT_FALSE(first->GetCreateDate().isEmpty());
    EXPECT_THAT(S(first->GetSignature()), HasSubstr("installer"));

    // Kept in a local because `topic` points into it and is used in several checks.
    const auto topics = Topics(12);
    const ovForumTopic* topic = FindTopic(*topics, subject);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetTopicId(), first->GetTopicId());
    EXPECT_EQ(topic->GetNumReplies(), 0);
    // This test has not read the topic yet, so the one view comes from creating it.
    EXPECT_EQ(topic->GetNumViews(), 1);
    EXPECT_FALSE(topic->GetSticky() || topic->GetLocked() || topic->GetMoved());

    std::unique_ptr<ovForumThread> reply;
    // A reply is addressed by the topic's id, while the edit further down goes by the id of a
    // single post.
    Forums()->ReplyTopic(Session(), first->GetTopicId(),
                         Change(subject, QStringLiteral("Pin 7.") + kSignature).get(), reply);
    ASSERT_NE(reply, nullptr);
    // Ids grow with each new post, so the reply's must be the higher one.
    EXPECT_GT(reply->GetThreadId(), first->GetThreadId());
    EXPECT_EQ(FindTopic(*Topics(12), subject)->GetNumReplies(), 1);

    std::unique_ptr<ovForumThread> edited;
    Forums()->EditThread(Session(), first->GetThreadId(),
                         Change(subject, QStringLiteral("Which pin is it?") + kSignature).get(),
                         edited);
    ASSERT_NE(edited, nullptr);
    // The edit changes the post in place and must not create a new one under another id.
    EXPECT_EQ(edited->GetThreadId(), first->GetThreadId());
    // The server marks the change, before the signature block.
    EXPECT_THAT(S(edited->GetBody()),
                ::testing::MatchesRegex("Which pin is it\\?<edited><editID>installer</editID>"
                                        "<editDate>[0-9]+\\.[0-9]+</editDate></edited><appsig>.*"));

    // Reads everything back to show that the server stored what it answered: still two posts, with
    // the edited one in front and the reply behind it.
    const auto posts = Posts(first->GetTopicId());
    ASSERT_EQ(posts->Count(), 2);
    EXPECT_EQ(S(posts->Items(0)->GetBody()), S(edited->GetBody()));
    EXPECT_EQ(posts->Items(1)->GetThreadId(), reply->GetThreadId());
}

TEST_P(ForumCalls, OnlyThePostsAuthorMayEditIt) {
    std::unique_ptr<ovForumThread> mine;
    // Written by the account that is logged in at the start, before the switch below.
    Forums()->AddTopic(Session(), 13,
                       Change(QStringLiteral("Whose post"), QStringLiteral("Mine.")).get(), mine);
    ASSERT_NE(mine, nullptr);

    LogIn(kAdmin, kAdminPassword); // another author, administrator or not
    std::unique_ptr<ovForumThread> edited;
    // The refusal has to arrive as its own exception class over every kind of server. Another
    // exception type would not be caught here and would fail the test.
    try {
        Forums()->EditThread(
            Session(), mine->GetThreadId(),
            Change(QStringLiteral("Whose post"), QStringLiteral("Not yours.")).get(), edited);
        FAIL() << "the edit went through";
    } catch (const ovInsufficientPrivileges& error) {
        EXPECT_THAT(S(error.Message()), HasSubstr("Only the author of a post may change it."));
    }
    // A refused call leaves the out parameter null. The post, now read by the other account, must
    // still have its old text and no edit mark.
    EXPECT_EQ(edited, nullptr);
    const auto posts = Posts(mine->GetTopicId());
    ASSERT_EQ(posts->Count(), 1);
    EXPECT_EQ(S(posts->Items(0)->GetBody()), "Mine.");
}

TEST_P(ForumCalls, WritesTheForumCannotTakeAreRefusedWithTheirReason) {
    // Looks up a locked topic instead of relying on a fixed id; the lambda runs at once, and 0
    // stands for none found. Both returns have to be of the same type, since the return type is
    // deduced from them.
    const auto lockedTopic = [&] {
        const auto topics = Topics(11);
        for (int i = 0; i < topics->Count(); ++i)
            if (topics->Items(i)->GetLocked())
                return topics->Items(i)->GetTopicId();
        return 0;
    }();
    ASSERT_NE(lockedTopic, 0);
    std::unique_ptr<ovForumThread> thread;
    // A change with both a subject and a text, so that the refusals that use it come from the
    // forum, topic or post addressed.
    const auto ok = Change(QStringLiteral("Subject"), QStringLiteral("Text"));
    // The calls capture `thread`, `ok` and `lockedTopic` by reference, so they have to run before
    // the test returns. Each reason is only part of the message, which may have more text around
    // it.
    const struct {
        std::function<void()> Call;
        const char* Reason;
    } cases[] = {
        {[&] { Forums()->AddTopic(Session(), 15, ok.get(), thread); },
         "The forum \"Announcements\" is locked: no new topics can be posted in it."},
        {[&] { Forums()->AddTopic(Session(), 77, ok.get(), thread); }, "There is no forum 77."},
        {[&] {
             // Two spaces count as no subject, so testing for an empty string would not be enough;
             // the next case does the same with the text of a reply.
             Forums()->AddTopic(Session(), 11,
                                Change(QStringLiteral("  "), QStringLiteral("Text")).get(), thread);
         },
         "A new topic needs a subject."},
        {[&] {
             Forums()->ReplyTopic(Session(), 9003,
                                  Change(QStringLiteral("Re"), QStringLiteral(" ")).get(), thread);
         },
         "A post needs a text."},
        {[&] { Forums()->ReplyTopic(Session(), lockedTopic, ok.get(), thread); },
         "is locked: no replies can be posted to it."},
        {[&] { Forums()->ReplyTopic(Session(), 12345, ok.get(), thread); },
         "There is no topic 12345."},
        {[&] { Forums()->EditThread(Session(), 999999, ok.get(), thread); },
         "There is no post 999999."},
        {[&] { Forums()->AddTopic(Session(), 11, nullptr, thread); },
         "The request holds no change of the post."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Reason);
        // A call that goes through gives an empty text, which does not contain the reason and so
        // fails here as well.
        EXPECT_THAT(S(ErrorOf(c.Call)), HasSubstr(c.Reason));
        // All cases share the one pointer, so it has to stay null after every refusal.
        EXPECT_EQ(thread, nullptr);
    }
}

// The last argument names each run after its server kind. googletest accepts only unique names
// made of letters, digits and underscores, so `ServerKindName` has to return such names.
INSTANTIATE_TEST_SUITE_P(Servers, ForumCalls,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary,
                                           TServerKind::HttpSoap),
                         [](const auto& info) { return ServerKindName(info.param); });

} // namespace
