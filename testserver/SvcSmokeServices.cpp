/*
 * Calls the product, forum, update and translation services one after another and boils each reply
 * down to a one-line summary, raising an Exception when expected records are missing or a download
 * fails. RunServiceSteps fixes the order of the groups; each call sits in a lambda handed to the
 * step callback, while skip receives the name and reason of calls that are not made. Ids found by
 * one lambda land in locals of the group's function, where later lambdas read them, so the order
 * inside a group matters. Product, forum and update calls share one TovSessionManager for location
 * and session id; translation uses neither.
 */
#include "testserver/SvcSmokeServices.h"

#include "services/forums/ovForums_Intf.h"
#include "services/products/ovProducts_Intf.h"
#include "services/translation/uBabelfishService.h"
#include "services/updates/ovUpdates_Intf.h"

#include "BuildConfig.h"
#include "platform/remoting/HTTPChannel.h"
#include "platform/remoting/SOAPMessage.h"
#include "services/common/kpfROFuncs.h"
#include "services/users/ovSessionManager.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// Every entry of a reply's record array; an empty one is the reply's fault.
template <class A> void CheckEntries(const A* array, const char* what) {
    // Only a null array raises here. One with a Count() of 0 passes, so callers still have to test
    // Count() before they read Items(0).
    if (!array)
        throw Exception(QStringLiteral("The reply holds no %1.").arg(QLatin1String(what)));
    // The reported index counts from zero: an empty last entry among three reads "at 2 of 3".
    for (int i = 0; i < array->Count(); ++i)
        if (!array->Items(i))
            throw Exception(QStringLiteral("The reply's %1 hold an empty entry at %2 of %3.")
                                .arg(QLatin1String(what))
                                .arg(i)
                                .arg(array->Count()));
}

// The reference points into the object the unique_ptr owns, so it holds only as long as that
// pointer lives and is not reset.
template <class R> R& Present(const std::unique_ptr<R>& record, const char* what) {
    if (!record)
        throw Exception(QStringLiteral("The reply holds no %1.").arg(QLatin1String(what)));
    return *record;
}

// Keeps the announced length beside the bytes received so that UpdateSteps can compare them; -1
// tells a missing header from an announced length of 0.
struct TFetched {
    QByteArray Body;
    qint64 AnnouncedSize = -1; // the reply's Content-Length, -1 without one
};

// A plain GET, waited for (at most a minute); raises on a failed download.
TFetched Fetch(const QString& url) {
    // The manager is the parent of its replies and goes away on return, so whatever the caller
    // needs is copied into TFetched first.
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // With the loop as receiver, the timer is dropped once the loop is destroyed, so a quick
    // download leaves no late quit behind.
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    // The finished signal and the timer both merely quit the loop; isFinished() tells which of
    // them ended the wait.
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        throw Exception(QStringLiteral("The download of %1 took longer than a minute.").arg(url));
    }
    // deleteLater() only schedules the deletion, which needs an event loop to run, so the error,
    // body and header can still be read below.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError)
        throw Exception(
            QStringLiteral("The download of %1 failed: %2").arg(url, reply->errorString()));
    TFetched fetched;
    fetched.Body = reply->readAll();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // Without the header the QVariant is invalid and AnnouncedSize stays at -1.
    if (length.isValid())
        fetched.AnnouncedSize = length.toLongLong();
    return fetched;
}

// Holds the manager by reference, so the manager must outlive this object.
class TServiceSmoke {
public:
    TServiceSmoke(TovSessionManager& manager) : manager_(manager) {}

    // Builds a new proxy on each call, from the location the manager gives at that moment. The
    // steps use it as a temporary, which lives until the end of the full expression and so spans
    // the service call.
    template <class Factory> auto Proxy() {
        const QString location = manager_.Location();
        return Factory::Create(GetServiceMessage(location), GetServiceChannel(location));
    }
    QString Session() { return manager_.GetSessionId(); }

private:
    TovSessionManager& manager_;
};

