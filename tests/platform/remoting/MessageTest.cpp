/*
 * Checks the binary and SOAP messages by writing with one message object and reading the bytes
 * with another, then comparing values or exact error texts. Request takes a message through its
 * fixed order of steps, and ErrorOf turns a thrown exception into text, so that success and
 * refusal are checked alike. Refusal tests build or alter bytes at known places and expect the
 * reader to stop with a particular error. The fixture classes are registered before each test,
 * since records are created from the class names found in a stream.
 */
#include "Loopback.h"

#include "platform/remoting/Registry.h"

#include <QDate>

#include <gtest/gtest.h>

#include <ctime>

namespace {

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterFixtures(); }
};

// Gives the message text of an Exception thrown by the call, or "no error" when it returns.
// Exceptions of other types pass through and fail the test.
template <class F> QString ErrorOf(F&& f) {
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "no error";
}

// Writes one complete request with no channel behind it. The header has to be begun before the
// body is written, and Finalize must come before the bytes are taken.
QByteArray Request(TROMessage& m, const std::function<void(TROSerializer&)>& body) {
    m.InitializeRequestMessage(nullptr, "lib", "iface", "op");
    body(m.Serializer());
    m.Finalize();
    return m.WriteToStream();
}

TEST_F(MessageTest, BodiesFromTheThresholdOnAreCompressedAndFlagged) {
    // The sizes lie on both sides of the threshold, with 4096 exactly on it: that one must already
    // be compressed.
    for (int size : {100, 4000, 4096, 200000}) {
        TROBinMessage out;
        auto bytes = Request(out, [&](TROSerializer& s) {
            // Four bytes are left for the length in front of the text, so that size is the size of
            // the whole body: 4092 characters make 4096 bytes.
            s.WriteUTF8String("A", QString(size - 4, QLatin1Char('x')), -1);
        });
        // The flags are in byte 6 of the header, which can be read without unpacking the body.
        const bool compressed = bytes.at(6) & kBinFlagCompressed;
        EXPECT_EQ(compressed, size >= 4096) << size;
        TROBinMessage in;
        in.ReadFromStream(bytes);
        QString text;
        in.Serializer().ReadUTF8String("A", text, -1);
        EXPECT_EQ(text.size(), size - 4);
    }
}

// One message writes and reads many messages in a row, using its buffers again: what a caller
// keeps of one message, and what it read from one, stays as it was when the next is made.
class MessageReuse : public MessageTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MessageReuse, BytesKeptAndValuesReadOutliveTheNextMessage) {
    TROBinMessage writer, reader;
    writer.UseCompression = GetParam();
    const auto list = [](int n) {
        auto vehicles = MakeVehicles(n);
        // Marks the last item with the length of its list, so a value left over from another
        // message would show.
        vehicles->Items(n - 1)->SetTrim(QStringLiteral("last of %1").arg(n));
        return vehicles;
    };
    const auto encode = [&](int n) {
        auto vehicles = list(n);
        return Request(writer, [&](TROSerializer& s) {
            s.WriteArray({}, tVehicleArray::ClassInfo, vehicles.get(), -1);
        });
    };
    const auto decode = [&](const QByteArray& bytes) {
        reader.ReadFromStream(bytes);
        std::unique_ptr<TROPersistent> read;
        reader.Serializer().ReadArray({}, tVehicleArray::ClassInfo, read, -1);
        // The stream is let go before the values are looked at, so nothing read may still point
        // into the reader's buffer.
        reader.FreeStream();
        // ReadArray hands back a base pointer. It is released and wrapped again as the array type,
        // so ownership passes on without a copy.
        return std::unique_ptr<tVehicleArray>(static_cast<tVehicleArray*>(read.release()));
    };
    const QByteArray first = encode(900);
    // Built from pointer and size to get a deep copy. Plain assignment would share the data with
    // first, and a writer changing its buffer in place would then change both unnoticed.
    const QByteArray firstCopy(first.constData(), first.size());
    // A list of 900 vehicles is well over the threshold, so the flag depends on UseCompression
    // alone.
    EXPECT_EQ(bool(first.at(6) & kBinFlagCompressed), GetParam());
    std::unique_ptr<tVehicleArray> firstRead = decode(first);
    // A longer message, then a shorter one: the buffers grow, then are used again.
    const QByteArray second = encode(1500);
    const QByteArray third = encode(300);
    EXPECT_EQ(first, firstCopy);
    // Decoded only after all three messages were written, while firstRead has to last through
    // these two further reads as well.
    std::unique_ptr<tVehicleArray> secondRead = decode(second);
    std::unique_ptr<tVehicleArray> thirdRead = decode(third);
    for (auto [read, n] : {std::pair{firstRead.get(), 900}, std::pair{secondRead.get(), 1500},
                           std::pair{thirdRead.get(), 300}}) {
        ASSERT_EQ(read->Count(), n);
        EXPECT_EQ(read->Items(n - 1)->Trim(), QStringLiteral("last of %1").arg(n));
        // The make names repeat every 50 vehicles: for 900 the middle item is 450, and 450 % 50
        // gives "Make 0".
        EXPECT_EQ(read->Items(n / 2)->GetMake()->Make(), QStringLiteral("Make %1").arg(n / 2 % 50));
    }
    // Bytes written with nothing begun still go out as a whole message.
    TROBinMessage bare;
    bare.Serializer().WriteInteger({}, 42, -1);
    TROBinMessage in;
    in.ReadFromStream(bare.WriteToStream());
    std::int32_t value = 0;
    in.Serializer().ReadInteger({}, value, -1);
    EXPECT_EQ(value, 42);
}

