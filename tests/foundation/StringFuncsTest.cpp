/*
 * Checks the exact results of the string helpers, from brace and plural editing through phone,
 * date, resistance, size and duration texts to string encryption. Helpers that map one text to
 * another share a table runner, while those with other signatures loop over tables of their own.
 * The tests that depend on number or date formats set the process-wide default QLocale themselves
 * and put the C locale back at the end. The encryption tests run on a fixture that writes a
 * settings file and names it in an environment variable, which must be done before a call needs
 * the default key.
 */
#include "foundation/kpfStringFuncs.h"
#include "platform/base/Exception.h"
#include "tests/foundation/TestPrinting.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct TextCase {
    QString input;
    QString expected;
};

// Takes a plain function pointer, so only helpers with exactly this signature fit. EXPECT_EQ lets
// the table run on after a mismatch, and the printed input tells which row failed.
void ExpectAll(const std::vector<TextCase>& cases, QString (*function)(const QString&)) {
    for (const auto& c : cases)
        EXPECT_EQ(function(c.input), c.expected) << "input: " << c.input.toStdString();
}

TEST(StringFuncs, GuidBraces) {
    // At most one opening and one closing brace are removed, wherever they stand: "{{a}}" keeps
    // its inner pair, and "a}b{c" loses both although neither is at an end.
    ExpectAll({{"{abc}", "abc"}, {"{{a}}", "{a}"}, {"abc", "abc"}, {"a}b{c", "abc"}, {"", ""}},
              StripGuidBraces);
    // Text that already has its braces is left alone, so adding them twice does no harm. Empty
    // text still becomes "{}".
    ExpectAll({{"abc", "{abc}"}, {"{abc}", "{abc}"}, {"{{a}}", "{{a}}"}, {"", "{}"}},
              AddGuidBraces);
}

TEST(StringFuncs, PluralToSingular) {
    // The rule looks at the ending only, in either case: "ies" turns into "y", otherwise one final
    // "s" is dropped. The new "y" is lower case whatever the word looks like, hence "BATTERy", and
    // short words such as "Bus" are cut as well.
    ExpectAll({{"Amplifiers", "Amplifier"},
               {"Bus", "Bu"},
               {"class", "clas"},
               {"", ""},
               {"BATTERIES", "BATTERy"},
               {"batteries", "battery"},
               {"buses", "bus"},
               {"BUSES", "BUS"},
               {"S", ""},
               {"es", "e"},
               {"Speaker", "Speaker"},
               {"ies", "y"}},
              PluralToSingular);
}

TEST(StringFuncs, SpaceOutSymbols) {
    // A set-off symbol gets a blank on each side, but none is left at the ends of the result: "A+"
    // becomes "A +" and "/start" stays as it is. Blanks already there are not merged, so "a - b"
    // ends up with two on each side, and square brackets are not set off.
    ExpectAll({{"12V/24V", "12V / 24V"},
               {"/start", "/start"},
               {"(AC)", "(AC )"},
               // A symbol right after a one-letter word that follows a set-off symbol stays put.
               {"a-b-c", "a - b-c"},
               {"a - b", "a  -  b"},
               {"  x  ", "x"},
               {"[x]", "[x]"},
               {"A+", "A +"},
               {"", ""}},
              SpaceOutSymbols);
}

TEST(StringFuncs, CharacterFilters) {
    ExpectAll({{"(555) 123-4567", "5551234567"}, {"abc", ""}, {"", ""}}, DigitsOnly);
    // The accented letter is dropped, not replaced by its base letter.
    ExpectAll({{QString::fromUtf8("caf\xc3\xa9 ok"), "caf ok"}, {"plain", "plain"}},
              StripHighChars);
    // Runs of blanks shrink to one, but nothing is trimmed: a text of three blanks keeps one.
    ExpectAll({{"a     b", "a b"}, {"a  b   c", "a b c"}, {"   ", " "}, {"a b", "a b"}},
              CollapseSpaces);
}

TEST(StringFuncs, FormatPhoneNumber) {
    // Punctuation and letters are dropped before the digits are grouped from the right, so 8
    // digits give 1-234-5678. The two rows with 11 digits differ by their first digit: with a
    // leading 1 the groups are 1-3-3-4, with a leading 2 they are 3-4-4. Six digits stay
    // ungrouped, and the 14-digit number comes back with its own blanks and plus sign.
    ExpectAll({{"(555) 123-4567 ext", "555-123-4567"},
               {"1 800 555 1234", "1-800-555-1234"},
               {"12345", "12345"},
               {"123456", "123456"},
               {"1234567", "123-4567"},
               {"12345678", "1-234-5678"},
               {"123456789", "12-345-6789"},
               {"23456789012", "234-5678-9012"},
               {"+44 20 7946 0958 12", "+44 20 7946 0958 12"},
               {"", ""}},
              FormatPhoneNumber);
}

