/*
 * Converts between program values and text: GUIDs, dates, phone numbers, resistances, sizes,
 * durations and enciphered strings. StrToDateFormat moves one position through the text with
 * ScanNumber and SkipBlanks and leaves through InvalidDate at the first thing that does not fit.
 * EncryptString and DecryptString both run through Transform, which sets up a cipher object for
 * each call. The one state kept between calls is the single initialisation of libgcrypt; results
 * can still depend on the current year, the locale's decimal point and the default key.
 */
#include "foundation/kpfStringFuncs.h"

#include "foundation/kpfFloatText.h"
#include "foundation/kpfStringConsts.h"
#include "platform/base/Exception.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QStringDecoder>
#include <QTime>
#include <QUuid>
#include <gcrypt.h>

#include <array>
#include <mutex>

namespace {

// Only ASCII digits count. QChar::isDigit also accepts digits of other scripts, which the
// subtraction of '0' in ScanNumber would turn into wrong numbers.
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

QChar UpperAscii(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
}

// One and negative counts keep the singular; zero takes the s, as in "0 bytes".
QString Plural(std::int64_t count, const char* unit) {
    QString text = QString::fromLatin1(unit);
    if (count > 1 || count == 0)
        text += QLatin1Char('s');
    return text;
}

QChar UserDecimalPoint() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point[0];
}

[[noreturn]] void InvalidDate(const QString& text) {
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
}

// Reads an unsigned decimal number at pos; false when there is none.
bool ScanNumber(const QString& text, int& pos, int& number, int& length) {
    const int start = pos;
    number = 0;
    // Nine digits at most keep the number within an int; a tenth stays at pos for the caller to
    // trip over. The length counts leading zeros, so "05" gives 5 with length 2, which ExpandYear
    // needs to tell it from "0005".
    while (pos < text.size() && IsDigit(text[pos]) && pos - start < 9) {
        number = number * 10 + (text[pos].unicode() - '0');
        ++pos;
    }
    length = pos - start;
    return length > 0;
}

void SkipBlanks(const QString& text, int& pos) {
    while (pos < text.size() && text[pos] == QLatin1Char(' '))
        ++pos;
}

// A two-digit year lies within fifty years of the current one.
int ExpandYear(int year, int digits) {
    if (digits > 2)
        return year;
    const int current = QDate::currentDate().year();
    // The result lies in current - 50 .. current + 49. If the current year is 2024, 73 gives 2073,
    // while 74 gives 2074, which is above 2073 and so becomes 1974. In 2080, 20 gives 2020, which
    // is below 2030 and becomes 2120.
    int century = current - current % 100;
    year += century;
    if (year < current - 50)
        year += 100;
    else if (year > current + 49)
        year -= 100;
    return year;
}

} // namespace

QString StripGuidBraces(const QString& text) {
    QString result = text;
    const int open = result.indexOf(QLatin1Char('{'));
    if (open >= 0)
        result.remove(open, 1);
    // Only the first brace of each kind goes. This search runs after the first removal, which may
    // have shifted the text.
    const int close = result.indexOf(QLatin1Char('}'));
    if (close >= 0)
        result.remove(close, 1);
    return result;
}

QString AddGuidBraces(const QString& text) {
    // Stripping first keeps a text that already has braces from getting a second pair.
    return QLatin1Char('{') + StripGuidBraces(text) + QLatin1Char('}');
}

TDateTime StrToDateUS(const QString& text) {
    // Empty text gives day 0, which is 1899-12-30; a text of blanks alone goes on and raises.
    if (text.isEmpty())
        return 0;
    return StrToDateFormat(text, QStringLiteral("m/d/yyyy"), QLatin1Char('/'), QLatin1Char(':'));
}

