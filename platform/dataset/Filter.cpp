/*
 * Turns a filter text into a small tree and tests rows against it. Filter::compile runs a
 * recursive-descent parser over the text once; the parser stores its nodes in the filter's vector,
 * children before parents, linked by index, and a root of -1 stands for a blank filter. Testing a
 * row walks the tree from the root and fetches a cell through the callback when a comparison is
 * reached. The parser has by then looked up the field and stored the literal's possible readings
 * as text, number, money and date, so a comparison just picks the reading that suits the field's
 * type.
 */
#include "platform/dataset/Filter.h"
#include "platform/types/Format.h"

namespace qm::detail {

namespace {

template <typename T> int threeWay(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

bool holds(Filter::Op op, int c)
{
    switch (op) {
    case Filter::Op::Eq:
        return c == 0;
    case Filter::Op::Ne:
        return c != 0;
    case Filter::Op::Lt:
        return c < 0;
    case Filter::Op::Le:
        return c <= 0;
    case Filter::Op::Gt:
        return c > 0;
    case Filter::Op::Ge:
        return c >= 0;
    case Filter::Op::Like:
        return false;   // matched by likeMatches, never by an order
    }
    return false;
}

// Compares by UTF-16 code unit, so "Z" comes before "a" and "10" before "9".
int textCompare(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Iterative wildcard match with one back-tracking point per "%": linear in practice and never
// recursive, whatever the pattern.
bool likeMatches(const QString& text, const QString& pattern)
{
    // The pattern is cut into pieces first, so an escaped "%" becomes a Literal and can no longer
    // be taken for a wildcard.
    struct Piece {
        QChar c;
        enum Kind : std::uint8_t { Literal, One, Any } kind;
    };
    std::vector<Piece> p;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // A backslash that ends the pattern has nothing to escape and falls through to the last
        // branch, where it matches itself.
        if (c == u'\\' && i + 1 < pattern.size()) p.push_back({pattern.at(++i).toCaseFolded(), Piece::Literal});
        else if (c == u'%') p.push_back({c, Piece::Any});
        else if (c == u'_') p.push_back({c, Piece::One});
        else p.push_back({c.toCaseFolded(), Piece::Literal});
    }
    const QString t = text.toCaseFolded();
    std::size_t pi = 0, starP = std::size_t(-1);
    qsizetype ti = 0, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && p[pi].kind == Piece::Any) {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && (p[pi].kind == Piece::One || p[pi].c == t.at(ti))) {
            ++pi;
            ++ti;
        } else if (starP != std::size_t(-1)) {
            // A mismatch after a "%" lets that "%" swallow one more character and tries again from
            // there. With "%bd" on "abcbd" the first "b" fails at "c", so matching restarts at
            // index 2, then at 3, where "bd" fits. An earlier "%" need not be revisited.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi].kind == Piece::Any) ++pi;
    return pi == p.size();
}

// Blob counts as text here, so a blob column is compared through its toString.
bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::WideString || t == FieldType::Memo || t == FieldType::Blob;
}

}   // namespace

class FilterParser {
public:
    // Keeps references to all its arguments, so it must not outlive the call that made it; compile
    // uses it as a temporary.
    FilterParser(const QString& text, const QList<FieldDef>& defs, const std::function<int(const QString&)>& fieldIndex,
                 Filter& out)
        : m_text(text), m_defs(defs), m_fieldIndex(fieldIndex), m_out(out)
    {}

