/*
 * Downloads an update package and gives it its target name only once its signature has been
 * verified. Download streams the package through Fetch into a TSafeFile while hashing it, gets the
 * signature with a second Fetch into memory, checks it against the digest and then commits. Fetch
 * waits in a nested event loop, so its caller is held while events still run, and Disconnect can
 * be called in the middle. Failures are thrown as EUpdateDownloadError; a false result from Fetch
 * or Download means cancelled.
 */
#include "shell/uUpdateDownload.h"

#include "BuildConfig.h"
#include "platform/base/SafeFiles.h"
#include "services/updates/ovUpdatePackage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <functional>

namespace {

// What the program says it is to the download server.
const QByteArray kUserAgent = QByteArrayLiteral(SELFIX_USER_AGENT);
// A signature is 64 bytes; anything much larger is no signature.
constexpr qint64 kSignatureCap = 1024;

[[noreturn]] void Fail(const QString& text) {
    throw EUpdateDownloadError(text);
}

} // namespace

TovUpdateDownload::TovUpdateDownload(QObject* parent)
    : QObject(parent), network_(std::make_unique<QNetworkAccessManager>()) {}

TovUpdateDownload::~TovUpdateDownload() {
    Disconnect();
}

void TovUpdateDownload::Disconnect() {
    // reply_ is set only while Fetch has a request under way, so a call at another time does
    // nothing.
    if (reply_) {
        // Fetch reads this flag after its loop has ended, to tell a cancelled download from a
        // network error.
        cancelled_ = true;
        reply_->abort();
    }
}

// Hands each chunk to `memory`, to `sink` or to both as it arrives. `cap` is tested twice, against
// the announced size and against the bytes counted, because a server may announce no size. Only a
// fetch with `package` set emits the progress signals.
bool TovUpdateDownload::Fetch(const QUrl& url, qint64 cap, bool package, QByteArray* memory,
                              const std::function<bool(const QByteArray&, QString&)>& sink) {
    // QNetworkAccessManager also serves other schemes, such as file, so the address is checked
    // before a request is made.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        Fail(QStringLiteral("The update's address \"%1\" is no http or https address.")
                 .arg(url.toString()));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // The timeout runs only while no bytes move, so a slow download that keeps arriving is not cut
    // off.
    request.setTransferTimeout(IdleTimeoutMs);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(network_->get(request));
    reply_ = reply.get();
    cancelled_ = false;

    QString failure;
    qint64 announced = -1;
    qint64 received = 0;
    bool begun = false;
    // Keeps the first reason and ends the transfer. Nothing is thrown here, because Qt does not
    // support exceptions passing through its event loop; the reason is thrown once the loop has
    // returned.
    const auto stop = [&](const QString& reason) {
        if (failure.isEmpty())
            failure = reason;
        reply->abort();
    };
    const auto tooLarge = [&] {
        return QStringLiteral("The file at \"%1\" is larger than %2 bytes, the most the program "
                              "downloads.")
            .arg(url.toString())
            .arg(cap);
    };
    const auto consume = [&](const QByteArray& bytes) {
        // After a failure the remaining chunks are dropped, so the sink gets no more bytes.
        if (bytes.isEmpty() || !failure.isEmpty())
            return;
        // Counting comes before storing: with a cap of 1024, a chunk of 1000 bytes is kept and a
        // following one of 25 makes 1025 and is refused whole.
        received += bytes.size();
        if (received > cap)
            return stop(tooLarge());
        if (memory)
            *memory += bytes;
        QString error;
        if (sink && !sink(bytes, error))
            return stop(error);
        if (package)
            emit Work(received);
    };
    connect(reply.get(), &QNetworkReply::metaDataChanged, this, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status != 0 && (status < 200 || status > 299))
            return stop(QStringLiteral("The server answered %1 for \"%2\".")
                            .arg(status)
                            .arg(url.toString()));
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // -1 stands for no announced size. It switches off the size comparisons after the loop,
        // and WorkBegin then reports 0.
        announced = length.isValid() ? length.toLongLong() : -1;
        if (announced > cap)
            return stop(tooLarge());
        // `begun` keeps WorkBegin to one per fetch, even if the headers are reported more than
        // once.
        if (package && !begun) {
            begun = true;
            emit WorkBegin(announced > 0 ? announced : 0);
        }
    });
    connect(reply.get(), &QNetworkReply::readyRead, this, [&] { consume(reply->readAll()); });
    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A quit that comes before exec has no effect, so waiting on an already finished reply would
    // never end.
    if (!reply->isFinished())
        loop.exec();
    // Takes what arrived after the last readyRead. This may still set `failure`, so the checks
    // come after it.
    consume(reply->readAll());
    // Cleared before anything below can throw: the reply is destroyed on leaving, and Disconnect
    // must not find a pointer to it.
    reply_ = nullptr;
    // Whoever got WorkBegin also gets WorkEnd when the fetch failed or was cancelled.
    if (package && begun)
        emit WorkEnd();

    // The order of these checks matters. Both a cancel and stop() abort the reply, which leaves an
    // error in it; tested first, that error would hide the real cause.
    if (cancelled_)
        return false;
    if (!failure.isEmpty())
        Fail(failure);
    // A connection that closed short of the announced size says so plainly.
    if (announced >= 0 && received < announced)
        Fail(QStringLiteral("The download of \"%1\" ended early: %2 of %3 bytes arrived.")
                 .arg(url.toString())
                 .arg(received)
                 .arg(announced));
    if (reply->error() != QNetworkReply::NoError)
        Fail(QStringLiteral("The file at \"%1\" could not be downloaded: %2")
                 .arg(url.toString(), reply->errorString()));
    // Too few bytes were handled above, so this catches more bytes than announced, for example 120
    // instead of 100.
    if (announced >= 0 && received != announced)
        Fail(QStringLiteral("The download of \"%1\" brought %2 bytes instead of the %3 "
                            "announced.")
                 .arg(url.toString())
                 .arg(received)
                 .arg(announced));
    return true;
}

