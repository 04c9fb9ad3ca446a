// The update service's wire part and the update check against the test server, over the
// in-process library and over HTTP with binary and SOAP messages, and the package it offers: a
// download of the announced size whose detached signature verifies with the build's public key.

#include "services/updates/ovUpdates_Intf.h"

#include "services/updates/ovUpdatePackage.h"

#include "BuildConfig.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/Registry.h"
#include "tests/testserver/ServiceCallTest.h"
#include "tests/tools/wiregen/RecordingSerializer.h"

#include <QCryptographicHash>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;

// Both overloads turn Qt text into std::string, so gtest can compare it with plain literals, hand
// it to HasSubstr and print it readably when a check fails.
std::string S(const QString& text) {
    return text.toStdString();
}
// A list becomes one line, so {"ApplicationId", "Version"} compares equal to "ApplicationId,
// Version" and a wrong order shows up whole in the failure message.
std::string S(const QStringList& list) {
    return list.join(QStringLiteral(", ")).toStdString();
}

// True when `signature` is the Ed25519 signature of the SHA-512 digest of `package` for the
// public key (hex), as the update's ".sig" file holds it.
bool Verifies(const QByteArray& package, const QByteArray& signature,
              const QByteArray& publicKeyHex) {
    // The verifier takes the 64-byte digest, not the package, so the hashing has to happen here.
    // The key arrives as hex text and is turned into raw bytes first.
    return VerifyUpdateSignature(QCryptographicHash::hash(package, QCryptographicHash::Sha512),
                                 signature, QByteArray::fromHex(publicKeyHex));
}

TEST(UpdateWire, TheServiceHasItsNamesIdentifierAndOperation) {
    ovUpdates_Intf_Initialization();
    EXPECT_STREQ(ovUpdateServices_Interface.LibraryName, "ovUpdates");
    EXPECT_STREQ(ovUpdateServices_Interface.InterfaceName, "ovUpdateServices");
    EXPECT_STREQ(IovUpdateServices::InterfaceId, "{C7A80866-A02D-4F8E-B406-1A085EC38C99}");
    EXPECT_TRUE(IsProxyClassRegistered(QStringLiteral("{C7A80866-A02D-4F8E-B406-1A085EC38C99}")));
    // The counts are asserted rather than expected because the lines after them index into the
    // arrays; going on with a shorter array would read past its end.
    ASSERT_EQ(ovUpdateServices_OperationCount, 1);
    const TROOperationInfo& op = ovUpdateServices_Operations[0];
    EXPECT_STREQ(op.Name, "CheckForUpdates");
    ASSERT_EQ(op.RequestCount, 2);
    EXPECT_STREQ(op.Request[0].Name, "SessionId");
    EXPECT_STREQ(op.Request[1].Name, "Request");
    // The function's Boolean result travels as a reply parameter of its own, ahead of the out
    // parameter Response, which is why one out parameter makes two entries.
    ASSERT_EQ(op.ReplyCount, 2);
    EXPECT_STREQ(op.Reply[0].Name, "Result");
    EXPECT_EQ(op.Reply[0].Type.Kind, TROTypeKind::Boolean);
    EXPECT_STREQ(op.Reply[1].Name, "Response");
    for (const char* name : {"ovUpdatesRequest", "ovUpdatesResponse", "ovVersion"})
        EXPECT_NE(FindROClass(QString::fromLatin1(name)), nullptr) << name;
}

TEST(UpdateWire, RecordsGoOutInBothFieldOrders) {
    // The binary order is sorted by field name, while the SOAP order starts with the class name
    // and keeps a separate field order. For ovVersion that is Build, Major, Minor, Release against
    // Major, Minor, Release, Build. A renamed field can therefore move in the binary message and
    // stay in place in the SOAP one.
    const struct {
        const char* Record;
        const char* Binary;
        const char* Soap;
    } orders[] = {
        {"ovUpdatesRequest", "ApplicationId, Version",
         "class ovUpdatesRequest, ApplicationId, Version"},
        {"ovUpdatesResponse", "DownloadUrl, Version, WhatsNew",
         "class ovUpdatesResponse, Version, WhatsNew, DownloadUrl"},
        {"ovVersion", "Build, Major, Minor, Release",
         "class ovVersion, Major, Minor, Release, Build"},
    };
    for (const auto& o : orders) {
        std::unique_ptr<TROComplexType> record =
            FindROClass(QString::fromLatin1(o.Record))->Create();
        EXPECT_EQ(S(WrittenNames(*record, false)), o.Binary) << o.Record;
        EXPECT_EQ(S(WrittenNames(*record, true)), o.Soap) << o.Record;
    }
}

