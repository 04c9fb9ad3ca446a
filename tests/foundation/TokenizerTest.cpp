/*
 * Checks how the tokenizer walks through a text from front to back. Reading or skipping a token
 * moves the position behind that token and the whole run of delimiters after it, until no more
 * tokens are reported. One test drains tokenizers and compares the lists, the other watches the
 * position itself, including calls made beyond the end.
 */
#include "foundation/Tokenizer.h"
#include "tests/foundation/TestPrinting.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Uses the tokenizer up, hence the reference: afterwards the caller's object stands at the end.
QStringList AllTokens(TTokenizer& tokenizer) {
    QStringList tokens;
    while (tokenizer.HasMoreTokens())
        tokens << tokenizer.NextToken();
    return tokens;
}

TEST(Tokenizer, SplitsAtAnyDelimiterAndSkipsRunsAfterATokenOnly) {
    struct Case {
        QString text;
        QString delimiters;
        QStringList tokens;
    };
    // The delimiters are a set of single characters, not one separator string, so "; " splits at
    // blanks and at semicolons. In ";;a" the first delimiter ends an empty token and the second is
    // skipped as part of the run, which leaves one empty token, not two.
    const std::vector<Case> cases = {
        {"a;b", ";", {"a", "b"}},
        {"a;;b", ";", {"a", "b"}},
        {"a;b;;", ";", {"a", "b"}},
        {";a", ";", {"", "a"}},
        {";;a", ";", {"", "a"}},
        {"", ";", {}},
        {"abc", ";", {"abc"}},
        {"a; b ;c", "; ", {"a", "b", "c"}},
        {"12,5;7", ",;", {"12", "5", "7"}},
        {"a;b", "", {"a;b"}},
    };
    for (const auto& c : cases) {
        TTokenizer tokenizer(c.text, c.delimiters);
        EXPECT_EQ(AllTokens(tokenizer), c.tokens) << c.text.toStdString();
    }
}

TEST(Tokenizer, PastTheEndGivesEmptyTokensAndKeepsPosition) {
    TTokenizer tokenizer("a;b", ";");
    EXPECT_EQ(tokenizer.Position(), 1);
    tokenizer.SkipToken();
    // Positions count from 1: after "a" and ";" the next token starts at the third character.
    EXPECT_EQ(tokenizer.Position(), 3);
    EXPECT_EQ(tokenizer.NextToken(), "b");
    EXPECT_FALSE(tokenizer.HasMoreTokens());
    const int end = tokenizer.Position();
    EXPECT_EQ(tokenizer.NextToken(), "");
    EXPECT_EQ(tokenizer.Position(), end);

    TTokenizer empty("", ";");
    EXPECT_FALSE(empty.HasMoreTokens());
    EXPECT_EQ(empty.NextToken(), "");
}

} // namespace
