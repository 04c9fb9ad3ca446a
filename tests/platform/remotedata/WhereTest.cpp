// Cell values and their conversion to field types; where clauses and filters: their text form,
// the errors of malformed text (the server parses what clients send) and what they match.

#include "TableFixtures.h"

#include "platform/remotedata/DAWhere.h"

#include <limits>

namespace {

using V = TDAValue;

// One row of the table below. Name becomes the suffix of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct Conversion {
    const char* Name;
    TDAValue In;
    TDADataType Type;
    TDAValue Out; // null with Fails: raises
    bool Fails = false;
};

class ConvertTest : public ::testing::TestWithParam<Conversion> {};

TEST_P(ConvertTest, ConvertsOrRaises) {
    const Conversion& c = GetParam();
    if (c.Fails) {
        // "F" stands for the field the value is meant for, and is passed only so that the message
        // can name it. The checks look at the fixed parts of the message, since the rest varies
        // with the value.
        const QString error = ErrorOf([&] { ConvertDAValue(c.In, c.Type, QStringLiteral("F")); });
        EXPECT_TRUE(error.startsWith(QStringLiteral("Value "))) << S(error);
        EXPECT_TRUE(error.contains(QStringLiteral("field \"F\""))) << S(error);
    } else {
        EXPECT_EQ(ConvertDAValue(c.In, c.Type, QStringLiteral("F")), c.Out);
    }
}