    void run()
    {
        skipSpace();
        if (m_pos >= m_text.size()) return;   // blank filter: every row passes
        m_out.m_root = parseOr();
        skipSpace();
        // Text left over after a complete expression is an error, as in "a=1 b=2".
        if (m_pos < m_text.size()) fail();
    }

private:
    [[noreturn]] void fail() const { throw DataSetError(("Invalid filter expression: " + m_text).toStdString()); }

    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace()) ++m_pos;
    }

    static bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'$'; }

    // Consumes the word when it stands alone at the position. "or" does not match the start of
    // "order", since a name character follows, but it does match in "or(b=2)". On failure just the
    // blanks before it are consumed.
    bool keyword(const char16_t* word)
    {
        skipSpace();
        const QString w = QString::fromUtf16(word);
        if (m_text.mid(m_pos, w.size()).compare(w, Qt::CaseInsensitive) != 0) return false;
        const qsizetype after = m_pos + w.size();
        if (after < m_text.size() && isNameChar(m_text.at(after))) return false;
        m_pos = after;
        return true;
    }

    // Nodes refer to each other by index because the vector may move its contents as it grows.
    int add(Filter::Node n)
    {
        m_out.m_nodes.push_back(std::move(n));
        return int(m_out.m_nodes.size()) - 1;
    }

    // "and" binds tighter since the operands come from parseAnd. "a=1 or b=2 and c=3" stores the
    // comparisons as nodes 0, 1 and 2, And(1,2) as 3 and Or(0,3) as 4, which becomes the root.
    int parseOr()
    {
        int left = parseAnd();
        while (keyword(u"or")) {
            Filter::Node n;
            n.kind = Filter::Node::Or;
            n.left = left;
            n.right = parseAnd();
            left = add(std::move(n));
        }
        return left;
    }

    int parseAnd()
    {
        int left = parseFactor();
        while (keyword(u"and")) {
            Filter::Node n;
            n.kind = Filter::Node::And;
            n.left = left;
            n.right = parseFactor();
            left = add(std::move(n));
        }
        return left;
    }

    int parseFactor()
    {
        skipSpace();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'(') {
            ++m_pos;
            const int inner = parseOr();
            skipSpace();
            if (m_pos >= m_text.size() || m_text.at(m_pos) != u')') fail();
            ++m_pos;
            return inner;
        }
        Filter::Node n;
        n.kind = Filter::Node::Compare;
        const QString name = parseName();
        n.field = m_fieldIndex(name);
        if (n.field < 0) throw DataSetError(("Field '" + name + "' not found").toStdString());
        n.type = m_defs.at(n.field).type;
        n.op = parseOp();
        n.literal = parseLiteral();
        return add(std::move(n));
    }

    QString parseName()
    {
        skipSpace();
        // Brackets admit names with blanks or other characters that isNameChar refuses; the name
        // ends at the first "]".
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'[') {
            const qsizetype close = m_text.indexOf(u']', m_pos + 1);
            if (close < 0) fail();
            QString name = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return name;
        }
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && isNameChar(m_text.at(m_pos))) ++m_pos;
        if (m_pos == start) fail();
        return m_text.mid(start, m_pos - start);
    }

    Filter::Op parseOp()
    {
        if (keyword(u"like")) return Filter::Op::Like;
        skipSpace();
        // Past the end this gives a null QChar, which matches no operator, so a text that stops
        // after the field name fails.
        auto at = [&](qsizetype k) { return k < m_text.size() ? m_text.at(k) : QChar(); };
        const QChar c = at(m_pos);
        const QChar c2 = at(m_pos + 1);
        if (c == u'=') {
            ++m_pos;
            return Filter::Op::Eq;
        }
        if (c == u'<') {
            if (c2 == u'>') {
                m_pos += 2;
                return Filter::Op::Ne;
            }
            if (c2 == u'=') {
                m_pos += 2;
                return Filter::Op::Le;
            }
            ++m_pos;
            return Filter::Op::Lt;
        }
        if (c == u'>') {
            if (c2 == u'=') {
                m_pos += 2;
                return Filter::Op::Ge;
            }
            ++m_pos;
            return Filter::Op::Gt;
        }
        if (c == u'!' && c2 == u'=') {
            m_pos += 2;
            return Filter::Op::Ne;
        }
        fail();
    }

    // Reads a quoted text or a bare number. In a quoted text a doubled quote gives one quote, so
    // 'O''Brien' becomes O'Brien; a missing closing quote fails. A bare number leaves the date
    // reading unset.
    Filter::Literal parseLiteral()
    {
        skipSpace();
        Filter::Literal lit;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'\'') {
            ++m_pos;
            QString s;
            for (;;) {
                if (m_pos >= m_text.size()) fail();
                const QChar c = m_text.at(m_pos++);
                if (c == u'\'') {
                    if (m_pos < m_text.size() && m_text.at(m_pos) == u'\'') {
                        s += u'\'';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                s += c;
            }
            lit.text = s;
            lit.quoted = true;
            if (auto dt = fmt::parseDateTime(s)) lit.when = *dt;
            else if (auto d = fmt::parseDate(s)) lit.when = fmt::wallClock(*d);
            if (auto num = fmt::parseNumber(s)) {
                lit.hasNumber = true;
                lit.number = *num;
                lit.money = Currency::parse(s);
            }
            return lit;
        }
        const qsizetype start = m_pos;
        if (m_pos < m_text.size() && (m_text.at(m_pos) == u'-' || m_text.at(m_pos) == u'+')) ++m_pos;
        // A sign inside the number is taken just after "e" or "E", so "1.5e-3" is read whole.
        // Looking one character back stays inside the text because a field name and an operator
        // come before any literal.
        while (m_pos < m_text.size()
               && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == u'.' || m_text.at(m_pos) == u'e'
                   || m_text.at(m_pos) == u'E'
                   || ((m_text.at(m_pos) == u'-' || m_text.at(m_pos) == u'+')
                       && (m_text.at(m_pos - 1) == u'e' || m_text.at(m_pos - 1) == u'E'))))
            ++m_pos;
        lit.text = m_text.mid(start, m_pos - start);
        const auto num = fmt::parseNumber(lit.text);
        if (!num) fail();
        lit.hasNumber = true;
        lit.number = *num;
        lit.money = Currency::parse(lit.text);
        return lit;
    }

    const QString& m_text;
    const QList<FieldDef>& m_defs;
    const std::function<int(const QString&)>& m_fieldIndex;
    Filter& m_out;
    qsizetype m_pos = 0;
};

