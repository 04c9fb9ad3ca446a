/*
 * Cuts the text lazily, each call moving a 1-based position past one token and the delimiters
 * behind it.
 */
#include "foundation/Tokenizer.h"

TTokenizer::TTokenizer(const QString& text, const QString& delimiters)
    : text_(text), delimiters_(delimiters) {}

bool TTokenizer::HasMoreTokens() const {
    return position_ <= text_.size();
}

QString TTokenizer::NextToken() {
    if (!HasMoreTokens())
        return QString();
    const int start = position_ - 1; // 0-based
    int end = start;
    while (end < text_.size() && !IsDelimiter(text_[end]))
        ++end;
    const QString token = text_.mid(start, end - start);
    // For "a,,b" the first call leaves the position at 4, on "b"; "a," ends at 3, so no empty
    // token follows.
    int next = end + 1; // just past the delimiter, or past the end
    while (next < text_.size() && IsDelimiter(text_[next]))
        ++next;
    position_ = next + 1;
    return token;
}

void TTokenizer::SkipToken() {
    NextToken();
}