// Reads a date of two or three numbers, then optionally a time of two or three numbers with
// milliseconds and AM or PM. The result is the days since 1899-12-30 plus the time as a fraction
// of a day; anything left over raises EConvertError.
TDateTime StrToDateFormat(const QString& text, const QString& shortDateFormat, QChar dateSeparator,
                          QChar timeSeparator) {
    // Order of the date parts from the format's letters.
    std::array<char, 3> order{};
    int count = 0;
    for (QChar c : shortDateFormat) {
        const char letter = static_cast<char>(UpperAscii(c).toLatin1());
        // The search covers only the letters already stored, so repeats are skipped: "dd.mm.yyyy"
        // gives D, M, Y. Other characters are ignored.
        if ((letter == 'D' || letter == 'M' || letter == 'Y') &&
            std::find(order.begin(), order.begin() + count, letter) == order.begin() + count) {
            order[count++] = letter;
            if (count == 3)
                break;
        }
    }
    if (count != 3)
        order = {'M', 'D', 'Y'};

    int pos = 0;
    SkipBlanks(text, pos);
    std::array<int, 3> parts{};
    std::array<int, 3> lengths{};
    int partCount = 0;
    while (partCount < 3) {
        if (!ScanNumber(text, pos, parts[partCount], lengths[partCount]))
            InvalidDate(text);
        ++partCount;
        // A separator is consumed only when another part may follow. So "1/2/" fails on the
        // missing third number, and in "1/2/2024/5" the last slash is left over and fails as the
        // start of a time.
        if (pos < text.size() && text[pos] == dateSeparator && partCount < 3)
            ++pos;
        else
            break;
    }
    if (partCount < 2)
        InvalidDate(text);
    int day = 0, month = 0, year = QDate::currentDate().year();
    // Four digits make ExpandYear leave the current year alone when the text has no year.
    int yearDigits = 4;
    if (partCount == 3) {
        for (int i = 0; i < 3; ++i) {
            if (order[i] == 'D')
                day = parts[i];
            else if (order[i] == 'M')
                month = parts[i];
            else {
                year = parts[i];
                yearDigits = lengths[i];
            }
        }
    } else {
        // Day and month only, in the format's order of the two.
        int i = 0;
        // With the order D, M, Y the text "3/4" is 3 April; with M, D, Y it is 4 March.
        for (char part : order) {
            if (part == 'Y')
                continue;
            (part == 'D' ? day : month) = parts[i++];
        }
    }
    year = ExpandYear(year, yearDigits);
    // QDate knows the month lengths and leap years, so 30 February is refused here.
    const QDate date(year, month, day);
    if (!date.isValid())
        InvalidDate(text);
    // Both day numbers come from the same calendar, so 1 January 1900 gives 2.
    TDateTime result = static_cast<double>(date.toJulianDay() - QDate(1899, 12, 30).toJulianDay());

    SkipBlanks(text, pos);
    if (pos < text.size()) {
        std::array<int, 4> time{};
        int length = 0;
        int timeCount = 0;
        while (timeCount < 3) {
            if (!ScanNumber(text, pos, time[timeCount], length))
                InvalidDate(text);
            ++timeCount;
            if (pos < text.size() && text[pos] == timeSeparator && timeCount < 3)
                ++pos;
            else
                break;
        }
        if (timeCount < 2)
            InvalidDate(text);
        // The digits after the point are a count of milliseconds, not a decimal fraction: ".5" is
        // 5 ms and ".500" is 500 ms.
        if (timeCount == 3 && pos < text.size() && text[pos] == QLatin1Char('.')) {
            ++pos;
            if (!ScanNumber(text, pos, time[3], length) || length > 3)
                InvalidDate(text);
        }
        SkipBlanks(text, pos);
        int hour = time[0];
        const QString rest = text.mid(pos).trimmed().toUpper();
        if (!rest.isEmpty()) {
            // With AM or PM the hour must be 1 .. 12, so "13:00 PM" is refused. 12 AM becomes 0,
            // 12 PM stays 12 and 1 PM becomes 13.
            if ((rest != QLatin1String("AM") && rest != QLatin1String("PM")) || hour < 1 ||
                hour > 12)
                InvalidDate(text);
            if (rest == QLatin1String("AM") && hour == 12)
                hour = 0;
            else if (rest == QLatin1String("PM") && hour != 12)
                hour += 12;
        }
        // ScanNumber yields no negative numbers, so upper limits are enough.
        if (hour > 23 || time[1] > 59 || time[2] > 59 || time[3] > 999)
            InvalidDate(text);
        // 18:00 is 64,800,000 ms, which adds 0.75 of a day.
        const double msecs = ((hour * 60.0 + time[1]) * 60.0 + time[2]) * 1000.0 + time[3];
        result += msecs / 86400000.0;
    }
    return result;
}

