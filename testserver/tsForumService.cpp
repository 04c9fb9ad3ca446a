/*
 * Loads the forum board from JSON into flat in-memory lists, works on those lists under one mutex,
 * and turns the results into the records of the service interface. A request enters a handler
 * method, which looks up the session's user first, then asks the board, then copies what it
 * returns into records. The board hands out copies, so records are built without its lock. A write
 * checks its text, takes the lock, checks existence and locks, changes the lists and last saves
 * them. The registry entry at the end ties the board's loading to the service's registration.
 */
#include "testserver/tsForumService.h"

#include "platform/base/DateTime.h"
#include "services/common/ovCommon_Intf.h"
#include "testserver/tsCatalogueRecords.h"
#include "testserver/tsDownloadSite.h"
#include "testserver/tsJsonFields.h"
#include "testserver/tsSearchWords.h"
#include "testserver/tsServiceRegistry.h"

#include <QDir>
#include <QJsonArray>
#include <QLocale>

#include <algorithm>

namespace {

using JsonField::Bool;
using JsonField::Int;
using JsonField::List;
using JsonField::Str;

// The C locale keeps the text the same on every machine, whatever its regional settings. Day and
// month are not padded: 5 March 2024 gives "3/5/2024".
QString UsDate(const QDateTime& moment) {
    return QLocale::c().toString(moment.date(), QStringLiteral("M/d/yyyy"));
}

// The AP in the pattern makes h a 12-hour clock: 5 March 2024 at 14:07:09 gives "3/5/2024 2:07:09
// PM".
QString UsDateTime(const QDateTime& moment) {
    return QLocale::c().toString(moment, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

// The edit mark the forum puts on a changed post, before the signature block when there is one.
QString WithEditMark(const QString& body, const QString& editor, const QDateTime& moment) {
    // The editor's name fills %1 and the moment, as a plain decimal number with six places, fills
    // %2.
    const QString mark =
        QStringLiteral("<edited><editID>%1</editID><editDate>%2</editDate></edited>")
            .arg(editor)
            .arg(DateTimeFromQt(moment), 0, 'f', 6);
    QString marked = body;
    // The first signature tag decides the place: "Hello<appsig>..." becomes "Hello", the mark,
    // then "<appsig>...". A body without the tag gets the mark at its end.
    const qsizetype signature = marked.indexOf(QLatin1String("<appsig>"));
    return signature < 0 ? marked + mark : marked.insert(signature, mark);
}

} // namespace

// ---- the board ----

TForumBoard::TForumBoard(const QString& dataDir, bool keepChanges, const std::stop_token& stop)
    : fileName_(QDir(dataDir).filePath(QStringLiteral("forums.json"))), keepChanges_(keepChanges) {
    // Loading can be given up at three points: before the file is read, after it, and between
    // topics and posts. A stop raises out of the constructor, so no half-filled board ever comes
    // to exist.
    ThrowIfStopped(stop);
    const QJsonObject root = JsonField::ReadFile(fileName_);
    ThrowIfStopped(stop);
    // The nesting of the file is flattened into two lists. A forum is tied to its category by the
    // CategoryId in its own entry, not by the category it is nested in, and Forums() selects by
    // that number.
    for (const QJsonValue& c : List(root, "Categories")) {
        const QJsonObject category = c.toObject();
        categories_.push_back({Int(category, "CategoryId"), Str(category, "Category")});
        for (const QJsonValue& f : List(category, "Forums")) {
            const QJsonObject forum = f.toObject();
            forums_.push_back({Int(forum, "ForumId"), Int(forum, "CategoryId"), Str(forum, "Forum"),
                               Str(forum, "Description"), Bool(forum, "Locked")});
        }
    }
    for (const QJsonValue& v : List(root, "Topics")) {
        const QJsonObject t = v.toObject();
        Topic topic;
        topic.Id = Int(t, "TopicId");
        topic.ForumId = Int(t, "ForumId");
        topic.NumViews = Int(t, "NumViews");
        topic.NumReplies = Int(t, "NumReplies");
        topic.PollId = Int(t, "PollId");
        topic.Priority = Int(t, "Priority");
        topic.Forum = Str(t, "Forum");
        topic.Subject = Str(t, "Subject");
        topic.Author = Str(t, "Author");
        topic.CreateDate = Str(t, "CreateDate");
        topic.LastPostDate = Str(t, "LastPostDate");
        topic.Locked = Bool(t, "Locked");
        topic.Moved = Bool(t, "Moved");
        topic.Sticky = Bool(t, "Sticky");
        // Keeps the next id above every id read: topics 3 and 7 leave it at 8, and a file without
        // topics leaves it at its initial 1. A new topic therefore never takes the id of one that
        // was loaded.
        nextTopicId_ = std::max(nextTopicId_, topic.Id + 1);
        topics_.push_back(topic);
    }
    ThrowIfStopped(stop);
    // The file calls posts threads: ThreadId is the id of a single post, and TopicId ties it to
    // its topic. The order of this array becomes the order in which Posts() returns them.
    for (const QJsonValue& v : List(root, "Threads")) {
        const QJsonObject p = v.toObject();
        Post post;
        post.Id = Int(p, "ThreadId");
        post.TopicId = Int(p, "TopicId");
        post.AuthorId = Int(p, "AuthorId");
        post.Subject = Str(p, "Subject");
        post.Author = Str(p, "Author");
        post.Body = Str(p, "Body");
        post.CreateDate = Str(p, "CreateDate");
        post.UpdateDate = Str(p, "UpdateDate");
        post.ShowSignature = Bool(p, "ShowSignature");
        post.Signature = Str(p, "Signature");
        post.IPAddress = Str(p, "IPAddress");
        // Same rule as for topics, with a separate counter, so a topic and a post may share a
        // number.
        nextPostId_ = std::max(nextPostId_, post.Id + 1);
        posts_.push_back(post);
    }
}

// Rewrites the topics and posts as a whole from memory. The caller must hold mutex_, since both
// lists are walked here and the file is read and then written back. The keys must stay those the
// constructor reads, or a field would be lost at the next start.
void TForumBoard::SaveChanges() const {
    if (!keepChanges_)
        return;
    // The categories and forums never change: they stay as the file has them.
    QJsonObject root = JsonField::ReadFile(fileName_);
    QJsonArray topics;
    for (const Topic& t : topics_)
        topics.append(QJsonObject{{QStringLiteral("TopicId"), t.Id},
                                  {QStringLiteral("ForumId"), t.ForumId},
                                  {QStringLiteral("Forum"), t.Forum},
                                  {QStringLiteral("Subject"), t.Subject},
                                  {QStringLiteral("Author"), t.Author},
                                  {QStringLiteral("NumViews"), t.NumViews},
                                  {QStringLiteral("NumReplies"), t.NumReplies},
                                  {QStringLiteral("CreateDate"), t.CreateDate},
                                  {QStringLiteral("LastPostDate"), t.LastPostDate},
                                  {QStringLiteral("Locked"), t.Locked},
                                  {QStringLiteral("Moved"), t.Moved},
                                  {QStringLiteral("PollId"), t.PollId},
                                  {QStringLiteral("Priority"), t.Priority},
                                  {QStringLiteral("Sticky"), t.Sticky}});
    QJsonArray threads;
    for (const Post& p : posts_)
        threads.append(QJsonObject{{QStringLiteral("ThreadId"), p.Id},
                                   {QStringLiteral("TopicId"), p.TopicId},
                                   {QStringLiteral("AuthorId"), p.AuthorId},
                                   {QStringLiteral("Subject"), p.Subject},
                                   {QStringLiteral("Author"), p.Author},
                                   {QStringLiteral("Body"), p.Body},
                                   {QStringLiteral("CreateDate"), p.CreateDate},
                                   {QStringLiteral("UpdateDate"), p.UpdateDate},
                                   {QStringLiteral("ShowSignature"), p.ShowSignature},
                                   {QStringLiteral("Signature"), p.Signature},
                                   {QStringLiteral("IPAddress"), p.IPAddress}});
    // insert replaces the value already under the key, so the other keys of the file pass through
    // as they were read.
    root.insert(QStringLiteral("Topics"), topics);
    root.insert(QStringLiteral("Threads"), threads);
    JsonField::WriteFile(fileName_, root);
}

// Shifts the UTC clock by a fixed eight hours, so there is no change for summer time. 03:30 UTC on
// 2 March becomes 19:30 on 1 March. Building a new value from the date and time drops the UTC mark
// and leaves just the shifted clock reading.
QDateTime TForumBoard::ServerTime() {
    const QDateTime utc = QDateTime::currentDateTimeUtc().addSecs(-8 * 3600);
    return QDateTime(utc.date(), utc.time());
}

std::vector<TForumBoard::Category> TForumBoard::Categories() const {
    std::lock_guard lock(mutex_);
    return categories_;
}

// An unknown category gives an empty list, not an error.
std::vector<TForumBoard::Forum> TForumBoard::Forums(int categoryId) const {
    std::lock_guard lock(mutex_);
    std::vector<Forum> list;
    for (const Forum& f : forums_)
        if (f.CategoryId == categoryId)
            list.push_back(f);
    return list;
}

// The lock covers just the copying. Sorting works on the copy, so the date parsing in the
// comparison does not hold up other requests.
std::vector<TForumBoard::Topic> TForumBoard::Topics(int forumId) const {
    std::vector<Topic> list;
    {
        std::lock_guard lock(mutex_);
        for (const Topic& t : topics_)
            if (t.ForumId == forumId)
                list.push_back(t);
    }
    // The sort is stable because LastPostDate holds a day without a time on topics written here:
    // topics that tie on all three keys stay in board order, oldest entry first.
    std::stable_sort(list.begin(), list.end(), [](const Topic& a, const Topic& b) {
        if (a.Sticky != b.Sticky)
            return a.Sticky;
        if (a.Priority != b.Priority)
            return a.Priority > b.Priority;
        // The dates are compared as parsed values because their text does not sort by time: as
        // text "9/1/2024" comes after "10/1/2024".
        return TVehicleCatalogue::ParseUsDate(a.LastPostDate) >
               TVehicleCatalogue::ParseUsDate(b.LastPostDate);
    });
    return list;
}

// Not const, because reading changes the topic's view count. The count is raised in memory only;
// with changes kept, it reaches the file at the next new topic, reply or edit. An unknown topic
// gives an empty list and counts nothing.
std::vector<TForumBoard::Post> TForumBoard::Posts(int topicId) {
    std::lock_guard lock(mutex_);
    std::vector<Post> list;
    for (const Post& p : posts_)
        if (p.TopicId == topicId)
            list.push_back(p);
    if (Topic* topic = FindTopic(topicId))
        ++topic->NumViews;
    return list;
}

// All terms must occur in one text, either the topic's subject or a single post. With the terms
// "oil" and "filter", a topic with one word in its first post and the other in its second is not
// found. No terms give no topics. Hits come in board order, unsorted.
std::vector<TForumBoard::Topic> TForumBoard::Search(const QStringList& terms) const {
    std::lock_guard lock(mutex_);
    std::vector<Topic> list;
    if (terms.isEmpty())
        return list;
    for (const Topic& t : topics_) {
        bool found = HoldsAllWords(t.Subject, terms);
        // Once a match is found, the || skips the text test for the remaining posts. The line
        // break between subject and body keeps the last word of one from running into the first
        // word of the other.
        for (const Post& p : posts_)
            found = found || (p.TopicId == t.Id &&
                              HoldsAllWords(p.Subject + QLatin1Char('\n') + p.Body, terms));
        if (found)
            list.push_back(t);
    }
    return list;
}

int TForumBoard::TopicCount(int forumId) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(topics_.begin(), topics_.end(),
                                          [&](const Topic& t) { return t.ForumId == forumId; }));
}