TEST(StringFuncs, StrToDateUS) {
    // German dates are written day first with points, so these rows pass only if the parser
    // ignores the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // A TDateTime counts days from 30 December 1899, so the difference of two Julian day numbers
    // gives the expected value; 12/31/2009 is 40178.
    const TDateTime base = static_cast<double>(QDate(1899, 12, 30).toJulianDay());
    auto day = [&](int y, int m, int d) { return QDate(y, m, d).toJulianDay() - base; };
    struct Case {
        QString text;
        double expected;
    };
    // The time of day is a fraction of a day: 6:00 adds 0.25, 12:00 PM adds 0.5 and 12:00 AM adds
    // nothing. Empty text gives 0 instead of an error.
    const std::vector<Case> cases = {
        {"12/31/2009", day(2009, 12, 31)},
        {"1/2/2010", day(2010, 1, 2)},
        {"12/31/2009 12:00:00 PM", day(2009, 12, 31) + 0.5},
        {"12/31/2009 6:00", day(2009, 12, 31) + 0.25},
        {"12/31/2009 12:00 AM", day(2009, 12, 31)},
        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(StrToDateUS(c.text), c.expected) << c.text.toStdString();
    // The first entry fails because 31 is read as the month, and 2/30/2009 because that day does
    // not exist.
    for (const QString bad :
         {"31/12/2009", "12-31-2009", "abc", "12/31/2009 25:00", "2/30/2009", "12/31/2009 x"}) {
        // The exception is caught by hand because its message is compared too; ADD_FAILURE is
        // reached only if nothing was thrown.
        try {
            StrToDateUS(bad);
            ADD_FAILURE() << bad.toStdString();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid date and time").arg(bad));
        }
    }
    // Here the caller supplies the field order and both separators.
    EXPECT_DOUBLE_EQ(StrToDateFormat("31.12.2009", "dd.mm.yyyy", '.', ':'), day(2009, 12, 31));
    QLocale::setDefault(QLocale::c());
}

TEST(StringFuncs, NewGuidString) {
    // The anchors make the whole text count, and lower-case hex digits would not match.
    const QRegularExpression form(
        "^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$");
    const QString a = NewGuidString();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, NewGuidString());
}

TEST(StringFuncs, FormatOhms) {
    QLocale::setDefault(QLocale::c());
    struct Case {
        double ohms;
        QString text;
        double value;
        QString unit;
    };
    // The unit is chosen before rounding, so 999.96 stays in Ohms and reads "1000.0". The value
    // handed back is scaled but not rounded: 0.25 comes back whole while its text says 0.3. Very
    // large results switch to exponent form.
    const std::vector<Case> cases = {
        {4700, "4.7 Kohms", 4.7, "Kohms"},
        {8, "8.0 Ohms", 8, "Ohms"},
        {0.25, "0.3 Ohms", 0.25, "Ohms"},
        {999.96, "1000.0 Ohms", 999.96, "Ohms"},
        {1000000, "1.0 Mohms", 1, "Mohms"},
        {2200000, "2.2 Mohms", 2.2, "Mohms"},
        {123456000000.0, "1.2346E5 Mohms", 123456, "Mohms"},
    };
    for (const auto& c : cases) {
        // Fresh variables for each row keep a result of the previous row from passing for this
        // one.
        double value = 0;
        QString unit;
        EXPECT_EQ(FormatOhms(c.ohms, value, unit), c.text);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(unit, c.unit);
    }
    // The decimal mark follows the default locale, here a comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatOhms(4700), "4,7 Kohms");
    QLocale::setDefault(QLocale::c());
}