TEST(UpdateWire, ACopyOwnsItsVersionAndDropsItWhenTheSourceHasNone) {
    ovUpdatesRequest source;
    source.SetApplicationId(QStringLiteral(SELFIX_APP_GUID));
    source.GetVersion()->SetMajor(25);
    ovUpdatesRequest copy;
    copy.Assign(&source);
    // Changing the source after the copy is what tells a deep copy from a shared version object:
    // the copy must still say 25, not 1.
    source.GetVersion()->SetMajor(1);
    EXPECT_EQ(copy.GetVersion()->GetMajor(), 25);
    EXPECT_EQ(S(copy.GetApplicationId()), SELFIX_APP_GUID);

    ovUpdatesResponse empty, response;
    response.GetVersion()->SetMinor(3);
    response.SetWhatsNew(QStringLiteral("<p>new</p>"));
    response.Assign(&empty);
    // This has to come before GetVersion(). StoredObjectAt(0) only looks at the stored version and
    // finds none, while GetVersion() still hands out a usable object with Minor 0, which could
    // then fill the slot.
    EXPECT_EQ(response.StoredObjectAt(0), nullptr);
    EXPECT_EQ(response.GetVersion()->GetMinor(), 0);
    EXPECT_TRUE(response.GetWhatsNew().isEmpty());
}