// Counts the posts themselves instead of adding up NumReplies, so opening posts are included.
// Posts belong to a forum only through their topic, hence the walk over topics first: two topics
// with 3 and 4 posts give 7.
int TForumBoard::PostCount(int forumId) const {
    std::lock_guard lock(mutex_);
    int count = 0;
    for (const Topic& t : topics_)
        if (t.ForumId == forumId)
            count += static_cast<int>(std::count_if(
                posts_.begin(), posts_.end(), [&](const Post& p) { return p.TopicId == t.Id; }));
    return count;
}

// Takes no lock itself: the writes call it while they hold mutex_, and locking a std::mutex again
// on the same thread is undefined. The pointer stays good because forums_ is not changed after
// construction.
const TForumBoard::Forum* TForumBoard::FindForum(int forumId) const {
    for (const Forum& f : forums_)
        if (f.Id == forumId)
            return &f;
    return nullptr;
}

// The caller must hold mutex_ here too. The pointer leads into topics_ and is valid only until
// that list grows, so it must not be kept past an append or past the lock.
TForumBoard::Topic* TForumBoard::FindTopic(int topicId) {
    for (Topic& t : topics_)
        if (t.Id == topicId)
            return &t;
    return nullptr;
}

// Shared last step of AddTopic and Reply: takes the next post id, appends the post and returns a
// copy. It neither locks nor saves; the caller holds mutex_ and calls SaveChanges afterwards.
// Appending may move posts_, so references into that list do not survive this call.
TForumBoard::Post TForumBoard::NewPost(int topicId, const Writer& writer, const QString& subject,
                                       const QString& body, bool showSignature,
                                       const QString& now) {
    Post post;
    post.Id = nextPostId_++;
    post.TopicId = topicId;
    post.AuthorId = writer.AuthorId;
    post.Subject = subject;
    post.Author = writer.Name;
    post.Body = body;
    // A fresh post has equal dates; Edit later moves UpdateDate alone.
    post.CreateDate = post.UpdateDate = now;
    post.ShowSignature = showSignature;
    post.Signature = writer.Signature;
    post.IPAddress = QStringLiteral("127.0.0.1");
    posts_.push_back(post);
    return post;
}