QString PluralToSingular(const QString& text) {
    const int n = text.size();
    // Counts from the end, 1 being the last character; a position before the start gives a null
    // character, so short words match no longer ending.
    auto at = [&](int fromEnd) { return fromEnd <= n ? UpperAscii(text[n - fromEnd]) : QChar(); };
    if (n == 0 || at(1) != QLatin1Char('S'))
        return text;
    // Both longer endings are tested before the bare s: "batteries" gives "battery", "classes"
    // gives "class" and "cars" gives "car".
    if (at(3) == QLatin1Char('I') && at(2) == QLatin1Char('E'))
        return text.left(n - 3) + QLatin1Char('y');
    if (at(2) == QLatin1Char('E') && at(3) == QLatin1Char('S'))
        return text.left(n - 2);
    return text.left(n - 1);
}

QString SpaceOutSymbols(const QString& text) {
    QString result;
    for (QChar c : text) {
        // The range from A to z also takes in the characters between Z and a, such as the
        // underscore and square brackets, so these are not spaced out. "A&B" becomes "A & B". A
        // symbol at the very start, or one that follows a blank and a single character, is added
        // bare.
        const bool symbol =
            (c < QLatin1Char('A') || c > QLatin1Char('z')) && c != QLatin1Char(' ') && !IsDigit(c);
        if (symbol && !result.isEmpty() &&
            (result.size() < 2 || result[result.size() - 2] != QLatin1Char(' '))) {
            result += QLatin1Char(' ');
            result += c;
            result += QLatin1Char(' ');
        } else {
            result += c;
        }
    }
    // A symbol at the end has left a blank behind it: "A&" is "A & " until this trim.
    int start = 0;
    int end = result.size();
    while (start < end && result[start] <= QLatin1Char(' '))
        ++start;
    while (end > start && result[end - 1] <= QLatin1Char(' '))
        --end;
    return result.mid(start, end - start);
}

QString DigitsOnly(const QString& text) {
    QString result;
    for (QChar c : text)
        if (IsDigit(c))
            result += c;
    return result;
}

// A character outside the basic plane is two UTF-16 units, both above 127, so it goes as a whole.
QString StripHighChars(const QString& text) {
    QString result;
    for (QChar c : text)
        if (c.unicode() < 128)
            result += c;
    return result;
}

QString FormatPhoneNumber(const QString& text) {
    const QString d = DigitsOnly(text);
    auto g = [&](int from, int length) { return d.mid(from, length); };
    const QString dash = QStringLiteral("-");
    // The number of digits alone picks the grouping, and everything else in the text is dropped:
    // "(555) 010-1234" has ten digits and gives "555-010-1234".
    switch (d.size()) {
    case 7:
        return g(0, 3) + dash + g(3, 4);
    case 8:
        return g(0, 1) + dash + g(1, 3) + dash + g(4, 4);
    case 9:
        return g(0, 2) + dash + g(2, 3) + dash + g(5, 4);
    case 10:
        return g(0, 3) + dash + g(3, 3) + dash + g(6, 4);
    case 11:
        if (d[0] == QLatin1Char('1'))
            return g(0, 1) + dash + g(1, 3) + dash + g(4, 3) + dash + g(7, 4);
        return g(0, 3) + dash + g(3, 4) + dash + g(7, 4);
    default:
        // Fewer than seven digits, and numbers of twelve digits or more (international numbers
        // and extensions have no single grouping), are shown as entered.
        return text;
    }
}

QString CollapseSpaces(const QString& text) {
    QString result = text;
    const QString two = QStringLiteral("  ");
    // One pass only joins pairs, so it is repeated: five blanks become three, then two, then one.
    while (result.contains(two))
        result.replace(two, QStringLiteral(" "));
    return result;
}

// ---- String cipher -------------------------------------------------------------------------
//
// Twofish with a 256-bit key derived from the key text by SHA-256. Whole 16-byte blocks are
// chained as in CBC from a zero vector; a last partial block (or a text shorter than a block) is
// combined with the encryption of the last cipher block, so the cipher text has the length of the
// plain text. The plain text is the UTF-8 form of the text.

