#pragma once

// The outside translation service as the client's translation pane meets it: SOAP 1.1, document
// style with literal use, at "/Translation/Translate.asmx", with no envelope of the maker's
// services. Like a real peer it checks the SOAPAction header, the namespace and the element
// names of the request, and answers a request it cannot take with a SOAP fault.
//
// It translates from the small dictionary of translations.json: a text it knows whole, else word
// by word, a word it does not know marked in red as the service marks it; a text it cannot take
// (too long, or a mode it lacks) gets the service's error page as the translation.

#include <QByteArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <map>

struct TJournalEntry;

struct THttpReply {
    int Status = 200;
    QByteArray Body;
    QByteArray ContentType = "text/xml; charset=utf-8";
};

class TTranslationService {
public:
    // Raises Exception when translations.json cannot be read. `targetNamespace` is the namespace
    // of the service's messages.
    TTranslationService(const QString& dataDir, QString targetNamespace);

    // One POST: the request body and the value of its SOAPAction header. Notes the request's
    // operation, its value names and the outcome in `entry`.
    THttpReply Handle(const QByteArray& body, const QString& soapAction,
                      TJournalEntry& entry) const;

    QString Translate(const QString& mode, const QString& text) const;

    static constexpr char kPath[] = "/Translation/Translate.asmx";

private:
    THttpReply Fault(const QString& code, const QString& text) const;

    QString namespace_;
    std::map<QString, std::map<QString, QString>> modes_; // mode -> lower-case text -> translation
    QString unknownWord_;
    QString errorPage_;
    int maxLength_ = 0;
    // A member rather than a static of Translate: the site's threads translate, and what they
    // read must go with the server, not with the program's end.
    QRegularExpression wordPattern_;
};