namespace {

// Runs before the lock, as it looks at the arguments only. Text of nothing but white space counts
// as empty. Replies and edits may go without a subject; only a new topic needs one.
void CheckPost(const QString& subject, const QString& body, bool needsSubject) {
    if (needsSubject && subject.trimmed().isEmpty())
        throw EROException(QStringLiteral("A new topic needs a subject."));
    if (body.trimmed().isEmpty())
        throw EROException(QStringLiteral("A post needs a text."));
}

} // namespace

TForumBoard::Post TForumBoard::AddTopic(int forumId, const Writer& writer, const QString& subject,
                                        const QString& body, bool showSignature) {
    CheckPost(subject, body, true);
    std::lock_guard lock(mutex_);
    const Forum* forum = FindForum(forumId);
    if (!forum)
        throw EROException(QStringLiteral("There is no forum %1.").arg(forumId));
    if (forum->Locked)
        throw EROException(
            QStringLiteral("The forum \"%1\" is locked: no new topics can be posted in it.")
                .arg(forum->Name));
    // The clock is read once, so the topic's day and the post's date and time agree even when
    // midnight passes during the call.
    const QDateTime now = ServerTime();
    Topic topic;
    topic.Id = nextTopicId_++;
    topic.ForumId = forum->Id;
    topic.Forum = forum->Name;
    topic.Subject = subject;
    topic.Author = writer.Name;
    // A new topic starts with one view and no replies; its opening post is not counted as a reply.
    topic.NumViews = 1;
    topic.CreateDate = topic.LastPostDate = UsDate(now);
    topics_.push_back(topic);
    // The local topic supplies the id, since topics_ received a copy of it. Saving comes after
    // this call so that the file gets the topic together with its opening post.
    Post post = NewPost(topic.Id, writer, subject, body, showSignature, UsDateTime(now));
    SaveChanges();
    return post;
}