// Integer and AutoInc hold 32 bits: -2147483648 passes, while 2147483648 and -2147483649 are one
// step outside. LargeInt takes the full 64 bits, whose upper end is about 9.22e18, so 9.3e18 is
// too large. A double becomes an integer only when it is whole: 42.0 gives 42, 4.5 raises. A
// DateTime is kept as a double, so 45000 turns into 45000.0, but infinity is refused. Text and
// numbers are not converted into each other, even when the text reads as a number, as "12" does.
INSTANTIATE_TEST_SUITE_P(
    Values, ConvertTest,
    ::testing::Values(
        Conversion{"NullStaysNull", V(), TDADataType::Integer, V()},
        Conversion{"IntegerInRange", V::FromInt(-2147483648LL), TDADataType::Integer,
                   V::FromInt(-2147483648LL)},
        Conversion{"IntegerTooLarge", V::FromInt(2147483648LL), TDADataType::Integer, V(), true},
        Conversion{"AutoIncTooSmall", V::FromInt(-2147483649LL), TDADataType::AutoInc, V(), true},
        Conversion{"LargeIntTakesAll", V::FromInt(std::numeric_limits<std::int64_t>::min()),
                   TDADataType::LargeInt, V::FromInt(std::numeric_limits<std::int64_t>::min())},
        Conversion{"WholeDoubleToInteger", V::FromDouble(42.0), TDADataType::Integer,
                   V::FromInt(42)},
        Conversion{"FractionToInteger", V::FromDouble(4.5), TDADataType::Integer, V(), true},
        Conversion{"HugeDoubleToLargeInt", V::FromDouble(9.3e18), TDADataType::LargeInt, V(), true},
        Conversion{"BooleanZeroOne", V::FromInt(1), TDADataType::Boolean, V::FromInt(1)},
        Conversion{"BooleanTwo", V::FromInt(2), TDADataType::Boolean, V(), true},
        Conversion{"IntegerToDateTime", V::FromInt(45000), TDADataType::DateTime,
                   V::FromDouble(45000.0)},
        Conversion{"InfinityToDateTime", V::FromDouble(std::numeric_limits<double>::infinity()),
                   TDADataType::DateTime, V(), true},
        Conversion{"TextToInteger", V::FromText("12"), TDADataType::Integer, V(), true},
        Conversion{"IntegerToText", V::FromInt(12), TDADataType::String, V(), true},
        Conversion{"BytesToBlob", V::FromBytes("\x01\x02"), TDADataType::Blob,
                   V::FromBytes("\x01\x02")},
        Conversion{"TextToBlob", V::FromText("x"), TDADataType::Blob, V(), true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WhereText, ReadsBackWhatItWrites) {
    // An Or whose second operand is itself an Or, with values chosen for their spelling: a quote
    // inside text, a null, a whole double, a negative number and a field name with a space.
    auto e = TDAWhereExpression::Or(
        TDAWhereExpression::And(
            TDAWhereExpression::Equal(QStringLiteral("Caption"), V::FromText("Radio 'Pro'")),
            TDAWhereExpression::Equal(QStringLiteral("ParentId"), V())),
        TDAWhereExpression::Or(
            TDAWhereExpression::Equal(QStringLiteral("Depth"), V::FromDouble(2.0)),
            TDAWhereExpression::Equal(QStringLiteral("Odd Name"), V::FromInt(-7))));
    const QString text = e->ToText();
    // The inner quotes are doubled, the name with a space is put in brackets, and 2.0 keeps its
    // decimal so that it does not read as an integer. The And is put in parentheses although its
    // precedence would not require them.
    EXPECT_EQ(S(text),
              "(Caption = 'Radio ''Pro''' and ParentId = null) or Depth = 2.0 or [Odd Name] = -7");
    // Comparing the trees, not just the texts, shows that nothing was lost or regrouped on the way
    // through the text.
    const auto back = TDAWhereExpression::Parse(text);
    EXPECT_TRUE(*back == *e) << S(back->ToText());
    // A chain of one operator stays flat, so long lists do not nest.
    EXPECT_EQ(e->Operands().size(), 3u);
}

TEST(WhereText, KeywordsIgnoreCaseAndAndBindsTighter) {
    // Read strictly from left to right, this would be an And over (A or B) and C. With And binding
    // tighter, the root is an Or of A = 1 and the pair (B, C).
    const auto e = TDAWhereExpression::Parse(QStringLiteral("A = 1 OR B = TRUE And C = false"));
    ASSERT_EQ(e->GetKind(), TDAWhereExpression::Kind::Or);
    ASSERT_EQ(e->Operands().size(), 2u);
    EXPECT_EQ(e->Operands()[1]->GetKind(), TDAWhereExpression::Kind::And);
    // There is no separate boolean constant: TRUE is read as the integer 1 and false as 0.
    EXPECT_EQ(e->Operands()[1]->Operands()[0]->Constant(), V::FromInt(1));
    EXPECT_EQ(e->Operands()[1]->Operands()[1]->Constant(), V::FromInt(0));
}

// Reason is only a fragment of the expected message, enough to show that the text was refused for
// the intended cause and not for another one.
struct BadText {
    const char* Name;
    QString Text;
    const char* Reason;
};

class BadWhereTest : public ::testing::TestWithParam<BadText> {};

TEST_P(BadWhereTest, IsRefusedWithItsReason) {
    const QString error = ErrorOf([&] { TDAWhereExpression::Parse(GetParam().Text); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Invalid filter expression"))) << S(error);
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().Reason))) << S(error);
}

// "A = 1 and" gives the same reason as empty text, because each operand has to begin with a field
// name or a parenthesis. "12abc" is refused as a number, not read as 12 with text left over.
// Twenty nines exceed what 64 bits can hold. The 70 parentheses are balanced, so depth alone is at
// fault there. In TooLong the literal already has kMaxTextLength characters, and the six around it
// take the text over the limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, BadWhereTest,
    ::testing::Values(
        BadText{"Empty", QString(), "a field name expected"},
        BadText{"NoOperator", QStringLiteral("A 1"), "\"=\" expected"},
        BadText{"NoConstant", QStringLiteral("A ="), "a constant expected"},
        BadText{"OpenText", QStringLiteral("A = 'abc"), "not closed"},
        BadText{"OpenParenthesis", QStringLiteral("(A = 1"), "\")\" expected"},
        BadText{"Trailing", QStringLiteral("A = 1 B = 2"), "unexpected text"},
        BadText{"OperatorAtEnd", QStringLiteral("A = 1 and"), "a field name expected"},
        BadText{"NumberTooLarge", QStringLiteral("A = 99999999999999999999"), "too large"},
        BadText{"MalformedNumber", QStringLiteral("A = 12abc"), "malformed number"},
        BadText{"DecimalWithoutDigits", QStringLiteral("A = 1."), "digits expected"},
        BadText{"EmptyBrackets", QStringLiteral("[] = 1"), "not closed or empty"},
        BadText{"TooDeep",
                QString(70, QLatin1Char('(')) + QStringLiteral("A = 1") +
                    QString(70, QLatin1Char(')')),
                "nest too deeply"},
        BadText{"TooLong",
                QStringLiteral("A = '") +
                    QString(TDAWhereExpression::kMaxTextLength, QLatin1Char('x')) +
                    QStringLiteral("'"),
                "too long"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WhereText, ManyComparisonsStayWithinTheBound) {
    QStringList parts;
    // The <= makes kMaxNodes + 1 comparisons, one more than allowed. They form a flat chain of one
    // operator, so depth is not what stops them; the joined text must also stay within
    // kMaxTextLength, or its length could be reported first.
    for (int i = 0; i <= TDAWhereExpression::kMaxNodes; ++i)
        parts << QStringLiteral("A = %1").arg(i);
    const QString error =
        ErrorOf([&] { TDAWhereExpression::Parse(parts.join(QStringLiteral(" or "))); });
    EXPECT_TRUE(error.contains(QStringLiteral("too many comparisons"))) << S(error);
}

TEST(WhereMatch, ComparesWithTheFieldsTypesAndNulls) {
    TDAFieldList fields;
    fields.Add(Field("Id", TDADataType::Integer));
    fields.Add(Field("Name", TDADataType::String, 0, 10));
    fields.Add(Field("When", TDADataType::DateTime));
    fields.Add(Field("On", TDADataType::Boolean));
    // Values go by position, in the order in which the fields were added above.
    const TDARowValues row{V::FromInt(7), V::FromText("Radio"), V::FromDouble(45000.5),
                           V::FromInt(1)};
    const TDARowValues nulls{V(), V(), V(), V()};
    // Row is the expected answer for the filled row, Nulls the one for the row that has only
    // nulls.
    struct Case {
        const char* Text;
        bool Row, Nulls;
    };
    // A null equals only the constant null: "Id = null" matches the second row alone, and every
    // other comparison fails there without raising. Text compares with regard to case, so 'radio'
    // does not match "Radio", whereas the field name "id" does find Id. In the case with
    // parentheses Id = 1 is false, but On and When both hold, so the Or is true.
    for (const Case& c :
         {Case{"Id = 7", true, false}, Case{"Id = 8", false, false},
          Case{"Name = 'Radio'", true, false}, Case{"Name = 'radio'", false, false},
          Case{"When = 45000.5", true, false}, Case{"On = true", true, false},
          Case{"Id = null", false, true}, Case{"Id = 7 and Name = 'x'", false, false},
          Case{"Id = 1 or (On = true and When = 45000.5)", true, false},
          Case{"id = 7", true, false}}) {
        // The parsed expression is held only by the return value of Parse and is gone after this
        // statement. The matcher is used afterwards, so it must keep whatever it needs from it.
        const TDAWhereMatcher matcher(*TDAWhereExpression::Parse(QLatin1String(c.Text)), fields);
        EXPECT_EQ(matcher.Matches(row), c.Row) << c.Text;
        EXPECT_EQ(matcher.Matches(nulls), c.Nulls) << c.Text;
    }
}

TEST(WhereMatch, BindingNamesTheUnknownFieldAndTheMisfitConstant) {
    TDAFieldList fields;
    fields.Add(Field("Id", TDADataType::Integer));
    fields.Add(Field("Data", TDADataType::Blob));
    // Builds a matcher and drops it at once: field names and constants are checked at
    // construction, before any row is seen.
    auto bind = [&](const char* text) {
        return ErrorOf(
            [&] { TDAWhereMatcher(*TDAWhereExpression::Parse(QLatin1String(text)), fields); });
    };
    EXPECT_EQ(S(bind("Missing = 1")), "Cannot find field Missing");
    // The type of the field decides here; a Blob is refused as an operand before the constant 1
    // matters.
    EXPECT_EQ(S(bind("Data = 1")), "Field \"Data\" cannot be compared");
    EXPECT_TRUE(
        bind("Id = 'seven'").startsWith(QStringLiteral("Value 'seven' does not fit field \"Id\"")));
    // 3000000000 parses, as constants have 64 bits, but it exceeds 2147483647 and so fails when it
    // is bound to an Integer field.
    EXPECT_TRUE(bind("Id = 3000000000").contains(QStringLiteral("does not fit")));
}

TEST(FieldList, RefusesTwoFieldsOfOneName) {
    TDAFieldList fields;
    fields.Add(Field("Caption", TDADataType::String, 0, 10));
    // Names collide regardless of case, and a different type does not help. The message quotes the
    // name as given by the second field.
    EXPECT_EQ(S(ErrorOf([&] { fields.Add(Field("CAPTION", TDADataType::Integer)); })),
              "Field name \"CAPTION\" is used twice");
    // An unknown name raises, so callers need not test the result for a negative index.
    EXPECT_EQ(S(ErrorOf([&] { fields.IndexOfField(QStringLiteral("Nope")); })),
              "Cannot find field Nope");
}

} // namespace