INSTANTIATE_TEST_SUITE_P(Compression, MessageReuse, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Deflated" : "Plain"; });

TEST_F(MessageTest, TheClientIdTravelsInTheHeaderAndIsTakenOverFromTheReply) {
    TROBinMessage client, server;
    const auto bytes = Request(client, [](TROSerializer&) {});
    server.ReadFromStream(bytes);
    EXPECT_EQ(server.ClientID, client.ClientID);
    EXPECT_EQ(server.InterfaceName(), "iface");
    EXPECT_EQ(server.OperationName(), "op");
    // The answer is made by the message that read the request, so it has the client's id to send
    // back.
    server.InitializeResponseMessage();
    server.Finalize();
    TROBinMessage other;
    other.ReadFromStream(server.WriteToStream());
    // This message never met the client: the id reaches it by way of the server's header.
    EXPECT_EQ(other.ClientID, client.ClientID);
}

TEST_F(MessageTest, EveryTruncationOfAMessageIsAClearError) {
    TROBinMessage out;
    auto list = MakeVehicles(3);
    const auto bytes = Request(out, [&](TROSerializer& s) {
        s.WriteArray("List", tVehicleArray::ClassInfo, list.get(), -1);
    });
    // Runs from no bytes at all up to one byte short of the whole, so the complete message is
    // never among the cuts.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        TROBinMessage in;
        EXPECT_THROW(
            {
                in.ReadFromStream(bytes.left(cut));
                std::unique_ptr<TROPersistent> read;
                in.Serializer().ReadArray("List", tVehicleArray::ClassInfo, read, -1);
            },
            EROException)
            << cut;
    }
}

