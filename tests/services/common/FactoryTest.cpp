/*
 * Checks how a service location, either a library path or a web address, is turned into a channel
 * and a message. Each test asks for a location and looks at the type, the settings and the
 * identity of the object it gets. Channels and messages are shared between calls, so the tests
 * compare pointers to tell a kept object from a new one, and the fixture frees them all before and
 * after each test. An empty file in a temporary directory plays the part of an existing library.
 */
#include "services/common/kpfROFuncs.h"

#include "platform/base/SiteSettings.h"
#include "platform/remoting/BinMessage.h"
#include "platform/remoting/DLLChannel.h"
#include "platform/remoting/Exceptions.h"
#include "platform/remoting/HTTPChannel.h"
#include "platform/remoting/SOAPMessage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A value inherited from the shell must not reach the test, so it goes before any service
        // object is built.
        qunsetenv("SELFIX_SITE_CONFIG");
        FreeServiceObjects();
        ASSERT_TRUE(dir.isValid());
        // The file only has to exist. It stays empty, so these tests also show that getting a
        // channel does not load the library.
        dll = dir.filePath("Service.DLL");
        QFile file(dll);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Runs before `dir` is destroyed, so the shared objects are let go while the library file is
    // still there.
    void TearDown() override { FreeServiceObjects(); }

    QTemporaryDir dir;
    QString dll;
};

TEST_F(FactoryTest, AnExistingLibraryGetsTheDllChannelAndTheBinaryMessageInAnyCase) {
    auto channel = GetServiceChannel(dll);
    auto message = GetServiceMessage(dll);
    EXPECT_NE(dynamic_cast<TRODLLChannel*>(channel.get()), nullptr);
    EXPECT_NE(dynamic_cast<TROBinMessage*>(message.get()), nullptr);
    const QString other = dir.filePath("service.dll");
    // The rename makes the lower-case path exist on case-sensitive file systems too. The same
    // pointers must come back, since locations are compared without regard to case.
    QFile::rename(dll, other);
    EXPECT_EQ(GetServiceChannel(other), channel);
    EXPECT_EQ(GetServiceMessage(other), message);
    auto* bin = static_cast<TROBinMessage*>(message.get());
    EXPECT_TRUE(bin->UseCompression);
    EXPECT_EQ(bin->CompressionBufferSize, 524288);
    EXPECT_EQ(bin->MinSizeForCompression, 4096);
}

TEST_F(FactoryTest, AMissingLibraryIsReportedAsNotFound) {
    // `.so` counts as a library ending as well, and the ending is matched in any case.
    for (const QString& missing : {dir.filePath("Missing.dll"), dir.filePath("missing.SO")}) {
        try {
            GetServiceChannel(missing);
            ADD_FAILURE() << "a missing library must raise";
        } catch (const EROException& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("The service library \"%1\" was not found.").arg(missing));
        }
        // It is no in-process location, so its message is the SOAP one.
        EXPECT_NE(dynamic_cast<TROSOAPMessage*>(GetServiceMessage(missing).get()), nullptr);
    }
    // A web address that ends like a library is still a web address.
    EXPECT_NO_THROW(GetServiceChannel("http://host.example/ovt/service.dll"));
    try {
        GetServiceChannel("not a location");
        FAIL();
    } catch (const EROException& e) {
        EXPECT_EQ(e.Message(), "Invalid URL format");
    }
}

