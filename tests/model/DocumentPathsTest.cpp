// Where documents and images are found: the search order over the local folder, the program
// folder, a content pack, the common-files folder and a content disc; the 90-day rule; safe local
// names; and the download from a loopback content server, with its progress dialog, cancel and
// errors, that never leaves a partial file.

#include "model/ovDocumentPaths.h"

#include "model/ovDownloadProgress.h"
#include "model/ovFileDownload.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/support/PlantedLink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <httplib.h>

#include <map>
#include <mutex>
#include <thread>

namespace {

// A content server on a free loopback port: files by path, everything else 404, "/broken/..."
// 500.
class TContentServer {
public:
    // The handler below runs on the server's own threads, while the test thread calls Put and
    // Requests. The lock in each of them is what keeps files_ and requests_ consistent.
    TContentServer() {
        server_.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard<std::mutex> lock(mutex_);
            // Logged before the path is judged, so requests that end in 404 or 500 count in
            // Requests() too.
            requests_.push_back(request.path);
            // rfind with position 0 can match only at the start, so this is a prefix test.
            if (request.path.rfind("/broken/", 0) == 0) {
                response.status = 500;
                return;
            }
            const auto found = files_.find(request.path);
            if (found == files_.end()) {
                response.status = 404;
                return;
            }
            response.set_content(found->second, "application/octet-stream");
        });
        // One request per connection, so that stopping never waits for an idle client.
        server_.set_keep_alive_max_count(1);
        // The port is bound here and not on the thread, so Url() is right as soon as the
        // constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        // Started last, in the constructor's body, when all members exist, the mutex and the maps
        // declared after thread_ included.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The order matters: listen_after_bind returns only once the server is stopped, so joining
    // first would wait forever. Without the join, destroying a running std::thread would end the
    // process.
    ~TContentServer() {
        server_.stop();
        thread_.join();
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(port_); }
    void Put(const std::string& path, std::string bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        files_[path] = std::move(bytes);
    }
    // Returns a copy made under the lock, so the caller can compare it while the server goes on.
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> requests_;
};

// Gives each test five empty folders, one for each place of the search order, and no content
// address. A lookup that finds nothing usable therefore ends without a download, unless a derived
// fixture sets an address.
class DocumentPathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModelTestApplication();
        ASSERT_TRUE(root_.isValid());
        for (const char* name : {"local", "program", "pack", "common", "disc"})
            ASSERT_TRUE(QDir(root_.path()).mkpath(QString::fromLatin1(name)));
        paths_.SetLocalFolder(Folder("local"));
        paths_.SetProgramFolder(Folder("program"));
        // Only vehicle documents get a pack folder here; the search-order test relies on the other
        // kinds having none.
        paths_.SetContentPackFolder(TovDocumentKind::VehicleDocument, Folder("pack"));
        paths_.SetCommonFilesFolder(Folder("common"));
        paths_.SetContentDrives({Folder("disc")});
        // The clock reads now_ at each call, so a test moves time by changing now_ and leaves the
        // files alone.
        paths_.SetClock([this] { return now_; });
        paths_.SetDownloadProgress(&progress_);
    }

    QString Folder(const char* name) const { return root_.path() + QLatin1Char('/') + name; }
    // Writes a file and dates it ageDays before now_, not before the real time, so its age is
    // exact for the clock that paths_ uses. An existing file of that name is replaced.
    QString Put(const char* folder, const QString& name, const QByteArray& bytes, int ageDays) {
        const QString path = Folder(folder) + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        // The date is set in a second opening, because writing the bytes would move the
        // modification time again. ReadWrite does not truncate, so the content stays.
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(now_.addDays(-ageDays), QFileDevice::FileModificationTime));
        return path;
    }
    // Hidden files are listed too, so a leftover partial file whose name starts with a dot would
    // also fail the checks made with this.
    QStringList Entries(const char* folder) const {
        return QDir(Folder(folder)).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir root_;
    // Taken once for each test and then standing still, so a slow run does not age the files.
    QDateTime now_ = QDateTime::currentDateTime();
    // Declared before paths_, which is given its address, so the recorder is destroyed after the
    // object that uses it.
    TProgressRecorder progress_;
    TovDocumentPaths paths_;
};