TEST_F(MessageTest, HostileCountsClassesAndNestingAreRefused) {
    // Puts hand-made body bytes behind a real header. The request has an empty body, too short to
    // be compressed, so what is appended is read as it stands.
    const auto raw = [](const QByteArray& body) {
        TROBinMessage m;
        auto bytes = Request(m, [](TROSerializer&) {});
        return bytes + body;
    };
    const auto readArray = [&](const QByteArray& body) {
        TROBinMessage in;
        in.ReadFromStream(raw(body));
        std::unique_ptr<TROPersistent> v;
        in.Serializer().ReadArray("A", tVehicleArray::ClassInfo, v, -1);
    };
    const auto readRecord = [&](const QByteArray& body, const TROClassInfo& declared) {
        TROBinMessage in;
        in.ReadFromStream(raw(body));
        std::unique_ptr<TROPersistent> v;
        in.Serializer().ReadStruct("R", declared, v, -1);
    };
    // A presence flag of 1, then a count with all 32 bits set and no items behind it. The lengths
    // are given explicitly because the literals hold zero bytes.
    EXPECT_EQ(ErrorOf([&] { readArray(QByteArray("\1\xff\xff\xff\xff", 5)); }),
              "The message is truncated.");
    // The count is 16, but only two bytes follow it.
    EXPECT_EQ(ErrorOf([&] { readArray(QByteArray("\1\x10\0\0\0\0\0", 7)); }),
              "The message is truncated.");
    // The flag must be 0 or 1; a 7 is refused before a count is looked for.
    EXPECT_EQ(ErrorOf([&] { readArray(QByteArray("\7", 1)); }),
              "The message holds an invalid presence flag.");
    // Behind the flag come the length of the class name, 3, and the name itself.
    EXPECT_EQ(ErrorOf([&] { readRecord(QByteArray("\1\3\0\0\0Foo", 8), tVehicle::ClassInfo); }),
              "Unknown class \"Foo\" found in stream.");
    // tOther is registered, so the name is found and it is the check against the declared class
    // that refuses it.
    EXPECT_EQ(
        ErrorOf([&] { readRecord(QByteArray("\1\6\0\0\0tOther", 11), tVehicle::ClassInfo); }),
        "Unexpected class found in stream; class \"tOther\" does not descend from \"tVehicle\".");
    // Of the two zero bytes after the name, the first says that Child is absent and the second is
    // only one of the four bytes of Value.
    EXPECT_EQ(ErrorOf([&] { readRecord(QByteArray("\1\5\0\0\0TNODE\0\0", 12), tNode::ClassInfo); }),
              "The message is truncated.");
    // Names are looked up ignoring case.
    EXPECT_EQ(
        ErrorOf([&] { readRecord(QByteArray("\1\5\0\0\0TNODE\0\0\0\0\0", 15), tNode::ClassInfo); }),
        "no error");
    const auto nested = [](int depth) {
        // Child comes before Value in binary order: every level opens, then the values follow.
        QByteArray body;
        for (int i = 0; i < depth; ++i)
            body += QByteArray("\1\5\0\0\0tNode", 10);
        // One zero byte ends the chain as the innermost absent Child, then each level takes four
        // bytes for its Value. A depth of 2 gives 20 + 1 + 8 = 29 bytes.
        return body + QByteArray(1, '\0') + QByteArray(4 * depth, '\0');
    };
    // 64 levels is the last depth allowed, and one more is refused.
    EXPECT_EQ(ErrorOf([&] { readRecord(nested(64), tNode::ClassInfo); }), "no error");
    EXPECT_EQ(ErrorOf([&] { readRecord(nested(65), tNode::ClassInfo); }),
              "The message nests values deeper than 64 levels.");
}

TEST_F(MessageTest, BadHeadersAndBadCompressionAreRefused) {
    TROBinMessage out;
    // 5000 characters are over the threshold, so the body is compressed and its unpacked size is
    // stored in front of it.
    auto bytes =
        Request(out, [](TROSerializer& s) { s.WriteUTF8String("A", QString(5000, 'y'), -1); });
    TROBinMessage in;
    EXPECT_EQ(ErrorOf([&] { in.ReadFromStream("garbage!"); }), "The data is not a binary message.");
    QByteArray corrupt = bytes;
    // XOR with a nonzero number always changes the byte, whatever it held.
    corrupt[corrupt.size() - 3] = char(corrupt[corrupt.size() - 3] ^ 0x55);
    EXPECT_EQ(ErrorOf([&] { in.ReadFromStream(corrupt); }),
              "The message body could not be decompressed.");
    QByteArray wrongSize = bytes;
    // Where the unpacked size begins: 8 and 16 bytes of fixed header, then "iface" and "op", each
    // behind a four-byte length, which gives 39. Other names in Request would move it.
    const qsizetype sizeAt = 8 + 16 + 4 + 5 + 4 + 2;
    // The size is stored low byte first, so this declares one byte more than the data unpacks to:
    // 5005 in place of 5004.
    wrongSize[sizeAt] = char(wrongSize[sizeAt] + 1);
    EXPECT_EQ(ErrorOf([&] { in.ReadFromStream(wrongSize); }),
              "The message body could not be decompressed.");
    QByteArray huge = bytes;
    // Sets the high byte of the size and so declares about 2 GiB. The error names the limit and
    // not failed unpacking, as the declared size is checked first.
    huge[sizeAt + 3] = char(0x7f);
    EXPECT_EQ(ErrorOf([&] { in.ReadFromStream(huge); }),
              "The decompressed message is larger than 64 MiB.");
}

TEST_F(MessageTest, ServerExceptionNamesAreLookedUpIgnoringCase) {
    TROBinMessage server;
    server.ReadFromStream(Request(server, [](TROSerializer&) {}));
    server.InitializeExceptionMessage(EROException("nope"));
    QByteArray bytes = server.WriteToStream();
    // Rename the class in the body from "EROException" to "TINVALIDSESSION".
    bytes.replace(QByteArray("\x0c\0\0\0EROException", 16),
                  QByteArray("\x0f\0\0\0TINVALIDSESSION", 19));
    TROBinMessage client;
    try {
        // Reading a message that holds an exception throws it, so no separate call is needed and
        // reaching FAIL means nothing was raised.
        client.ReadFromStream(bytes);
        FAIL();
    } catch (const tInvalidSession& e) {
        EXPECT_EQ(e.Message(), "An exception was raised on the server: nope");
    }
}