TEST_F(FactoryTest, LocationKindsFollowTheBinSuffixAndEmptyIsSoap) {
    struct Case {
        const char* Location;
        bool Binary;
    };
    // Only an ending of `/bin`, in any case, selects the binary message; one more slash after it
    // already makes the location a SOAP one. The channel is the HTTP one in all five cases, even
    // for the empty location.
    for (Case c :
         {Case{"http://host/svc/bin", true}, Case{"https://host/svc/BIN", true},
          Case{"http://host/svc/BIN/", false}, Case{"http://host/svc", false}, Case{"", false}}) {
        auto channel = GetServiceChannel(c.Location);
        auto* http = dynamic_cast<TROWinInetHTTPChannel*>(channel.get());
        ASSERT_NE(http, nullptr) << c.Location;
        EXPECT_EQ(http->TargetURL(), c.Location);
        auto message = GetServiceMessage(c.Location);
        EXPECT_EQ(dynamic_cast<TROBinMessage*>(message.get()) != nullptr, c.Binary) << c.Location;
    }
    // The slash is part of the ending, so the bare word does not match.
    EXPECT_FALSE(IsBinaryLocation("BIN"));
    EXPECT_TRUE(IsBinaryLocation("/bIn"));
}

TEST_F(FactoryTest, ChangingTheAddressReplacesOnlyThatChannel) {
    auto first = GetServiceChannel("http://a.example/x/BIN");
    auto message = GetServiceMessage("http://a.example/x/BIN");
    EXPECT_EQ(GetServiceChannel("HTTP://A.EXAMPLE/x/bin"), first);
    // `first` still holds the old channel, so the new one cannot be given the same address in
    // memory and pass for it.
    auto second = GetServiceChannel("http://b.example/x/BIN");
    EXPECT_NE(second, first);
    // The message depends on the kind of location and not on its address, so it outlives the
    // change of channel.
    EXPECT_EQ(GetServiceMessage("http://b.example/x/BIN"), message);

    auto library = GetServiceChannel(dll);
    // The HTTP channel and the library channel are kept side by side: asking for one does not
    // replace the other.
    EXPECT_EQ(GetServiceChannel("http://b.example/x/BIN"), second);
    EXPECT_EQ(GetServiceChannel(dll), library);
    const QString otherDll = dir.filePath("Other.so");
    // Creates an empty file, closed again at the end of the statement, since a missing library
    // would raise.
    QFile(otherDll).open(QIODevice::WriteOnly);
    EXPECT_NE(GetServiceChannel(otherDll), library);
}

TEST_F(FactoryTest, EachMessageCarriesExactlyTheOneEnvelope) {
    auto bin = GetServiceMessage("http://h/BIN");
    auto soap = GetServiceMessage("http://h/soap");
    // Asking again returns the kept message and must not add the envelope a second time, which
    // would make the size 2.
    GetServiceMessage("http://h/soap");
    ASSERT_EQ(bin->Envelopes.size(), 1u);
    ASSERT_EQ(soap->Envelopes.size(), 1u);
    EXPECT_EQ(bin->Envelopes[0].Envelope, soap->Envelopes[0].Envelope);
    auto* typed = static_cast<TROSOAPMessage*>(soap.get());
    EXPECT_TRUE(typed->SerializationOptions & xsoSendUntyped);
    EXPECT_TRUE(typed->SerializationOptions & xsoStrictStructureFieldOrder);
}

TEST_F(FactoryTest, ThePasswordComesFromTheSiteSettingsAndEncryptionIsReset) {
    EXPECT_EQ(GetEnvelopePassword(), SiteSettings::Value("Security/EnvelopePassword"));
    // The comparison above would also hold if both sides were empty; the length rules that out.
    EXPECT_EQ(GetEnvelopePassword().size(), 64);
    auto channel = GetServiceChannel("http://h/BIN");
    channel->Encryption().EncryptionSendKey = "k";
    channel->Encryption().EncryptionRecvKey = "k";
    // Hands out the same channel again and resets its encryption, so keys set by one caller do not
    // stay for the next. The effect is seen through the pointer already held.
    GetServiceChannel("http://h/BIN");
    EXPECT_EQ(channel->Encryption().EncryptionMethod, tetNone);
    EXPECT_TRUE(channel->Encryption().EncryptionSendKey.isEmpty());
    EXPECT_TRUE(channel->Encryption().EncryptionRecvKey.isEmpty());
}

} // namespace