// The locals start at 0 or empty and stay so when a step finds nothing; later calls then go out
// with category 0 or product 0 instead of being skipped.
void ProductSteps(const TSmokeStep& step, TServiceSmoke& s, const TServiceSmokeOptions& o) {
    int category = 0, product = 0;
    QList<int> manufacturers;
    QString maker; // the first visible manufacturer, the search's second try
    step("GetAllProductManufacturers", [&] {
        std::unique_ptr<ovProductManufacturerArray> list;
        const bool result =
            s.Proxy<CoovProductServices>()->GetAllProductManufacturers(s.Session(), list);
        CheckEntries(list.get(), "manufacturers");
        // At most three ids are kept for PopulateManufacturers: of five manufacturers, the first
        // three.
        for (int i = 0; i < list->Count() && manufacturers.size() < 3; ++i)
            manufacturers << list->Items(i)->GetManufacturerID();
        return QStringLiteral("Result %1: %2 manufacturers").arg(result).arg(list->Count());
    });
    step("GetVisibleProductManufacturers", [&] {
        std::unique_ptr<ovProductManufacturer2Array> list;
        s.Proxy<CoovProductServices>()->GetVisibleProductManufacturers(s.Session(), list);
        CheckEntries(list.get(), "manufacturers");
        if (list->Count() > 0)
            maker = list->Items(0)->GetManufacturer();
        return QStringLiteral("%1 manufacturers%2")
            .arg(list->Count())
            .arg(list->Count() ? QStringLiteral(", first %1").arg(list->Items(0)->GetManufacturer())
                               : QString());
    });
    step("PopulateManufacturers", [&] {
        // The same pointer carries the request out and the reply back: it leaves with entries that
        // have only their id set, and is checked and counted after the call.
        auto list = std::make_unique<ovProductManufacturerArray>();
        for (int id : manufacturers)
            list->Add()->SetManufacturerID(id);
        s.Proxy<CoovProductServices>()->PopulateManufacturers(s.Session(), list);
        CheckEntries(list.get(), "manufacturers");
        return QStringLiteral("%1 asked, %2 filled").arg(manufacturers.size()).arg(list->Count());
    });
    step("SearchAllProducts", [&] {
        QStringList summary;
        // The products the next calls look at come from the search; when the search term finds
        // none, the first visible manufacturer's name is tried.
        for (const QString& term : {o.Search.trimmed(), maker}) {
            // Once the first term has found a product, the maker is passed over. A blank search
            // term leaves only the maker, and if both are empty no search is sent and the summary
            // is empty.
            if (term.isEmpty() || product != 0)
                continue;
            ovStringArray terms;
            terms.Add(term);
            std::unique_ptr<ovProduct4Array> found;
            s.Proxy<CoovProductServices>()->SearchAllProducts(s.Session(), &terms, found);
            CheckEntries(found.get(), "products");
            // Both ids come from the same record, so the category is the one that product was
            // found with.
            if (found->Count() > 0) {
                category = found->Items(0)->GetCategoryID();
                product = found->Items(0)->GetProductID();
            }
            summary << QStringLiteral("\"%1\": %2 products").arg(term).arg(found->Count());
        }
        return summary.join(QStringLiteral("; "));
    });
    step("GetProducts2", [&] {
        std::unique_ptr<ovProduct4Array> list;
        s.Proxy<CoovProductServices>()->GetProducts2(s.Session(), category, list);
        CheckEntries(list.get(), "products");
        // Only a fallback: a product id found by the search is not replaced.
        if (product == 0 && list->Count() > 0)
            product = list->Items(0)->GetProductID();
        return QStringLiteral("category %1: %2 products").arg(category).arg(list->Count());
    });
    step("GetProduct2", [&] {
        std::unique_ptr<ovProduct10> record;
        s.Proxy<CoovProductServices>()->GetProduct2(s.Session(), product, record);
        // Present() has to come before the specifications are read, since it turns a missing
        // record into an exception instead of a null dereference.
        const ovProduct10& p = Present(record, "product");
        CheckEntries(record->GetSpecs(), "specifications");
        // The price is divided by 10000 and shown with two decimals, so 1999900 prints as 199.99.
        return QStringLiteral("%1 %2: %3 specifications, MSRP %4")
            .arg(p.GetManufacturer(), p.GetPartNumber())
            .arg(record->GetSpecs()->Count())
            .arg(double(p.GetMSRPPrice()) / 10000.0, 0, 'f', 2);
    });
}

