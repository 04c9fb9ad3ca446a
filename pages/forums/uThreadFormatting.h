#pragma once

// One forum post as a complete HTML document for the post viewer, and the removal of the marks
// the server and this program add to a post before it is edited or quoted. Pure text functions.
//
// A stored post is HTML-encoded text with line breaks, smiley and image tags that point into the
// forum web site, quotes "[QUOTE=name]text[/QUOTE]", the server's edit marks
// "<edited><editID>name</editID><editDate>serial date</editDate></edited>" and this program's
// signature block "<appsig>...</appsig>". A mark left open, or closed before it is opened, ends
// the step that looks for it: the rest of the post stays as it is.

#include "platform/base/DateTime.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

class TovThread;

// The forum web site's root (scheme and host, no trailing "/") of this build.
QString ForumSiteAddress();
// The site root of a web address ("https://host/path" gives "https://host"); the build's root
// for anything but an http or https address with a host.
QString ForumSiteAddressOf(const QString& webAddress);

QString ThreadFontName();
int ThreadFontSize();

// The post as an HTML document, the search text highlighted (empty for none), its smileys and
// images at `site`. Raises EConvertError for an edit date that is no number.
QString FormatThreadHtml(const TovThread& thread, const QString& searchText,
                         const QString& site = ForumSiteAddress());

// The steps of FormatThreadHtml, in the order it runs them.
QString AbsoluteSmileyPaths(const QString& text, const QString& site = ForumSiteAddress());
QString AbsoluteImagePaths(const QString& text, const QString& site = ForumSiteAddress());
// Wraps each occurrence of the search text (ASCII letters in either case) in bold blue. Only
// the post's text is searched: tags, character references, quote marks and edit marks are left
// whole, so the document stays valid whatever the search text.
QString HighlightSearchText(const QString& text, const QString& searchText);
QString ExpandQuotes(const QString& text);
// One "[QUOTE=name]text[/QUOTE]" block as the table that shows it.
QString QuoteBlockHtml(const QString& block);
QString ExpandEditMarks(const QString& text, const QTimeZone& zone = QTimeZone::systemTimeZone());

// The serial date of an edit mark, written with a decimal point whatever the user's locale.
// Raises EConvertError "'%s' is not a valid floating point value".
TDateTime ParseEditDate(const QString& text);
// The forum server keeps its clock eight hours behind UTC in every season; the time in `zone`
// (the user's, with its daylight saving and its half-hour offsets).
QDateTime ServerTimeToLocal(TDateTime serverTime,
                            const QTimeZone& zone = QTimeZone::systemTimeZone());
// "mmm/d/yyyy at h:nnam/pm", the month's short name in the default locale.
QString FormatEditDate(const QDateTime& time);

QString StripEditMarks(const QString& text);
QString StripSignature(const QString& text);
QString StripEditMarksAndSignature(const QString& text);
