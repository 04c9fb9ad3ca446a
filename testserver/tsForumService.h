#pragma once

// The forum service ("ovForumServices") over the demo forums of forums.json: categories with their
// forums, topics, posts and the search, and the three writes (a new topic, a reply, a change to
// one's own post), which change the server's forums for the rest of its run.

#include "services/forums/ovForums_Invk.h"
#include "testserver/tsServiceAccounts.h"
#include "testserver/tsServiceRegistry.h"

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

class TDownloadSite;

// The forums as the server keeps them; safe to use from several threads.
class TForumBoard {
public:
    struct Forum {
        int Id = 0, CategoryId = 0;
        QString Name, Description;
        bool Locked = false;
    };
    struct Category {
        int Id = 0;
        QString Name;
    };
    struct Topic {
        int Id = 0, ForumId = 0, NumViews = 0, NumReplies = 0, PollId = 0, Priority = 0;
        QString Forum, Subject, Author, CreateDate, LastPostDate;
        bool Locked = false, Moved = false, Sticky = false;
    };
    struct Post {
        int Id = 0, TopicId = 0, AuthorId = 0;
        QString Subject, Author, Body, CreateDate, UpdateDate, Signature, IPAddress;
        bool ShowSignature = false;
    };
    // Who writes, as the session gives it.
    struct Writer {
        int AuthorId = 0;
        QString Name, Signature;
    };

    // Raises Exception when forums.json cannot be read, or once `stop` is requested. With
    // `keepChanges` every write is written to forums.json too, so that the next server on the
    // folder starts with it.
    explicit TForumBoard(const QString& dataDir, bool keepChanges = false,
                         const std::stop_token& stop = {});

    std::vector<Category> Categories() const;
    std::vector<Forum> Forums(int categoryId) const;
    // Sticky topics first, then by priority, then the most recent reply first.
    std::vector<Topic> Topics(int forumId) const;
    // The posts of a topic in the order they were written; reading them counts one view.
    std::vector<Post> Posts(int topicId);
    // Topics whose subject or one of whose posts holds every term (letter case ignored).
    std::vector<Topic> Search(const QStringList& terms) const;
    // The counts of a forum over its topics and posts.
    int TopicCount(int forumId) const;
    int PostCount(int forumId) const;

    // The writes raise EROException with the reason they are refused; the edit of another
    // author's post raises ovInsufficientPrivileges.
    Post AddTopic(int forumId, const Writer& writer, const QString& subject, const QString& body,
                  bool showSignature);
    Post Reply(int topicId, const Writer& writer, const QString& subject, const QString& body,
               bool showSignature);
    Post Edit(int postId, const Writer& writer, const QString& subject, const QString& body,
              bool showSignature);

    // The server's local date and time, which is eight hours behind UTC in every season.
    static QDateTime ServerTime();

private:
    const Forum* FindForum(int forumId) const;
    Topic* FindTopic(int topicId);
    // Writes topics and posts to forums.json when changes are kept; under mutex_.
    void SaveChanges() const;
    Post NewPost(int topicId, const Writer& writer, const QString& subject, const QString& body,
                 bool showSignature, const QString& now);

    QString fileName_;
    bool keepChanges_ = false;
    mutable std::mutex mutex_;
    std::vector<Category> categories_;
    std::vector<Forum> forums_;
    std::vector<Topic> topics_;
    std::vector<Post> posts_;
    int nextTopicId_ = 1, nextPostId_ = 1;
};

class TForumServiceHandler : public TovForumServices_Handler {
public:
    TForumServiceHandler(TReadBehind<TForumBoard> board, std::shared_ptr<TServiceAccounts> accounts,
                         const TDownloadSite& site);

    void AddTopic(const QString& SessionId, std::int32_t ForumId, const ovForumThreadChange* Change,
                  std::unique_ptr<ovForumThread>& Thread) override;
    void EditThread(const QString& SessionId, std::int32_t ThreadId,
                    const ovForumThreadChange* Change,
                    std::unique_ptr<ovForumThread>& Thread) override;
    void GetCategories(const QString& SessionId, bool SubForums,
                       std::unique_ptr<ovForumCategoryArray>& Categories) override;
    void GetForums(const QString& SessionId, std::int32_t CategoryId,
                   std::unique_ptr<ovForumArray>& Forums) override;
    void GetThreads(const QString& SessionId, std::int32_t TopicId,
                    std::unique_ptr<ovForumThreadArray>& Threads) override;
    void GetTopics(const QString& SessionId, std::int32_t ForumId,
                   std::unique_ptr<ovForumTopicArray>& Topics) override;
    void ReplyTopic(const QString& SessionId, std::int32_t TopicId,
                    const ovForumThreadChange* Change,
                    std::unique_ptr<ovForumThread>& Thread) override;
    void SearchForum(const QString& SessionId, const ovStringArray* Terms,
                     std::unique_ptr<ovForumTopicArray>& Topics) override;

private:
    TForumBoard::Writer WriterOf(const QString& sessionId);
    std::unique_ptr<ovForumThread> ThreadRecord(const TForumBoard::Post& post) const;
    void FillForums(ovForumArray& array, int categoryId) const;

    TReadBehind<TForumBoard> board_;
    std::shared_ptr<TServiceAccounts> accounts_;
    const TDownloadSite& site_;
};

struct TServiceEntry;

// The registry entry of the forum service.
TServiceEntry ForumServiceEntry();
