#pragma once

#include <QString>

// Splits a text into tokens separated by any of a set of delimiter characters. A run of
// delimiters after a token is consumed with it; a text that begins with a delimiter yields one
// empty token first.
class TTokenizer {
public:
    TTokenizer(const QString& text, const QString& delimiters);

    bool HasMoreTokens() const;
    QString NextToken();
    void SkipToken();

    const QString& Text() const { return text_; }
    const QString& Delimiters() const { return delimiters_; }
    // 1-based position of the next character to read.
    int Position() const { return position_; }

private:
    bool IsDelimiter(QChar c) const { return delimiters_.contains(c); }

    QString text_;
    QString delimiters_;
    int position_ = 1;
};