// On a syntax error the exception leaves before anything is returned, so the caller gets no
// half-built filter.
Filter Filter::compile(const QString& text, const QList<FieldDef>& defs,
                       const std::function<int(const QString&)>& fieldIndex)
{
    Filter f;
    FilterParser(text, defs, fieldIndex, f).run();
    return f;
}

// The right side is skipped, and its cells are not fetched, when the left side settles the result.
bool Filter::eval(int node, const Row& cell) const
{
    const Node& n = m_nodes[std::size_t(node)];
    switch (n.kind) {
    case Node::And:
        return eval(n.left, cell) && eval(n.right, cell);
    case Node::Compare:
        return compare(n, cell(n.field));
    case Node::Or:
        return eval(n.left, cell) || eval(n.right, cell);
    }
    return false;
}

bool Filter::compare(const Node& n, const Value& v) const
{
    const Literal& lit = n.literal;
    if (n.op == Op::Like) return likeMatches(v.toString(), lit.text);
    if (isTextType(n.type)) {
        // A bare number against a text column compares by value if the cell reads as a number:
        // "10" > 9 holds. With the quoted '9' the texts are compared and "10" comes first.
        if (!lit.quoted) {
            if (auto num = fmt::parseNumber(v.toString())) return holds(n.op, threeWay(*num, lit.number));
        }
        return holds(n.op, textCompare(v.toString(), lit.text));
    }
    switch (n.type) {
    case FieldType::Date:
    case FieldType::DateTime:
        if (lit.when && (v.isNull() || v.kind() == Value::Kind::DateTime)) {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())   // null sorts before every date
                return holds(n.op, -1);
            const QDateTime& w = *lit.when;
            // Date and time parts are compared separately, as the wall clock shows them, so the
            // time zone of either value has no influence.
            const int c = dt.date() != w.date() ? threeWay(dt.date(), w.date()) : threeWay(dt.time(), w.time());
            return holds(n.op, c);
        }
        return holds(n.op, textCompare(v.toString(), lit.text));
    case FieldType::Currency:
        // Compared as exact money, with no rounding through double. A literal without a money
        // reading goes on to the general comparison below.
        if (lit.money) return holds(n.op, threeWay(v.toCurrency(), *lit.money));
        break;
    case FieldType::Boolean:
        // A word is converted by Value's own rule for booleans; a numeric literal goes on to the
        // number comparison at the end.
        if (!lit.hasNumber) return holds(n.op, threeWay(v.toBool(), Value(lit.text).toBool()));
        break;
    default:
        break;
    }
    if (!lit.hasNumber)   // a text that is no number: compare the texts
        return holds(n.op, textCompare(v.toString(), lit.text));
    return holds(n.op, threeWay(v.toDouble(), lit.number));
}

}   // namespace qm::detail
