#pragma once
// The client filter of a data set, compiled once and tested on every row.
//
//   expr   := term { "or" term }
//   term   := factor { "and" factor }
//   factor := "(" expr ")" | field op literal
//   op     := "=" | "<>" | "<" | "<=" | ">" | ">=" | "like"
//   literal:= 'text' (a quote inside doubled) | number
//
// "like" matches the value's text without regard to case: "%" stands for any run of
// characters, "_" for one, and "\" takes the character after it literally (so a grid's filter
// row can look for a typed "%" or "_").
//
// Keywords and field names are matched without regard to case. A null field compares as ""
// against a text and as 0 against a number, so "M_Tel<>''" drops the members without a phone
// whether the column holds null or "". Texts compare exactly (UTF-16 order); numbers and money
// by value; dates and times as dates when the literal is one, otherwise as their text.
#include "platform/dataset/DataSet.h"
#include <vector>

namespace qm::detail {

class Filter {
public:
    // Throws DataSetError on a syntax error or a field that is not there.
    static Filter compile(const QString& text, const QList<FieldDef>& defs,
                          const std::function<int(const QString&)>& fieldIndex);
    bool empty() const { return m_root < 0; }
    // `cell(f)` gives the row's value of field f.
    using Row = std::function<Value(int)>;
    bool matches(const Row& cell) const { return m_root < 0 || eval(m_root, cell); }

    enum class Op : std::uint8_t { Eq, Ne, Lt, Le, Gt, Ge, Like };
    struct Literal {
        QString text;
        bool quoted = false;
        bool hasNumber = false;   // the literal reads as a number (quoted or not)
        double number = 0;
        std::optional<Currency> money;   // the number as exact money, when it fits
        std::optional<QDateTime> when;   // the text as a date or date-time, when it is one
    };
    struct Node {
        enum Kind : std::uint8_t { And, Or, Compare } kind = Compare;
        int left = -1, right = -1;
        int field = -1;
        FieldType type = FieldType::String;
        Op op = Op::Eq;
        Literal literal;
    };

private:
    bool eval(int node, const Row& cell) const;
    bool compare(const Node& n, const Value& v) const;
    std::vector<Node> m_nodes;
    int m_root = -1;
    friend class FilterParser;
};

}   // namespace qm::detail
