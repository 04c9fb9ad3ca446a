#pragma once

// Where clauses and filters of the typed tables: comparisons of a field with a constant joined by
// "and" and "or". The same text form serves the table filter ("ColumnId = 7"), the dynamic where
// clause a fetch sends, and the server that applies it:
//
//   ProductId = 7
//   (DocumentId = 5001) or (DocumentId = 5002)
//   Caption = 'Radio ''Pro''' and ParentCategoryId = null
//
// Constants are integers, decimals, texts in single quotes (a quote doubled inside), true, false
// (the integers 1 and 0) and null; keywords ignore letter case; a field name that is no plain
// identifier is written in brackets. "and" binds tighter than "or"; parentheses group.

#include "platform/remotedata/DAFields.h"

#include <memory>
#include <vector>

class TDAWhereExpression {
public:
    enum class Kind { Compare, And, Or };

    // `field` = `constant`; a null constant matches null cells. Raises for a constant of bytes or
    // a non-finite number, which have no text form.
    static std::unique_ptr<TDAWhereExpression> Equal(const QString& field,
                                                     const TDAValue& constant);
    static std::unique_ptr<TDAWhereExpression> And(std::unique_ptr<TDAWhereExpression> a,
                                                   std::unique_ptr<TDAWhereExpression> b);
    static std::unique_ptr<TDAWhereExpression> Or(std::unique_ptr<TDAWhereExpression> a,
                                                  std::unique_ptr<TDAWhereExpression> b);
    // The expression of `text`. The text is treated as outside input: at most kMaxTextLength
    // characters, kMaxDepth levels of parentheses and kMaxNodes comparisons. Raises EDAException
    // "Invalid filter expression \"%s\": %s" on anything else.
    static std::unique_ptr<TDAWhereExpression> Parse(const QString& text);

    static constexpr int kMaxTextLength = 1 << 20;
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxNodes = 65536;

    Kind GetKind() const { return kind_; }
    const QString& Field() const { return field_; }
    const TDAValue& Constant() const { return constant_; }
    // The operands of And and Or (two or more; a chain of one operator is kept flat).
    const std::vector<std::unique_ptr<TDAWhereExpression>>& Operands() const { return operands_; }

    // The text form, which Parse reads back to an equal expression.
    QString ToText() const;
    std::unique_ptr<TDAWhereExpression> Clone() const;
    bool operator==(const TDAWhereExpression& other) const;

private:
    friend class TDAWhereParser;
    explicit TDAWhereExpression(Kind kind) : kind_(kind) {}
    static std::unique_ptr<TDAWhereExpression>
    Join(Kind kind, std::unique_ptr<TDAWhereExpression> a, std::unique_ptr<TDAWhereExpression> b);

    Kind kind_;
    QString field_;
    TDAValue constant_;
    std::vector<std::unique_ptr<TDAWhereExpression>> operands_;
};

// An expression bound to the fields of a table: names resolved and constants converted to the
// fields' types once, so that rows are tested quickly.
class TDAWhereMatcher {
public:
    // Raises EDAException "Cannot find field %s", "Field \"%s\" cannot be compared" (a Blob) or
    // the conversion error of a constant that does not fit its field.
    TDAWhereMatcher(const TDAWhereExpression& expression, const TDAFieldList& fields);
    bool Matches(const TDARowValues& row) const;

private:
    struct Node {
        TDAWhereExpression::Kind Kind;
        int Field = -1;
        TDAValue Constant;
        std::vector<Node> Operands;
    };
    static Node Bind(const TDAWhereExpression& e, const TDAFieldList& fields);
    static bool Test(const Node& node, const TDARowValues& row);

    Node root_;
};