// All five places start with a good copy of one day. Each round expects the copy of the place in
// turn and then spoils it, so the next round must pass over all the places spoilt so far.
TEST_F(DocumentPathsTest, TheFirstUsableCopyInTheSearchOrderIsTaken) {
    const QString name = QStringLiteral("RADIO.PDF");
    const char* order[] = {"local", "program", "pack", "common", "disc"};
    for (const char* folder : order)
        Put(folder, name, "copy", 1);
    // Each place in turn loses its copy in another way: stale, empty, missing.
    for (size_t i = 0; i < std::size(order); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(paths_.GetVehicleDocument(name), Folder(order[i]) + QLatin1Char('/') + name);
        // With i from 0 to 4, local and common go stale, program and disc become empty, and pack
        // loses its file. An empty file must therefore be passed over just as a missing one is.
        switch (i % 3) {
        case 0:
            Put(order[i], name, "copy", 91);
            break;
        case 1:
            Put(order[i], name, "", 1);
            break;
        default:
            QFile::remove(Folder(order[i]) + QLatin1Char('/') + name);
        }
    }
    EXPECT_EQ(paths_.GetVehicleDocument(name), QString()) << "no content server";
    // The pack folder belongs to its kind only.
    Put("pack", QStringLiteral("PHOTO.JPG"), "jpeg", 1);
    // The photo lies in the pack folder set for vehicle documents, so an image lookup must not see
    // it, whereas the document lookup below does.
    EXPECT_EQ(paths_.GetVehicleImage(QStringLiteral("PHOTO.JPG")), QString());
    EXPECT_EQ(paths_.GetVehicleDocument(QStringLiteral("PHOTO.JPG")),
              Folder("pack") + QStringLiteral("/PHOTO.JPG"));
    // A blank name gives an empty path, unlike a name such as "..", which throws.
    EXPECT_EQ(paths_.GetVehicleDocument(QStringLiteral("  ")), QString());
}

// The transfer logs of the content packs' folders go; every other file, a log outside those
// folders and the file a log's link points at stay.
TEST_F(DocumentPathsTest, TheContentPacksTransferLogsAreRemoved) {
    for (const char* name : {"pack-docs", "pack-images", "linked"})
        ASSERT_TRUE(QDir(root_.path()).mkpath(QString::fromLatin1(name)));
    paths_.SetContentPackFolder(TovDocumentKind::ProductDocument, Folder("pack-docs"));
    paths_.SetContentPackFolder(TovDocumentKind::VehicleImage, Folder("pack-images"));
    const QString log = QStringLiteral("ws_ftp.log");
    Put("pack", log, "transfer", 1);
    Put("pack-docs", log, "transfer", 1);
    Put("pack-docs", QStringLiteral("MANUAL.PDF"), "pdf", 1);
    Put("local", log, "not a pack's", 1);
    const QString target = Put("linked", QStringLiteral("keep.txt"), "kept", 1);
    // The log's name is a link here, so following it when deleting would remove keep.txt.
    ASSERT_TRUE(QFile::link(target, Folder("pack-images") + QLatin1Char('/') + log));

    paths_.PurgeFtpLogs();
    EXPECT_EQ(Entries("pack"), QStringList{});
    EXPECT_EQ(Entries("pack-docs"), QStringList{QStringLiteral("MANUAL.PDF")});
    // isSymLink looks at the link itself, so a link left behind would be noticed even if its
    // target had gone.
    EXPECT_FALSE(QFileInfo(Folder("pack-images") + QLatin1Char('/') + log).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target)) << "the link went, not its target";
    EXPECT_EQ(Entries("local"), QStringList{log});
    paths_.PurgeFtpLogs(); // nothing left to remove
}

TEST_F(DocumentPathsTest, ACopyOfNinetyDaysIsUsableAndOneMinuteOlderIsNot) {
    const QString path = Put("local", QStringLiteral("A.PDF"), "x", 90);
    EXPECT_TRUE(paths_.IsUsable(path));
    // The age is now 90 days and 60 seconds. A rule that counted whole elapsed days would still
    // accept the file.
    now_ = now_.addSecs(60);
    EXPECT_FALSE(paths_.IsUsable(path));
    // A folder is not a usable copy, however new it is.
    EXPECT_FALSE(paths_.IsUsable(Folder("local")));
}