TEST(StringFuncs, FormatByteSize) {
    QLocale::setDefault(QLocale::c());
    // Units step by 1024, so 1536 reads "1.5 kilobytes". Scaled sizes have one decimal, plain byte
    // counts none.
    const std::vector<std::pair<std::int64_t, QString>> cases = {
        {1099511627776LL, "1.0 tarabyte"},
        {1099511627776LL * 3, "3.0 tarabytes"},
        {1073741824LL * 2, "2.0 gigabytes"},
        {1048576LL + 104858, "1.1 megabytes"},
        {1536, "1.5 kilobytes"},
        {1024, "1.0 kilobyte"},
        {1023, "1023 bytes"},
        {2, "2 bytes"},
        {1, "1 byte"},
        {0, "0 bytes"},
        {-5, "-5 byte"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(FormatByteSize(bytes), text) << bytes;
}

TEST(StringFuncs, FormatDuration) {
    // From 1000 ms on, leftover milliseconds are cut off, so 1999 is "1 second". The text starts
    // at the largest unit that is not zero and then lists every smaller one, zeros included. A
    // month has 30 days, and 365 days come out as 12 such months and 5 days: "1 year, 0 months, 5
    // days".
    const std::vector<std::pair<std::int64_t, QString>> cases = {
        {999, "999 milliseconds"},
        {1, "1 millisecond"},
        {0, "0 milliseconds"},
        {-20, "-20 millisecond"},
        {1000, "1 second"},
        {1999, "1 second"},
        {59000, "59 seconds"},
        {61000, "1 minute, 1 second"},
        {3600000, "1 hour, 0 minutes, 0 seconds"},
        {90061000, "1 day, 1 hour, 1 minute, 1 second"},
        {30LL * 86400000, "1 month, 0 days, 0 hours, 0 minutes, 0 seconds"},
        {(365LL * 86400 + 1) * 1000, "1 year, 0 months, 5 days, 0 hours, 0 minutes, 1 second"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(FormatDuration(ms), text) << ms;
}

class StringCipher : public ::testing::Test {
protected:
    void SetUp() override {
        // The default key comes from the site settings file, as in the installed program.
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("site.conf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Security]\nCipherKey=Zq8vN3tLw5xR2mYc7bKp1sHd4gFj6aEu\n");
        // Closing flushes the buffered text, so it is on disk before the file is opened by its
        // path.
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        qputenv("SELFIX_SITE_CONFIG", path.toUtf8());
    }
    // The variable belongs to the whole process and would otherwise outlive the temporary folder
    // it points into.
    void TearDown() override { qunsetenv("SELFIX_SITE_CONFIG"); }
    QTemporaryDir dir;
};

TEST_F(StringCipher, RoundTripsWithDefaultAndOtherKeys) {
    // The lengths cover nothing, one byte, exactly 16 bytes, 48 bytes, and characters that take
    // two or three bytes in UTF-8.
    const std::vector<QString> texts = {
        "",
        "a",
        "secret",
        "exactly16bytes!!",
        "a password that is longer than two cipher blocks",
        QString::fromUtf8("P\xc3\xa4ssw\xc3\xb6rd \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac"),
    };
    // Also matches empty text, which is what an empty input gives with the default key.
    const QRegularExpression base64("^([A-Za-z0-9+/]{4})*([A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$");
    for (const QString& key :
         {QString(), QStringLiteral("another key"), QString::fromUtf8("Schl\xc3\xbcssel")}) {
        for (const QString& text : texts) {
            const QString cipher = EncryptString(text, key);
            EXPECT_TRUE(base64.match(cipher).hasMatch()) << cipher.toStdString();
            if (!text.isEmpty()) {
                EXPECT_NE(cipher, text);
            }
            EXPECT_EQ(DecryptString(cipher, key), text) << text.toStdString();
        }
    }
    EXPECT_EQ(EncryptString("", ""), "");
}

TEST_F(StringCipher, EmptyKeyIsTheSiteDefaultKey) {
    const QString fromDefault = EncryptString("secret", "");
    // Comparing two separate results works because the same text and key give the same cipher.
    EXPECT_EQ(fromDefault, EncryptString("secret", "Zq8vN3tLw5xR2mYc7bKp1sHd4gFj6aEu"));
    EXPECT_NE(fromDefault, EncryptString("secret", "another key"));
    // A wrong key raises nothing; it just does not bring the text back.
    EXPECT_NE(DecryptString(fromDefault, "another key"), "secret");
}

TEST_F(StringCipher, DecryptNeverRaisesAndReturnsUndecodableInput) {
    // Among these are a length that is no multiple of four, padding in the wrong place, padding
    // alone, a line break inside and letters outside the Base64 alphabet.
    const std::vector<QString> undecodable = {
        "not base64!", "abc",        "ab=c",
        "====",        "YWJj\nZGVm", QString::fromUtf8("\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4")};
    for (const QString& text : undecodable)
        EXPECT_EQ(DecryptString(text, ""), text) << text.toStdString();
    // Without the site settings file there is no default key: decryption gives its input back,
    // encryption reports the missing setting.
    qputenv("SELFIX_SITE_CONFIG", dir.filePath("missing.conf").toUtf8());
    // A key given by the caller needs no settings file, so this call still works.
    const QString cipher = EncryptString("secret", "k");
    EXPECT_EQ(DecryptString(cipher, ""), cipher);
    EXPECT_THROW(EncryptString("secret", ""), Exception);
}

} // namespace