// Answers every request with the request itself.
class EchoChannel : public TROTransportChannel {
protected:
    QByteArray IntDispatch(const QByteArray& request, const QString&) override { return request; }
};

TEST_F(MessageTest, AChannelRefusesAnAnswerThatIsNoReply) {
    TROBinMessage message;
    EchoChannel channel;
    message.InitializeRequestMessage(&channel, "lib", "iface", "op");
    message.Finalize();
    // The echoed bytes are a well-formed message, but a request, so the kind of message is what is
    // refused here.
    EXPECT_EQ(ErrorOf([&] { channel.Dispatch(message); }),
              "The server did not answer with a reply.");
}

TEST_F(MessageTest, TheEnvelopeEncryptsAndRefusesAlteredOrForeignMessages) {
    auto envelope = std::make_shared<TROAESEncryptionEnvelope>();
    envelope->SetPassword(QString(64, 'k'));
    TROBinMessage out;
    out.Envelopes.push_back({envelope});
    const auto bytes =
        Request(out, [](TROSerializer& s) { s.WriteUTF8String("A", "secret text", -1); });
    EXPECT_TRUE(bytes.startsWith("AES"));
    EXPECT_FALSE(bytes.contains("secret text"));
    // The same message object, text and password give other bytes the second time, so equal
    // requests do not look equal once encrypted.
    EXPECT_NE(bytes,
              Request(out, [](TROSerializer& s) { s.WriteUTF8String("A", "secret text", -1); }));

    TROBinMessage in;
    in.Envelopes.push_back({envelope});
    in.ReadFromStream(bytes);
    QString text;
    in.Serializer().ReadUTF8String("A", text, -1);
    EXPECT_EQ(text, "secret text");

    const QString failed = "The encrypted message failed authentication: it was altered or "
                           "encrypted with another password.";
    QByteArray altered = bytes;
    // Flips a single bit past the "AES" mark, which is enough for authentication to fail.
    altered[20] = char(altered[20] ^ 1);
    EXPECT_EQ(ErrorOf([&] { in.ReadFromStream(altered); }), failed);
    auto other = std::make_shared<TROAESEncryptionEnvelope>();
    other->SetPassword(QString(64, 'j'));
    TROBinMessage foreign;
    foreign.Envelopes.push_back({other});
    // A wrong password gives the same text as altered data, since the reader cannot tell the two
    // apart.
    EXPECT_EQ(ErrorOf([&] { foreign.ReadFromStream(bytes); }), failed);
    // Ten bytes are too few for an envelope, which is reported as malformed before any
    // authentication.
    EXPECT_EQ(ErrorOf([&] { in.ReadFromStream(bytes.left(10)); }),
              "The encrypted message is malformed.");
    TROBinMessage plain;
    // A reader that has an envelope does not fall back to reading plain messages.
    EXPECT_EQ(ErrorOf([&] { in.ReadFromStream(Request(plain, [](TROSerializer&) {})); }),
              "The message is not wrapped in the \"AES\" envelope.");
}

TEST_F(MessageTest, SoapReadersRefuseMalformedDocuments) {
    TROSOAPMessage in;
    EXPECT_THROW(in.ReadFromStream("<not-closed>"), EROException);
    EXPECT_EQ(ErrorOf([&] {
                  in.ReadFromStream(
                      "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><x>&a;</x>");
              }),
              "The SOAP message must not contain a DTD or entities.");
    // Well-formed XML, but its root is not a SOAP envelope.
    EXPECT_EQ(ErrorOf([&] { in.ReadFromStream("<a/>"); }), "The data is not a SOAP message.");
    QByteArray deep =
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">";
    // The elements are never closed, yet the error is about depth: the limit applies during
    // parsing, before the end of the text is found to be wrong.
    for (int i = 0; i < 100; ++i)
        deep += "<a>";
    EXPECT_EQ(ErrorOf([&] { in.ReadFromStream(deep); }),
              "The message nests values deeper than 64 levels.");
}