TEST(UpdatePackage, TheLocalNameTakesOnlyASafeExtensionOfTheAddress) {
    // The local name is "setup" plus whatever extension passes. In ".../files/installer" on
    // host.example.com the last dot yields "com/files/installer", which is no extension, and the
    // path's last part has no dot, so plain "setup" remains. Escaped slashes and nulls, trailing
    // dots and an overlong run of letters are dropped the same way, and the letter case of ".MSI"
    // is kept.
    const struct {
        const char* Url;
        const char* Name;
    } cases[] = {
        {"http://127.0.0.1:8080/updates/selfix-guide_25.1.0_amd64.deb", "setup.deb"},
        {"https://host.example/files/Setup.MSI", "setup.MSI"},
        {"http://host.example.com/files/installer", "setup"},
        {"http://host.example.com/files/installer/", "setup"},
        {"http://host.example/a.b/installer", "setup"},
        {"http://host.example/setup.deb?version=2#part", "setup.deb"},
        {"http://host.example/setup.de%2Fb", "setup"},
        {"http://host.example/setup.tar%00gz", "setup"},
        {"http://host.example/setup..", "setup"},
        {"http://host.example/setup.aaaaaaaaaaaaaaaaaaaa", "setup"},
        {"http://host.example/x.rpm", "setup.rpm"},
        // The address's last dot after its last ":" names the extension, the query's too.
        {"http://dl.example/get.aspx?file=x.deb", "setup.deb"},
        {"http://dl.example/get.aspx?file=x.deb&v=2", "setup.aspx"},
        {"http://dl.example:8080/download", "setup"},
        {"http://dl.example/files\\Setup.msi", "setup.msi"},
        // Where that is no extension, the path's last part has its say.
        {"http://dl.example.com/setup", "setup"},
        {"http://dl.example.com/setup.deb?mirror=dl.example.com/x", "setup.deb"},
        {"", "setup"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S(UpdateSetupFileName(QLatin1String(c.Url))), c.Name) << c.Url;
    EXPECT_EQ(S(UpdateSignatureUrl(QStringLiteral("http://h.example/p.deb"))),
              "http://h.example/p.deb.sig");
}

TEST(UpdatePackage, OnlyWholeSignaturesOfTheRightSizeVerify) {
    // 64 bytes is the length of a SHA-512 digest, so this input has the right size and the cases
    // below can vary one thing at a time: the signature's length, the digest's length, then the
    // key's. Wrong sizes give false rather than an exception.
    const QByteArray digest(64, 'd');
    EXPECT_EQ(UpdatePublicKey().size(), 32);
    EXPECT_FALSE(VerifyUpdateSignature(digest, QByteArray(64, '\0')));
    EXPECT_FALSE(VerifyUpdateSignature(digest, QByteArray(63, 's')));
    EXPECT_FALSE(VerifyUpdateSignature(digest.left(32), QByteArray(64, 's')));
    EXPECT_FALSE(VerifyUpdateSignature(digest, QByteArray(64, 's'), QByteArray(31, 'k')));
}

// ---- the check and the package ----

class UpdateCalls : public ServiceCallTest {
public:
    // The base class is set up first because Offer() talks to server_. Choosing "newer" here gives
    // each test the same starting reply, whatever kind an earlier one selected.
    void SetUp() override {
        ServiceCallTest::SetUp();
        Offer("newer");
    }
    // The choice stays in force on the server until the next Offer(), so a test that needs another
    // reply calls this before Check(). An unknown kind makes Control() throw.
    void Offer(const char* kind) {
        server_->Control(QStringLiteral("update-reply?kind=") + QLatin1String(kind));
    }
    // The check as the client makes it, for a program of the given version.
    bool Check(int major, int minor, int release, std::unique_ptr<ovUpdatesResponse>& response,
               const QString& application = QStringLiteral(SELFIX_APP_GUID)) {
        // Build is left unset; the callers vary only major, minor and release. The request can
        // live on the stack since it is needed only until the call returns.
        ovUpdatesRequest request;
        request.SetApplicationId(application);
        request.GetVersion()->SetMajor(major);
        request.GetVersion()->SetMinor(minor);
        request.GetVersion()->SetRelease(release);
        return Proxy<CoovUpdateServices>()->CheckForUpdates(Session(), &request, response);
    }
};

TEST_P(UpdateCalls, TheCheckGoesOutWithItsValues) {
    // The expected text lists the request parameters in their wire order, SessionId before
    // Request. The lambda ignores the result because only the outgoing call matters here.
    ExpectCallsGoOutAsNamed({{"ovUpdateServices.CheckForUpdates(SessionId, Request)", [this] {
                                  std::unique_ptr<ovUpdatesResponse> response;
                                  Check(25, 0, 0, response);
                              }}});
}

TEST_P(UpdateCalls, TheReplyIsTheOneTheControlRequestChose) {
    const QString base = SiteBase();
    // The site has an HTTP address for each server kind, the in-process one included, because the
    // download and picture links are built on it.
    ASSERT_TRUE(base.startsWith(QLatin1String("http://127.0.0.1:")));
    const struct {
        const char* Kind;
        bool Result;
        bool WhatsNew;
    } cases[] = {{"newer", true, true}, {"plain", true, false}, {"none", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind);
        Offer(c.Kind);
        std::unique_ptr<ovUpdatesResponse> response;
        // The result and the response go together: a false result must leave the response null, so
        // the checks after the null test run only for the kinds that offer an update.
        ASSERT_EQ(Check(25, 0, 0, response), c.Result);
        if (!c.Result) {
            EXPECT_EQ(response, nullptr);
            continue;
        }
        ASSERT_NE(response, nullptr);
        const ovVersion* v = response->GetVersion();
        EXPECT_EQ(
            QStringLiteral("%1.%2.%3").arg(v->GetMajor()).arg(v->GetMinor()).arg(v->GetRelease()),
            QStringLiteral("25.1.0"));
        EXPECT_EQ(S(response->GetDownloadUrl()),
                  S(base + QStringLiteral("/updates/selfix-guide_25.1.0_amd64.deb")));
        EXPECT_EQ(response->GetWhatsNew().isEmpty(), !c.WhatsNew);
        if (c.WhatsNew) {
            EXPECT_THAT(S(response->GetWhatsNew()), HasSubstr("<html>"));
            EXPECT_THAT(S(response->GetWhatsNew()),
                        HasSubstr(S(base) + "/updates/whatsnew-25.1.png"));
        }
    }
    EXPECT_THROW(server_->Control(QStringLiteral("update-reply?kind=maybe")), Exception);
}

TEST_P(UpdateCalls, OnlyAnOlderProgramGetsTheUpdate) {
    // The offered version is 25.1.0 and the parts are compared from major down. 24.9.9 is older
    // although its minor and release are larger, 25.0.99 is older because of its minor, and an
    // equal 25.1.0 gets nothing.
    const struct {
        int Major, Minor, Release;
        bool Newer;
    } cases[] = {{25, 0, 0, true},  {24, 9, 9, true},  {25, 0, 99, true},
                 {25, 1, 0, false}, {25, 1, 1, false}, {26, 0, 0, false}};
    for (const auto& c : cases) {
        std::unique_ptr<ovUpdatesResponse> response;
        EXPECT_EQ(Check(c.Major, c.Minor, c.Release, response), c.Newer)
            << c.Major << "." << c.Minor << "." << c.Release;
    }
}

TEST_P(UpdateCalls, AnUnknownApplicationIsRefused) {
    std::unique_ptr<ovUpdatesResponse> response;
    // A try block is used instead of EXPECT_THROW so that the message can be checked too. FAIL()
    // returns from the test when the call comes back without an error.
    try {
        Check(25, 0, 0, response, QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
        FAIL() << "no error";
    } catch (const EROException& error) {
        EXPECT_THAT(S(error.Message()), HasSubstr("is unknown"));
    }
}

TEST_P(UpdateCalls, ThePackageHasItsSizeAndASignatureOfTheBuildsKey) {
    std::unique_ptr<ovUpdatesResponse> response;
    ASSERT_TRUE(Check(25, 0, 0, response));
    const QString url = response->GetDownloadUrl();
    const Fetched package = Fetch(url);
    ASSERT_EQ(package.Status, 200);
    EXPECT_GT(package.Body.size(), 512 * 1024) << "large enough for a progress dialog";
    EXPECT_EQ(package.ContentLength, std::to_string(package.Body.size()));
    // A Debian package is an ar archive: the magic line "!<arch>" is followed by its first member,
    // debian-binary.
    EXPECT_TRUE(package.Body.startsWith("!<arch>\ndebian-binary"));
    const Fetched signature = Fetch(url + QStringLiteral(".sig"));
    ASSERT_EQ(signature.Status, 200);
    // The ".sig" file is the raw 64-byte Ed25519 signature, with no text encoding or line end
    // around it.
    ASSERT_EQ(signature.Body.size(), 64);
    EXPECT_TRUE(Verifies(package.Body, signature.Body, SELFIX_UPDATE_PUBLIC_KEY));

    QByteArray altered = package.Body;
    // Flipping the lowest bit of the middle byte keeps the length, so only the changed digest can
    // make the verification fail.
    altered[altered.size() / 2] = char(altered[altered.size() / 2] ^ 1);
    EXPECT_FALSE(Verifies(altered, signature.Body, SELFIX_UPDATE_PUBLIC_KEY));
    QByteArray otherKey = QByteArray(SELFIX_UPDATE_PUBLIC_KEY);
    // One hex digit is swapped for another, so the key keeps its length and is turned down for its
    // value, not its size.
    otherKey[0] = otherKey[0] == 'a' ? 'b' : 'a';
    EXPECT_FALSE(Verifies(package.Body, signature.Body, otherKey));
}

// Each TEST_P above runs once per server kind, and the kind's name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(Servers, UpdateCalls,
                         ::testing::Values(TServerKind::InProcess, TServerKind::HttpBinary,
                                           TServerKind::HttpSoap),
                         [](const auto& info) { return ServerKindName(info.param); });

} // namespace
