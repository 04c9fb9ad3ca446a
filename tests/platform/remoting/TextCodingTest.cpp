// The binary message turns texts into bytes and back exactly as QString's own UTF-8 conversions
// do, for every kind of text, malformed ones included, and keeps its output buffer between
// messages.

#include "Fixtures.h"

#include "platform/remoting/BinMessage.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray Written(const std::function<void(TROStreamSerializer&)>& write) {
    TROStreamSerializer s;
    write(s);
    return s.Output();
}

QByteArray LengthFirst(const QByteArray& bytes) {
    QByteArray out(4, '\0');
    qToLittleEndian(static_cast<std::uint32_t>(bytes.size()), out.data());
    return out + bytes;
}

QString Units(std::initializer_list<char16_t> units) {
    QString text;
    for (char16_t u : units)
        text.append(QChar(u));
    return text;
}

TEST(TextCoding, TextsAreWrittenAsQStringEncodesThem) {
    const QString texts[] = {
        QString(),
        QStringLiteral(""),
        QStringLiteral("plain"),
        QString(QChar(0)),
        QStringLiteral("\u007f\u0080\u07ff\u0800\uffff\ufeff\ufffe"),
        QStringLiteral("caf\u00e9 \u4e2d\u6587 \U0001F697 \U0010FFFF"),
        Units({0xD800}),                 // a lone high surrogate
        Units({0xDC00, u'a'}),           // a lone low surrogate
        Units({u'a', 0xD83D}),           // a high surrogate at the end
        Units({0xD83D, 0xD83D, 0xDE97}), // a high surrogate before a pair
        Units({0xDE97, 0xD83D}),         // a pair the wrong way round
        QString(5000, QChar(0x4e2d)),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toUtf8().toHex().toStdString());
        EXPECT_EQ(Written([&](TROStreamSerializer& s) { s.WriteUTF8String({}, text, -1); }),
                  LengthFirst(text.toUtf8()));
        QByteArray utf16;
        for (QChar c : text) {
            utf16.append(static_cast<char>(c.unicode() & 0xFF));
            utf16.append(static_cast<char>(c.unicode() >> 8));
        }
        EXPECT_EQ(Written([&](TROStreamSerializer& s) { s.WriteWideString({}, text, -1); }),
                  LengthFirst(utf16));
    }
}

TEST(TextCoding, BytesAreReadAsQStringDecodesThem) {
    const QByteArray inputs[] = {
        QByteArray(),
        QByteArray("plain ascii"),
        QByteArray("\xef\xbb\xbf"
                   "after a byte order mark"),
        QByteArray("x\xef\xbb\xbf"
                   "a byte order mark inside"),
        QByteArray("\xc3\xa9\xe4\xb8\xad\xf0\x9f\x9a\x97"),
        QByteArray("\xc3"),                 // cut short
        QByteArray("a\xc3("),               // a continuation missing
        QByteArray("\xed\xa0\x80"),         // an encoded surrogate
        QByteArray("\xf4\x90\x80\x80"),     // beyond U+10FFFF
        QByteArray("\xc0\xaf\xe0\x80\xaf"), // overlong forms
        QByteArray("\xff\xfe\x80\x80z"),
        QByteArray("\xf0\x9f\x9a"),
        QByteArray("\0inner\0nul", 11),
        QByteArray(3000, 'y') + "\xc3\xa9",
        QByteArray("\xef\xbb\xbf"
                   "a byte order mark again, after other texts"),
        QByteArray("\xef\xbb\xbf"),
    };
    // One message holds them all, so texts read one after the other cannot leak into each other.
    const QByteArray bytes = Written([&](TROStreamSerializer& s) {
        for (const QByteArray& input : inputs)
            s.PutText(input);
    });
    TROStreamSerializer s;
    s.SetInput(bytes, 0);
    std::vector<QString> read;
    for (size_t i = 0; i < std::size(inputs); ++i) {
        QString text = QStringLiteral("previous value");
        s.ReadUTF8String({}, text, -1);
        read.push_back(text);
    }
    EXPECT_EQ(s.Remaining(), 0);
    for (size_t i = 0; i < std::size(inputs); ++i) {
        SCOPED_TRACE(inputs[i].toHex().toStdString());
        const QString expected =
            QString::fromUtf8(QByteArrayView(inputs[i].constData(), inputs[i].size()));
        EXPECT_EQ(read[i], expected);
        EXPECT_EQ(read[i].isNull(), expected.isNull());
        EXPECT_EQ(read[i].constData()[read[i].size()], QChar(0)); // terminated like any QString
    }
}

TEST(TextCoding, ReadTextsStayIndependentWhenChanged) {
    const QByteArray bytes = Written([](TROStreamSerializer& s) {
        for (const char* text : {"first", "second", "third"})
            s.PutText(text);
    });
    TROStreamSerializer s;
    s.SetInput(bytes, 0);
    QString a, b, c;
    s.ReadUTF8String({}, a, -1);
    s.ReadUTF8String({}, b, -1);
    s.ReadUTF8String({}, c, -1);
    s.Reset();
    a.append(QStringLiteral(" and more, long enough to need more room"));
    b[0] = QLatin1Char('S');
    c.clear();
    EXPECT_EQ(a, QStringLiteral("first and more, long enough to need more room"));
    EXPECT_EQ(b, QStringLiteral("Second"));
    EXPECT_TRUE(c.isEmpty());
    QString d = b;
    d.append(QLatin1Char('!'));
    EXPECT_EQ(b, QStringLiteral("Second"));
    EXPECT_EQ(d, QStringLiteral("Second!"));
}

TEST(TextCoding, TheOutputKeepsItsCapacityFromOneMessageToTheNext) {
    TROBinMessage message;
    message.UseCompression = false;
    auto& s = static_cast<TROStreamSerializer&>(message.Serializer());
    const auto encode = [&] {
        message.InitializeRequestMessage(nullptr, "lib", "iface", "op");
        s.WriteUTF8String({}, QString(100000, QLatin1Char('x')), -1);
        message.Finalize();
        return message.WriteToStream();
    };
    const QByteArray first = encode();
    message.InitializeRequestMessage(nullptr, "lib", "iface", "op");
    // The message's header goes first; the body is written behind it.
    const qsizetype header = s.Output().size();
    EXPECT_EQ(first.size(), header + 100004);
    EXPECT_GE(s.Output().capacity(), header + 100004);
    EXPECT_EQ(encode(), first);
    // What a caller keeps of the output is not overwritten by the next message.
    const QByteArray kept = s.Output();
    message.InitializeRequestMessage(nullptr, "lib", "iface", "op");
    s.WriteUTF8String({}, QString(100000, QLatin1Char('y')), -1);
    message.Finalize();
    message.WriteToStream();
    EXPECT_EQ(kept, first);
    message.FreeStream();
    EXPECT_TRUE(s.Output().isEmpty());
}

} // namespace
