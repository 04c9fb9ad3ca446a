/*
 * Reads filter text into a tree of comparisons joined by "and" and "or", writes such a tree back
 * as text, and tests table rows against it. The parser builds its nodes through the same Equal,
 * And and Or that other code can call, so parsed and hand-built trees obey the same rules. To
 * filter rows, a TDAWhereMatcher first binds the tree to a field list, resolving names to
 * positions and converting constants to the field types; Matches then walks the bound tree for
 * each row without looking up names again.
 */
#include "platform/remotedata/DAWhere.h"

#include <QStringList>

#include <cmath>

namespace {

// ASCII letters only: a name with an accented letter has to be written in brackets.
bool IsIdentStart(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || c == QLatin1Char('_');
}
bool IsIdentPart(QChar c) {
    return IsIdentStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}
bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsPlainIdentifier(const QString& name) {
    if (name.isEmpty() || !IsIdentStart(name[0]))
        return false;
    for (QChar c : name)
        if (!IsIdentPart(c))
            return false;
    // A field called "Or" or "NULL" is spelled like an identifier but counts as not plain, so
    // FieldText writes it as [Or] or [NULL].
    static const char* const kKeywords[] = {"and", "or", "true", "false", "null"};
    for (const char* k : kKeywords)
        if (name.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

// Writes the constant in the form ParseConstant reads. Bytes and non-finite numbers do not get
// here, because Equal refuses them.
QString ConstantText(const TDAValue& v) {
    if (v.IsNull())
        return QStringLiteral("null");
    if (v.HoldsInt())
        return QString::number(v.Int());
    if (v.HoldsDouble()) {
        // 17 significant digits are enough to get the same double back.
        QString text = QString::number(v.Double(), 'g', 17);
        // Keep it a decimal when read back.
        if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    }
    QString text = v.Text();
    // A quote inside the text is doubled, as ParseText expects: O'Brien becomes 'O''Brien'.
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Brackets need no escaping, since Equal refuses a name that contains "]".
QString FieldText(const QString& name) {
    return IsPlainIdentifier(name) ? name : QLatin1Char('[') + name + QLatin1Char(']');
}

} // namespace

// Recursive descent over the text; each level of parentheses is one level of recursion, bounded
// by kMaxDepth, and chains of "and"/"or" are read in loops.
class TDAWhereParser {
public:
    explicit TDAWhereParser(const QString& text) : text_(text) {}

    std::unique_ptr<TDAWhereExpression> Run() {
        if (text_.size() > TDAWhereExpression::kMaxTextLength)
            Fail(QStringLiteral("the text is too long"));
        // ParseOr stops at the first thing it cannot continue with, so anything but blanks left
        // after it is an error: in "a = 1 b = 2" the second comparison is refused rather than
        // dropped. Positions in messages count from 1.
        auto e = ParseOr(0);
        SkipBlanks();
        if (pos_ < text_.size())
            Fail(QStringLiteral("unexpected text at position %1").arg(pos_ + 1));
        return e;
    }

private:
    [[noreturn]] void Fail(const QString& why) const {
        QString shown = text_.left(200);
        if (text_.size() > 200)
            shown += QStringLiteral("...");
        // Both arguments go into one arg call, so a "%2" inside the quoted filter text is not
        // taken for a placeholder.
        throw EDAException(QStringLiteral("Invalid filter expression \"%1\": %2").arg(shown, why));
    }

    void SkipBlanks() {
        while (pos_ < text_.size() && text_[pos_].isSpace())
            ++pos_;
    }

    // True and consumed when the next word is `keyword` (letter case ignored).
    bool TakeKeyword(const char* keyword) {
        // Blanks stay consumed even when the keyword is not found; the callers skip them anyway.
        SkipBlanks();
        const QLatin1String k(keyword);
        if (text_.mid(pos_, k.size()).compare(k, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = pos_ + k.size();
        // The keyword must end here: "order" does not start with the operator "or", while "or(" is
        // accepted.
        if (end < text_.size() && IsIdentPart(text_[end]))
            return false;
        pos_ = end;
        return true;
    }

    // "or" binds more loosely than "and" because its operands are whole ParseAnd chains: "a = 1 or
    // b = 2 and c = 3" gives Or(a, And(b, c)). The depth is passed on unchanged, since a chain
    // adds no nesting.
    std::unique_ptr<TDAWhereExpression> ParseOr(int depth) {
        auto left = ParseAnd(depth);
        while (TakeKeyword("or"))
            left = TDAWhereExpression::Or(std::move(left), ParseAnd(depth));
        return left;
    }

    std::unique_ptr<TDAWhereExpression> ParseAnd(int depth) {
        auto left = ParseFactor(depth);
        while (TakeKeyword("and"))
            left = TDAWhereExpression::And(std::move(left), ParseFactor(depth));
        return left;
    }

    // Reads either a group in parentheses or one comparison, field name first. Groups leave no
    // node of their own; they only decide how the operands are joined.
    std::unique_ptr<TDAWhereExpression> ParseFactor(int depth) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('(')) {
            // `depth` is the number of parentheses already open, so exactly kMaxDepth may be
            // nested. The check comes before the recursion to bound the stack use.
            if (depth >= TDAWhereExpression::kMaxDepth)
                Fail(QStringLiteral("parentheses nest too deeply"));
            ++pos_;
            auto inner = ParseOr(depth + 1);
            SkipBlanks();
            if (pos_ >= text_.size() || text_[pos_] != QLatin1Char(')'))
                Fail(QStringLiteral("\")\" expected at position %1").arg(pos_ + 1));
            ++pos_;
            return inner;
        }
        const QString field = ParseFieldName();
        SkipBlanks();
        if (pos_ >= text_.size() || text_[pos_] != QLatin1Char('='))
            Fail(QStringLiteral("\"=\" expected at position %1").arg(pos_ + 1));
        ++pos_;
        // Counted over the whole text, not per group, and before the constant is read, so the
        // limit stops the parse before another node is made.
        if (++nodes_ > TDAWhereExpression::kMaxNodes)
            Fail(QStringLiteral("too many comparisons"));
        return TDAWhereExpression::Equal(field, ParseConstant());
    }

    QString ParseFieldName() {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('[')) {
            // Everything up to the first "]" is the name, blanks and keywords included: [Install
            // Date] gives "Install Date". There is no escape for "]" itself.
            const qsizetype close = text_.indexOf(QLatin1Char(']'), pos_ + 1);
            if (close < 0 || close == pos_ + 1)
                Fail(QStringLiteral("a field name in brackets is not closed or empty"));
            const QString name = text_.mid(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            return name;
        }
        if (pos_ >= text_.size() || !IsIdentStart(text_[pos_]))
            Fail(QStringLiteral("a field name expected at position %1").arg(pos_ + 1));
        const qsizetype start = pos_;
        while (pos_ < text_.size() && IsIdentPart(text_[pos_]))
            ++pos_;
        return text_.mid(start, pos_ - start);
    }

    // The first character decides between text and number; the rest must be a keyword. TakeKeyword
    // moves only on a match, so the final error still points at the start of the unknown word.
    TDAValue ParseConstant() {
        SkipBlanks();
        if (pos_ >= text_.size())
            Fail(QStringLiteral("a constant expected at the end"));
        const QChar c = text_[pos_];
        if (c == QLatin1Char('\''))
            return TDAValue::FromText(ParseText());
        if (IsDigit(c) || c == QLatin1Char('-'))
            return ParseNumber();
        if (TakeKeyword("null"))
            return TDAValue();
        if (TakeKeyword("true"))
            return TDAValue::FromBool(true);
        if (TakeKeyword("false"))
            return TDAValue::FromBool(false);
        Fail(QStringLiteral("a constant expected at position %1").arg(pos_ + 1));
    }

    QString ParseText() {
        QString out;
        // The caller has seen the opening quote; step over it.
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                Fail(QStringLiteral("a text constant is not closed"));
            const QChar c = text_[pos_++];
            if (c != QLatin1Char('\'')) {
                out += c;
                continue;
            }
            // Two quotes in a row stand for one and the text goes on; a single one ends it. So
            // 'it''s' gives it's, and '' gives an empty text.
            if (pos_ < text_.size() && text_[pos_] == QLatin1Char('\'')) {
                out += c;
                ++pos_;
                continue;
            }
            return out;
        }
    }

    // Checks the shape by hand before converting, so forms such as "-", "1." and "2e" are refused
    // with a position. A point or an exponent makes the value a double, even for "1e3"; otherwise
    // it is a 64-bit integer.
    TDAValue ParseNumber() {
        const qsizetype start = pos_;
        if (text_[pos_] == QLatin1Char('-'))
            ++pos_;
        const qsizetype digits = pos_;
        while (pos_ < text_.size() && IsDigit(text_[pos_]))
            ++pos_;
        if (pos_ == digits)
            Fail(QStringLiteral("a number expected at position %1").arg(start + 1));
        bool decimal = false;
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('.')) {
            decimal = true;
            ++pos_;
            const qsizetype fraction = pos_;
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                ++pos_;
            // `pos_` is just after the point, which is also the point's own position counted from
            // 1, hence no "+ 1" in the message.
            if (pos_ == fraction)
                Fail(QStringLiteral("digits expected after the point at position %1").arg(pos_));
        }
        if (pos_ < text_.size() &&
            (text_[pos_] == QLatin1Char('e') || text_[pos_] == QLatin1Char('E'))) {
            decimal = true;
            ++pos_;
            if (pos_ < text_.size() &&
                (text_[pos_] == QLatin1Char('+') || text_[pos_] == QLatin1Char('-')))
                ++pos_;
            const qsizetype exponent = pos_;
            while (pos_ < text_.size() && IsDigit(text_[pos_]))
                ++pos_;
            if (pos_ == exponent)
                Fail(
                    QStringLiteral("digits expected in the exponent at position %1").arg(pos_ + 1));
        }
        // Without this, "12abc" would be read as 12, and "5or b = 1" as 5 followed by an operator.
        if (pos_ < text_.size() && IsIdentPart(text_[pos_]))
            Fail(QStringLiteral("a malformed number at position %1").arg(start + 1));
        const QString number = text_.mid(start, pos_ - start);
        bool ok = false;
        if (!decimal) {
            // The sign is part of `number`, so the lowest 64-bit value can be read. A larger
            // integer is an error and does not turn into a rounded double.
            const qlonglong n = number.toLongLong(&ok);
            if (ok)
                return TDAValue::FromInt(n);
            Fail(QStringLiteral("the number %1 is too large").arg(number));
        }
        const double d = number.toDouble(&ok);
        // "1e999" has a correct form but no finite double, and Equal would not accept it either.
        if (!ok || !std::isfinite(d))
            Fail(QStringLiteral("the number %1 is out of range").arg(number));
        return TDAValue::FromDouble(d);
    }

    // A reference, not a copy: the caller's text must outlive the parser. Parse uses the parser
    // within one expression, which ensures that.
    const QString& text_;
    qsizetype pos_ = 0;
    int nodes_ = 0;
};

// Each comparison is made here, so these checks hold for the whole tree: what they refuse has no
// text form that could be parsed back.
std::unique_ptr<TDAWhereExpression> TDAWhereExpression::Equal(const QString& field,
                                                              const TDAValue& constant) {
    if (constant.HoldsBytes())
        throw EDAException(QStringLiteral("A where clause cannot compare bytes"));
    if (constant.HoldsDouble() && !std::isfinite(constant.Double()))
        throw EDAException(QStringLiteral("A where clause needs a finite number"));
    if (field.isEmpty() || field.contains(QLatin1Char(']')))
        throw EDAException(
            QStringLiteral("Invalid field name \"%1\" in a where clause").arg(field));
    auto e = std::unique_ptr<TDAWhereExpression>(new TDAWhereExpression(Kind::Compare));
    e->field_ = field;
    e->constant_ = constant;
    return e;
}

std::unique_ptr<TDAWhereExpression>
TDAWhereExpression::Join(Kind kind, std::unique_ptr<TDAWhereExpression> a,
                         std::unique_ptr<TDAWhereExpression> b) {
    if (!a || !b)
        throw EDAException(QStringLiteral("A where clause operator needs two operands"));
    auto e = std::unique_ptr<TDAWhereExpression>(new TDAWhereExpression(kind));
    // Operands of the same kind are taken over instead of nested, in order: And(And(a, b), c)
    // becomes one And of a, b and c. A long chain therefore stays one level deep for the recursive
    // methods below, and an operator directly under another is of the other kind.
    for (auto* side : {&a, &b}) {
        if ((*side)->kind_ == kind) {
            for (auto& operand : (*side)->operands_)
                e->operands_.push_back(std::move(operand));
        } else {
            e->operands_.push_back(std::move(*side));
        }
    }
    return e;
}

std::unique_ptr<TDAWhereExpression> TDAWhereExpression::And(std::unique_ptr<TDAWhereExpression> a,
                                                            std::unique_ptr<TDAWhereExpression> b) {
    return Join(Kind::And, std::move(a), std::move(b));
}

std::unique_ptr<TDAWhereExpression> TDAWhereExpression::Or(std::unique_ptr<TDAWhereExpression> a,
                                                           std::unique_ptr<TDAWhereExpression> b) {
    return Join(Kind::Or, std::move(a), std::move(b));
}

std::unique_ptr<TDAWhereExpression> TDAWhereExpression::Parse(const QString& text) {
    return TDAWhereParser(text).Run();
}

// Nested operators are put in parentheses even where precedence would not need them, as in "a = 1
// or (b = 2 and c = 3)", so the grouping is kept when the text is parsed.
QString TDAWhereExpression::ToText() const {
    if (kind_ == Kind::Compare)
        return FieldText(field_) + QStringLiteral(" = ") + ConstantText(constant_);
    QStringList parts;
    for (const auto& operand : operands_) {
        const QString inner = operand->ToText();
        parts << (operand->kind_ == Kind::Compare ? inner
                                                  : QLatin1Char('(') + inner + QLatin1Char(')'));
    }
    return parts.join(kind_ == Kind::And ? QStringLiteral(" and ") : QStringLiteral(" or "));
}

// A deep copy: the operands are cloned too, so the two trees share no nodes.
std::unique_ptr<TDAWhereExpression> TDAWhereExpression::Clone() const {
    auto e = std::unique_ptr<TDAWhereExpression>(new TDAWhereExpression(kind_));
    e->field_ = field_;
    e->constant_ = constant_;
    for (const auto& operand : operands_)
        e->operands_.push_back(operand->Clone());
    return e;
}

// Compares structure, not meaning: operand order and the letter case of field names count, so "a =
// 1 and b = 2" differs from "b = 2 and a = 1".
bool TDAWhereExpression::operator==(const TDAWhereExpression& other) const {
    if (kind_ != other.kind_ || field_ != other.field_ || constant_ != other.constant_ ||
        operands_.size() != other.operands_.size())
        return false;
    for (std::size_t i = 0; i < operands_.size(); ++i)
        if (!(*operands_[i] == *other.operands_[i]))
            return false;
    return true;
}

TDAWhereMatcher::TDAWhereMatcher(const TDAWhereExpression& expression, const TDAFieldList& fields)
    : root_(Bind(expression, fields)) {}

// Errors in the filter, such as a comparison with a Blob field, show up here, once, before a row
// is tested.
TDAWhereMatcher::Node TDAWhereMatcher::Bind(const TDAWhereExpression& e,
                                            const TDAFieldList& fields) {
    Node node{e.GetKind()};
    if (e.GetKind() == TDAWhereExpression::Kind::Compare) {
        node.Field = fields.IndexOfField(e.Field());
        const TDAField& field = fields[node.Field];
        if (field.DataType == TDADataType::Blob)
            throw EDAException(QStringLiteral("Field \"%1\" cannot be compared").arg(field.Name));
        // Converted to the field's type up front, so that Test can compare cell and constant
        // directly.
        node.Constant = ConvertDAValue(e.Constant(), field.DataType, field.Name);
        return node;
    }
    for (const auto& operand : e.Operands())
        node.Operands.push_back(Bind(*operand, fields));
    return node;
}

bool TDAWhereMatcher::Test(const Node& node, const TDARowValues& row) {
    switch (node.Kind) {
    case TDAWhereExpression::Kind::Compare:
        // Null takes part like other values; there is no third "unknown" result as in SQL.
        return row.at(node.Field) == node.Constant;
    case TDAWhereExpression::Kind::And:
        // Stops at the first operand that fails; the "or" case below stops at the first that
        // holds.
        for (const Node& operand : node.Operands)
            if (!Test(operand, row))
                return false;
        return true;
    case TDAWhereExpression::Kind::Or:
        for (const Node& operand : node.Operands)
            if (Test(operand, row))
                return true;
        return false;
    }
    return false;
}

// The row's cells must be in the order of the field list given to the constructor, since the bound
// nodes hold positions only.
bool TDAWhereMatcher::Matches(const TDARowValues& row) const {
    return Test(root_, row);
}