namespace {

constexpr int kBlock = 16;

class TwofishBlockCipher {
public:
    explicit TwofishBlockCipher(const QString& keyText) {
        // libgcrypt wants its version check before any other call and the end of initialisation
        // declared once; call_once holds other threads back until that is done.
        static std::once_flag initialised;
        std::call_once(initialised, [] {
            gcry_check_version(nullptr);
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        });
        const QByteArray keyBytes = keyText.toUtf8();
        // SHA-256 yields exactly the 32 bytes of the Twofish key, whatever the length of the key
        // text.
        unsigned char key[32];
        gcry_md_hash_buffer(GCRY_MD_SHA256, key, keyBytes.constData(),
                            static_cast<size_t>(keyBytes.size()));
        // ECB enciphers each block on its own, because Transform does the chaining itself.
        Check(gcry_cipher_open(&handle_, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_ECB, 0));
        Check(gcry_cipher_setkey(handle_, key, sizeof key));
    }
    ~TwofishBlockCipher() {
        if (handle_)
            gcry_cipher_close(handle_);
    }
    // A copy would close the same handle a second time.
    TwofishBlockCipher(const TwofishBlockCipher&) = delete;
    TwofishBlockCipher& operator=(const TwofishBlockCipher&) = delete;

    void Encrypt(unsigned char* block) {
        // With a null input libgcrypt works in place, so the block is overwritten.
        Check(gcry_cipher_encrypt(handle_, block, kBlock, nullptr, 0));
    }
    void Decrypt(unsigned char* block) {
        Check(gcry_cipher_decrypt(handle_, block, kBlock, nullptr, 0));
    }

private:
    static void Check(gcry_error_t error) {
        if (error)
            throw Exception(
                QStringLiteral("Cipher error: %1").arg(QString::fromUtf8(gcry_strerror(error))));
    }
    gcry_cipher_hd_t handle_ = nullptr;
};

QByteArray Transform(const QByteArray& input, const QString& keyText, bool encrypt) {
    TwofishBlockCipher cipher(keyText);
    QByteArray output(input.size(), '\0');
    unsigned char feedback[kBlock] = {};
    const int whole = input.size() / kBlock * kBlock;
    auto* in = reinterpret_cast<const unsigned char*>(input.constData());
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    for (int offset = 0; offset < whole; offset += kBlock) {
        unsigned char block[kBlock];
        if (encrypt) {
            for (int i = 0; i < kBlock; ++i)
                block[i] = in[offset + i] ^ feedback[i];
            cipher.Encrypt(block);
            std::copy(block, block + kBlock, out + offset);
            std::copy(block, block + kBlock, feedback);
        } else {
            std::copy(in + offset, in + offset + kBlock, block);
            cipher.Decrypt(block);
            for (int i = 0; i < kBlock; ++i)
                out[offset + i] = block[i] ^ feedback[i];
            // The chain runs over cipher text, which is the input when deciphering and the output
            // when enciphering. Both directions thus reach the tail with the same feedback.
            std::copy(in + offset, in + offset + kBlock, feedback);
        }
    }
    // With 37 bytes, whole is 32 and five bytes remain. The feedback is enciphered even when
    // deciphering: both directions need the same mask, and applying it twice by XOR restores the
    // bytes. Under 16 bytes the mask comes from the zero vector.
    if (whole < input.size()) {
        cipher.Encrypt(feedback);
        for (int i = whole; i < input.size(); ++i)
            out[i] = in[i] ^ feedback[i - whole];
    }
    return output;
}

QString KeyOrDefault(const QString& key) {
    // A missing default key raises here: EncryptString passes that on, while DecryptString returns
    // its input.
    return key.isEmpty() ? DefaultCipherKey() : key;
}

} // namespace

QString EncryptString(const QString& text, const QString& key) {
    if (text.isEmpty())
        return QString();
    return QString::fromLatin1(Transform(text.toUtf8(), KeyOrDefault(key), true).toBase64());
}

// Every failure hands the text back as it came and no exception gets out, so a caller cannot tell
// from the result alone whether anything was deciphered.
QString DecryptString(const QString& text, const QString& key) {
    try {
        if (text.isEmpty())
            return text;
        // Only the exact form EncryptString writes is cipher text: the standard alphabet, padded
        // to a multiple of four, no line breaks or blanks.
        const QByteArray ascii = text.toLatin1();
        // toLatin1 replaces characters it cannot hold, so the comparison rejects a text with such
        // characters.
        if (ascii.size() % 4 != 0 || QString::fromLatin1(ascii) != text)
            return text;
        const auto decoded =
            QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
        // Encoding again rejects spellings toBase64 would not write: "QR==" has spare bits set and
        // comes back as "QQ==".
        if (!decoded || decoded.decoded.toBase64() != ascii)
            return text;
        const QByteArray plain = Transform(decoded.decoded, KeyOrDefault(key), false);
        // Without the stateless flag, a sequence cut off at the end would be held for a next call
        // instead of counting as an error.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString result = utf8.decode(plain);
        if (utf8.hasError())
            return text;
        return result;
    } catch (...) {
        return text;
    }
}

