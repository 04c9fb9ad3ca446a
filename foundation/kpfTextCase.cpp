/*
 * Upper-cases and compares text one UTF-16 unit at a time through the same ASCII mapping, whatever
 * the locale.
 */
#include "foundation/kpfTextCase.h"

namespace {

char16_t UpperAscii(char16_t c) {
    // Small letters lie 32 above the capitals: 97 becomes 65.
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

} // namespace

QString UpperCaseAscii(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = QChar(UpperAscii(c.unicode()));
    return result;
}

bool SameTextAscii(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i].unicode()) != UpperAscii(b[i].unicode()))
            return false;
    }
    return true;
}