TForumBoard::Post TForumBoard::Reply(int topicId, const Writer& writer, const QString& subject,
                                     const QString& body, bool showSignature) {
    CheckPost(subject, body, false);
    std::lock_guard lock(mutex_);
    Topic* topic = FindTopic(topicId);
    if (!topic)
        throw EROException(QStringLiteral("There is no topic %1.").arg(topicId));
    // A topic may name a forum that is not on the board. Then forum is null and the topic's own
    // lock alone decides.
    const Forum* forum = FindForum(topic->ForumId);
    if (topic->Locked || (forum && forum->Locked))
        throw EROException(
            QStringLiteral("The topic \"%1\" is locked: no replies can be posted to it.")
                .arg(topic->Subject));
    const QDateTime now = ServerTime();
    // The pointer to the topic stays valid through NewPost, which appends to posts_ and leaves
    // topics_ alone.
    ++topic->NumReplies;
    topic->LastPostDate = UsDate(now);
    Post post = NewPost(topic->Id, writer, subject, body, showSignature, UsDateTime(now));
    SaveChanges();
    return post;
}

TForumBoard::Post TForumBoard::Edit(int postId, const Writer& writer, const QString& subject,
                                    const QString& body, bool showSignature) {
    CheckPost(subject, body, false);
    std::lock_guard lock(mutex_);
    const auto post =
        std::find_if(posts_.begin(), posts_.end(), [&](const Post& p) { return p.Id == postId; });
    if (post == posts_.end())
        throw EROException(QStringLiteral("There is no post %1.").arg(postId));
    // Author id 0 is refused outright. Without that test, a writer with id 0 would match any post
    // whose AuthorId is 0 too.
    if (writer.AuthorId == 0 || post->AuthorId != writer.AuthorId)
        throw ovInsufficientPrivileges(QStringLiteral("Only the author of a post may change it."));
    const Topic* topic = FindTopic(post->TopicId);
    if (topic && topic->Locked)
        throw EROException(
            QStringLiteral("The topic \"%1\" is locked: its posts cannot be changed.")
                .arg(topic->Subject));
    const QDateTime now = ServerTime();
    post->Subject = subject;
    // The mark goes onto the text just sent in, which replaces the old body completely. Marks of
    // earlier edits survive only if the sent text still contains them.
    post->Body = WithEditMark(body, writer.Name, now);
    post->ShowSignature = showSignature;
    post->UpdateDate = UsDateTime(now);
    SaveChanges();
    // The copy is made while the lock is still held. The edit leaves the post's creation date,
    // stored signature and address alone, as well as the topic's reply count and last post date.
    return *post;
}

