#pragma once

// The words of the services' text searches (documents, products, forum topics): a record is
// found when its text holds every word, letter case aside.

#include "platform/remoting/Array.h"

#include <QString>
#include <QStringList>

#include <algorithm>

// The terms trimmed, the empty ones left out.
inline QStringList SearchWords(const QStringList& terms) {
    QStringList words;
    for (const QString& term : terms)
        if (!term.trimmed().isEmpty())
            words << term.trimmed();
    return words;
}

// The same for the terms of a request; a request without them has none.
inline QStringList SearchWords(const TROStringArray* terms) {
    QStringList list;
    if (terms)
        for (int i = 0; i < terms->Count(); ++i)
            list << terms->Items(i);
    return SearchWords(list);
}

inline bool HoldsAllWords(const QString& text, const QStringList& words) {
    return std::all_of(words.begin(), words.end(),
                       [&](const QString& w) { return text.contains(w, Qt::CaseInsensitive); });
}