TEST_F(DocumentPathsTest, ServerNamesBecomeSafeBaseNamesOrAreRefused) {
    // The last part after either kind of slash is taken, then leading dots and spaces go, and
    // characters such as : * ? " < > and | are dropped. So "sub/../.hidden" becomes ".hidden" and
    // then "hidden".
    const std::pair<const char*, const char*> kept[] = {
        {"RADIO.PDF", "RADIO.PDF"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Docs\\Wiring Diagram.PDF", "Wiring Diagram.PDF"},
        {"sub/../.hidden", "hidden"},
        {"a:b*c?\"<d>|.pdf", "abcd.pdf"},
        {"  .. x.pdf", "x.pdf"},
    };
    for (const auto& [server, local] : kept)
        EXPECT_EQ(TovDocumentPaths::SafeFileName(QString::fromLatin1(server)),
                  QString::fromLatin1(local))
            << server;
    // Each of these leaves no name at all: the last part is empty, only dots or only control
    // characters. The answer is an exception, since an empty name would point at the folder
    // itself.
    for (const char* refused : {"..", "/", "..\\..\\", "...", "dir/", "\x01\x02"})
        EXPECT_THROW(TovDocumentPaths::SafeFileName(QString::fromLatin1(refused)), Exception)
            << refused;
    // The same cleaning must reach every candidate path, not just the one used for a download.
    for (const QString& path :
         paths_.SearchPaths(TovDocumentKind::VehicleDocument, QStringLiteral("../../outside.pdf")))
        EXPECT_TRUE(path.endsWith(QStringLiteral("/outside.pdf")) &&
                    !path.contains(QStringLiteral("..")))
            << path.toStdString();
}

class DocumentDownloadTest : public DocumentPathsTest {
protected:
    // The base sets up the folders first. The server already listens by then, as it is started
    // when the fixture is constructed, so its address has the real port.
    void SetUp() override {
        DocumentPathsTest::SetUp();
        paths_.SetContentUrl(server_.Url());
    }
    // A fresh server for each test, so the request counts start from zero.
    TContentServer server_;
};

TEST_F(DocumentDownloadTest, AMissingCopyIsFetchedIntoTheLocalFolderOnce) {
    server_.Put("/product_images/AMP.JPG", "jpeg bytes");
    const QString path = paths_.GetProductImage(QStringLiteral("AMP.JPG"));
    EXPECT_EQ(path, Folder("local") + QStringLiteral("/AMP.JPG"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("jpeg bytes"));
    EXPECT_EQ(progress_.Begun, 0) << "small files show no dialog";
    // The second call must be answered from the local folder: the count below stays at one
    // request.
    EXPECT_EQ(paths_.GetProductImage(QStringLiteral("AMP.JPG")), path);
    EXPECT_EQ(server_.Requests().size(), 1u);

    // A stale copy is fetched again and replaced.
    Put("local", QStringLiteral("AMP.JPG"), "old", 120);
    server_.Put("/product_images/AMP.JPG", "new bytes");
    EXPECT_EQ(paths_.GetProductImage(QStringLiteral("AMP.JPG")), path);
    // The file is still open from the first read, so it is closed and opened by name again to see
    // what stands there now.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("new bytes"));
}

TEST_F(DocumentDownloadTest, ALinkPlantedAtTheCopysNameIsReplacedAndItsTargetIsUntouched) {
    // Someone else's file, old enough that the copy counts as stale and is fetched again.
    const QString target = Put("local", QStringLiteral("precious.txt"), "precious", 120);
    const TPlantedLink link(Folder("local") + QStringLiteral("/AMP.JPG"), target);
    ASSERT_TRUE(link.Planted());
    server_.Put("/product_images/AMP.JPG", "jpeg bytes");
    paths_.GetProductImage(QStringLiteral("AMP.JPG"));
    // Writing through the link would have put the jpeg bytes into precious.txt; the download must
    // replace the link instead.
    EXPECT_TRUE(link.TargetUntouched());
    EXPECT_TRUE(link.Replaced());
}

TEST_F(DocumentDownloadTest, ANameThatTriesToLeaveTheFolderLandsInsideIt) {
    server_.Put("/vehicle_documents/outside.pdf", "pdf");
    const QString path = paths_.GetVehicleDocument(QStringLiteral("../../outside.pdf"));
    EXPECT_EQ(path, Folder("local") + QStringLiteral("/outside.pdf"));
    EXPECT_FALSE(QFile::exists(root_.path() + QStringLiteral("/outside.pdf")));
    // The address is built from the cleaned name as well, so the server is never asked for a path
    // with "..".
    EXPECT_EQ(server_.Requests(), (std::vector<std::string>{"/vehicle_documents/outside.pdf"}));
    // The last part of this name is "..", which is refused before anything is requested; the count
    // below stays at one.
    EXPECT_THROW(paths_.GetVehicleDocument(QStringLiteral("../..")), Exception);
    EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(DocumentDownloadTest, ALargeDownloadShowsItsProgressAndCanBeCancelledWithoutATrace) {
    const std::string big(600000, 'p');
    server_.Put("/vehicle_documents/BIG.PDF", big);
    const QString path = paths_.GetVehicleDocument(QStringLiteral("BIG.PDF"));
    // The full size shows that the file was complete when the path was returned.
    EXPECT_EQ(QFileInfo(path).size(), qint64(big.size()));
    EXPECT_EQ(progress_.Begun, 1);
    EXPECT_EQ(progress_.Ended, 1);
    EXPECT_EQ(progress_.Total, qint64(big.size()));
    EXPECT_EQ(progress_.FileName, QStringLiteral("BIG.PDF"));
    EXPECT_GT(progress_.Updates, 0);

    server_.Put("/vehicle_documents/BIGGER.PDF", std::string(900000, 'q'));
    // The same object gets fresh values, so the address given to paths_ in SetUp stays valid.
    progress_ = TProgressRecorder();
    progress_.CancelAfter = 0;
    // A cancel gives an empty path and no exception, and the dialog is still ended exactly once.
    EXPECT_EQ(paths_.GetVehicleDocument(QStringLiteral("BIGGER.PDF")), QString());
    EXPECT_EQ(progress_.Ended, 1);
    // Only the earlier, finished download remains; any part of BIGGER.PDF would show up here.
    EXPECT_EQ(Entries("local"), QStringList{QStringLiteral("BIG.PDF")});
}

TEST_F(DocumentDownloadTest, AFileTheServerLacksIsNothingAndAServerErrorIsAnError) {
    EXPECT_EQ(paths_.GetVehicleImage(QStringLiteral("NONE.JPG")), QString());
    // Every request path now begins with "/broken/", which the server answers with 500.
    paths_.SetContentUrl(server_.Url() + QStringLiteral("broken/"));
    // Caught by hand and not with EXPECT_THROW, because the message has to name the file as well.
    try {
        paths_.GetVehicleImage(QStringLiteral("DASH.JPG"));
        ADD_FAILURE() << "no error";
    } catch (const EDownloadError& error) {
        EXPECT_TRUE(error.Message().startsWith(
            QStringLiteral("The file \"DASH.JPG\" could not be downloaded.")))
            << error.what();
    }
    // Neither the 404 nor the 500 may leave a file, which a later lookup could take for a copy.
    EXPECT_TRUE(Entries("local").isEmpty());
    paths_.SetContentUrl(QStringLiteral("ftp://127.0.0.1/"));
    EXPECT_THROW(paths_.GetVehicleImage(QStringLiteral("DASH.JPG")), EDownloadError);
}

// Calls the download function directly, to set a cap of its own: 5000 bytes against 4096 fail and
// leave no file.
TEST_F(DocumentDownloadTest, AFileOverTheCapIsRefusedBeforeItIsWritten) {
    server_.Put("/x/CAP.BIN", std::string(5000, 'c'));
    QNetworkAccessManager network;
    TovDownloadRequest request;
    request.Url = QUrl(server_.Url() + QStringLiteral("x/CAP.BIN"));
    request.TargetFile = Folder("local") + QStringLiteral("/CAP.BIN");
    request.SizeCap = 4096;
    EXPECT_THROW(DownloadFile(network, request), EDownloadError);
    EXPECT_TRUE(Entries("local").isEmpty());
    // The cap is inclusive: a file of exactly 5000 bytes passes.
    request.SizeCap = 5000;
    EXPECT_EQ(DownloadFile(network, request), TovDownloadResult::Done);
}

// ---- the test server's download site ----

class DocumentSiteTest : public ModelServerTest {};

TEST_P(DocumentSiteTest, AVehicleDocumentOfTheCatalogueComesFromTheSiteOfTheServer) {
    const QString base =
        server_->Control(QStringLiteral("status")).value(QStringLiteral("downloadBase")).toString();
    ASSERT_FALSE(base.isEmpty());
    const TCatalogueDocument* document = nullptr;
    for (const TCatalogueDocument& d : DemoCatalogue().Documents())
        if (d.Kind == TovDocumentPaths::KindFolder(TovDocumentKind::VehicleDocument)) {
            // The address is used after the loop, so Documents() has to give a reference to a list
            // that lasts.
            document = &d;
            break;
        }
    ASSERT_NE(document, nullptr);
    TovDocumentPaths paths;
    paths.SetLocalFolder(DataFolder());
    // The other places are blanked, so the document can come only from the local folder or the
    // site.
    paths.SetProgramFolder(QString());
    paths.SetCommonFilesFolder(QString());
    paths.SetContentDrives({});
    paths.SetContentUrl(base);
    // The client keeps file names upper-cased, as the document list gives them.
    const QString path = paths.GetVehicleDocument(document->FileName.toUpper());
    ASSERT_FALSE(path.isEmpty());
    // The catalogue is read with its own spelling of the name, while the request used upper case,
    // so the site must find the file whatever the case.
    EXPECT_EQ(QFileInfo(path).size(),
              DemoCatalogue().ReadFile(document->Kind, document->FileName).size());
    EXPECT_EQ(paths.GetVehicleDocument(QStringLiteral("NO-SUCH-FILE.PDF")), QString());
}

// Each test runs once against each kind of server, and the lambda puts the kind's name, not an
// index, into the test's name.
INSTANTIATE_TEST_SUITE_P(Servers, DocumentSiteTest,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary),
                         [](const auto& info) { return ServerKindName(info.param); });

} // namespace