// Walks down by first entries, from category to forum to topic to its posts, then searches. The
// writing steps put real posts into the forum given by PostForum, and run only when that id is
// positive.
void ForumSteps(const TSmokeStep& step, const TSmokeSkip& skip, TServiceSmoke& s,
                const TServiceSmokeOptions& o) {
    int category = 0, forum = 0, topic = 0;
    step("GetCategories", [&] {
        std::unique_ptr<ovForumCategoryArray> list;
        s.Proxy<CoovForumServices>()->GetCategories(s.Session(), true, list);
        CheckEntries(list.get(), "categories");
        int forums = 0;
        for (int i = 0; i < list->Count(); ++i) {
            // Each category must bring its own forum array; an empty one counts as 0, a null one
            // raises.
            CheckEntries(list->Items(i)->GetForums(), "forums");
            forums += list->Items(i)->GetForums()->Count();
        }
        if (list->Count() > 0)
            category = list->Items(0)->GetCategoryId();
        return QStringLiteral("%1 categories, %2 forums").arg(list->Count()).arg(forums);
    });
    step("GetForums", [&] {
        std::unique_ptr<ovForumArray> list;
        s.Proxy<CoovForumServices>()->GetForums(s.Session(), category, list);
        CheckEntries(list.get(), "forums");
        if (list->Count() > 0)
            forum = list->Items(0)->GetForumId();
        return QStringLiteral("category %1: %2 forums").arg(category).arg(list->Count());
    });
    step("GetTopics", [&] {
        std::unique_ptr<ovForumTopicArray> list;
        s.Proxy<CoovForumServices>()->GetTopics(s.Session(), forum, list);
        CheckEntries(list.get(), "topics");
        if (list->Count() > 0)
            topic = list->Items(0)->GetTopicId();
        return QStringLiteral("forum %1: %2 topics").arg(forum).arg(list->Count());
    });
    step("GetThreads", [&] {
        std::unique_ptr<ovForumThreadArray> list;
        s.Proxy<CoovForumServices>()->GetThreads(s.Session(), topic, list);
        CheckEntries(list.get(), "posts");
        return QStringLiteral("topic %1: %2 posts").arg(topic).arg(list->Count());
    });
    step("SearchForum", [&] {
        ovStringArray terms;
        terms.Add(o.Search.trimmed());
        std::unique_ptr<ovForumTopicArray> found;
        s.Proxy<CoovForumServices>()->SearchForum(s.Session(), &terms, found);
        CheckEntries(found.get(), "topics");
        return QStringLiteral("\"%1\": %2 topics").arg(o.Search.trimmed()).arg(found->Count());
    });
    // The three writing calls are still reported by name, as skipped.
    if (o.PostForum <= 0) {
        for (const char* write : {"AddTopic", "ReplyTopic", "EditThread"})
            skip(write, QStringLiteral("no --post forum given"));
        return;
    }
    // AddTopic fills both ids: ReplyTopic answers newTopic, and EditThread changes newPost, the
    // topic's opening post rather than the reply.
    int newTopic = 0, newPost = 0;
    // One object serves all three writes. EditThread replaces only its body, so it must come last,
    // and subject and signature setting go out again unchanged.
    ovForumThreadChange change;
    change.SetSubject(QStringLiteral("svc-smoke test topic"));
    change.SetBody(QStringLiteral("Written by svc-smoke.<br>Please ignore."));
    change.SetShowSignature(true);
    step("AddTopic", [&] {
        std::unique_ptr<ovForumThread> thread;
        s.Proxy<CoovForumServices>()->AddTopic(s.Session(), o.PostForum, &change, thread);
        const ovForumThread& t = Present(thread, "post");
        newTopic = t.GetTopicId();
        newPost = t.GetThreadId();
        return QStringLiteral("forum %1: topic %2, post %3 by %4")
            .arg(o.PostForum)
            .arg(newTopic)
            .arg(newPost)
            .arg(t.GetAuthor());
    });
    step("ReplyTopic", [&] {
        std::unique_ptr<ovForumThread> thread;
        s.Proxy<CoovForumServices>()->ReplyTopic(s.Session(), newTopic, &change, thread);
        return QStringLiteral("topic %1: post %2")
            .arg(newTopic)
            .arg(Present(thread, "post").GetThreadId());
    });
    step("EditThread", [&] {
        change.SetBody(QStringLiteral("Written and changed by svc-smoke."));
        std::unique_ptr<ovForumThread> thread;
        s.Proxy<CoovForumServices>()->EditThread(s.Session(), newPost, &change, thread);
        return QStringLiteral("post %1 changed on %2")
            .arg(newPost)
            .arg(Present(thread, "post").GetUpdateDate());
    });
}