bool TovUpdateDownload::Download(const QUrl& url, const QString& targetFile) {
    // A failed or cancelled attempt must not leave the signature of an earlier download behind.
    signature_.clear();
    const QFileInfo target(targetFile);
    if (!QDir().mkpath(target.absolutePath()))
        Fail(QStringLiteral("The folder \"%1\" cannot be created.")
                 .arg(QDir::toNativeSeparators(target.absolutePath())));
    TSafeFile file(targetFile);
    if (!file.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("The file \"%1\" cannot be written: %2")
                 .arg(QDir::toNativeSeparators(targetFile), file.errorString()));
    QCryptographicHash digest(QCryptographicHash::Sha512);
    // The same chunk feeds the digest and the file, so the package need not be read again to be
    // verified.
    const auto write = [&](const QByteArray& bytes, QString& error) {
        digest.addData(bytes);
        if (file.write(bytes) == bytes.size())
            return true;
        error = QStringLiteral("The file \"%1\" cannot be written: %2")
                    .arg(QDir::toNativeSeparators(targetFile), file.errorString());
        return false;
    };
    // The temporary file goes whenever the file goes without a commit.
    if (!Fetch(url, SizeCap, true, nullptr, write))
        return false;

    QByteArray signature;
    const QUrl signatureUrl(UpdateSignatureUrl(url.toString()));
    if (!Fetch(signatureUrl, kSignatureCap, false, &signature, {}))
        return false;
    // The cap only bounds the transfer; the signature must have exactly the expected size.
    if (signature.size() != kUpdateSignatureSize)
        Fail(QStringLiteral("The update's signature at \"%1\" is no signature: it has %2 bytes "
                            "instead of %3.")
                 .arg(signatureUrl.toString())
                 .arg(signature.size())
                 .arg(kUpdateSignatureSize));
    // The signature is checked over the SHA-512 digest, not over the package bytes. A throw here
    // leaves `file` uncommitted.
    if (!VerifyUpdateSignature(digest.result(), signature))
        Fail(QStringLiteral("The downloaded update could not be verified: its signature does not "
                            "match the maker's key. It was deleted and nothing was installed."));
    if (!file.Commit())
        Fail(QStringLiteral("The file \"%1\" cannot be written: %2")
                 .arg(QDir::toNativeSeparators(targetFile), file.errorString()));
    signature_ = signature;
    return true;
}

// Checks a file on disk against a signature by the same digest as Download. A file that cannot be
// opened or read to its end counts as not verified; nothing is thrown for it here.
bool TovUpdateDownload::FileVerifies(const QString& fileName, const QByteArray& signature) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash digest(QCryptographicHash::Sha512);
    if (!digest.addData(&file))
        return false;
    return VerifyUpdateSignature(digest.result(), signature);
}