TEST_F(MessageTest, SoapReadersBoundWhatEmptyElementsWouldMake) {
    // Each empty item would become a record of six fields: a few bytes of XML must not make
    // hundreds of bytes of records each.
    const auto reply = [](int items) {
        QByteArray xml = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/"
                         "envelope/\"><SOAP-ENV:Body><v1:opResponse xmlns:v1=\"urn:lib-iface\">"
                         "<List>";
        for (int i = 0; i < items; ++i)
            xml += "<i/>";
        return xml + "</List></v1:opResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    };
    struct Case {
        int Items;
        const char* Error;
    };
    // 200000 items are only 800000 bytes of "<i/>" but would make 1.2 million fields, while 1000
    // items make 6000 and pass.
    for (Case c : {Case{1000, "no error"}, Case{200000, "The message holds too many values."}}) {
        TROSOAPMessage in;
        EXPECT_EQ(ErrorOf([&] {
                      in.ReadFromStream(reply(c.Items));
                      std::unique_ptr<TROPersistent> list;
                      in.Serializer().ReadArray("List", tVehicle2Array::ClassInfo, list, -1);
                      // A failed ASSERT leaves only the lambda. ErrorOf then returns "no error",
                      // but the failure is still recorded.
                      ASSERT_NE(list, nullptr);
                      EXPECT_EQ(static_cast<TROArray*>(list.get())->Count(), c.Items);
                  }),
                  c.Error)
            << c.Items;
    }
}

TEST_F(MessageTest, SoapTextsArriveUnchangedOrAreRefused) {
    struct Case {
        QString Text;
        bool Carried;
    };
    // XML parsers turn a literal carriage return into a line feed, so the second text survives
    // only if the writer escapes it. The third holds a character stored as a surrogate pair, which
    // is valid, unlike the lone surrogate at the end.
    for (const Case& c :
         {Case{QStringLiteral("tab\tand\nline"), true},
          Case{QStringLiteral("\rwindows\r\nlines\r"), true},
          Case{QString::fromUtf8("\xe2\x82\xac \xf0\x9f\x94\x8a"), true},
          Case{QStringLiteral("bell\x07"), false}, Case{QStringLiteral("vertical\x0btab"), false},
          Case{QString(QChar(0xD800)), false}}) {
        TROSOAPMessage out;
        const QString error = ErrorOf([&] {
            const QByteArray xml = Request(out, [&](TROSerializer& s) {
                s.WriteUTF8String("A", c.Text, -1);
                s.WriteUTF8String("B", "after", -1);
            });
            TROSOAPMessage in;
            in.ReadFromStream(xml);
            QString a, b;
            in.Serializer().ReadUTF8String("A", a, -1);
            // Reading a second value shows that the special characters in the first did not
            // disturb what follows it.
            in.Serializer().ReadUTF8String("B", b, -1);
            EXPECT_EQ(a, c.Text);
            EXPECT_EQ(b, "after");
        });
        EXPECT_EQ(error,
                  c.Carried ? "no error" : "The message holds a character that XML cannot carry.")
            << c.Text.toStdString();
        // The binary message carries every text.
        TROBinMessage bin, binIn;
        binIn.ReadFromStream(
            Request(bin, [&](TROSerializer& s) { s.WriteUTF8String("A", c.Text, -1); }));
        QString back;
        binIn.Serializer().ReadUTF8String("A", back, -1);
        // A lone surrogate has no valid UTF-8 form, so it is not expected to come back equal; the
        // write and read must still go through.
        if (c.Text.front().unicode() != 0xD800) {
            EXPECT_EQ(back, c.Text);
        }
    }
}

// Runs the test under a time zone with daylight saving time, whatever the machine's zone.
class SoapDateTimeTest : public MessageTest {
protected:
    void SetUp() override {
        // This override replaces the inherited one, so the registration has to be called for.
        MessageTest::SetUp();
        previous_ = qgetenv("TZ");
        // qgetenv gives an empty array both for an unset variable and for an empty one. This flag
        // tells them apart, so that TearDown restores the right state.
        hadZone_ = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library take up the changed variable. The zone belongs to the whole process,
        // so TearDown has to do the same after restoring it.
        tzset();
    }
    void TearDown() override {
        if (hadZone_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray previous_;
    bool hadZone_ = false;
};

TEST_F(SoapDateTimeTest, DateTimesTravelAsWrittenWhateverTheLocalClock) {
    const auto value = [](int y, int m, int d, int hours, int minutes) {
        // Days since 30 December 1899 plus the part of the day gone by: 15 January 2024 at 10:00
        // is 45306 + 600 / 1440, about 45306.4167.
        return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d))) + (hours * 60 + minutes) / 1440.0;
    };
    struct Case {
        double Value;
        const char* Text;
    };
    // For negative values the fraction still counts forward from midnight: -1.25 is the day before
    // the base date at 06:00, not 18:00 of the day before that.
    for (Case c : {Case{value(2024, 1, 15, 10, 0), "2024-01-15T10:00:00.000"},
                   // The hour the local clock skips, and the one it runs twice.
                   Case{value(2024, 3, 31, 2, 30), "2024-03-31T02:30:00.000"},
                   Case{value(2024, 10, 27, 2, 30), "2024-10-27T02:30:00.000"},
                   Case{-1.25, "1899-12-29T06:00:00.000"},
                   // Closer to midnight than a millisecond: the next day.
                   Case{value(2024, 1, 15, 0, 0) - 1e-9, "2024-01-15T00:00:00.000"}}) {
        TROSOAPMessage out;
        const QByteArray xml =
            Request(out, [&](TROSerializer& s) { s.WriteDateTime("When", c.Value, -1); });
        EXPECT_TRUE(xml.contains(QByteArray("<When>") + c.Text + "</When>")) << c.Text;
        TROSOAPMessage in;
        in.ReadFromStream(xml);
        double back = 0;
        EXPECT_EQ(ErrorOf([&] { in.Serializer().ReadDateTime("When", back, -1); }), "no error");
        // The tolerance is just under a millisecond, which lets the value rounded up to midnight
        // pass.
        EXPECT_NEAR(back, c.Value, 1e-8) << c.Text;
    }
    // Texts another writer may send: a date alone, no milliseconds, a zone (taken to local time).
    for (Case c : {Case{value(2024, 3, 31, 0, 0), "2024-03-31"},
                   Case{value(2024, 3, 31, 2, 30), "2024-03-31T02:30:00"},
                   Case{value(2024, 1, 15, 11, 0), "2024-01-15T10:00:00Z"},
                   Case{value(2024, 1, 15, 11, 0), "2024-01-15T12:00+02:00"}}) {
        TROSOAPMessage in;
        in.ReadFromStream("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/"
                          "envelope/\"><SOAP-ENV:Body><v1:opResponse xmlns:v1=\"urn:lib-iface\">"
                          "<When>" +
                          QByteArray(c.Text) +
                          "</When></v1:opResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
        double back = 0;
        EXPECT_EQ(ErrorOf([&] { in.Serializer().ReadDateTime("When", back, -1); }), "no error")
            << c.Text;
        // 12:00+02:00 and 10:00Z are the same moment, 11:00 by Berlin's winter clock. Texts
        // without a zone keep the hour they show.
        EXPECT_NEAR(back, c.Value, 1e-8) << c.Text;
    }
    TROSOAPMessage in;
    in.ReadFromStream("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/"
                      "envelope/\"><SOAP-ENV:Body><v1:opResponse xmlns:v1=\"urn:lib-iface\">"
                      "<When>2024-02-30T10:00:00</When></v1:opResponse></SOAP-ENV:Body>"
                      "</SOAP-ENV:Envelope>");
    double back = 0;
    // The document itself is read without complaint; the date is checked only when the value is
    // asked for, and the error quotes both text and name.
    EXPECT_EQ(ErrorOf([&] { in.Serializer().ReadDateTime("When", back, -1); }),
              "The message holds an invalid value \"2024-02-30T10:00:00\" for \"When\".");
}

TEST_F(MessageTest, SoapRequestsUseDeclarationOrderAndNoTypesWhenUntyped) {
    TROSOAPMessage out;
    out.SerializationOptions |= xsoSendUntyped;
    tVehicle2 vehicle;
    vehicle.SetRightHandDrive(true);
    const QByteArray xml = Request(out, [&](TROSerializer& s) {
        s.WriteStruct("Vehicle", tVehicle2::ClassInfo, &vehicle, -1);
    });
    EXPECT_TRUE(xml.contains("urn:lib-iface"));
    EXPECT_FALSE(xml.contains("xsi:type"));
    const qsizetype id = xml.indexOf("<VehicleID>"), rhd = xml.indexOf("<RightHandDrive>true");
    // Declaration order is VehicleID, Make, then the derived RightHandDrive, where sorting by name
    // would put Make first. An element not found gives -1 and fails the comparisons.
    EXPECT_TRUE(id > 0 && rhd > id && xml.indexOf("<Make>") > id && xml.indexOf("<Make>") < rhd);
}

} // namespace
