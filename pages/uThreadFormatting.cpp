#include "pages/uThreadFormatting.h"

#include "BuildConfig.h"
#include "model/ovForumStructure.h"
#include "platform/base/Exception.h"

#include <QLocale>
#include <QUrl>

#include <cmath>

namespace {

const QString kSmileyTag = QStringLiteral("<IMG src=\"smileys/");
const QString kImageTag = QStringLiteral("<IMG src=\"/");
// The tag name, a blank, "src=" and the opening double quote.
constexpr int kTagHeadLength = 10;
const QString kHighlightOpen = QStringLiteral("<b><font color=\"#0000FF\">");
const QString kHighlightClose = QStringLiteral("</font></b>");
const QString kQuoteOpen = QStringLiteral("[QUOTE=");
const QString kQuoteClose = QStringLiteral("[/QUOTE]");
const QString kEditedOpen = QStringLiteral("<edited>");
const QString kEditedClose = QStringLiteral("</edited>");
const QString kSignatureOpen = QStringLiteral("<appsig>");
const QString kSignatureClose = QStringLiteral("</appsig>");
// Serial dates the program can show: up to the last day of the year 9999.
constexpr double kLastSerialDate = 2958466;

bool IsAsciiLetter(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char16_t AsciiLower(char16_t c) {
    return c >= 'A' && c <= 'Z' ? char16_t(c + ('a' - 'A')) : c;
}

bool MatchesAt(const QString& text, int at, const QString& pattern) {
    if (at < 0 || at + pattern.size() > text.size())
        return false;
    for (int i = 0; i < pattern.size(); ++i)
        if (AsciiLower(text[at + i].unicode()) != AsciiLower(pattern[i].unicode()))
            return false;
    return true;
}

// Where the pattern occurs from `from` on, letters compared in either ASCII case; -1 for none.
int IndexOfAscii(const QString& text, const QString& pattern, int from, int to) {
    for (int at = std::max(from, 0); at + pattern.size() <= to; ++at)
        if (MatchesAt(text, at, pattern))
            return at;
    return -1;
}

QString InsertSiteAddress(const QString& text, const QString& tag, const QString& inserted) {
    QString result = text;
    int at = IndexOfAscii(result, tag, 0, int(result.size()));
    while (at >= 0) {
        result.insert(at + kTagHeadLength, inserted);
        // The next search starts past the inserted address: with an empty one, the same tag
        // would be found again and again.
        at = IndexOfAscii(result, tag, at + kTagHeadLength + int(inserted.size()),
                          int(result.size()));
    }
    return result;
}

// Where the stretch of markup that starts at `at` ends (one past it); `at` when markup does not
// start there. Edit marks are markup up to their closing tag, quote marks up to their "]".
int MarkupEnd(const QString& text, int at) {
    const QChar c = text[at];
    if (c == QLatin1Char('<')) {
        if (QStringView(text).mid(at).startsWith(kEditedOpen)) {
            const int close = text.indexOf(kEditedClose, at);
            if (close >= 0)
                return close + int(kEditedClose.size());
        }
        const int end = text.indexOf(QLatin1Char('>'), at);
        // A "<" that no ">" follows is a character of the text, yet never a place to highlight.
        return end >= 0 ? end + 1 : at + 1;
    }
    if (c == QLatin1Char('[')) {
        const QStringView rest = QStringView(text).mid(at);
        if (rest.startsWith(kQuoteClose))
            return at + int(kQuoteClose.size());
        if (rest.startsWith(kQuoteOpen)) {
            const int end = text.indexOf(QLatin1Char(']'), at);
            return end >= 0 ? end + 1 : at + int(kQuoteOpen.size());
        }
        return at;
    }
    if (c == QLatin1Char('&')) {
        int i = at + 1;
        while (
            i < text.size() && i - at <= 32 &&
            (IsAsciiLetter(text[i].unicode()) || text[i].isDigit() || text[i] == QLatin1Char('#')))
            ++i;
        if (i > at + 1 && i < text.size() && text[i] == QLatin1Char(';'))
            return i + 1;
        return at;
    }
    return at;
}

// The first and the first closing mark, when the opening one comes first; false otherwise.
bool FindMarkPair(const QString& text, const QString& open, const QString& close, int& from,
                  int& to) {
    from = text.indexOf(open);
    to = text.indexOf(close);
    return from >= 0 && to > from;
}

QString StripMarks(const QString& text, const QString& open, const QString& close) {
    QString result = text;
    int from = 0;
    int to = 0;
    while (FindMarkPair(result, open, close, from, to))
        result.remove(from, to + close.size() - from);
    return result;
}

// The text between the first `open` and the `close` after it inside `region`; null when the
// region lacks either.
QString Between(const QString& region, const QString& open, const QString& close) {
    const int start = region.indexOf(open);
    if (start < 0)
        return QString();
    const int end = region.indexOf(close, start + open.size());
    if (end < 0)
        return QString();
    const int from = start + int(open.size());
    QString inner = region.mid(from, end - from);
    if (inner.isNull())
        inner = QLatin1String("");
    return inner;
}

QString EditNote(const QString& mark, const QTimeZone& zone) {
    const QString editor = Between(mark, QStringLiteral("<editID>"), QStringLiteral("</editID>"));
    const QString date = Between(mark, QStringLiteral("<editDate>"), QStringLiteral("</editDate>"));
    QString note = editor.isEmpty() ? QStringLiteral("<br><br>Edited")
                                    : QStringLiteral("<br><br>Edited by ") + editor;
    // A mark without a date still says that the post was changed.
    if (!date.isNull())
        note +=
            QStringLiteral(" on ") + FormatEditDate(ServerTimeToLocal(ParseEditDate(date), zone));
    return note;
}

} // namespace

QString ForumSiteAddress() {
    return QStringLiteral(SELFIX_FORUM_SITE);
}

QString ForumSiteAddressOf(const QString& webAddress) {
    const QUrl url(webAddress.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return ForumSiteAddress();
    return url
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                  QUrl::RemoveUserInfo)
        .toString(QUrl::FullyEncoded);
}

QString ThreadFontName() {
    return QStringLiteral("Calibri");
}

int ThreadFontSize() {
    return 2;
}

QString FormatThreadHtml(const TovThread& thread, const QString& searchText, const QString& site) {
    QString html = QStringLiteral(
        "<html><body bottomMargin=\"0\" leftMargin=\"8\" topMargin=\"8\" rightMargin=\"8\">");
    html += QStringLiteral("<FONT face=\"%1, verdana, arial, helvetica\" size=\"%2\">")
                .arg(ThreadFontName())
                .arg(ThreadFontSize());
    QString text = AbsoluteSmileyPaths(thread.Body, site);
    text = AbsoluteImagePaths(text, site);
    text = HighlightSearchText(text, searchText);
    text = ExpandQuotes(text);
    text = ExpandEditMarks(text);
    if (thread.ShowSignature && !thread.Signature.isEmpty())
        text += QStringLiteral("<br>________________<br>") + thread.Signature;
    html += text;
    html += QStringLiteral("</font></p></body></html>");
    return html;
}

QString AbsoluteSmileyPaths(const QString& text, const QString& site) {
    return InsertSiteAddress(text, kSmileyTag, site + QLatin1Char('/'));
}

QString AbsoluteImagePaths(const QString& text, const QString& site) {
    return InsertSiteAddress(text, kImageTag, site);
}

QString HighlightSearchText(const QString& text, const QString& searchText) {
    if (searchText.isEmpty())
        return text;
    QString result;
    result.reserve(text.size() + 64);
    int segment = 0; // start of the stretch of plain text being collected
    auto flushText = [&](int end) {
        int at = segment;
        while (true) {
            const int match = IndexOfAscii(text, searchText, at, end);
            if (match < 0)
                break;
            result += QStringView(text).mid(at, match - at);
            result += kHighlightOpen;
            result += QStringView(text).mid(match, searchText.size());
            result += kHighlightClose;
            at = match + int(searchText.size());
        }
        result += QStringView(text).mid(at, end - at);
    };
    int i = 0;
    while (i < text.size()) {
        const int end = MarkupEnd(text, i);
        if (end == i) {
            ++i;
            continue;
        }
        flushText(i);
        result += QStringView(text).mid(i, end - i);
        i = end;
        segment = end;
    }
    flushText(int(text.size()));
    return result;
}

QString ExpandQuotes(const QString& text) {
    QString result = text;
    // Each pass expands the quote that the first closing mark ends: the last opening mark before
    // it, so that a quote inside a quote becomes a table inside the outer quote's table, and the
    // outer author's own words stay in the outer table. A closing mark with no opening mark
    // before it ends the step.
    while (true) {
        const int to = result.indexOf(kQuoteClose);
        const int from = to > 0 ? result.lastIndexOf(kQuoteOpen, to - 1) : -1;
        if (from < 0)
            break;
        const int length = to + int(kQuoteClose.size()) - from;
        result.replace(from, length, QuoteBlockHtml(result.mid(from, length)));
    }
    return result;
}

QString QuoteBlockHtml(const QString& block) {
    const QString inner =
        block.mid(kQuoteOpen.size(), block.size() - kQuoteOpen.size() - kQuoteClose.size());
    const int bracket = inner.indexOf(QLatin1Char(']'));
    const QString name = bracket >= 0 ? inner.left(bracket) : inner;
    const QString quoted = bracket >= 0 ? inner.mid(bracket + 1) : QString();
    // Tables and cells only, each closed where it was opened: a paragraph or a font around a
    // table lets the viewer close the outer quote at the inner quote's end, and the outer
    // author's words after it would fall out of their box. The margins stand for the paragraph.
    return QStringLiteral("<table width=\"95%\" border=\"0\" align=\"center\" cellpadding=\"0\" "
                          "cellspacing=\"0\" style=\"margin-top:4px; margin-bottom:4px\">"
                          "<tr><td><font size=\"1\" face=\"verdana\"><b>") +
           name +
           QStringLiteral(" wrote:</b></font></td></tr>"
                          "<tr><td><table width=\"100%\" border=\"0\" cellpadding=\"1\" "
                          "cellspacing=\"0\" bgcolor=\"#999999\">"
                          "<tr><td><table width=\"100%\" border=\"0\" cellpadding=\"2\" "
                          "cellspacing=\"0\" bgcolor=\"#FFFFFF\">"
                          "<tr><td><font size=\"1\" face=\"verdana\">") +
           quoted + QStringLiteral("</font></td></tr></table></td></tr></table></td></tr></table>");
}

QString ExpandEditMarks(const QString& text, const QTimeZone& zone) {
    QString result = text;
    int from = 0;
    int to = 0;
    while (FindMarkPair(result, kEditedOpen, kEditedClose, from, to)) {
        const int length = to + int(kEditedClose.size()) - from;
        const QString mark = result.mid(from + kEditedOpen.size(), to - from - kEditedOpen.size());
        result.replace(from, length, EditNote(mark, zone));
    }
    return result;
}

TDateTime ParseEditDate(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value) || value <= -kLastSerialDate || value >= kLastSerialDate)
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
    return value;
}

