#pragma once

// The post editor's conversions between what the forum stores and what the user types.

#include <QString>

// What this program appends to every post it sends.
extern const QString kPostSignatureBlock;

// A stored post as the editor shows it: without edit marks and signature, "&nbsp;" as a blank,
// "<br>", "</br>", "<tr>" and "</tr>" as CR LF, without tags, and only then with its character
// references decoded, so that a "<" the author typed is never taken for a tag. A "<" that no
// ">" follows stays.
QString StoredBodyToEditText(const QString& body);

// The typed text as the forum stores it: HTML-encoded, the signature block appended, and every
// line break (CR LF, LF CR, LF or CR) as one "<br>".
QString EditTextToStoredBody(const QString& text);

// The subject as the subject box shows it, and the box's text as it is sent: decoded for the
// box, encoded once when sent, so that "&" stays "&" over any number of edits and replies.
QString StoredSubjectToEditText(const QString& subject);
QString EditTextToStoredSubject(const QString& text);

// The quoting reply's starting text: "[QUOTE=author]text[/QUOTE]" and two line breaks.
QString QuoteEditText(const QString& author, const QString& body);
