#pragma once

#include <QString>

// The character references of the forum's stored texts. Posts and subjects reach the server
// HTML-encoded; these turn them back into the text the user wrote and encode it again, once.

// Every "&", "<", ">" and double quote as "&amp;", "&lt;", "&gt;" and "&quot;", in one pass, so
// that an ampersand the encoding itself writes is never encoded twice.
QString HtmlEncode(const QString& text);

// Decodes the named references of HTML 4 (with "&apos;" and the upper-case "&AMP;", "&LT;",
// "&GT;", "&QUOT;") and the numeric ones ("&#39;", "&#x27;"). A reference that no table knows,
// a number outside Unicode and an "&" that begins no reference stay as they are.
QString HtmlDecode(const QString& text);
