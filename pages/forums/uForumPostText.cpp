/*
 * Converts bodies and subjects both ways between the HTML the forum keeps and the plain text of
 * the editor. Towards the editor a body loses its marks, then its tags, and is decoded last;
 * towards the forum it is encoded first and gets real tags afterwards. QuoteEditText sends the
 * quoted body through the same path as an edit.
 */
#include "pages/forums/uForumPostText.h"

#include "pages/forums/uHtmlEntities.h"
#include "pages/forums/uThreadFormatting.h"

const QString kPostSignatureBlock =
    QStringLiteral("<appsig><br><br><i>Posted from Quellbrook, Inc. Selfix Guide</i></appsig>");

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// Every tag, from a "<" to the ">" that closes it; a "<" that no ">" follows ends the step.
QString RemoveTags(const QString& text) {
    QString result;
    result.reserve(text.size());
    int at = 0;
    while (at < text.size()) {
        const int open = text.indexOf(QLatin1Char('<'), at);
        // The search for ">" starts at the "<", so a lone ">" before it is kept: "a>b<i>c<d" gives
        // "a>bc<d".
        const int close = open >= 0 ? text.indexOf(QLatin1Char('>'), open) : -1;
        if (close < 0) {
            result += QStringView(text).mid(at);
            break;
        }
        result += QStringView(text).mid(at, open - at);
        at = close + 1;
    }
    return result;
}

} // namespace

QString StoredBodyToEditText(const QString& body) {
    QString text = StripEditMarksAndSignature(body);
    text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "), Qt::CaseInsensitive);
    // Has to come before RemoveTags, which would drop these tags and run the lines together.
    for (const char* lineTag : {"<br>", "</br>", "<tr>", "</tr>"})
        text.replace(QLatin1String(lineTag), kLineBreak, Qt::CaseInsensitive);
    return HtmlDecode(RemoveTags(text));
}

QString EditTextToStoredBody(const QString& text) {
    QString body = HtmlEncode(text);
    if (!body.contains(kPostSignatureBlock))
        body += kPostSignatureBlock;
    // CR LF goes first: with LF CR first, "\r\n\r\n" would give three tags instead of two.
    for (const char* lineBreak : {"\r\n", "\n\r", "\n", "\r"})
        body.replace(QLatin1String(lineBreak), QStringLiteral("<br>"));
    return body;
}

QString StoredSubjectToEditText(const QString& subject) {
    return HtmlDecode(subject);
}

QString EditTextToStoredSubject(const QString& text) {
    return HtmlEncode(text);
}

QString QuoteEditText(const QString& author, const QString& body) {
    return QStringLiteral("[QUOTE=%1]%2[/QUOTE]\r\n\r\n").arg(author, StoredBodyToEditText(body));
}
