#pragma once

#include <QString>

// The addresses the program opens for links whose text comes from the server (a product's web
// link, a manufacturer's web site and e-mail): only http and https addresses and mailto links
// are made, through QUrl, so that a text can never name a local file, another scheme or extra
// mail headers.

// The http or https address of the text; a text without a scheme ("www.example.com") is taken
// as http. Empty for a blank text and for anything that is not a web address with a host.
QString WebLinkAddress(const QString& text);
// "mailto:" and the address, percent-encoded; empty unless the text is one plain e-mail address
// (a name, "@" and a domain, without blanks, "?", "&", "#", "/" or ":").
QString MailLinkAddress(const QString& text);