QDateTime ServerTimeToLocal(TDateTime serverTime, const QTimeZone& zone) {
    const double days = std::floor(serverTime);
    const qint64 msecs = std::llround((serverTime - days) * 86400000.0);
    const QDateTime midnight(QDate(1899, 12, 30).addDays(qint64(days)), QTime(0, 0),
                             QTimeZone(-8 * 3600));
    return midnight.addMSecs(msecs).toTimeZone(zone);
}

QString FormatEditDate(const QDateTime& time) {
    const QDate date = time.date();
    const QTime clock = time.time();
    const int hour12 = clock.hour() % 12 == 0 ? 12 : clock.hour() % 12;
    return QStringLiteral("%1/%2/%3 at %4:%5%6")
        .arg(QLocale().monthName(date.month(), QLocale::ShortFormat))
        .arg(date.day())
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(hour12)
        .arg(clock.minute(), 2, 10, QLatin1Char('0'))
        .arg(clock.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm"));
}

QString StripEditMarks(const QString& text) {
    return StripMarks(text, kEditedOpen, kEditedClose);
}

QString StripSignature(const QString& text) {
    return StripMarks(text, kSignatureOpen, kSignatureClose);
}

QString StripEditMarksAndSignature(const QString& text) {
    return StripSignature(StripEditMarks(text));
}
