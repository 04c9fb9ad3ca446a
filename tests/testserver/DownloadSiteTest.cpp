// The download site of the test server, at the HTTP server's port and at the in-process
// library's own loopback port: plain GETs of every kind of file with its Content-Length, names
// matched without letter case, nothing served from outside the site's folder, the slow
// download a test can cancel, and the short download and changed signature a test can ask for.

#include "testserver/tsDownloadSite.h"

#include "tests/testserver/TestServerHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <thread>

namespace {

const QString kDataDir = QStringLiteral(SELFIX_TESTSERVER_DATA_DIR);

QByteArray FileBytes(const QString& relative) {
    QFile file(kDataDir + QStringLiteral("/files/") + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return file.readAll();
}

class DownloadSite : public ::testing::TestWithParam<TServerKind> {
public:
    void SetUp() override {
        server_ = &SharedServer(GetParam());
        server_->Reset();
        server_->Control(QStringLiteral("clear-downloads"));
        const QUrl base(
            server_->Control(QStringLiteral("status"))[QStringLiteral("downloadBase")].toString());
        ASSERT_EQ(base.host().toStdString(), "127.0.0.1");
        ASSERT_GT(base.port(), 0);
        client_ = std::make_unique<httplib::Client>("127.0.0.1", base.port());
    }

    QJsonArray Downloads() {
        return server_->Control(QStringLiteral("downloads"))[QStringLiteral("downloads")].toArray();
    }
    // The site notes a download once its last byte has left, which can be after the client has
    // read it: wait a while for the count.
    QJsonArray DownloadsOnceThereAre(qsizetype count) {
        QJsonArray noted = Downloads();
        for (int i = 0; i < 250 && noted.size() < count; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            noted = Downloads();
        }
        return noted;
    }

protected:
    TServerUnderTest* server_ = nullptr;
    std::unique_ptr<httplib::Client> client_;
};

TEST_P(DownloadSite, EveryKindOfFileComesWithItsSizeAndType) {
    const struct {
        const char* Path; // as a client asks for it
        const char* File; // under files/
        const char* Type;
    } cases[] = {
        {"/vehicle_documents/DOC05001.PDF", "vehicle_documents/doc05001.pdf", "application/pdf"},
        {"/VEHICLE_IMAGES/IMG0003.JPG", "vehicle_images/img0003.jpg", "image/jpeg"},
        {"/product_images/PROD7001.PNG", "product_images/prod7001.png", "image/png"},
        {"/product_images/pdoc8001.png", "product_images/pdoc8001.png", "image/png"},
        {"/product_documents/INST7001.PDF", "product_documents/inst7001.pdf", "application/pdf"},
        {"/smileys/smile.png", "smileys/smile.png", "image/png"},
        {"/uploads/forum/dash-before.jpg", "uploads/forum/dash-before.jpg", "image/jpeg"},
        {"/updates/selfix-guide_25.1.0_amd64.deb", "updates/selfix-guide_25.1.0_amd64.deb",
         "application/vnd.debian.binary-package"},
        {"/updates/selfix-guide_25.1.0_amd64.deb.sig", "updates/selfix-guide_25.1.0_amd64.deb.sig",
         "application/octet-stream"},
        {"/client_homes/2/sfx/index.asp", "client_homes/2/sfx/index.asp",
         "text/html; charset=utf-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        const QByteArray expected = FileBytes(QLatin1String(c.File));
        const auto res = client_->Get(c.Path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(expected.size()));
        EXPECT_EQ(res->get_header_value("Content-Type"), c.Type);
        EXPECT_TRUE(QByteArray::fromStdString(res->body) == expected);
    }
    const QJsonArray noted = DownloadsOnceThereAre(std::size(cases));
    ASSERT_EQ(noted.size(), static_cast<qsizetype>(std::size(cases)));
    // Each download is noted whole, under the path the client asked for; the notes of downloads
    // on one connection may come in either order.
    QStringList paths;
    for (const QJsonValue& entry : noted) {
        EXPECT_TRUE(entry[QStringLiteral("complete")].toBool());
        paths << entry[QStringLiteral("path")].toString();
    }
    for (const auto& c : cases)
        EXPECT_TRUE(paths.contains(QLatin1String(c.Path))) << c.Path;
}

TEST_P(DownloadSite, NothingOutsideTheSitesFolderIsServed) {
    for (const char* path :
         {"/users.json", "/../users.json", "/vehicle_documents/../../users.json",
          "/%2e%2e/users.json", "/vehicle_documents/%2e%2e/%2e%2e/users.json",
          "/vehicle_documents/..%2f..%2fusers.json", "/vehicle_documents/..%5c..%5cusers.json",
          "//etc/passwd", "/files/vehicle_documents/doc05001.pdf", "/vehicle_documents",
          "/vehicle_documents/", "/vehicle_documents/doc05001.pdf/", "/.", "/",
          "/uploads/forum/missing-photo.jpg", "/vehicle_documents/doc05001.pdf%00.png"}) {
        SCOPED_TRACE(path);
        const auto res = client_->Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body.find("PasswordHash"), std::string::npos);
    }
}

TEST_P(DownloadSite, ASlowDownloadComesInPiecesAndCanBeCancelled) {
    const QByteArray package = FileBytes(QStringLiteral("updates/selfix-guide_25.1.0_amd64.deb"));
    server_->Fault(QStringLiteral("slow-download"), 1);
    int pieces = 0;
    size_t received = 0;
    std::string length;
    const auto res = client_->Get(
        "/updates/selfix-guide_25.1.0_amd64.deb",
        [&](const httplib::Response& response) {
            length = response.get_header_value("Content-Length");
            return true;
        },
        [&](const char*, size_t size) {
            ++pieces;
            received += size;
            return received < 64 * 1024; // the user cancels after 64 KiB
        });
    EXPECT_FALSE(res) << "the transfer was cancelled";
    EXPECT_EQ(length, std::to_string(package.size())) << "the size is announced first";
    EXPECT_GT(pieces, 4);
    EXPECT_LT(received, static_cast<size_t>(package.size()));

    // The site notes that the file did not go out whole; the next download is fast and whole.
    const QJsonArray noted = DownloadsOnceThereAre(1);
    ASSERT_EQ(noted.size(), 1);
    EXPECT_FALSE(noted[0][QStringLiteral("complete")].toBool());
    // Paced, the site had not sent the whole file when the client gave up (unpaced, all of it
    // would have gone into the socket's buffers at once).
    EXPECT_LT(noted[0][QStringLiteral("bytes")].toInteger(), package.size());
    const auto whole = client_->Get("/updates/selfix-guide_25.1.0_amd64.deb");
    ASSERT_TRUE(whole);
    EXPECT_TRUE(QByteArray::fromStdString(whole->body) == package);
}

TEST_P(DownloadSite, AShortDownloadAndABadSignatureAreWhatTheirSwitchesSay) {
    const QByteArray package = FileBytes(QStringLiteral("updates/selfix-guide_25.1.0_amd64.deb"));
    const QByteArray signature =
        FileBytes(QStringLiteral("updates/selfix-guide_25.1.0_amd64.deb.sig"));
    const char* packagePath = "/updates/selfix-guide_25.1.0_amd64.deb";
    const char* signaturePath = "/updates/selfix-guide_25.1.0_amd64.deb.sig";

    // The whole size is announced; half of it arrives before the connection closes.
    server_->Fault(QStringLiteral("short-download"), 1);
    std::string length;
    size_t received = 0;
    const auto cut = client_->Get(
        packagePath,
        [&](const httplib::Response& response) {
            length = response.get_header_value("Content-Length");
            return true;
        },
        [&](const char*, size_t size) {
            received += size;
            return true;
        });
    EXPECT_FALSE(cut && received == static_cast<size_t>(package.size()));
    EXPECT_EQ(length, std::to_string(package.size()));
    EXPECT_EQ(received, static_cast<size_t>(package.size() / 2));

    // A package does not use up the signature switch; the signature it changes is still 64 bytes.
    server_->Fault(QStringLiteral("bad-signature"), 1);
    const auto whole = client_->Get(packagePath);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(QByteArray::fromStdString(whole->body) == package);
    const auto bad = client_->Get(signaturePath);
    ASSERT_TRUE(bad);
    const QByteArray badBytes = QByteArray::fromStdString(bad->body);
    ASSERT_EQ(badBytes.size(), signature.size());
    EXPECT_FALSE(badBytes == signature);
    EXPECT_EQ(badBytes.left(signature.size() - 1), signature.left(signature.size() - 1));
    const auto good = client_->Get(signaturePath);
    ASSERT_TRUE(good);
    EXPECT_TRUE(QByteArray::fromStdString(good->body) == signature);
}

INSTANTIATE_TEST_SUITE_P(Servers, DownloadSite,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary),
                         [](const auto& info) { return ServerKindName(info.param); });

TEST(DownloadSiteFiles, ALinkThatLeadsOutOfTheFolderFindsNothing) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    QDir(data.path()).mkpath(QStringLiteral("files/docs"));
    QFile secret(data.path() + QStringLiteral("/secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();
    QFile inside(data.path() + QStringLiteral("/files/docs/Manual.PDF"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    ASSERT_TRUE(QFile::link(data.path() + QStringLiteral("/secret.txt"),
                            data.path() + QStringLiteral("/files/docs/secret.txt")));
    ASSERT_TRUE(QFile::link(data.path(), data.path() + QStringLiteral("/files/up")));

    const TDownloadSite site(data.path());
    EXPECT_TRUE(site.Resolve(QStringLiteral("/docs/manual.pdf")).has_value());
    EXPECT_FALSE(site.Resolve(QStringLiteral("/docs/secret.txt")).has_value());
    EXPECT_FALSE(site.Resolve(QStringLiteral("/up/secret.txt")).has_value());
    EXPECT_FALSE(site.Resolve(QStringLiteral("docs/manual.pdf")).has_value()) << "no leading /";
}

TEST(DownloadSiteFiles, TheSitesAddressReplacesThePlaceholder) {
    TDownloadSite site(kDataDir);
    EXPECT_EQ(site.Expand(QStringLiteral("<img src=\"{site}/a.png\">")).toStdString(),
              "<img src=\"/a.png\">");
    site.SetBase(QStringLiteral("http://127.0.0.1:4711"));
    EXPECT_EQ(site.Expand(QStringLiteral("{site}/a {site}/b")).toStdString(),
              "http://127.0.0.1:4711/a http://127.0.0.1:4711/b");
}

} // namespace