// ---- the service ----

TForumServiceHandler::TForumServiceHandler(TReadBehind<TForumBoard> board,
                                           std::shared_ptr<TServiceAccounts> accounts,
                                           const TDownloadSite& site)
    : board_(std::move(board)), accounts_(std::move(accounts)), site_(site) {}

// Builds the author data from the session, so a request cannot choose its own author id or name.
// User "sam" of company "Garage" gets the signature "sam, Garage"; with an empty company name it
// is just "sam".
TForumBoard::Writer TForumServiceHandler::WriterOf(const QString& sessionId) {
    const TServiceUser user = accounts_->UserOf(sessionId);
    const QString company = accounts_->CompanyName(user.CompanyId);
    return {user.ForumAuthorId, user.Username,
            company.isEmpty() ? user.Username : user.Username + QStringLiteral(", ") + company};
}

std::unique_ptr<ovForumThread>
TForumServiceHandler::ThreadRecord(const TForumBoard::Post& post) const {
    auto record = std::make_unique<ovForumThread>();
    record->SetThreadId(post.Id);
    record->SetTopicId(post.TopicId);
    record->SetAuthorId(post.AuthorId);
    record->SetSubject(post.Subject);
    record->SetAuthor(post.Author);
    // The board stores the body unexpanded and the expansion happens on the way out. Saved posts
    // thus hold the text as it was written, not the form given to clients.
    record->SetBody(site_.Expand(post.Body));
    record->SetCreateDate(post.CreateDate);
    record->SetUpdateDate(post.UpdateDate);
    record->SetShowSignature(post.ShowSignature);
    record->SetSignature(post.Signature);
    record->SetIPAddress(post.IPAddress);
    return record;
}

