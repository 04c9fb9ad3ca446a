// The support mail's link: subject and body percent-encoded once, so that every character of them
// reaches the mail program as it was.

#include "model/ovMailLink.h"

#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

TEST(MailLinkTest, SubjectAndBodyArriveWhole) {
    struct Case {
        const char* subject;
        const char* body;
    };
    // The texts hold the characters that have a meaning in a link: &, =, #, ? and %. The "%41"
    // must arrive as these three characters; with its percent sign left as it is, it would be
    // decoded to "A".
    const Case cases[] = {
        {"Vehicle Support Inquiry - 2004 Harbor & Sons #2", "Line one\r\nLine two"},
        {"A&body=injected", "x#y?z%41"},
        {"Fish & Chips = 100% \"good\" <tasty>", "Sincerely,\r\n\r\nJ. Doe & Co."},
        {"Ünïcödé ß", ""},
    };
    for (const Case& c : cases) {
        const QString subject = QString::fromUtf8(c.subject);
        const QString body = QString::fromUtf8(c.body);
        const QString link =
            MailtoLink(QStringLiteral("vehicle-support@orvane-services.example"), subject, body);
        // Nothing of the texts is left that could end the query or start a fragment.
        const QString query = link.mid(link.indexOf(QLatin1Char('?')) + 1);
        // The one ampersand allowed is that between subject and body; the one in "Harbor & Sons"
        // has to be %26.
        EXPECT_EQ(query.count(QLatin1Char('&')), 1) << link.toStdString();
        EXPECT_FALSE(link.contains(QLatin1Char('#'))) << link.toStdString();
        EXPECT_FALSE(link.contains(QStringLiteral("&amp;"))) << link.toStdString();
        const QUrl url(link, QUrl::StrictMode);
        ASSERT_TRUE(url.isValid()) << link.toStdString();
        EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
        EXPECT_EQ(url.path(), QStringLiteral("vehicle-support@orvane-services.example"));
        const QUrlQuery items(url);
        // Decoding takes off one layer of encoding, so equality with the input rules out both a
        // missing and a doubled one.
        EXPECT_EQ(items.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
        EXPECT_EQ(items.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    }
}

TEST(MailLinkTest, LineBreaksAndTheAmpersandAreEncodedOnce) {
    // A blank becomes %20, the ampersand %26 and the line break %0D%0A. A second pass would turn
    // %20 into %2520.
    EXPECT_EQ(MailtoLink(QStringLiteral("help@x.example"), QStringLiteral("A & B"),
                         QStringLiteral("1\r\n2")),
              QStringLiteral("mailto:help@x.example?subject=A%20%26%20B&body=1%0D%0A2"));
}

TEST(MailLinkTest, AnAddressCannotAddHeaders) {
    // The address is encoded as well: its ? and = become %3F and %3D, so "bcc" stays part of the
    // address.
    const QString link = MailtoLink(QStringLiteral("help@x.example?bcc=other@y.example"),
                                    QStringLiteral("S"), QString());
    // Braces, because with parentheses this line would declare a function.
    const QUrlQuery items{QUrl(link)};
    EXPECT_FALSE(items.hasQueryItem(QStringLiteral("bcc")));
    EXPECT_TRUE(link.startsWith(QStringLiteral("mailto:help@x.example%3Fbcc%3D")));
}

TEST(MailLinkTest, VehicleSupportSubject) {
    EXPECT_EQ(VehicleSupportSubject(), QStringLiteral("Vehicle Support Inquiry"));
    EXPECT_EQ(VehicleSupportSubject(QStringLiteral("2004 Harbor Coupe")),
              QStringLiteral("Vehicle Support Inquiry - 2004 Harbor Coupe"));
}

} // namespace