// The url links the two steps. It is tested right after the first, so step must have run its
// lambda by the time it returns.
void UpdateSteps(const TSmokeStep& step, const TSmokeSkip& skip, TServiceSmoke& s) {
    QString url;
    step("CheckForUpdates", [&] {
        ovUpdatesRequest request;
        request.SetApplicationId(QStringLiteral(SELFIX_APP_GUID));
        // Parts beyond the end come back as empty strings and convert to 0, so "2.5" is sent as 2,
        // 5, 0; a fourth part would be ignored.
        const QStringList version = QStringLiteral(SELFIX_VERSION).split(QLatin1Char('.'));
        request.GetVersion()->SetMajor(version.value(0).toInt());
        request.GetVersion()->SetMinor(version.value(1).toInt());
        request.GetVersion()->SetRelease(version.value(2).toInt());
        std::unique_ptr<ovUpdatesResponse> response;
        const bool newer =
            s.Proxy<CoovUpdateServices>()->CheckForUpdates(s.Session(), &request, response);
        // Returns before the response is touched, so url stays empty and the download below is
        // skipped.
        if (!newer)
            return QStringLiteral("Result 0: %1 is the latest").arg(QStringLiteral(SELFIX_VERSION));
        ovUpdatesResponse& r = Present(response, "update");
        url = r.GetDownloadUrl();
        return QStringLiteral("Result 1: %1.%2.%3 at %4, what's new %5 characters")
            .arg(r.GetVersion()->GetMajor())
            .arg(r.GetVersion()->GetMinor())
            .arg(r.GetVersion()->GetRelease())
            .arg(url)
            .arg(r.GetWhatsNew().size());
    });
    if (url.isEmpty()) {
        skip("Download update", QStringLiteral("no update offered"));
        return;
    }
    step("Download update", [&] {
        const TFetched package = Fetch(url);
        // The signature's address is the package's with ".sig" appended; if either download fails,
        // the step raises before sizes are compared.
        const TFetched signature = Fetch(url + QStringLiteral(".sig"));
        // The comparison is left out at -1. With 1000 bytes announced and 900 received, the step
        // raises.
        if (package.AnnouncedSize >= 0 && package.AnnouncedSize != package.Body.size())
            throw Exception(QStringLiteral("The package has %1 bytes, its reply announced %2.")
                                .arg(package.Body.size())
                                .arg(package.AnnouncedSize));
        return QStringLiteral("%1 bytes (announced %2), signature %3 bytes")
            .arg(package.Body.size())
            .arg(package.AnnouncedSize)
            .arg(signature.Body.size());
    });
}

// Needs no TServiceSmoke, because its channel is built from the endpoint in the options.
void TranslationSteps(const TSmokeStep& step, const TSmokeSkip& skip,
                      const TServiceSmokeOptions& o) {
    if (o.Translation.isEmpty()) {
        skip("BabelFish", QStringLiteral("no --translation endpoint given"));
        return;
    }
    step("BabelFish", [&] {
        auto translate =
            CoTranslate::Create(NewTranslationMessage(), NewTranslationChannel(o.Translation));
        QString result;
        translate->BabelFish(QStringLiteral("en_es"), o.Search.trimmed(), result);
        return QStringLiteral("en_es \"%1\": \"%2\"").arg(o.Search.trimmed(), result);
    });
}

} // namespace

// The smoke object and the groups' locals are captured by reference and live on the stack, so step
// must run each lambda during the call and not store it for later.
void RunServiceSteps(const TSmokeStep& step, const TSmokeSkip& skip, TovSessionManager& manager,
                     const TServiceSmokeOptions& options) {
    TServiceSmoke smoke(manager);
    ProductSteps(step, smoke, options);
    ForumSteps(step, skip, smoke, options);
    UpdateSteps(step, skip, smoke);
    TranslationSteps(step, skip, options);
}