namespace {

// Keeps the order of the given list, so the sorting done by Topics() reaches the client unchanged.
void FillTopics(ovForumTopicArray& array, const std::vector<TForumBoard::Topic>& topics) {
    for (const TForumBoard::Topic& t : topics) {
        ovForumTopic* record = AppendRecord<ovForumTopic>(array);
        record->SetTopicId(t.Id);
        record->SetForumId(t.ForumId);
        record->SetForum(t.Forum);
        record->SetSubject(t.Subject);
        record->SetAuthor(t.Author);
        record->SetNumViews(t.NumViews);
        record->SetNumReplies(t.NumReplies);
        record->SetCreateDate(t.CreateDate);
        record->SetLastPostDate(t.LastPostDate);
        record->SetLocked(t.Locked);
        record->SetMoved(t.Moved);
        record->SetPollId(t.PollId);
        record->SetPriority(t.Priority);
        record->SetSticky(t.Sticky);
    }
}

// Turns a request without a change object into an error the caller can report, before anything is
// dereferenced. The reference returned is to the request's own object and lasts no longer than
// that.
const ovForumThreadChange& ChangeOf(const ovForumThreadChange* change) {
    if (!change)
        throw EROException(QStringLiteral("The request holds no change of the post."));
    return *change;
}

} // namespace

// Forums() returns a copy and has released the lock before the loop starts, which lets the two
// counts lock it again. Each call locks separately, so a post written in between can show up in
// the counts.
void TForumServiceHandler::FillForums(ovForumArray& array, int categoryId) const {
    for (const TForumBoard::Forum& f : board_->Forums(categoryId)) {
        ovForum* record = AppendRecord<ovForum>(array);
        record->SetForumId(f.Id);
        record->SetCategoryId(f.CategoryId);
        record->SetForum(f.Name);
        record->SetDescription(f.Description);
        record->SetLocked(f.Locked);
        record->SetNumTopics(board_->TopicCount(f.Id));
        record->SetNumPosts(board_->PostCount(f.Id));
    }
}

void TForumServiceHandler::AddTopic(const QString& SessionId, std::int32_t ForumId,
                                    const ovForumThreadChange* Change,
                                    std::unique_ptr<ovForumThread>& Thread) {
    // The session is looked up before the change is examined, so an error raised for the session
    // comes ahead of a complaint about a missing change. EditThread and ReplyTopic keep the same
    // order.
    const TForumBoard::Writer writer = WriterOf(SessionId);
    const ovForumThreadChange& change = ChangeOf(Change);
    Thread = ThreadRecord(board_->AddTopic(ForumId, writer, change.GetSubject(), change.GetBody(),
                                           change.GetShowSignature()));
}

void TForumServiceHandler::EditThread(const QString& SessionId, std::int32_t ThreadId,
                                      const ovForumThreadChange* Change,
                                      std::unique_ptr<ovForumThread>& Thread) {
    const TForumBoard::Writer writer = WriterOf(SessionId);
    const ovForumThreadChange& change = ChangeOf(Change);
    Thread = ThreadRecord(board_->Edit(ThreadId, writer, change.GetSubject(), change.GetBody(),
                                       change.GetShowSignature()));
}