QString NewGuidString() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString FormatOhms(double ohms, double& value, QString& unit) {
    value = ohms;
    // The unit follows the unrounded value, largest limit first: 4700 gives value 4.7 and Kohms,
    // 999999 still gives Kohms. Negative values stay unscaled in Ohms.
    if (ohms >= 1000000.0) {
        value = ohms / 1000000.0;
        unit = QStringLiteral("Mohms");
    } else if (ohms >= 1000.0) {
        value = ohms / 1000.0;
        unit = QStringLiteral("Kohms");
    } else {
        unit = QStringLiteral("Ohms");
    }
    return FloatToTextFixed(value, 5, 1, UserDecimalPoint()) + QLatin1Char(' ') + unit;
}

QString FormatOhms(double ohms) {
    double value = 0;
    QString unit;
    return FormatOhms(ohms, value, unit);
}

QString FormatByteSize(std::int64_t bytes) {
    constexpr double kilo = 1024.0;
    const char* unit = nullptr;
    double value = 0;
    const double count = static_cast<double>(bytes);
    if (count >= kilo * kilo * kilo * kilo) {
        value = count / (kilo * kilo * kilo * kilo);
        unit = "tarabyte";
    } else if (count >= kilo * kilo * kilo) {
        value = count / (kilo * kilo * kilo);
        unit = "gigabyte";
    } else if (count >= kilo * kilo) {
        value = count / (kilo * kilo);
        unit = "megabyte";
    } else if (count >= kilo) {
        value = count / kilo;
        unit = "kilobyte";
    }
    if (unit) {
        QString text = FloatToTextFixed(value, 5, 1, UserDecimalPoint()) + QLatin1Char(' ') +
                       QString::fromLatin1(unit);
        // The unrounded value decides: 1024 bytes get "kilobyte", 1025 already get "kilobytes".
        if (value > 1)
            text += QLatin1Char('s');
        return text;
    }
    return QString::number(bytes) + QLatin1Char(' ') + Plural(bytes, "byte");
}

QString FormatDuration(std::int64_t milliseconds) {
    auto part = [](std::int64_t n, const char* unit) {
        return QString::number(n) + QLatin1Char(' ') + Plural(n, unit);
    };
    if (milliseconds < 1000)
        return part(milliseconds, "millisecond");
    // Whole division drops the rest, so 1999 ms are shown as "1 second".
    std::int64_t seconds = milliseconds / 1000;
    if (seconds < 60)
        return part(seconds, "second");
    std::int64_t minutes = seconds / 60;
    seconds %= 60;
    const QString sep = QStringLiteral(", ");
    if (minutes < 60)
        return part(minutes, "minute") + sep + part(seconds, "second");
    std::int64_t hours = minutes / 60;
    minutes %= 60;
    // From here on each larger unit is put before the tail, and zero parts are kept: 3,600,000 ms
    // give "1 hour, 0 minutes, 0 seconds".
    QString tail = part(minutes, "minute") + sep + part(seconds, "second");
    if (hours < 24)
        return part(hours, "hour") + sep + tail;
    std::int64_t days = hours / 24;
    hours %= 24;
    tail = part(hours, "hour") + sep + tail;
    if (days < 30)
        return part(days, "day") + sep + tail;
    // A month counts as 30 days and a year as twelve of them, 360 days. So 365 days are 12 months
    // and 5 days, shown as "1 year, 0 months, 5 days" and the smaller units.
    std::int64_t months = days / 30;
    days %= 30;
    tail = part(days, "day") + sep + tail;
    if (months < 12)
        return part(months, "month") + sep + tail;
    const std::int64_t years = months / 12;
    months %= 12;
    return part(years, "year") + sep + part(months, "month") + sep + tail;
}