void TForumServiceHandler::GetCategories(const QString& SessionId, bool SubForums,
                                         std::unique_ptr<ovForumCategoryArray>& Categories) {
    // The user returned is not needed. The lookup stands first so that an error it raises for the
    // session ends the request before any list is built; the other reading methods do the same.
    accounts_->UserOf(SessionId);
    Categories = std::make_unique<ovForumCategoryArray>();
    for (const TForumBoard::Category& c : board_->Categories()) {
        ovForumCategory* record = AppendRecord<ovForumCategory>(*Categories);
        record->SetCategoryId(c.Id);
        record->SetCategory(c.Name);
        // Without the forums the category still carries its (empty) list.
        if (SubForums)
            FillForums(*record->GetForums(), c.Id);
    }
}

void TForumServiceHandler::GetForums(const QString& SessionId, std::int32_t CategoryId,
                                     std::unique_ptr<ovForumArray>& Forums) {
    accounts_->UserOf(SessionId);
    Forums = std::make_unique<ovForumArray>();
    FillForums(*Forums, CategoryId);
}

// Each call counts as one view of the topic, through Posts().
void TForumServiceHandler::GetThreads(const QString& SessionId, std::int32_t TopicId,
                                      std::unique_ptr<ovForumThreadArray>& Threads) {
    accounts_->UserOf(SessionId);
    Threads = std::make_unique<ovForumThreadArray>();
    for (const TForumBoard::Post& p : board_->Posts(TopicId))
        Threads->Add(ThreadRecord(p));
}

void TForumServiceHandler::GetTopics(const QString& SessionId, std::int32_t ForumId,
                                     std::unique_ptr<ovForumTopicArray>& Topics) {
    accounts_->UserOf(SessionId);
    Topics = std::make_unique<ovForumTopicArray>();
    FillTopics(*Topics, board_->Topics(ForumId));
}

void TForumServiceHandler::ReplyTopic(const QString& SessionId, std::int32_t TopicId,
                                      const ovForumThreadChange* Change,
                                      std::unique_ptr<ovForumThread>& Thread) {
    const TForumBoard::Writer writer = WriterOf(SessionId);
    const ovForumThreadChange& change = ChangeOf(Change);
    Thread = ThreadRecord(board_->Reply(TopicId, writer, change.GetSubject(), change.GetBody(),
                                        change.GetShowSignature()));
}

void TForumServiceHandler::SearchForum(const QString& SessionId, const ovStringArray* Terms,
                                       std::unique_ptr<ovForumTopicArray>& Topics) {
    accounts_->UserOf(SessionId);
    Topics = std::make_unique<ovForumTopicArray>();
    // The words go to the board's search, so a request that yields no words gets an empty array,
    // not every topic.
    FillTopics(*Topics, board_->Search(SearchWords(Terms)));
}

// Describes the service by its interface, its operation table and a function that registers the
// handler. Nothing is loaded until that function is called.
TServiceEntry ForumServiceEntry() {
    TServiceEntry entry;
    entry.Interface = &ovForumServices_Interface;
    entry.Operations = ovForumServices_Operations;
    entry.OperationCount = ovForumServices_OperationCount;
    // The inner function copies the folder and the switch instead of referring to context, so it
    // does not depend on context when it builds the board. context.Site is passed on to the
    // handler as a reference.
    entry.Register = [](TROServerDispatcher& dispatcher, TServerContext& context) {
        TovForumServices_Invoker::Register(
            dispatcher, std::make_shared<TForumServiceHandler>(
                            context.Reads.Start<TForumBoard>([dataDir = context.DataDir,
                                                              keepChanges = context.KeepChanges](
                                                                 const std::stop_token& stop) {
                                return std::make_shared<TForumBoard>(dataDir, keepChanges, stop);
                            }),
                            SessionAccountsOf(context), context.Site));
    };
    return entry;
}
