#include <algorithm>
#include <functional>
#include "platform/sql/SqlTranslator.h"
#include "platform/sql/SqlFunctions.h"
#include <QRegularExpression>
#include <sqlite3.h>
#include <cstring>

#include <QHash>
#include <QSet>
#include <mutex>
#include <unordered_set>
#include <shared_mutex>

namespace qm::sql {

bool Translation::changesSchema() const
{
    for (const auto& s : statements)
        if (s.kind == Kind::Schema) return true;
    return false;
}

namespace {

// Raw: SQL the translator wrote itself, emitted as it stands (one node, its text shared by
// every copy).
enum class Tk : std::uint8_t { Ident, String, Number, Param, Op, Comma, Semi, Dot, Group, Raw };
enum class Grp : std::uint8_t { None, Paren, Case, Seq };
// What an expression yields, as far as the text tells: Any is a NULL literal.
enum class Ty : std::uint8_t { Unknown, Num, Text, Date, Any };
// What a chain written as qm_steps computes: SQL Server's int, bigint, decimal (one wider than
// money holds), money, what the values decide (+ on operands of unknown type), or what SQLite's
// own operators compute (a chain left to SQLite that is too long to write out).
enum class Steps : std::uint8_t { None, Int, BigInt, Decimal, WideDecimal, Money, Values, Native };

// A text of the translator's own that its copies share without counting them (a view of the
// constant, which lives as long as the program).
template <std::size_t N> QString constant(const char16_t (&text)[N])
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(text), qsizetype(N - 1));
}

struct Node {
    Tk kind = Tk::Ident;
    QString text;          // identifier name, literal with its quotes, number, operator
    bool quoted = false;   // [name] or "name"
    Grp group = Grp::None;
    Ty ty = Ty::Unknown;                      // for Seq groups: the type of the rebuilt expression
    std::uint16_t height = 0;                 // groups: levels of groups in it, itself included
    qsizetype at = 0;                         // offset of a token in the source text
    QString lower;                            // identifiers: the name in lower case, for keyword and catalog lookups
    bool keyword = false;                     // an unquoted identifier that is one of the words ending an operand
    Steps steps = Steps::None;                // a qm_steps call: what it computes
    std::uint8_t rawDepth = 0;                // Raw: what SQLite's parser holds of it, beyond where it stands
    std::int8_t precision = -1, scale = -1;   // and for a decimal, its decimal(precision, scale)
    std::vector<Node> kids;

    static Node ident(const QString& s)
    {
        Node n;
        n.kind = Tk::Ident;
        n.setName(s);
        return n;
    }
    // `names`: the catalog whose lower-case names this one may share.
    void setName(QString s, const Catalog* names = nullptr);
    static Node op(const QString& s)
    {
        Node n;
        n.kind = Tk::Op;
        n.text = s;
        return n;
    }
    static Node str(const QString& literal)
    {
        Node n;
        n.kind = Tk::String;
        n.text = literal;
        return n;
    }
    static Node comma()
    {
        static const QString text = constant(u",");
        Node n;
        n.kind = Tk::Comma;
        n.text = text;
        return n;
    }
    static Node grouped(Grp g, std::vector<Node> k, Ty t = Ty::Unknown);
    static Node paren(std::vector<Node> k) { return grouped(Grp::Paren, std::move(k)); }
    static Node seq(std::vector<Node> k, Ty t) { return grouped(Grp::Seq, std::move(k), t); }
    // After its kids were rewritten in place.
    void refreshHeight();
};
using Nodes = std::vector<Node>;

struct Fail {
    QString message;
};

// A text past one of the translator's bounds, or a translation its caller stopped: the call's
// answer as it stands, and nothing of it is cached.
struct Refusal {
    QString text;
};

QString nestingRefusal()
{
    return QStringLiteral("SQL 语句嵌套过深（括号、CASE 或子查询套的层数超出数据库能解析的深度），不能执行。");
}

// Every tree the translator holds is at most kMaxTranslatedDepth deep, so that no pass over it
// (nor its destruction) recurses deeper than that: a group that would be deeper is not made.
std::uint16_t heightOf(const Nodes& kids)
{
    int h = 0;
    for (const Node& k : kids) h = std::max<int>(h, k.height);
    if (h + 1 > kMaxTranslatedDepth)
        throw Refusal{
            QStringLiteral("SQL 语句的表达式过长（展开后嵌套超过 %1 层），不能执行。").arg(kMaxTranslatedDepth)};
    return std::uint16_t(h + 1);
}

Node Node::grouped(Grp g, std::vector<Node> k, Ty t)
{
    Node n;
    n.kind = Tk::Group;
    n.group = g;
    n.ty = t;
    n.height = heightOf(k);
    n.kids = std::move(k);
    return n;
}

void Node::refreshHeight()
{
    if (kind == Tk::Group) height = heightOf(kids);
}

// The one node of a list, moved (a braced list would copy it, with everything below it).
Nodes one(Node n)
{
    Nodes v;
    v.push_back(std::move(n));
    return v;
}

// ---------------------------------------------------------------- stopping

thread_local const std::function<QString()>* t_stopCheck = nullptr;
thread_local unsigned t_ticks = 0;
constexpr unsigned kTicksBetweenLooks = 4096;

void lookAtStopCheck()
{
    t_ticks = 0;
    if (!t_stopCheck || !*t_stopCheck) return;
    QString why;
    try {
        why = (*t_stopCheck)();
    } catch (...) {
        why = QStringLiteral("SQL error: the translation was stopped");
    }
    if (!why.isEmpty()) throw Refusal{std::move(why)};
}

// A unit of the translator's work (a token read, a node passed over): every few thousand the
// caller's stop check is asked.
inline void tick(unsigned units = 1)
{
    t_ticks += units;
    if (t_ticks >= kTicksBetweenLooks) lookAtStopCheck();
}

// Whether s is the ASCII word w, character for character: inline, for the thousands of
// keyword and operator tests a text goes through.
[[gnu::always_inline]] inline bool isWord(QStringView s, const char* w, qsizetype n)
{
    if (s.size() != n) return false;
    const QChar* d = s.data();
    for (qsizetype k = 0; k < n; ++k)
        if (d[k].unicode() != char16_t(uchar(w[k]))) return false;
    return true;
}

// Words the lexer meets in nearly every text, each with its lower-case name made once: a word
// among them shares that text rather than allocating its own. `boundary` marks the keywords
// that end an operand chain: nothing joins an expression across them.
struct CommonWord {
    const char16_t* word;
    bool boundary;
};
constexpr CommonWord kCommonWords[] = {
    {u"select", true},  {u"from", true},     {u"where", true},      {u"and", true},    {u"or", true},
    {u"not", true},     {u"on", true},       {u"as", true},         {u"then", true},   {u"when", true},
    {u"else", true},    {u"set", true},      {u"between", true},    {u"like", true},   {u"in", true},
    {u"is", true},      {u"order", true},    {u"by", true},         {u"group", true},  {u"having", true},
    {u"union", true},   {u"all", true},      {u"distinct", true},   {u"top", true},    {u"join", true},
    {u"inner", true},   {u"left", true},     {u"right", true},      {u"outer", true},  {u"cross", true},
    {u"full", true},    {u"exists", true},   {u"values", true},     {u"into", true},   {u"desc", true},
    {u"asc", true},     {u"limit", true},    {u"escape", true},     {u"update", true}, {u"insert", true},
    {u"delete", true},  {u"percent", true},  {u"with", true},       {u"except", true}, {u"intersect", true},
    {u"default", true}, {u"collate", true},  {u"case", true},       {u"end", true},    {u"any", true},
    {u"some", true},    {u"ties", true},     {u"table", true},      {u"add", true},    {u"alter", true},
    {u"create", true},  {u"drop", true},     {u"primary", true},    {u"key", true},    {u"references", true},
    {u"unique", true},  {u"check", true},    {u"constraint", true}, {u"null", false},  {u"isnull", false},
    {u"sum", false},    {u"count", false},   {u"max", false},       {u"min", false},   {u"avg", false},
    {u"cast", false},   {u"convert", false}, {u"varchar", false},   {u"int", false},   {u"getdate", false},
};
constexpr qsizetype kLongestCommonWord = 10;   // "constraint", "references"

struct CommonText {
    QString lower;
    bool boundary = false;
};

// The common word s names without regard to case; nullptr for any other. The words are
// filed by length and first letter, so a name is compared with one or two of them at most.
const CommonText* commonWord(QStringView s)
{
    struct Filed {
        QStringView name;
        CommonText text;
    };
    struct Words {
        std::vector<Filed> words;                             // by length and first letter
        std::uint8_t from[kLongestCommonWord + 1][27] = {};   // [length][letter]: words[from, from of the next)
    };
    static const Words words = [] {
        Words w;
        for (const CommonWord& c : kCommonWords) {
            const QStringView name(c.word);
            w.words.push_back({name, CommonText{QString::fromRawData(name.data(), name.size()), c.boundary}});
        }
        std::stable_sort(w.words.begin(), w.words.end(), [](const Filed& a, const Filed& b) {
            return std::pair(a.name.size(), a.name[0].unicode()) < std::pair(b.name.size(), b.name[0].unicode());
        });
        std::size_t k = 0;
        for (qsizetype len = 0; len <= kLongestCommonWord; ++len)
            for (int letter = 0; letter < 27; ++letter) {
                while (k < w.words.size()
                       && std::pair(w.words[k].name.size(), w.words[k].name[0].unicode() - 'a')
                           < std::pair(len, letter))
                    ++k;
                w.from[len][letter] = std::uint8_t(k);
            }
        return w;
    }();
    const qsizetype n = s.size();
    if (n < 2 || n > kLongestCommonWord) return nullptr;
    const QChar* d = s.data();
    const char16_t c0 = d[0].unicode() | 0x20;
    if (c0 < 'a' || c0 > 'z') return nullptr;
    const std::size_t end = words.from[n][c0 - 'a' + 1];
    for (std::size_t w = words.from[n][c0 - 'a']; w < end; ++w) {
        const QStringView name = words.words[w].name;
        qsizetype k = 1;
        for (; k < n; ++k) {
            const char16_t u = d[k].unicode();
            if (u > 127 || char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u) != name[k].unicode()) break;
        }
        if (k == n) return &words.words[w].text;
    }
    return nullptr;
}

QString lowerName(const QString& s)
{
    bool upper = false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u > 127) return s.toLower();
        upper |= u >= 'A' && u <= 'Z';
    }
    if (!upper) return s;   // shares the text, no copy
    QString l(s.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        l[i] = QChar(char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u));
    }
    return l;
}

void Node::setName(QString s, const Catalog* names)
{
    if (const CommonText* w = commonWord(s)) {
        lower = w->lower;
        text = s == w->lower ? w->lower : std::move(s);
        keyword = !quoted && w->boundary;
        return;
    }
    bool ascii = true, upper = false;
    for (const QChar c : std::as_const(s)) {   // (a borrowed text is not copied)
        const char16_t u = c.unicode();
        ascii &= u < 128;
        upper |= u >= 'A' && u <= 'Z';
    }
    const QString* known = ascii && upper && names ? names->knownName(s) : nullptr;
    lower = !ascii || upper ? (known ? *known : lowerName(s)) : s;
    // a name outside ASCII may still fold to a keyword (the Kelvin sign to a "k")
    const CommonText* folded = ascii ? nullptr : commonWord(lower);
    keyword = !quoted && folded && folded->boundary;
    text = std::move(s);
}

template <std::size_t N> [[gnu::always_inline]] inline bool isKw(const Node& n, const char (&w)[N])
{
    return n.kind == Tk::Ident && !n.quoted && isWord(n.lower, w, qsizetype(N - 1));
}
bool isParen(const Node& n) { return n.kind == Tk::Group && n.group == Grp::Paren; }
template <std::size_t N> [[gnu::always_inline]] inline bool isOp(const Node& n, const char (&o)[N])
{
    return n.kind == Tk::Op && isWord(n.text, o, qsizetype(N - 1));
}

QString literal(const QString& text)
{
    QString s = text;
    s.replace('\'', "''");
    return '\'' + s + '\'';
}
QString unquoteLiteral(const QString& lit) { return lit.mid(1, lit.size() - 2).replace("''", "'"); }

// ---------------------------------------------------------------- tokens

bool identStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == '@' || u == '#'
        || (u > 127 && c.isLetter());
}
[[gnu::always_inline]] inline bool identPart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '@'
        || u == '#' || u == '$' || (u > 127 && c.isLetterOrNumber());
}

// Reads a text token by token, a statement at a time, so that what a statement costs is
// bounded before anything of it is built.
class Lexer {
public:
    // Borrowed: the tokens' texts are views of s itself (QString::fromRawData), no copies, for
    // a caller that keeps s alive and lets no token's text outlive its own work with them (a
    // copy of such a text still points into s; what is emitted from it is a text of its own).
    // `names`: a catalog whose lower-case names the tokens' names share where they match.
    enum class Texts { Copied, Borrowed };
    explicit Lexer(const QString& s, Texts texts = Texts::Copied, const Catalog* names = nullptr)
        : m_s(s), m_n(s.size()), m_borrowed(texts == Texts::Borrowed), m_names(names)
    {}

    // The tokens of the next statement, up to its ";" (left out) or the end of the text; none
    // for an empty statement. Past kMaxStatementTokens tokens or brackets nested past
    // kMaxNesting, refused.
    std::vector<Node> statement()
    {
        std::vector<Node> out;
        out.reserve(std::size_t(std::min<qsizetype>(m_n - m_pos, 4096) / 4 + 8));
        m_endedBySemi = false;
        int depth = 0;
        for (;;) {
            if (out.size() >= std::size_t(kMaxStatementTokens))
                throw Refusal{
                    QStringLiteral("SQL 语句过长（一条语句超过 %1 个词），不能执行。").arg(kMaxStatementTokens)};
            Node& t = out.emplace_back();
            if (!next(t)) break;
            tick();
            if (t.kind == Tk::Semi) {
                m_endedBySemi = true;
                m_end = t.at;
                out.pop_back();
                return out;
            }
            if (t.kind == Tk::Op && t.text.size() == 1) {   // (at(), not [], which would copy the shared text)
                if (t.text.at(0) == '(' && ++depth > kMaxNesting) throw Refusal{nestingRefusal()};
                if (t.text.at(0) == ')') --depth;
            }
        }
        out.pop_back();
        m_end = m_n;
        return out;
    }
    bool atEnd() const { return m_pos >= m_n; }
    // Whether the last statement ended with a ";", and where its end lies in the text.
    bool endedBySemi() const { return m_endedBySemi; }
    qsizetype end() const { return m_end; }

    // Every token, ";" included, but no more than atMost + 1: enough for a caller that wants a
    // text of a few tokens to tell that this one is longer.
    std::vector<Node> tokens(std::size_t atMost)
    {
        std::vector<Node> out;
        while (out.size() <= atMost)
            if (!next(out.emplace_back())) {
                out.pop_back();
                break;
            }
        return out;
    }

private:
    // The next token into t, a node as it is made; false at the end of the text.
    bool next(Node& t)
    {
        // the position in a local, which the calls below cannot change
        qsizetype i = m_pos;
        const QString& s = m_s;
        const qsizetype n = m_n;
        auto at = [&](qsizetype k) { return k < n ? s[k] : QChar(); };
        while (i < n) {
            const QChar c = s[i];
            if (c.isSpace()) {
                ++i;
                continue;
            }
            if (c == '-' && at(i + 1) == '-') {
                while (i < n && s[i] != '\n') ++i;
                continue;
            }
            if (c == '/' && at(i + 1) == '*') {
                const qsizetype e = s.indexOf("*/", i + 2);
                if (e < 0) throw Fail{"unterminated comment"};
                i = e + 2;
                continue;
            }
            t.at = i;
            if (c == '\'' || ((c == 'N' || c == 'n') && at(i + 1) == '\'')) {
                const qsizetype open = c == '\'' ? i : i + 1;
                qsizetype k = open + 1;
                for (;;) {
                    if (k >= n) throw Fail{"unterminated string literal"};
                    if (s[k] == '\'') {
                        if (at(k + 1) == '\'') {
                            k += 2;
                            continue;
                        }
                        break;
                    }
                    ++k;
                }
                t.kind = Tk::String;
                t.text = slice(open, k - open + 1);   // doubled quotes stay doubled
                i = k + 1;
            } else if (c == '[' || c == '"') {
                const QChar close = c == '[' ? QChar(']') : QChar('"');
                qsizetype k = i + 1;
                QString name;
                for (;;) {
                    if (k >= n) throw Fail{"unterminated quoted name"};
                    if (s[k] == close) {
                        if (at(k + 1) == close) {
                            name += close;
                            k += 2;
                            continue;
                        }
                        break;
                    }
                    name += s[k++];
                }
                t.kind = Tk::Ident;
                t.quoted = true;
                t.setName(name);
                i = k + 1;
            } else if (c.isDigit() || (c == '.' && at(i + 1).isDigit())) {
                qsizetype k = i;
                while (k < n && s[k].isDigit()) ++k;
                if (at(k) == '.') {
                    ++k;
                    while (k < n && s[k].isDigit()) ++k;
                }
                if ((at(k) == 'e' || at(k) == 'E')
                    && (at(k + 1).isDigit() || ((at(k + 1) == '+' || at(k + 1) == '-') && at(k + 2).isDigit()))) {
                    k += 2;
                    while (k < n && s[k].isDigit()) ++k;
                }
                t.kind = Tk::Number;
                static const QString digits[] = {constant(u"0"), constant(u"1"), constant(u"2"), constant(u"3"),
                                                 constant(u"4"), constant(u"5"), constant(u"6"), constant(u"7"),
                                                 constant(u"8"), constant(u"9")};
                t.text = k == i + 1 && c.unicode() >= '0' && c.unicode() <= '9' ? digits[c.unicode() - '0']
                                                                                : slice(i, k - i);
                i = k;
            } else if (c == ':' && identStart(at(i + 1))) {
                qsizetype k = i + 1;
                while (k < n && identPart(s[k])) ++k;
                t.kind = Tk::Param;
                t.text = slice(i, k - i);
                i = k;
            } else if (identStart(c)) {
                qsizetype k = i;
                while (k < n && identPart(s[k])) ++k;
                t.kind = Tk::Ident;
                t.setName(slice(i, k - i), m_names);
                i = k;
            } else {
                // punctuation and operators share a few static texts instead of allocating each
                static const QString texts[] = {
                    constant(u"("),  constant(u")"),  constant(u","),  constant(u";"), constant(u"."), constant(u"<>"),
                    constant(u"<="), constant(u">="), constant(u"||"), constant(u"="), constant(u"<"), constant(u">"),
                    constant(u"+"),  constant(u"-"),  constant(u"*"),  constant(u"/"), constant(u"%"), constant(u"~"),
                    constant(u"&"),  constant(u"|"),  constant(u"^")};
                const char16_t c1 = c.unicode(), c2 = at(i + 1).unicode();
                int index = -1, len = 1;
                switch (c1) {
                case '(':
                    index = 0;
                    break;
                case ')':
                    index = 1;
                    break;
                case ',':
                    index = 2;
                    break;
                case ';':
                    index = 3;
                    break;
                case '.':
                    index = 4;
                    break;
                case '<':
                    index = c2 == '>' ? 5 : c2 == '=' ? 6 : 10;
                    len = c2 == '>' || c2 == '=' ? 2 : 1;
                    break;
                case '>':
                    index = c2 == '=' ? 7 : 11;
                    len = c2 == '=' ? 2 : 1;
                    break;
                case '!':   // != is <>, !< is >=, !> is <=
                    if (c2 == '=') index = 5;
                    else if (c2 == '<') index = 7;
                    else if (c2 == '>') index = 6;
                    len = 2;
                    break;
                case '|':
                    index = c2 == '|' ? 8 : 19;
                    len = c2 == '|' ? 2 : 1;
                    break;
                case '=':
                    index = 9;
                    break;
                case '+':
                    index = 12;
                    break;
                case '-':
                    index = 13;
                    break;
                case '*':
                    index = 14;
                    break;
                case '/':
                    index = 15;
                    break;
                case '%':
                    index = 16;
                    break;
                case '~':
                    index = 17;
                    break;
                case '&':
                    index = 18;
                    break;
                case '^':
                    index = 20;
                    break;
                default:
                    break;
                }
                if (index < 0) throw Fail{QString("unexpected character '%1'").arg(c)};
                t.kind = index == 2 ? Tk::Comma : index == 3 ? Tk::Semi : index == 4 ? Tk::Dot : Tk::Op;
                t.text = texts[index];
                i += len;
            }
            m_pos = i;
            return true;
        }
        m_pos = i;
        return false;
    }

    QString slice(qsizetype b, qsizetype n) const
    {
        return m_borrowed ? QString::fromRawData(m_s.constData() + b, n) : m_s.mid(b, n);
    }

    const QString& m_s;
    const qsizetype m_n;
    const bool m_borrowed;
    const Catalog* const m_names;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_endedBySemi = false;
};

// The tokens of a text that should be a few of them (the statements the server recognises).
std::vector<Node> tokenize(const QString& s, std::size_t atMost) { return Lexer(s).tokens(atMost); }

// How many nodes each group of toks[from, ...) holds directly, by the position of its "(" or
// CASE, and the outermost level's at toks.size(): so that every list is made at its size once.
// It follows buildLevel's reading; where that refuses the text the counts stop.
std::vector<std::uint32_t> groupSizes(const std::vector<Node>& toks, std::size_t from)
{
    std::vector<std::uint32_t> sizes(toks.size() + 1, 0);
    struct Open {
        std::size_t at;
        bool isCase;
    };
    std::vector<Open> open;
    auto level = [&]() -> std::uint32_t& { return sizes[open.empty() ? toks.size() : open.back().at]; };
    for (std::size_t p = from; p < toks.size(); ++p) {
        const Node& t = toks[p];
        if (t.kind == Tk::Op && t.text.size() == 1 && t.text.at(0) == '(') {
            ++level();
            open.push_back({p, false});
        } else if (t.kind == Tk::Op && t.text.size() == 1 && t.text.at(0) == ')') {
            if (open.empty() || open.back().isCase) break;
            open.pop_back();
        } else if (isKw(t, "case")) {
            ++level();
            open.push_back({p, true});
        } else if (isKw(t, "end") && !open.empty() && open.back().isCase) {
            open.pop_back();
        } else {
            ++level();
        }
    }
    return sizes;
}

// Parentheses and CASE ... END become groups, so every pass sees whole operands. `depth` is
// the number of groups around the tokens read: past kMaxNesting the text is refused before
// it goes deeper. `size` is what groupSizes counted for the level.
Nodes buildLevel(std::vector<Node>& toks, std::size_t& pos, bool inParen, bool inCase, int depth,
                 const std::vector<std::uint32_t>& sizes, std::uint32_t size)
{
    Nodes out;
    out.reserve(size);
    while (pos < toks.size()) {
        Node& t = toks[pos];
        if (t.kind == Tk::Op && t.text == "(") {
            if (depth + 1 > kMaxNesting) throw Refusal{nestingRefusal()};
            const std::uint32_t inner = sizes[pos];
            ++pos;
            out.push_back(Node::paren(buildLevel(toks, pos, true, false, depth + 1, sizes, inner)));
            continue;
        }
        if (t.kind == Tk::Op && t.text == ")") {
            if (!inParen || inCase) throw Fail{"unbalanced ')'"};
            ++pos;
            return out;
        }
        if (isKw(t, "case")) {
            if (depth + 1 > kMaxNesting) throw Refusal{nestingRefusal()};
            const std::uint32_t inner = sizes[pos];
            ++pos;
            out.push_back(Node::grouped(Grp::Case, buildLevel(toks, pos, inParen, true, depth + 1, sizes, inner)));
            continue;
        }
        if (isKw(t, "end") && inCase) {
            ++pos;
            return out;
        }
        out.push_back(std::move(t));
        ++pos;
    }
    if (inCase) throw Fail{"CASE without END"};
    if (inParen) throw Fail{"unbalanced '('"};
    return out;
}

Nodes buildTree(std::vector<Node>& toks, std::size_t& pos)
{
    const std::vector<std::uint32_t> sizes = groupSizes(toks, pos);
    return buildLevel(toks, pos, false, false, 0, sizes, sizes.back());
}

void emitList(const Nodes& v, QString& out);
bool isBoundaryKeyword(const Node& n);

void emitNode(const Node& n, QString& out)
{
    switch (n.kind) {
    case Tk::Group:
        if (n.group == Grp::Paren) {
            out += '(';
            emitList(n.kids, out);
            out += ')';
        } else if (n.group == Grp::Case) {
            out += "CASE ";
            emitList(n.kids, out);
            out += " END";
        } else emitList(n.kids, out);
        return;
    case Tk::Ident:
        if (n.quoted) {
            out += '"';
            out += QString(n.text).replace('"', "\"\"");
            out += '"';
        } else out += n.text;
        return;
    default:
        out += n.text;
    }
}

void emitList(const Nodes& v, QString& out)
{
    tick(unsigned(v.size()));
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Node& n = v[i];
        if (i > 0) {
            const Node& p = v[i - 1];
            const bool tight = n.kind == Tk::Comma || n.kind == Tk::Dot || p.kind == Tk::Dot
                || (isParen(n) && p.kind == Tk::Ident && !p.quoted && !isBoundaryKeyword(p));
            if (!tight) out += ' ';
        }
        emitNode(n, out);
        if (out.size() > kMaxTranslatedSql)
            throw Refusal{QStringLiteral("SQL 语句过长（展开后超过 %1 个字符），不能执行。").arg(kMaxTranslatedSql)};
    }
}

QString emitted(const Nodes& v, qsizetype sizeHint = 0)
{
    QString s;
    s.reserve(std::max(qsizetype(v.size()) * 12, sizeHint + sizeHint / 2) + 64);
    emitList(v, s);
    return s;
}

// ---------------------------------------------------------------- context

struct Ctx {
    const Catalog& cat;
    std::vector<const TableInfo*> tables;   // tables the statement names

    // names in lower case
    ColumnClass columnClass(const QString& qualifier, const QString& name) const
    {
        if (!qualifier.isEmpty())
            if (const TableInfo* t = cat.tableLower(qualifier)) {
                const ColumnInfo* c = t->columnLower(name);
                return c ? c->cls : ColumnClass::Unknown;
            }
        ColumnClass found = ColumnClass::Unknown;
        bool any = false;
        for (const TableInfo* t : tables)
            if (const ColumnInfo* c = t->columnLower(name)) {
                if (any && c->cls != found) return ColumnClass::Unknown;
                found = c->cls;
                any = true;
            }
        return found;
    }
};

// The column a name stands for, when the statement's tables tell it for certain: by its
// table's name, or the one table of the statement that has it. nullptr otherwise (an alias).
const ColumnInfo* knownColumn(const Ctx& ctx, const QString& qualifier, const QString& name)
{
    if (!qualifier.isEmpty()) {
        const TableInfo* t = ctx.cat.tableLower(qualifier);
        return t ? t->columnLower(name) : nullptr;
    }
    const ColumnInfo* found = nullptr;
    for (const TableInfo* t : ctx.tables)
        if (const ColumnInfo* c = t->columnLower(name)) {
            if (found) return nullptr;
            found = c;
        }
    return found;
}

void collectTables(const Nodes& v, Ctx& ctx, QSet<const TableInfo*>& seen)
{
    for (const Node& n : v) {
        if (n.kind == Tk::Group) collectTables(n.kids, ctx, seen);
        else if (n.kind == Tk::Ident)
            if (const TableInfo* t = ctx.cat.tableLower(n.lower); t && !seen.contains(t)) {
                seen.insert(t);
                ctx.tables.push_back(t);
            }
    }
}

Ty tyOf(ColumnClass c)
{
    switch (c) {
    case ColumnClass::Integer:
    case ColumnClass::Bit:
    case ColumnClass::Money:
    case ColumnClass::Float:
        return Ty::Num;
    case ColumnClass::Text:
        return Ty::Text;
    case ColumnClass::DateTime:
        return Ty::Date;
    default:
        return Ty::Unknown;
    }
}

bool isBoundaryKeyword(const Node& n) { return n.kind == Tk::Ident && n.keyword; }

bool startsOperand(const Node& n)
{
    switch (n.kind) {
    case Tk::String:
    case Tk::Number:
    case Tk::Param:
    case Tk::Group:
        return true;
    case Tk::Ident:
        return n.quoted || !isBoundaryKeyword(n) || isKw(n, "left") || isKw(n, "right");
    default:
        return false;
    }
}

// A primary: literal, parameter, group, name (a.b.c) or call name(...). Returns the end index.
std::size_t primaryEnd(const Nodes& v, std::size_t i)
{
    if (i >= v.size() || !startsOperand(v[i])) return i;
    if (v[i].kind != Tk::Ident) return i + 1;
    std::size_t k = i + 1;
    while (k + 1 < v.size() && v[k].kind == Tk::Dot && v[k + 1].kind == Tk::Ident) k += 2;
    if (k < v.size() && isParen(v[k]) && !v[i].quoted) ++k;
    return k;
}

// Unary signs and a primary.
std::size_t unaryEnd(const Nodes& v, std::size_t i)
{
    std::size_t k = i;
    while (k < v.size() && (isOp(v[k], "-") || isOp(v[k], "+") || isOp(v[k], "~"))) ++k;
    const std::size_t e = primaryEnd(v, k);
    return e == k ? i : e;
}

// A term: unary operands joined by * / %.
std::size_t termEnd(const Nodes& v, std::size_t i)
{
    std::size_t e = unaryEnd(v, i);
    if (e == i) return i;
    while (e < v.size() && (isOp(v[e], "*") || isOp(v[e], "/") || isOp(v[e], "%"))) {
        const std::size_t n = unaryEnd(v, e + 1);
        if (n == e + 1) break;
        e = n;
    }
    return e;
}

Ty exprType(const Ctx& ctx, const Nodes& v, std::size_t b, std::size_t e);

// The type a call gives by its name alone (a conversion by its type); none when its arguments
// tell (ifnull and the like) or nothing does. Apart from termType, whose frame every level of
// a nested expression holds.
[[gnu::noinline]] std::optional<Ty> typeByName(const QString& f, const Nodes& args)
{
    static const QSet<QString> text = {"qm_left", "qm_right", "substr",   "ltrim",    "rtrim", "upper", "lower",
                                       "replace", "trim",     "qm_newid", "qm_space", "char",  "stuff", "reverse"};
    static const QSet<QString> num = {"qm_len",     "qm_charindex", "count",
                                      "sum",        "avg",          "abs",
                                      "round",      "qm_datediff",  "year",
                                      "month",      "day",          "qm_datepart",
                                      "length",     "instr",        "floor",
                                      "ceiling",    "qm_nz",        "last_insert_rowid",
                                      "unicode",    "ascii",        "qm_scope_identity",
                                      "datalength", "isnumeric",    "qm_money"};
    if (text.contains(f)) return Ty::Text;
    if (num.contains(f)) return Ty::Num;
    if (f == "qm_dateadd" || f == "datetime") return Ty::Date;
    if (f == "qm_convert" && !args.empty() && args[0].kind == Tk::String) {
        const QString t = args[0].text.toLower();
        if (t.contains("char") || t.contains("text")) return Ty::Text;
        if (t.contains("date") || t.contains("time")) return Ty::Date;
        return Ty::Num;
    }
    return std::nullopt;
}

Ty termType(const Ctx& ctx, const Nodes& v, std::size_t b, std::size_t e)
{
    if (b >= e) return Ty::Unknown;
    if (isOp(v[b], "-") || isOp(v[b], "+") || isOp(v[b], "~")) return Ty::Num;
    for (std::size_t k = b; k < e; ++k)
        if (isOp(v[k], "*") || isOp(v[k], "/") || isOp(v[k], "%")) return Ty::Num;
    const Node& n = v[b];
    switch (n.kind) {
    case Tk::String:
        return Ty::Text;
    case Tk::Number:
        return Ty::Num;
    case Tk::Param:
        return Ty::Unknown;
    case Tk::Group:
        if (n.group == Grp::Seq) return n.ty;
        if (n.group == Grp::Paren) return exprType(ctx, n.kids, 0, n.kids.size());
        if (n.group == Grp::Case) {
            for (std::size_t k = 0; k < n.kids.size(); ++k)
                if (isKw(n.kids[k], "then")) {
                    const std::size_t te = termEnd(n.kids, k + 1);
                    return termType(ctx, n.kids, k + 1, te);
                }
        }
        return Ty::Unknown;
    case Tk::Ident:
        break;
    default:
        return Ty::Unknown;
    }
    if (isKw(n, "null")) return Ty::Any;
    if (e - b >= 2 && isParen(v[e - 1])) {
        const QString& f = n.lower;
        const Nodes& args = v[e - 1].kids;
        if (const std::optional<Ty> t = typeByName(f, args)) return *t;
        if (f == "ifnull" || f == "coalesce" || f == "max" || f == "min") {
            std::size_t ae = 0;
            while (ae < args.size() && args[ae].kind != Tk::Comma) ++ae;
            return exprType(ctx, args, 0, ae);
        }
        return Ty::Unknown;
    }
    // a name, possibly qualified: the last part is the column
    if (e - b >= 3 && v[e - 2].kind == Tk::Dot) return tyOf(ctx.columnClass(v[e - 3].lower, v[e - 1].lower));
    if (e - b == 1) return tyOf(ctx.columnClass(QString(), n.lower));
    return Ty::Unknown;
}

Ty plusType(Ty a, Ty b)
{
    if (a == Ty::Any) return b;
    if (b == Ty::Any) return a;
    if (a == Ty::Num && b == Ty::Num) return Ty::Num;
    if (a == Ty::Text && b == Ty::Text) return Ty::Text;
    if ((a == Ty::Date && b == Ty::Num) || (a == Ty::Num && b == Ty::Date)) return Ty::Date;
    return Ty::Unknown;
}

Ty exprType(const Ctx& ctx, const Nodes& v, std::size_t b, std::size_t e)
{
    std::size_t k = b;
    std::size_t te = termEnd(v, k);
    if (te == k) return Ty::Unknown;
    Ty acc = termType(ctx, v, k, te);
    k = te;
    while (k < e) {
        const bool plus = isOp(v[k], "+");
        if (!plus && !isOp(v[k], "-")) return Ty::Unknown;
        te = termEnd(v, k + 1);
        if (te == k + 1) return Ty::Unknown;
        const Ty t = termType(ctx, v, k + 1, te);
        acc = plus ? plusType(acc, t)
                   : (acc == Ty::Num && t == Ty::Num ? Ty::Num
                          : acc == Ty::Date          ? Ty::Date
                                                     : Ty::Unknown);
        k = te;
    }
    return k == e ? acc : Ty::Unknown;
}

// name(args...): each argument a list of nodes, moved in.
template <class... Args> Node call(const QString& name, Args... args)
{
    Nodes inner;
    inner.reserve((args.size() + ... + sizeof...(Args)));
    bool first = true;
    [[maybe_unused]] auto add = [&](Nodes& a) {
        if (!first) inner.push_back(Node::comma());
        first = false;
        for (Node& n : a) inner.push_back(std::move(n));
    };
    (add(args), ...);
    Nodes both;
    both.push_back(Node::ident(name));
    both.push_back(Node::paren(std::move(inner)));
    return Node::seq(std::move(both), Ty::Unknown);
}

Nodes wrapped(Nodes v)
{
    if (v.size() == 1) return v;
    return one(Node::paren(std::move(v)));
}

// SQLite passes a call at most 127 arguments: so many operands of a qm_steps call and its plan.
constexpr std::size_t kOperandsPerCall = 126;

// A chain of one precedence level as the dialect's qm_steps: its operands in order, and for
// each operand after the first its step ("+i", "*d4", ...). Past kOperandsPerCall operands it
// goes on in a call whose first operand is the call before, one level of nesting for every 125
// operands, however long the chain is written.
Node stepsCall(std::vector<Nodes> operands, const std::vector<QString>& steps, Steps kind, int precision = -1,
               int scale = -1)
{
    Node acc;
    for (std::size_t next = 0; next < operands.size();) {
        Nodes args;
        QString plan;
        std::size_t count = 0;
        if (next > 0) {
            args.push_back(std::move(acc));
            count = 1;
        }
        for (; next < operands.size() && count < kOperandsPerCall; ++next, ++count) {
            if (!args.empty()) args.push_back(Node::comma());
            if (next > 0) plan += steps[next - 1];
            for (Node& n : operands[next]) args.push_back(std::move(n));
        }
        args.push_back(Node::comma());
        args.push_back(Node::str(literal(plan)));
        Nodes both;
        both.push_back(Node::ident(QStringLiteral("qm_steps")));
        both.push_back(Node::paren(std::move(args)));
        acc = Node::seq(std::move(both), kind == Steps::Values ? Ty::Unknown : Ty::Num);
        acc.steps = kind;
        acc.precision = std::int8_t(precision);
        acc.scale = std::int8_t(scale);
    }
    return acc;
}

// Edits the passes made to the lists they rewrite, counted so that processExpressions can tell
// a level it has read is still as it read it.
thread_local std::uint64_t t_levelEdits = 0;

// One pass over a list that rewrites it as it goes, as an erase and an insert at the cursor
// would: before the cursor lies the list as rewritten so far (behind()), from it the rest as it
// was (the list itself from pos() on: the pass reads ahead there with the usual helpers, never
// before pos()). The list is edited in place while the nodes those edits move stay within a
// few times its length; past that it is rebuilt as the cursor moves on, so that a rewrite costs
// what it replaces and not the rest of the list, however many rewrites the list holds.
class Sweep {
public:
    explicit Sweep(Nodes& v) : m_v(v), m_budget(4 * v.size() + 256) {}
    ~Sweep()
    {
        if (m_inPlace) return;
        for (; m_i < m_v.size(); ++m_i) m_out.push_back(std::move(m_v[m_i]));
        m_v.swap(m_out);
    }
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    bool more() const { return m_i < m_v.size(); }
    std::size_t pos() const { return m_i; }
    const Nodes& rest() const { return m_v; }
    // The k-th node before the cursor as rewritten (k from 1); nullptr past the start.
    const Node* behind(std::size_t k = 1) const
    {
        const Nodes& before = m_inPlace ? m_v : m_out;
        const std::size_t have = m_inPlace ? m_i : m_out.size();
        return k > have ? nullptr : &before[have - k];
    }
    // The next n nodes pass unchanged.
    void keep(std::size_t n = 1)
    {
        if (!m_inPlace) moveOn(n);
        m_i += n;
    }
    // The next n nodes, taken out to be rewritten.
    Nodes take(std::size_t n)
    {
        edit();
        Nodes t(std::make_move_iterator(m_v.begin() + std::ptrdiff_t(m_i)),
                std::make_move_iterator(m_v.begin() + std::ptrdiff_t(m_i + n)));
        if (m_inPlace) m_v.erase(m_v.begin() + std::ptrdiff_t(m_i), m_v.begin() + std::ptrdiff_t(m_i + n));
        else m_i += n;
        return t;
    }
    // The last n nodes before the cursor, taken back (a rewrite that starts before them).
    Nodes takeBack(std::size_t n)
    {
        edit();
        Nodes& before = m_inPlace ? m_v : m_out;
        const std::size_t end = m_inPlace ? m_i : m_out.size();
        Nodes t(std::make_move_iterator(before.begin() + std::ptrdiff_t(end - n)),
                std::make_move_iterator(before.begin() + std::ptrdiff_t(end)));
        before.erase(before.begin() + std::ptrdiff_t(end - n), before.begin() + std::ptrdiff_t(end));
        if (m_inPlace) m_i -= n;
        return t;
    }
    // Nodes of the pass's own put before the cursor.
    void put(Node n)
    {
        edit();
        if (m_inPlace) m_v.insert(m_v.begin() + std::ptrdiff_t(m_i++), std::move(n));
        else m_out.push_back(std::move(n));
    }
    void put(Nodes ns)
    {
        edit();
        if (m_inPlace) {
            m_v.insert(m_v.begin() + std::ptrdiff_t(m_i), std::make_move_iterator(ns.begin()),
                       std::make_move_iterator(ns.end()));
            m_i += ns.size();
        } else {
            for (Node& n : ns) m_out.push_back(std::move(n));
        }
    }

private:
    [[gnu::noinline]] void moveOn(std::size_t n)
    {
        for (std::size_t k = 0; k < n; ++k) m_out.push_back(std::move(m_v[m_i + k]));
    }
    // An edit in place moves what follows the cursor; once that passes the budget, what lies
    // before the cursor goes to m_out and the rest follows it there.
    void edit()
    {
        ++t_levelEdits;
        if (!m_inPlace) return;
        m_moved += m_v.size() - m_i;
        if (m_moved <= m_budget) return;
        m_inPlace = false;
        m_out.reserve(m_v.size() + 16);
        for (std::size_t k = 0; k < m_i; ++k) m_out.push_back(std::move(m_v[k]));
    }
    Nodes& m_v;
    Nodes m_out;
    std::size_t m_i = 0;
    std::size_t m_moved = 0;
    const std::size_t m_budget;
    bool m_inPlace = true;
};

std::vector<Nodes> splitCommas(const Nodes& v, std::size_t b = 0, std::size_t e = SIZE_MAX)
{
    std::vector<Nodes> out(1);
    for (std::size_t i = b; i < std::min(e, v.size()); ++i) {
        if (v[i].kind == Tk::Comma) out.emplace_back();
        else out.back().push_back(v[i]);
    }
    return out;
}

// ---------------------------------------------------------------- passes

// left(col,n) compared with a literal no longer than n is the same as a range on col itself,
// which an index on col can serve: left(Date_Time,10)>='2024-01-01' is Date_Time>='2024-01-01'.
void rewriteLeftRange(Nodes& v)
{
    static const QString top = QStringLiteral("'") + QChar(0xDBFF) + QChar(0xDFFF) + "'";   // U+10FFFF
    for (Sweep sw(v); sw.more();) {
        const std::size_t i = sw.pos();
        if (i + 3 >= v.size() || !isKw(v[i], "left") || !isParen(v[i + 1])) {
            sw.keep();
            continue;
        }
        const Nodes& a = v[i + 1].kids;
        if (a.size() < 3 || a[a.size() - 2].kind != Tk::Comma || a.back().kind != Tk::Number) {
            sw.keep();
            continue;
        }
        const std::size_t colEnd = a.size() - 2;
        if (primaryEnd(a, 0) != colEnd || a[0].kind != Tk::Ident || isParen(a[colEnd - 1])) {
            sw.keep();
            continue;
        }
        if (const Node* p = sw.behind(); p
            && (isOp(*p, "-") || isOp(*p, "+") || isOp(*p, "*") || isOp(*p, "/") || isOp(*p, "%") || isOp(*p, "~")
                || isOp(*p, "||") || p->kind == Tk::Dot)) {
            sw.keep();
            continue;
        }
        const int len = a.back().text.toInt();
        const Nodes col(a.begin(), a.begin() + std::ptrdiff_t(colEnd));
        auto fits = [&](const Node& lit) { return lit.kind == Tk::String && unquoteLiteral(lit.text).size() <= len; };
        auto full = [&](const Node& lit) { return unquoteLiteral(lit.text).size() == len; };
        auto cmp = [&](const char* op, const Node& lit, bool upper) {
            Nodes r = col;
            r.push_back(Node::op(op));
            if (upper) {
                r.push_back(lit);
                r.push_back(Node::op("||"));
                r.push_back(Node::str(top));
            } else {
                r.push_back(lit);
            }
            return r;
        };
        const Node& opn = v[i + 2];
        if (opn.kind == Tk::Op && fits(v[i + 3]) && i + 4 <= v.size()
            && (i + 4 == v.size()
                || !(v[i + 4].kind == Tk::Op || v[i + 4].kind == Tk::Dot || v[i + 4].kind == Tk::Group))) {
            const Node& lit = v[i + 3];
            const QString& o = opn.text;
            const bool f = full(lit);
            Nodes r;
            if (o == ">=") r = cmp(">=", lit, false);
            else if (o == "<") r = cmp("<", lit, false);
            else if (o == "<=") r = f ? cmp("<", lit, true) : cmp("<=", lit, false);
            else if (o == ">") r = f ? cmp(">=", lit, true) : cmp(">", lit, false);
            else if (o == "=") {
                if (!f) r = cmp("=", lit, false);
                else {
                    r = cmp(">=", lit, false);
                    r.push_back(Node::ident("AND"));
                    Nodes u = cmp("<", lit, true);
                    r.insert(r.end(), std::make_move_iterator(u.begin()), std::make_move_iterator(u.end()));
                    r = wrapped(std::move(r));
                }
            } else {
                sw.keep();
                continue;
            }
            sw.take(4);
            sw.put(Node::seq(std::move(r), Ty::Unknown));
            continue;
        }
        // left(col,n) between 'a' and 'b'
        if (isKw(opn, "between") && i + 5 < v.size() && fits(v[i + 3]) && isKw(v[i + 4], "and") && fits(v[i + 5])
            && (i + 6 == v.size() || !(v[i + 6].kind == Tk::Op || v[i + 6].kind == Tk::Dot))
            && !(sw.behind() && isKw(*sw.behind(), "not"))) {
            Nodes r = cmp(">=", v[i + 3], false);
            r.push_back(Node::ident("AND"));
            Nodes u = full(v[i + 5]) ? cmp("<", v[i + 5], true) : cmp("<=", v[i + 5], false);
            r.insert(r.end(), std::make_move_iterator(u.begin()), std::make_move_iterator(u.end()));
            sw.take(6);
            sw.put(Node::seq(wrapped(std::move(r)), Ty::Unknown));
            continue;
        }
        sw.keep();
    }
}

// translateQuery takes a LIKE pattern out of a text as the marker '\x01qm<n>h\x01' when the
// pattern asks for a head alone, '\x01qm<n>t\x01' for a tail alone (otherwise as any literal,
// '\x01qm<n>\x01'). The rewrites below see such a marker as a pattern of that kind and write the
// range they derive from it as the markers '\x01qm<n>lo\x01' and '\x01qm<n>hi\x01', whose values
// translateQuery binds with the pattern's (tailRange and headRange give them). Only while a
// shape is translated: a client's own literal that looks like a marker is a literal.
thread_local bool t_translatingShape = false;

std::optional<QString> markedPattern(const QString& literalText, QChar kind)
{
    if (!t_translatingShape) return std::nullopt;
    // '\x01qm' digits kind '\x01', with its quotes
    const qsizetype n = literalText.size();
    if (n < 8 || literalText[0] != '\'' || literalText[1] != QChar(1) || literalText[2] != 'q' || literalText[3] != 'm'
        || literalText[n - 1] != '\'' || literalText[n - 2] != QChar(1) || literalText[n - 3] != kind)
        return std::nullopt;
    for (qsizetype i = 4; i < n - 3; ++i)
        if (!literalText[i].isDigit()) return std::nullopt;
    return literalText.mid(1, n - 4);   // '\x01qm<n>'
}

Node boundMarker(const QString& stem, const char* which)
{
    return Node::str(QLatin1Char('\'') + stem + QLatin1String(which) + QChar(1) + QLatin1Char('\''));
}

// The text a LIKE pattern asks to end with, when it asks nothing else: '%tail' whose tail is
// ASCII without wildcards ([_], [%] and [[] stand for the character itself) and without blanks
// at its ends. None otherwise.
std::optional<QString> tailOfPattern(const QString& pattern)
{
    if (pattern.size() < 2 || pattern[0] != '%') return std::nullopt;
    QString tail;
    for (qsizetype i = 1; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c.unicode() >= 0x80 || c.unicode() < 0x20 || c == '%' || c == '_' || c == ']') return std::nullopt;
        if (c == '[') {
            if (i + 2 >= pattern.size() || pattern[i + 2] != ']' || pattern[i + 1].unicode() >= 0x80)
                return std::nullopt;
            tail += pattern[i + 1];
            i += 2;
            continue;
        }
        tail += c;
    }
    if (tail.isEmpty() || tail.front() == ' ' || tail.back() == ' ') return std::nullopt;
    return tail;
}

// The range of reverse(col) that holds every text ending with tail: from the reversed tail in
// lower case to the first text past every one that starts with it, its last character's
// successor, which is past it under the collation too (a successor's case folds upwards in ASCII).
std::pair<QString, QString> tailRange(const QString& tail)
{
    QString from;
    for (qsizetype k = tail.size() - 1; k >= 0; --k) {
        const char16_t u = tail[k].unicode();
        from += QChar(char16_t(u >= 'A' && u <= 'Z' ? u + 32 : u));
    }
    QString to = from;
    to.back() = QChar(char16_t(to.back().unicode() + 1));
    return {from, to};
}

// The two bounds of the index range a tail ('t') or head ('h') pattern reads: within a shape the
// markers that range is bound to, otherwise the range's own texts. None when the pattern asks
// for more than a tail or a head alone.
using PatternPart = std::optional<QString> (*)(const QString&);
using PartRange = std::pair<QString, QString> (*)(const QString&);
std::optional<std::pair<Node, Node>> patternBounds(const QString& literalText, QChar kind, PatternPart part,
                                                   PartRange range)
{
    if (const std::optional<QString> stem = markedPattern(literalText, kind))
        return std::pair{boundMarker(*stem, "lo"), boundMarker(*stem, "hi")};
    const std::optional<QString> found = part(unquoteLiteral(literalText));
    if (!found) return std::nullopt;
    const auto [lo, hi] = range(*found);
    return std::pair{Node::str(literal(lo)), Node::str(literal(hi))};
}

// col LIKE '%tail' reads every row; where the column has an index on reverse(col) under the
// database's collation, the reversed tail is a prefix of that key, so a range of the index
// finds the candidates and the LIKE itself still decides. The range holds every row the LIKE
// can match (its letters compare without case, like the LIKE's), so the answer is unchanged.
void rewriteTailLike(Nodes& v, const Ctx& ctx)
{
    for (Sweep sw(v); sw.more();) {
        const std::size_t i = sw.pos();
        if (i + 2 >= v.size() || !isKw(v[i + 1], "like") || v[i + 2].kind != Tk::String || v[i].kind != Tk::Ident
            || isBoundaryKeyword(v[i])) {
            sw.keep();
            continue;
        }
        // the operand is a bare column, qualified or not, standing alone on its left
        std::size_t qualifier = 0;   // nodes of "T." before the column
        if (sw.behind(2) && sw.behind(1)->kind == Tk::Dot && sw.behind(2)->kind == Tk::Ident) qualifier = 2;
        if (const Node* p = sw.behind(qualifier + 1)) {
            const bool alone = p->kind == Tk::Comma
                || (p->kind == Tk::Ident && !p->quoted && p->keyword
                    && (isKw(*p, "where") || isKw(*p, "and") || isKw(*p, "or") || isKw(*p, "on") || isKw(*p, "when")
                        || isKw(*p, "having") || isKw(*p, "select") || isKw(*p, "then") || isKw(*p, "else")));
            if (!alone) {
                sw.keep();
                continue;
            }
        }
        if (i + 3 < v.size()) {
            const Node& n = v[i + 3];
            const bool ends = n.kind == Tk::Comma || n.kind == Tk::Semi
                || (n.kind == Tk::Ident && !n.quoted && n.keyword && !isKw(n, "escape") && !isKw(n, "collate"));
            if (!ends) {
                sw.keep();
                continue;
            }
        }
        const QString& column = v[i].lower;
        bool indexed = false;
        for (const TableInfo* t : ctx.tables) indexed |= t->hasReversedIndex(column);
        if (!indexed) {
            sw.keep();
            continue;
        }
        const std::optional<std::pair<Node, Node>> bounds = patternBounds(v[i + 2].text, 't', tailOfPattern, tailRange);
        if (!bounds) {
            sw.keep();
            continue;
        }
        const auto& [from, to] = *bounds;
        Nodes like = sw.takeBack(qualifier);
        Nodes rest = sw.take(3);
        like.insert(like.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
        const Nodes col(like.begin(), like.end() - 2);
        auto key = [&] {
            Nodes k = {Node::ident("reverse"), Node::paren(col), Node::ident("COLLATE"), Node::ident("QM_CI")};
            return k;
        };
        // Planner figures say how many rows share a key, not how narrow a range is: left to
        // them, SQLite took a range over a warehouse's open units for wider than the warehouse
        // itself. A tail of a serial number matches a handful of units, which each bound says.
        auto bound = [&](const char* op, const Node& text) {
            Nodes k = key();
            k.push_back(Node::op(op));
            k.push_back(text);
            k.push_back(Node::comma());
            Node p;
            p.kind = Tk::Number;
            p.text = QStringLiteral("0.001");
            k.push_back(p);
            Nodes b;
            b.push_back(Node::ident("likelihood"));
            b.push_back(Node::paren(std::move(k)));
            return b;
        };
        Nodes r = bound(">=", from);
        r.push_back(Node::ident("AND"));
        Nodes upper = bound("<", to);
        r.insert(r.end(), std::make_move_iterator(upper.begin()), std::make_move_iterator(upper.end()));
        r.push_back(Node::ident("AND"));
        r.insert(r.end(), std::make_move_iterator(like.begin()), std::make_move_iterator(like.end()));
        sw.put(Node::paren(std::move(r)));
    }
}

QString unitOf(const Node& n)
{
    if (n.kind == Tk::String) return unquoteLiteral(n.text).toLower();
    if (n.kind != Tk::Ident) throw Fail{"a date part is expected"};
    const QString u = n.text.toLower();
    static const QHash<QString, QString> units = {{"year", "year"},
                                                  {"yy", "year"},
                                                  {"yyyy", "year"},
                                                  {"quarter", "quarter"},
                                                  {"qq", "quarter"},
                                                  {"q", "quarter"},
                                                  {"month", "month"},
                                                  {"mm", "month"},
                                                  {"m", "month"},
                                                  {"dayofyear", "dayofyear"},
                                                  {"dy", "dayofyear"},
                                                  {"y", "dayofyear"},
                                                  {"day", "day"},
                                                  {"dd", "day"},
                                                  {"d", "day"},
                                                  {"week", "week"},
                                                  {"wk", "week"},
                                                  {"ww", "week"},
                                                  {"weekday", "weekday"},
                                                  {"dw", "weekday"},
                                                  {"hour", "hour"},
                                                  {"hh", "hour"},
                                                  {"minute", "minute"},
                                                  {"mi", "minute"},
                                                  {"n", "minute"},
                                                  {"second", "second"},
                                                  {"ss", "second"},
                                                  {"s", "second"},
                                                  {"millisecond", "millisecond"},
                                                  {"ms", "millisecond"}};
    auto it = units.constFind(u);
    if (it == units.constEnd()) throw Fail{QString("unknown date part '%1'").arg(n.text)};
    return *it;
}

QString typeText(const Nodes& v, std::size_t b, std::size_t e)
{
    QString t;
    for (std::size_t k = b; k < e; ++k) {
        if (v[k].kind == Tk::Ident) t += (t.isEmpty() ? "" : " ") + v[k].text.toLower();
        else if (isParen(v[k])) t += '(' + emitted(v[k].kids).remove(' ').toLower() + ')';
        else throw Fail{"a type name is expected"};
    }
    if (t.isEmpty()) throw Fail{"a type name is expected"};
    return t;
}

std::size_t nextComma(const Nodes& v, std::size_t from)
{
    while (from < v.size() && v[from].kind != Tk::Comma) ++from;
    return from;
}

// Money turned into text shows two decimals ("12.50"), as SQL Server's default style does.
void moneyAsText(const QString& type, Nodes& args, std::size_t b, std::size_t e, const Ctx& ctx)
{
    const QString t = type.toLower();
    if (!t.contains(QLatin1String("char")) || e <= b) return;
    bool isMoney = false;
    const Node* value = &args[b];
    const std::size_t size = e - b;
    if (size == 2 && value[0].lower == QLatin1String("qm_convert") && isParen(value[1]) && !value[1].kids.empty()
        && value[1].kids[0].kind == Tk::String) {
        const QString inner = unquoteLiteral(value[1].kids[0].text).toLower();
        isMoney = inner == QLatin1String("money") || inner == QLatin1String("smallmoney");
    } else if (size == 1 && value[0].kind == Tk::Ident) {
        isMoney = ctx.columnClass(QString(), value[0].lower) == ColumnClass::Money;
    } else if (size == 3 && value[1].kind == Tk::Dot) {
        isMoney = ctx.columnClass(value[0].lower, value[2].lower) == ColumnClass::Money;
    }
    if (!isMoney) return;
    Node wrappedValue = call("qm_moneytext",
                             Nodes(std::make_move_iterator(args.begin() + std::ptrdiff_t(b)),
                                   std::make_move_iterator(args.begin() + std::ptrdiff_t(e))));
    args.erase(args.begin() + std::ptrdiff_t(b), args.begin() + std::ptrdiff_t(e));
    args.insert(args.begin() + std::ptrdiff_t(b), std::move(wrappedValue));
}

Node now() { return call("datetime", Nodes{Node::str("'now'")}, Nodes{Node::str("'localtime'")}); }

// A call of SQL Server's at the cursor as SQLite or the dialect's own functions name it:
// rewritten where it stands (its name, its arguments), or replaced as a whole, which is what
// true says (the cursor is past it then).
bool rewriteCall(Sweep& sw, Nodes& v, const Ctx& ctx)
{
    const std::size_t i = sw.pos();
    Node& n = v[i];
    if (n.kind != Tk::Ident || n.quoted) return false;
    const QString& f = n.lower;
    if (f.startsWith('@')) {
        if (f == QLatin1String("@@identity")) {
            v[i] = call("last_insert_rowid");
            return false;
        }
        throw Fail{QString("variables are not supported ('%1')").arg(n.text)};
    }
    if (f == QLatin1String("current_timestamp")) {
        v[i] = now();
        return false;
    }
    if (i + 1 >= v.size() || !isParen(v[i + 1])) return false;
    if (sw.behind() && sw.behind()->kind == Tk::Dot) return false;
    static const std::unordered_set<QString, NameHash> rewritten = {
        "isnull",   "getdate",  "sysdatetime", "left", "right",         "len",           "charindex",
        "newid",    "space",    "replicate",   "str",  "substring",     "datediff",      "dateadd",
        "datepart", "datename", "convert",     "cast", "ident_current", "scope_identity"};
    if (!rewritten.count(f)) return false;
    Nodes& args = v[i + 1].kids;
    if (f == "isnull") {
        if (std::count_if(args.begin(), args.end(), [](const Node& a) { return a.kind == Tk::Comma; }) != 1)
            throw Fail{"isnull takes two arguments"};
        n.setName("ifnull");
    } else if (f == "getdate" || f == "sysdatetime") {
        sw.take(2);
        sw.put(now());
        return true;
    } else if (f == "left" || f == "right" || f == "len" || f == "charindex" || f == "newid" || f == "space"
               || f == "replicate" || f == "str") {
        n.setName("qm_" + f);
    } else if (f == "substring") {
        n.setName("substr");
    } else if (f == "datediff" || f == "dateadd" || f == "datepart" || f == "datename") {
        if (args.empty()) throw Fail{f + " needs a date part"};
        const QString u = unitOf(args[0]);
        args[0] = Node::str(literal(u));
        n.setName(f == "datename" ? "qm_datepart" : "qm_" + f);
    } else if (f == "convert") {
        std::size_t c = 0;
        while (c < args.size() && args[c].kind != Tk::Comma) ++c;
        if (c >= args.size()) throw Fail{"convert needs a type and a value"};
        const QString t = typeText(args, 0, c);
        args.erase(args.begin(), args.begin() + std::ptrdiff_t(c));
        args.insert(args.begin(), Node::str(literal(t)));
        n.setName("qm_convert");
        moneyAsText(t, args, 2, nextComma(args, 2), ctx);
        v[i + 1].refreshHeight();
    } else if (f == "cast") {
        std::size_t as = 0;
        while (as < args.size() && !isKw(args[as], "as")) ++as;
        if (as >= args.size()) throw Fail{"cast needs AS and a type"};
        const QString t = typeText(args, as + 1, args.size());
        Nodes value(std::make_move_iterator(args.begin()), std::make_move_iterator(args.begin() + std::ptrdiff_t(as)));
        args.clear();
        args.push_back(Node::str(literal(t)));
        args.push_back(Node::comma());
        args.insert(args.end(), std::make_move_iterator(value.begin()), std::make_move_iterator(value.end()));
        n.setName("qm_convert");
        moneyAsText(t, args, 2, args.size(), ctx);
        v[i + 1].refreshHeight();
    } else if (f == "ident_current") {
        if (args.size() != 1 || args[0].kind != Tk::String) throw Fail{"ident_current takes a table name literal"};
        // The last identity handed out; 0 for a table that never had a row, so "value + 1"
        // is the id the next row gets.
        Nodes q;
        for (const char* w : {"SELECT", "ifnull"}) q.push_back(Node::ident(w));
        Nodes inner = {
            Node::ident("SELECT"),  Node::ident("seq"),   Node::ident("FROM"), Node::ident("sqlite_sequence"),
            Node::ident("WHERE"),   Node::ident("name"),  Node::op("="),       args[0],
            Node::ident("COLLATE"), Node::ident("NOCASE")};
        Nodes ifn = {Node::paren(std::move(inner)), Node::comma()};
        Node zero;
        zero.kind = Tk::Number;
        zero.text = "0";
        ifn.push_back(zero);
        q.push_back(Node::paren(std::move(ifn)));
        sw.take(2);
        sw.put(Node::paren(std::move(q)));
        return true;
    } else if (f == "scope_identity") {
        n.setName("qm_scope_identity");
    }
    return false;
}

void rewriteFunctions(Nodes& v, const Ctx& ctx)
{
    for (Sweep sw(v); sw.more();)
        if (!rewriteCall(sw, v, ctx)) sw.keep();
}

// ~ on a bit column is a logical NOT; division and modulo refuse a zero divisor.
bool endsOperand(const Node& n);

// Money stays money through + - * / with money, ints and literals, sums and the like; a
// float column makes the expression a float. *sawMoney tells whether any money was in it.
// One element of an expression as moneyExpression reads it, a group aside: how many nodes it
// takes, 0 when it is not of money arithmetic. Apart from moneyExpression, whose frame every
// level of a nested expression holds.
[[gnu::noinline]] std::size_t moneyElement(const Ctx& ctx, const Nodes& x, std::size_t i, std::size_t xe,
                                           bool& sawMoney)
{
    const Node& n = x[i];
    if (n.kind == Tk::Number || n.kind == Tk::Comma) return 1;
    if (n.kind == Tk::Op) return n.text == "+" || n.text == "-" || n.text == "*" || n.text == "/" ? 1 : 0;
    if (n.kind == Tk::Ident && n.lower == QLatin1String("qm_convert") && i + 1 < xe && isParen(x[i + 1])) {
        const Nodes& args = x[i + 1].kids;
        if (args.empty() || args[0].kind != Tk::String) return 0;
        const QString t = unquoteLiteral(args[0].text).toLower();
        if (t != QLatin1String("money") && t != QLatin1String("smallmoney")) return 0;
        sawMoney = true;
        return 2;
    }
    if (n.kind != Tk::Ident) return 0;
    if (i + 1 < xe && isParen(x[i + 1])) {
        static const QSet<QString> keep = {"sum",   "min",   "max",     "ifnull", "coalesce", "abs",
                                           "round", "floor", "ceiling", "qm_nz",  "qm_money"};
        if (!keep.contains(n.lower)) return 0;
        // round(2.345, 2) keeps the decimal type of its literal, which this system hands out
        // as money (four decimals at most).
        if (n.lower == QLatin1String("round") && !x[i + 1].kids.empty() && x[i + 1].kids[0].kind == Tk::Number
            && x[i + 1].kids[0].text.contains('.') && !x[i + 1].kids[0].text.contains('e', Qt::CaseInsensitive))
            sawMoney = true;
        return 1;   // the arguments are a group, walked next
    }
    const bool qualified = i + 2 < xe && x[i + 1].kind == Tk::Dot;
    const ColumnClass c = qualified ? ctx.columnClass(n.lower, x[i + 2].lower) : ctx.columnClass(QString(), n.lower);
    if (c == ColumnClass::Money) sawMoney = true;
    else if (c != ColumnClass::Integer) return 0;
    return qualified ? 3 : 1;
}

bool moneyExpression(const Ctx& ctx, const Nodes& x, std::size_t xb, std::size_t xe, bool& sawMoney)
{
    for (std::size_t i = xb; i < xe;) {
        const Node& n = x[i];
        if (n.steps == Steps::Native) {
            // SQLite's own steps: money arithmetic when its operands are (the plan after them)
            const Nodes& args = n.kids[1].kids;
            if (!moneyExpression(ctx, args, 0, args.size() - 2, sawMoney)) return false;
            ++i;
            continue;
        }
        if (n.steps != Steps::None) {
            // money steps are money; int, exact and value steps are not money arithmetic
            if (n.steps != Steps::Money) return false;
            sawMoney = true;
            ++i;
            continue;
        }
        if (n.kind == Tk::Group) {
            if (n.group == Grp::Case || !moneyExpression(ctx, n.kids, 0, n.kids.size(), sawMoney)) return false;
            ++i;
            continue;
        }
        const std::size_t taken = moneyElement(ctx, x, i, xe, sawMoney);
        if (taken == 0) return false;
        i += taken;
    }
    return true;
}

// Money arithmetic rounds to four places at every step, as SQL Server's money does:
// cast(10 as money)/3*3 is 9.9999.
void rewriteMoneySteps(Nodes& v, const Ctx& ctx)
{
    for (Sweep sw(v); sw.more();) {
        const std::size_t i = sw.pos();
        if (!startsOperand(v[i]) || (sw.behind() && endsOperand(*sw.behind()))) {
            sw.keep();
            continue;
        }
        const std::size_t te = termEnd(v, i);
        if (te <= i + 1) {
            sw.keep();
            continue;
        }
        bool hasStep = false;
        for (std::size_t k = i; k < te; ++k) hasStep |= isOp(v[k], "*") || isOp(v[k], "/");
        bool saw = false;
        if (!hasStep || !moneyExpression(ctx, v, i, te, saw) || !saw) {
            sw.keep(te - i);
            continue;
        }
        Nodes term = sw.take(te - i);
        std::vector<Nodes> operands;
        std::vector<QString> steps;
        for (std::size_t k = 0; k < term.size();) {
            if (k > 0) steps.push_back(term[k++].text + QLatin1Char('m'));
            const std::size_t e = unaryEnd(term, k);
            operands.emplace_back(std::make_move_iterator(term.begin() + std::ptrdiff_t(k)),
                                  std::make_move_iterator(term.begin() + std::ptrdiff_t(e)));
            k = e;
        }
        sw.put(stepsCall(std::move(operands), steps, Steps::Money));
    }
}

bool isArithmetic(const Node& n)
{
    if (n.kind != Tk::Op || n.text.size() != 1) return false;
    const char16_t c = n.text.at(0).unicode();
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '%';
}

// Operands joined by + - * / % at one level of a text: where each operand lies, and the
// operators between them.
struct Chain {
    struct Operand {
        std::size_t b, e;
    };
    std::vector<Operand> operands;
    std::vector<Node> ops;
    std::size_t end() const { return operands.back().e; }
};

// The chain starting at i, a sign included; empty when no operand starts there or i is inside
// an operand or a chain already (`before` is the node before i, nullptr at the start).
Chain chainAt(const Nodes& v, std::size_t i, const Node* before)
{
    Chain c;
    const bool sign = isOp(v[i], "-") || isOp(v[i], "+");
    if (!startsOperand(v[i]) && !sign) return c;
    if (before && (endsOperand(*before) || isArithmetic(*before) || before->kind == Tk::Dot)) return c;
    std::size_t k = i;
    for (;;) {
        const std::size_t ue = unaryEnd(v, k);
        if (ue == k) break;
        c.operands.push_back({k, ue});
        if (ue + 1 >= v.size() || !isArithmetic(v[ue]) || unaryEnd(v, ue + 1) == ue + 1) break;
        c.ops.push_back(v[ue]);
        k = ue + 1;
    }
    return c;
}

// ---- exact decimals and ints

// The SQL Server type of an operand SQLite does not compute as SQL Server does by itself:
// decimal(precision, scale), money as decimal(19, 4), an int as decimal(10, 0) with `bits` 32
// (smallint, tinyint and bit widen to it), a bigint as decimal(19, 0) with `bits` 64; `decimal`
// tells a decimal literal, a money or decimal column or a conversion to decimal, numeric or
// money is in it, which is what makes the arithmetic exact rather than the int or float
// arithmetic the rest of the text keeps.
struct ExactType {
    int precision = 1;
    int scale = 0;
    bool decimal = false;
    bool wide = false;   // a decimal wider than money holds (decimal(38, 2)) is in it
    int bits = 0;        // an int (32) or a bigint (64); 0 for the decimals
};

constexpr int kMaxPrecision = 38;

ExactType wholeType(int bits) { return ExactType{bits == 64 ? 19 : 10, 0, false, false, bits}; }

// Past 38 digits SQL Server keeps the whole part and as many decimals as are left, but at
// least six (or the scale, when smaller).
ExactType capped(int precision, int scale, bool decimal, bool wide)
{
    if (precision > kMaxPrecision) {
        const int whole = precision - scale;
        scale = std::max(kMaxPrecision - whole, std::min(scale, 6));
        precision = kMaxPrecision;
    }
    return {precision, std::max(scale, 0), decimal, wide};
}

// What one step of two operands gives: two ints an int (7 / 2 is 3, a remainder too), a bigint
// with them a bigint; anything else a decimal at SQL Server's precision and scale. None for a
// remainder of decimals, which is left to SQLite.
std::optional<ExactType> exactStep(const ExactType& a, const Node& op, const ExactType& b)
{
    if (a.bits && b.bits) return wholeType(std::max(a.bits, b.bits));
    if (isOp(op, "%")) return std::nullopt;
    const bool decimal = a.decimal || b.decimal, wide = a.wide || b.wide;
    if (isOp(op, "*")) return capped(a.precision + b.precision + 1, a.scale + b.scale, decimal, wide);
    if (isOp(op, "/")) {
        const int scale = std::max(6, a.scale + b.precision + 1);
        return capped(a.precision - a.scale + b.scale + scale, scale, decimal, wide);
    }
    const int scale = std::max(a.scale, b.scale);
    return capped(std::max(a.precision - a.scale, b.precision - b.scale) + scale + 1, scale, decimal, wide);
}

// The step's code in a qm_steps plan.
QString stepCode(const Node& op, const ExactType& result)
{
    QString code = op.text;
    if (result.bits) return code + QLatin1Char(result.bits == 64 ? 'l' : 'i');
    code += QLatin1Char('d');
    if (isOp(op, "*") || isOp(op, "/")) code += QString::number(result.scale);
    return code;
}

Steps stepsOf(const ExactType& t)
{
    if (t.bits) return t.bits == 64 ? Steps::BigInt : Steps::Int;
    return t.wide ? Steps::WideDecimal : Steps::Decimal;
}

std::optional<ExactType> exactChainType(const Ctx& ctx, const Nodes& v, std::size_t b, std::size_t e);

// A literal number: 2.50 is decimal(3, 2), 12 an int; 1e5 is a float, 3000000000 a decimal(10, 0)
// without decimals.
std::optional<ExactType> literalType(const QString& text)
{
    if (text.contains('e', Qt::CaseInsensitive)) return std::nullopt;
    // an int constant counts with its own digits: 1.0 / 3 is 0.333333
    const qsizetype point = text.indexOf('.');
    int whole = 0;
    for (qsizetype k = 0; k < (point < 0 ? text.size() : point); ++k)
        if (whole > 0 || text[k] != '0') ++whole;
    const int scale = point < 0 ? 0 : int(text.size() - point - 1);
    if (whole + scale > kMaxPrecision) return std::nullopt;
    ExactType t{std::max(1, whole + scale), scale, point >= 0, whole > 15};
    bool ok = false;
    if (point < 0 && text.toLongLong(&ok) <= INT32_MAX && ok) t.bits = 32;
    return t;
}

// A column by its table or alias and name: an alias's column is the statement's one column of
// that name, or one of several alike (the same class and scale).
const ColumnInfo* exactColumn(const Ctx& ctx, const QString& qualifier, const QString& name)
{
    if (const ColumnInfo* c = knownColumn(ctx, qualifier, name)) return c;
    if (!qualifier.isEmpty() && ctx.cat.tableLower(qualifier)) return nullptr;
    const ColumnInfo* found = nullptr;
    for (const TableInfo* t : ctx.tables)
        if (const ColumnInfo* c = t->columnLower(name)) {
            if (found && (found->cls != c->cls || found->scale != c->scale || found->decl != c->decl)) return nullptr;
            found = c;
        }
    return found;
}

std::optional<ExactType> columnType(const ColumnInfo* c)
{
    if (!c) return std::nullopt;
    switch (c->cls) {
    case ColumnClass::Integer:
        return wholeType(c->decl.startsWith(QLatin1String("BIGINT"), Qt::CaseInsensitive) ? 64 : 32);
    case ColumnClass::Bit:
        return ExactType{1, 0, false, false, 32};
    // money is exact on SQL Server: je - ss - yh of a paid document is 0, not a binary residue
    case ColumnClass::Money:
        return ExactType{c->decl.contains(QLatin1String("MONEY"), Qt::CaseInsensitive) ? 19 : 18,
                         c->scale < 0 ? 0 : c->scale, true};
    default:
        return std::nullopt;
    }
}

// What a conversion gives: decimal(p, s) and numeric(p, s), money, the int types.
std::optional<ExactType> convertedType(const QString& typeLiteral)
{
    const QString t = unquoteLiteral(typeLiteral).toLower().remove(' ');
    const QString base = t.section('(', 0, 0);
    if (base == QLatin1String("money") || base == QLatin1String("smallmoney")) return ExactType{19, 4, true};
    if (base == QLatin1String("int") || base == QLatin1String("integer") || base == QLatin1String("smallint")
        || base == QLatin1String("tinyint"))
        return wholeType(32);
    if (base == QLatin1String("bigint")) return wholeType(64);
    if (base != QLatin1String("decimal") && base != QLatin1String("numeric")) return std::nullopt;
    const QString args = t.section('(', 1).section(')', 0, 0);
    const int precision = args.isEmpty() ? 18 : std::clamp(args.section(',', 0, 0).toInt(), 1, kMaxPrecision);
    const int scale = std::clamp(args.section(',', 1, 1).toInt(), 0, precision);
    return ExactType{precision, scale, true, precision > 19};
}

// The first argument of a call, as an exact operand.
std::optional<ExactType> firstArgumentType(const Ctx& ctx, const Nodes& args)
{
    return exactChainType(ctx, args, 0, nextComma(args, 0));
}

std::optional<ExactType> callType(const Ctx& ctx, const QString& f, const Nodes& args, const Node& call)
{
    switch (call.steps) {
    case Steps::None:
        break;
    case Steps::Int:
        return wholeType(32);
    case Steps::BigInt:
        return wholeType(64);
    case Steps::Decimal:
    case Steps::WideDecimal:
        return ExactType{call.precision, call.scale, true, call.steps == Steps::WideDecimal};
    case Steps::Money:
        return ExactType{19, 4, false};
    case Steps::Values:
    case Steps::Native:
        return std::nullopt;
    }
    if (f == QLatin1String("qm_convert"))
        return !args.empty() && args[0].kind == Tk::String ? convertedType(args[0].text) : std::nullopt;
    if (f == QLatin1String("qm_money")) return ExactType{19, 4, false};
    // count is an int in SQL Server (count_big the bigint)
    if (f == QLatin1String("count")) return wholeType(32);
    if (f == QLatin1String("round") || f == QLatin1String("abs") || f == QLatin1String("qm_nz")
        || f == QLatin1String("min") || f == QLatin1String("max"))
        return firstArgumentType(ctx, args);
    if (f == QLatin1String("sum")) {
        // the sum of ints an int, of bigints a bigint, of decimals a decimal(38, s)
        std::optional<ExactType> t = firstArgumentType(ctx, args);
        if (t && !t->bits) t->precision = kMaxPrecision;
        return t;
    }
    if (f == QLatin1String("floor") || f == QLatin1String("ceiling")) {
        std::optional<ExactType> t = firstArgumentType(ctx, args);
        if (t) t->scale = 0;
        return t;
    }
    if (f == QLatin1String("ifnull") || f == QLatin1String("coalesce")) {
        std::optional<ExactType> out;
        for (std::size_t b = 0; b <= args.size();) {
            const std::size_t e = nextComma(args, b);
            const std::optional<ExactType> t = exactChainType(ctx, args, b, e);
            if (!t) return std::nullopt;
            out = out ? ExactType{std::max(out->precision, t->precision), std::max(out->scale, t->scale),
                                  out->decimal || t->decimal, out->wide || t->wide,
                                  out->bits && t->bits ? std::max(out->bits, t->bits) : 0}
                      : *t;
            b = e + 1;
        }
        return out;
    }
    return std::nullopt;
}

// An operand (signs and a primary) whose SQL Server type the text tells, and that type.
std::optional<ExactType> exactOperandType(const Ctx& ctx, const Nodes& v, std::size_t b, std::size_t e)
{
    while (b < e && (isOp(v[b], "-") || isOp(v[b], "+"))) ++b;
    if (b >= e) return std::nullopt;
    const Node& n = v[b];
    if (e - b == 1) {
        switch (n.kind) {
        case Tk::Number:
            return literalType(n.text);
        case Tk::Group:
            if (n.group == Grp::Paren) return exactChainType(ctx, n.kids, 0, n.kids.size());
            if (n.group == Grp::Seq && n.kids.size() == 2 && n.kids[0].kind == Tk::Ident && isParen(n.kids[1]))
                return callType(ctx, n.kids[0].lower, n.kids[1].kids, n);
            return std::nullopt;
        case Tk::Ident:
            if (!n.quoted && n.keyword) return std::nullopt;
            return columnType(exactColumn(ctx, QString(), n.lower));
        default:
            return std::nullopt;
        }
    }
    if (n.kind != Tk::Ident) return std::nullopt;
    if (e - b == 2 && isParen(v[b + 1]) && !n.quoted) return callType(ctx, n.lower, v[b + 1].kids, n);
    if (e - b == 3 && v[b + 1].kind == Tk::Dot && v[b + 2].kind == Tk::Ident)
        return columnType(exactColumn(ctx, n.lower, v[b + 2].lower));
    return std::nullopt;
}

// A whole expression of such operands joined by + - * / %, and its type.
std::optional<ExactType> exactChainType(const Ctx& ctx, const Nodes& v, std::size_t b, std::size_t e)
{
    static const Node plus = Node::op("+");
    std::optional<ExactType> acc;
    std::optional<ExactType> term;
    std::size_t k = b;
    const Node* sumOp = &plus;   // the + or - before the term
    for (;;) {
        const std::size_t ue = unaryEnd(v, k);
        if (ue == k || ue > e) return std::nullopt;
        const std::optional<ExactType> t = exactOperandType(ctx, v, k, ue);
        if (!t) return std::nullopt;
        term = term ? exactStep(*term, v[k - 1], *t) : t;
        if (!term) return std::nullopt;
        if (ue == e) break;
        const Node& op = v[ue];
        if (isOp(op, "+") || isOp(op, "-")) {
            acc = acc ? exactStep(*acc, *sumOp, *term) : term;
            if (!acc) return std::nullopt;
            sumOp = &op;
            term.reset();
        } else if (!isOp(op, "*") && !isOp(op, "/") && !isOp(op, "%")) {
            return std::nullopt;
        }
        k = ue + 1;
    }
    return acc ? exactStep(*acc, *sumOp, *term) : term;
}

// SQL Server computes a chain by its operands' types, SQLite by its values. Ints: each step an
// int, checked for SQL Server's overflow where SQLite goes on in 64 bits, so that a write or a
// filter fails as it fails there. With a decimal literal, a money or decimal column or a
// conversion to decimal, numeric or money in it, exactly (0.1 + 0.2 = 0.3 holds there), each
// step at the scale SQL Server gives it, and a step of two ints still an int's (0.5 + 7/2 is
// 3.5). Such a chain becomes qm_steps calls, one for the terms' products and quotients and one
// for their sum, however long it is. A chain with a float, a text, a parameter or an operand of
// unknown type in it stays as it is, and so do bigints without decimals and a remainder of
// decimals.
bool rewriteSteps(Sweep& sw, const Chain& c, const Ctx& ctx)
{
    const Nodes& v = sw.rest();
    std::vector<ExactType> types;
    types.reserve(c.operands.size());
    bool decimal = false, ints = true;
    for (const Chain::Operand& o : c.operands) {
        const std::optional<ExactType> t = exactOperandType(ctx, v, o.b, o.e);
        if (!t) return false;
        decimal = decimal || t->decimal;
        ints = ints && t->bits == 32;
        types.push_back(*t);
    }
    if (!decimal && !ints) return false;
    // the plan first: a step that is not computed here leaves the chain as it is
    struct Level {
        std::vector<std::size_t> operands;
        std::vector<QString> steps;
        ExactType type;
    };
    auto step = [](Level& l, const Node& op, const ExactType& t) {
        const std::optional<ExactType> r = exactStep(l.type, op, t);
        if (!r) return false;
        l.steps.push_back(stepCode(op, *r));
        l.type = *r;
        return true;
    };
    std::vector<Level> terms{{{0}, {}, types[0]}};
    Level sum;
    for (std::size_t n = 0; n < c.ops.size(); ++n) {
        const Node& op = c.ops[n];
        if (isOp(op, "+") || isOp(op, "-")) {
            sum.steps.push_back(op.text);   // its code once the term after it is known
            terms.push_back({{n + 1}, {}, types[n + 1]});
        } else {
            terms.back().operands.push_back(n + 1);
            if (!step(terms.back(), op, types[n + 1])) return false;
        }
    }
    std::vector<QString> sumOps = std::move(sum.steps);
    sum.steps.clear();
    sum.type = terms[0].type;
    for (std::size_t n = 1; n < terms.size(); ++n)
        if (!step(sum, Node::op(sumOps[n - 1]), terms[n].type)) return false;

    const std::size_t base = c.operands[0].b;
    Nodes t = sw.take(c.end() - base);
    auto operand = [&](std::size_t n) {
        return Nodes(std::make_move_iterator(t.begin() + std::ptrdiff_t(c.operands[n].b - base)),
                     std::make_move_iterator(t.begin() + std::ptrdiff_t(c.operands[n].e - base)));
    };
    auto called = [](std::vector<Nodes> operands, const Level& l) {
        return stepsCall(std::move(operands), l.steps, stepsOf(l.type), l.type.precision, l.type.scale);
    };
    std::vector<Nodes> sumOperands;
    for (const Level& term : terms) {
        if (term.operands.size() == 1) {
            sumOperands.push_back(operand(term.operands[0]));
            continue;
        }
        std::vector<Nodes> operands;
        for (std::size_t n : term.operands) operands.push_back(operand(n));
        sumOperands.push_back(one(called(std::move(operands), term)));
    }
    if (sumOperands.size() == 1) sw.put(std::move(sumOperands[0]));
    else sw.put(called(std::move(sumOperands), sum));
    return true;
}

// A chain left to SQLite with a level of more operands than one call takes: that level as
// qm_steps calls of SQLite's own steps, which compute what the operators do, so that SQLite's
// expression tree, which grows a level an operator, stays far below its 1000 levels. The other
// level stays as it is written.
bool rewriteLongChain(Sweep& sw, const Chain& c)
{
    // the terms: operands joined by * / %, between the chain's + and -
    std::vector<std::vector<std::size_t>> terms{{0}};
    std::vector<std::size_t> sumOps;
    for (std::size_t n = 0; n < c.ops.size(); ++n) {
        if (isOp(c.ops[n], "+") || isOp(c.ops[n], "-")) {
            sumOps.push_back(n);
            terms.push_back({n + 1});
        } else {
            terms.back().push_back(n + 1);
        }
    }
    bool longLevel = terms.size() > kOperandsPerCall;
    for (const auto& t : terms) longLevel = longLevel || t.size() > kOperandsPerCall;
    if (!longLevel) return false;
    const std::size_t base = c.operands[0].b;
    Nodes all = sw.take(c.end() - base);
    auto operand = [&](std::size_t n) {
        return Nodes(std::make_move_iterator(all.begin() + std::ptrdiff_t(c.operands[n].b - base)),
                     std::make_move_iterator(all.begin() + std::ptrdiff_t(c.operands[n].e - base)));
    };
    // operands joined by their operators (ops[k] before operands[k + 1]): as written, or one call
    auto level = [&](std::vector<Nodes> operands, const std::vector<std::size_t>& ops) {
        Nodes out;
        if (operands.size() > kOperandsPerCall) {
            std::vector<QString> steps;
            for (std::size_t k : ops) steps.push_back(c.ops[k].text + QLatin1Char('n'));
            out.push_back(stepsCall(std::move(operands), steps, Steps::Native));
            return out;
        }
        for (std::size_t k = 0; k < operands.size(); ++k) {
            if (k > 0) out.push_back(c.ops[ops[k - 1]]);
            out.insert(out.end(), std::make_move_iterator(operands[k].begin()),
                       std::make_move_iterator(operands[k].end()));
        }
        return out;
    };
    std::vector<Nodes> sum;
    for (const auto& t : terms) {
        std::vector<Nodes> factors;
        std::vector<std::size_t> ops;
        for (std::size_t n : t) {
            factors.push_back(operand(n));
            if (n != t.front()) ops.push_back(n - 1);
        }
        // a product as written is an operand of a call as it stands, and of a sum as written
        sum.push_back(factors.size() == 1 ? std::move(factors[0]) : level(std::move(factors), ops));
    }
    sw.put(level(std::move(sum), sumOps));
    return true;
}

// The long chains SQLite is left to compute (rewriteLongChain), here and in the calls the
// rewrites of this level built.
void rewriteLongChains(Nodes& v, bool built = false)
{
    std::size_t ops = 0;
    for (Node& n : v) {
        ops += n.kind == Tk::Op;
        if (n.kind == Tk::Group && (n.group == Grp::Seq || (built && n.group == Grp::Paren))) {
            rewriteLongChains(n.kids, true);
            n.refreshHeight();
        }
    }
    if (ops < kOperandsPerCall) return;
    for (Sweep sw(v); sw.more();) {
        const Chain c = chainAt(v, sw.pos(), sw.behind());
        if (c.operands.empty()) sw.keep();
        else if (!rewriteLongChain(sw, c)) sw.keep(c.end() - sw.pos());
    }
}

// Each chain of arithmetic once: computed as SQL Server's types compute it, else left as it is.
void rewriteArithmetic(Nodes& v, const Ctx& ctx)
{
    for (Sweep sw(v); sw.more();) {
        const Chain c = chainAt(v, sw.pos(), sw.behind());
        if (c.operands.empty()) sw.keep();
        else if (c.ops.empty() || !rewriteSteps(sw, c, ctx)) sw.keep(c.end() - sw.pos());
    }
}

void rewriteOperators(Nodes& v, const Ctx& ctx)
{
    for (Sweep sw(v); sw.more();) {
        const std::size_t i = sw.pos();
        if (i + 1 < v.size() && isOp(v[i], "~")) {
            const std::size_t e = primaryEnd(v, i + 1);
            bool bit = false;
            if (e > i + 1 && v[i + 1].kind == Tk::Ident && !isParen(v[e - 1])) {
                const ColumnClass c = e - i - 1 >= 3 ? ctx.columnClass(v[e - 3].lower, v[e - 1].lower)
                                                     : ctx.columnClass(QString(), v[i + 1].lower);
                bit = c == ColumnClass::Bit;
            }
            if (!bit) {
                sw.keep();
                continue;
            }
            sw.take(1);
            Node c = call("qm_bitnot", sw.take(e - i - 1));
            c.ty = Ty::Num;
            sw.put(std::move(c));
        } else if (i + 1 < v.size() && (isOp(v[i], "/") || isOp(v[i], "%"))) {
            sw.keep();
            const std::size_t e = unaryEnd(v, i + 1);
            if (e == i + 1) continue;
            if (e == i + 2 && v[i + 1].kind == Tk::Number && v[i + 1].text.toDouble() != 0) continue;
            Node c = call("qm_nz", sw.take(e - i - 1));
            c.ty = Ty::Num;
            sw.put(std::move(c));
        } else {
            sw.keep();
        }
    }
}

bool endsOperand(const Node& n)
{
    switch (n.kind) {
    case Tk::String:
    case Tk::Number:
    case Tk::Param:
    case Tk::Group:
        return true;
    case Tk::Ident:
        return n.quoted || !isBoundaryKeyword(n) || isKw(n, "end");
    default:
        return false;
    }
}

// Operands that one associative operator joins (||, AND, OR), as written: the first runs of
// kOperandsPerCall as they stand, every later run in brackets, so that SQLite's expression tree,
// which grows a level an operand of a run, grows a level a run beyond the first and no bracket
// holds another.
Nodes joinedInRuns(std::vector<Nodes> operands, const Node& op)
{
    Nodes out;
    for (std::size_t b = 0; b < operands.size(); b += kOperandsPerCall) {
        Nodes run;
        for (std::size_t k = b; k < std::min(operands.size(), b + kOperandsPerCall); ++k) {
            if (!run.empty()) run.push_back(op);
            for (Node& n : operands[k]) run.push_back(std::move(n));
        }
        if (b > 0) {
            out.push_back(op);
            out.push_back(Node::paren(std::move(run)));
        } else {
            out = std::move(run);
        }
    }
    return out;
}

bool textual(Ty t) { return t == Ty::Text || t == Ty::Any; }
bool numeric(Ty t) { return t == Ty::Num || t == Ty::Any; }

// "+" joins texts and adds numbers, as in SQL Server. While every part so far is a number,
// SQLite's + and - add them; while every part so far is a text, || joins them; from the first
// part that is neither (an operand of unknown type, a date, a text after a number) the choice
// is made per row, the rest of the chain in one qm_steps call.
void rewritePlus(Nodes& v, const Ctx& ctx)
{
    for (Sweep sw(v); sw.more();) {
        const std::size_t i = sw.pos();
        if (!startsOperand(v[i]) && !isOp(v[i], "-") && !isOp(v[i], "+") && !isOp(v[i], "~")) {
            sw.keep();
            continue;
        }
        if ((isOp(v[i], "-") || isOp(v[i], "+")) && sw.behind() && endsOperand(*sw.behind())) {
            sw.keep();
            continue;
        }
        const std::size_t te = termEnd(v, i);
        if (te == i) {
            sw.keep();
            continue;
        }
        struct Part {
            bool plus;
            std::size_t b, e;
        };
        std::vector<Part> parts{{true, i, te}};
        bool anyPlus = false;
        std::size_t k = te;
        while (k + 1 < v.size() && (isOp(v[k], "+") || isOp(v[k], "-"))) {
            const std::size_t ne = termEnd(v, k + 1);
            if (ne == k + 1) break;
            anyPlus |= isOp(v[k], "+");
            parts.push_back({isOp(v[k], "+"), k + 1, ne});
            k = ne;
        }
        if (!anyPlus) {
            sw.keep(te - i);
            continue;
        }
        std::vector<Ty> types;
        bool allNum = true;
        for (const Part& p : parts) {
            types.push_back(termType(ctx, v, p.b, p.e));
            allNum &= numeric(types.back());
        }
        if (allNum) {
            sw.keep(k - i);
            continue;
        }
        Nodes all = sw.take(k - i);
        auto part = [&](std::size_t p) {
            return Nodes(std::make_move_iterator(all.begin() + std::ptrdiff_t(parts[p].b - i)),
                         std::make_move_iterator(all.begin() + std::ptrdiff_t(parts[p].e - i)));
        };
        Nodes acc = part(0);
        Ty accTy = types[0];
        std::vector<Nodes> texts;   // what || joins, once acc is the first of them
        std::size_t p = 1;
        for (; p < parts.size(); ++p) {
            const Ty tt = types[p];
            if (texts.empty() && numeric(accTy) && numeric(tt)) {
                acc.push_back(Node::op(parts[p].plus ? "+" : "-"));
                Nodes t = part(p);
                acc.insert(acc.end(), std::make_move_iterator(t.begin()), std::make_move_iterator(t.end()));
                if (parts[p].plus && accTy == Ty::Any) accTy = tt;
            } else if (parts[p].plus && textual(accTy) && textual(tt)) {
                if (texts.empty()) texts.push_back(wrapped(std::move(acc)));
                texts.push_back(wrapped(part(p)));
                accTy = Ty::Text;
            } else {
                break;
            }
        }
        if (!texts.empty()) acc = joinedInRuns(std::move(texts), Node::op(QStringLiteral("||")));
        if (p == parts.size()) {
            sw.put(Node::seq(std::move(acc), accTy));
            continue;
        }
        std::vector<Nodes> operands;
        std::vector<QString> steps;
        operands.push_back(std::move(acc));
        for (; p < parts.size(); ++p) {
            operands.push_back(part(p));
            steps.push_back(QLatin1String(parts[p].plus ? "+a" : "-a"));
            accTy = parts[p].plus ? plusType(accTy, types[p]) : accTy == Ty::Date ? Ty::Date : Ty::Unknown;
        }
        Node values = stepsCall(std::move(operands), steps, Steps::Values);
        values.ty = accTy;
        sw.put(std::move(values));
    }
}

// TOP n becomes LIMIT n; a member of a UNION with its own TOP is limited in a subquery.
void rewriteTop(Nodes& v)
{
    std::size_t s = 0;
    while (s < v.size() && !isKw(v[s], "select")) ++s;
    if (s >= v.size()) return;
    struct Member {
        std::size_t b, e;
    };
    std::vector<Member> members;
    std::size_t b = s;
    bool anyTop = false;
    for (std::size_t k = s; k <= v.size(); ++k) {
        if (k < v.size() && isKw(v[k], "top")) anyTop = true;
        if (k == v.size() || isKw(v[k], "union") || isKw(v[k], "except") || isKw(v[k], "intersect")) {
            members.push_back({b, k});
            if (k < v.size()) {
                b = k + 1;
                if (b < v.size() && isKw(v[b], "all")) ++b;
            }
        }
    }
    if (!anyTop) return;
    Nodes out;
    out.reserve(v.size() + 8);
    std::size_t moved = 0;   // v before it is in out
    auto moveUpTo = [&](std::size_t e) {
        for (; moved < e; ++moved) out.push_back(std::move(v[moved]));
    };
    for (const Member& mb : members) {
        if (mb.b >= mb.e || !isKw(v[mb.b], "select")) continue;
        std::size_t t = mb.b + 1;
        if (t < mb.e && (isKw(v[t], "distinct") || isKw(v[t], "all"))) ++t;
        if (t + 1 >= mb.e || !isKw(v[t], "top")) continue;
        if (v[t + 1].kind != Tk::Number && !isParen(v[t + 1])) throw Fail{"TOP needs a number"};
        Node count = v[t + 1];
        std::size_t after = t + 2;
        bool percent = false;
        if (after < mb.e && isKw(v[after], "percent")) {
            percent = true;
            ++after;
        }
        if (after < mb.e && isKw(v[after], "with")) throw Fail{"TOP ... WITH TIES is not supported"};
        if (percent && count.text != "100") throw Fail{"TOP ... PERCENT is not supported"};
        if (percent || members.size() == 1) {
            moveUpTo(t);
            moved = after;   // TOP n [PERCENT] left out
            if (percent) continue;
            moveUpTo(mb.e);
            out.push_back(Node::ident("LIMIT"));
            out.push_back(std::move(count));
            continue;
        }
        moveUpTo(mb.b);
        Nodes inner(std::make_move_iterator(v.begin() + std::ptrdiff_t(mb.b)),
                    std::make_move_iterator(v.begin() + std::ptrdiff_t(t)));
        inner.insert(inner.end(), std::make_move_iterator(v.begin() + std::ptrdiff_t(after)),
                     std::make_move_iterator(v.begin() + std::ptrdiff_t(mb.e)));
        inner.push_back(Node::ident("LIMIT"));
        inner.push_back(std::move(count));
        moved = mb.e;
        Nodes w;
        for (const char* word : {"SELECT", "*", "FROM"})
            w.push_back(word[0] == '*' ? Node::op("*") : Node::ident(word));
        w.push_back(Node::paren(std::move(inner)));
        out.push_back(Node::seq(std::move(w), Ty::Unknown));
    }
    moveUpTo(v.size());
    v.swap(out);
    ++t_levelEdits;
}

// Under the database's collation every comparison of texts ignores case and trailing blanks,
// not only a bare column's: an operand that is an expression (isnull(col,''), upper(col),
// col+'', a literal, a sub-query) takes the collation explicitly. A bare column keeps its own,
// so an index on it still serves; numbers compare as numbers whatever the collation.
bool needsCollation(const Node& lastOfLeftOperand)
{
    switch (lastOfLeftOperand.kind) {
    case Tk::String:
    case Tk::Param:
    case Tk::Group:
        return true;
    default:
        return false;
    }
}

void rewriteCollation(Nodes& v, bool inCase)
{
    auto collate = [](Nodes& w, std::size_t at) {
        w.insert(w.begin() + std::ptrdiff_t(at), {Node::ident("COLLATE"), Node::ident("QM_CI")});
    };
    for (Sweep sw(v); sw.more();) {
        const Node& n = v[sw.pos()];
        const bool compare = isOp(n, "=") || isOp(n, "<>") || isOp(n, "!=") || isOp(n, "<") || isOp(n, ">")
            || isOp(n, "<=") || isOp(n, ">=") || isKw(n, "in") || isKw(n, "between");
        // NOT IN, NOT BETWEEN: the collation goes before the NOT
        const bool negated = (isKw(n, "in") || isKw(n, "between")) && sw.behind() && isKw(*sw.behind(), "not");
        const Node* left = compare ? sw.behind(negated ? 2 : 1) : nullptr;
        if (!left || !needsCollation(*left)) {
            sw.keep();
            continue;
        }
        Nodes notWord = sw.takeBack(negated ? 1 : 0);
        sw.put(Node::ident("COLLATE"));
        sw.put(Node::ident("QM_CI"));
        sw.put(std::move(notWord));
        sw.keep();
    }
    if (inCase && !v.empty() && !isKw(v[0], "when")) {
        // CASE x WHEN 'a' compares x with each value
        for (std::size_t w = 1; w < v.size(); ++w)
            if (isKw(v[w], "when")) {
                if (needsCollation(v[w - 1])) collate(v, w);
                break;
            }
    }
}

// DISTINCT, GROUP BY and UNION tell texts apart under the database's collation too: a text
// expression among them (rtrim(name), a literal) takes it explicitly.
void rewriteSetCollation(Nodes& v, const Ctx& ctx)
{
    std::vector<std::size_t> collateAt;   // where COLLATE QM_CI goes in, before the node there
    auto collateTerms = [&](std::size_t b, std::size_t e, bool allowAlias) {
        std::size_t tb = b;
        for (std::size_t i = b; i <= e; ++i) {
            if (i < e && v[i].kind != Tk::Comma) continue;
            std::size_t te = i;
            if (allowAlias && te - tb >= 2 && v[te - 1].kind == Tk::Ident
                && (isKw(v[te - 2], "as") || endsOperand(v[te - 2])) && !isParen(v[te - 1]))
                te -= isKw(v[te - 2], "as") ? 2 : 1;
            if (te > tb && needsCollation(v[te - 1]) && exprType(ctx, v, tb, te) == Ty::Text) collateAt.push_back(te);
            tb = i + 1;
        }
    };
    auto endOf = [&](std::size_t from, std::initializer_list<const char*> words) {
        for (std::size_t i = from; i < v.size(); ++i)
            for (const char* w : words)
                if (v[i].kind == Tk::Ident && !v[i].quoted && v[i].lower == QLatin1String(w)) return i;
        return v.size();
    };
    // GROUP BY terms
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        if (isKw(v[i], "group") && isKw(v[i + 1], "by")) {
            const std::size_t e = endOf(i + 2, {"having", "order", "limit", "union", "except", "intersect"});
            collateTerms(i + 2, e, false);
            i = e;
        }
    // the select list of SELECT DISTINCT, and of the first member of a UNION
    if (!v.empty() && isKw(v[0], "select")) {
        const std::size_t unionAt = endOf(1, {"union"});
        const bool setUnion = unionAt + 1 < v.size() && !isKw(v[unionAt + 1], "all");
        std::size_t b = 1;
        const bool distinct = b < v.size() && isKw(v[b], "distinct");
        if (distinct) ++b;
        if (distinct || setUnion) {
            if (b + 1 < v.size() && isKw(v[b], "top")) b += 2;
            collateTerms(b, std::min(endOf(b, {"from", "limit", "union", "where"}), v.size()), true);
        }
    }
    if (collateAt.empty()) return;
    std::sort(collateAt.begin(), collateAt.end());
    collateAt.erase(std::unique(collateAt.begin(), collateAt.end()), collateAt.end());
    Nodes out;
    out.reserve(v.size() + 2 * collateAt.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i <= v.size(); ++i) {
        for (; next < collateAt.size() && collateAt[next] == i; ++next) {
            out.push_back(Node::ident("COLLATE"));
            out.push_back(Node::ident("QM_CI"));
        }
        if (i < v.size()) out.push_back(std::move(v[i]));
    }
    v.swap(out);
    ++t_levelEdits;
}

// The qualifier of the column at the cursor ("qualifier.name"): how many nodes of it lie
// before the cursor (0 or 2), its name in lower case into *qualifier.
std::size_t qualifierBehind(const Sweep& sw, QString* qualifier)
{
    if (sw.behind(2) && sw.behind(1)->kind == Tk::Dot && sw.behind(2)->kind == Tk::Ident) {
        *qualifier = sw.behind(2)->lower;
        return 2;
    }
    return 0;
}

// The text a LIKE pattern asks to start with, when it asks nothing else: 'head%' whose head
// is ASCII without wildcards and without blanks at its end. None otherwise.
std::optional<QString> headOfPattern(const QString& pattern)
{
    if (pattern.size() < 2 || pattern.back() != '%') return std::nullopt;
    const QString head = pattern.left(pattern.size() - 1);
    for (QChar c : head)
        if (c.unicode() >= 0x80 || c.unicode() < 0x20 || c == '%' || c == '_' || c == '[' || c == ']')
            return std::nullopt;
    if (head.back() == ' ') return std::nullopt;
    return head;
}

// A text column LIKE 'head%' reads every row; the texts that start with head lie between head
// and head followed by the last character, under the column's collation as under the LIKE's
// letters without case, so that range is added before the LIKE, which still decides, and an
// index on the column serves it: Date_Time like '2026%' reads the year alone.
// The range that holds every text starting with head: head itself up to head followed by the
// last character.
std::pair<QString, QString> headRange(const QString& head)
{
    static const QString top = QString(QChar(0xDBFF)) + QChar(0xDFFF);   // U+10FFFF
    return {head, head + top};
}

void rewritePrefixLike(Nodes& v, const Ctx& ctx)
{
    for (Sweep sw(v); sw.more();) {
        const std::size_t i = sw.pos();
        if (i + 2 >= v.size() || !isKw(v[i + 1], "like") || v[i + 2].kind != Tk::String || v[i].kind != Tk::Ident
            || isBoundaryKeyword(v[i])) {
            sw.keep();
            continue;
        }
        QString qualifier;
        const std::size_t q = qualifierBehind(sw, &qualifier);
        if (const Node* p = sw.behind(q + 1)) {
            const bool alone = p->kind == Tk::Ident && !p->quoted && p->keyword
                && (isKw(*p, "where") || isKw(*p, "and") || isKw(*p, "on") || isKw(*p, "having"));
            if (!alone) {
                sw.keep();
                continue;
            }
        }
        if (i + 3 < v.size()) {
            const Node& n = v[i + 3];
            const bool ends = n.kind == Tk::Semi
                || (n.kind == Tk::Ident && !n.quoted && n.keyword && !isKw(n, "escape") && !isKw(n, "collate"));
            if (!ends) {
                sw.keep();
                continue;
            }
        }
        if (ctx.columnClass(qualifier, v[i].lower) != ColumnClass::Text) {
            sw.keep();
            continue;
        }
        const std::optional<std::pair<Node, Node>> bounds = patternBounds(v[i + 2].text, 'h', headOfPattern, headRange);
        if (!bounds) {
            sw.keep();
            continue;
        }
        const auto& [from, to] = *bounds;
        Nodes like = sw.takeBack(q);
        Nodes rest = sw.take(3);
        like.insert(like.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
        const Nodes col(like.begin(), like.end() - 2);
        Nodes r = col;
        r.push_back(Node::op(">="));
        r.push_back(from);
        r.push_back(Node::ident("AND"));
        r.insert(r.end(), col.begin(), col.end());
        r.push_back(Node::op("<"));
        r.push_back(to);
        r.push_back(Node::ident("AND"));
        r.insert(r.end(), std::make_move_iterator(like.begin()), std::make_move_iterator(like.end()));
        sw.put(Node::paren(std::move(r)));
    }
}

// The text a LIKE pattern asks to contain (or to end with), when it asks nothing else and is
// long enough for the trigram index: '%part%' or '%part' whose part holds no wildcard and three
// characters or more. None otherwise (a shorter part is searched row by row), and none for a
// tail the reversed indexes serve (tailOfPattern), which keeps its own shape.
std::optional<QString> partOfPattern(const QString& pattern)
{
    if (pattern.size() < 4 || pattern.front() != '%') return std::nullopt;
    if (pattern.back() != '%' && tailOfPattern(pattern)) return std::nullopt;
    const QString part = pattern.back() == '%' ? pattern.mid(1, pattern.size() - 2) : pattern.mid(1);
    for (QChar c : part)
        if (c == '%' || c == '_' || c == '[') return std::nullopt;
    if (part.toUcs4().size() < 3) return std::nullopt;
    return part;
}

// The FTS5 query of the index that finds the rows whose folded text holds the part: one
// phrase, the trigrams of the part in a row.
QString substringQuery(const QString& part)
{
    return QLatin1Char('"') + searchFold(part).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// One table source of a SELECT's FROM: its table (nullptr for a derived table or a name the
// catalog lacks) and the name the statement reads it by (empty when it cannot be written).
struct ScopeSource {
    const TableInfo* table = nullptr;
    QString ref;
};

std::vector<ScopeSource> scopeSources(const Nodes& v, std::size_t b, std::size_t e, const Catalog& cat)
{
    auto joinWord = [](const Node& n) {
        return isKw(n, "join") || isKw(n, "inner") || isKw(n, "left") || isKw(n, "right") || isKw(n, "full")
            || isKw(n, "cross") || isKw(n, "outer");
    };
    std::vector<ScopeSource> out;
    std::size_t i = b;
    while (i < e) {
        while (i < e && (joinWord(v[i]) || v[i].kind == Tk::Comma)) ++i;
        if (i >= e) break;
        ScopeSource s;
        std::size_t n = i;
        if (v[i].kind == Tk::Ident && !v[i].keyword) {
            while (n + 2 < e && v[n + 1].kind == Tk::Dot && v[n + 2].kind == Tk::Ident) n += 2;   // dbo.T
            s.table = cat.tableLower(v[n].lower);
            if (!v[n].quoted) s.ref = v[n].text;
        }
        std::size_t a = n + 1;
        if (a < e && isKw(v[a], "as")) ++a;
        if (a < e && v[a].kind == Tk::Ident && !v[a].keyword) s.ref = v[a].quoted ? QString() : v[a].text;
        out.push_back(std::move(s));
        i = a;
        while (i < e && !joinWord(v[i]) && v[i].kind != Tk::Comma) ++i;   // the alias, ON and its condition
    }
    return out;
}

// The source a column of the scope belongs to, when the scope tells it for certain.
const ScopeSource* sourceOf(const std::vector<ScopeSource>& sources, const QString& qualifier, const QString& column)
{
    if (!qualifier.isEmpty()) {
        for (const ScopeSource& s : sources)
            if (!s.ref.isEmpty() && s.ref.compare(qualifier, Qt::CaseInsensitive) == 0) return &s;
        return nullptr;
    }
    const ScopeSource* found = nullptr;
    for (const ScopeSource& s : sources) {
        if (!s.table) return nullptr;   // a derived table's columns are not known
        if (!s.table->columnLower(column)) continue;
        if (found) return nullptr;
        found = &s;
    }
    return found;
}

// Within a condition that only AND and OR join: col LIKE '%part%' (or '%part') on a column its table's
// substring index holds becomes (T.rowid IN (the index's rows whose folded column holds the
// part) AND col LIKE '%part%'). The index finds every row the LIKE can match (it holds the texts
// folded as the LIKE folds them), and the LIKE still decides, so the rows are the same; an OR of
// such terms is read as the union of the indexes' rows. Not under NOT: a NULL column there
// would be true for the one form and unknown for the other.
bool joins(const Node* n) { return n && (isKw(*n, "and") || isKw(*n, "or")); }

// The LIKEs of one level of the condition.
[[gnu::noinline]] void rewriteContainsInLevel(Nodes& v, const std::vector<ScopeSource>& sources)
{
    for (Sweep sw(v); sw.more();) {
        const std::size_t i = sw.pos();
        const Node& n = v[i];
        if (n.kind != Tk::Ident || n.keyword || i + 2 >= v.size() || !isKw(v[i + 1], "like")
            || v[i + 2].kind != Tk::String) {
            sw.keep();
            continue;
        }
        QString qualifier;
        const std::size_t q = qualifierBehind(sw, &qualifier);
        if ((sw.behind(q + 1) && !joins(sw.behind(q + 1))) || (i + 3 < v.size() && !joins(&v[i + 3]))) {
            sw.keep();
            continue;
        }
        const ScopeSource* s = sourceOf(sources, qualifier, n.lower);
        if (!s || !s->table || s->ref.isEmpty() || !s->table->hasSubstringIndex(n.lower)) {
            sw.keep();
            continue;
        }
        Node query;
        if (const std::optional<QString> stem = markedPattern(v[i + 2].text, 'c')) {
            query = boundMarker(*stem, "q");
        } else {
            const std::optional<QString> part = partOfPattern(unquoteLiteral(v[i + 2].text));
            if (!part) {
                sw.keep();
                continue;
            }
            query = Node::str(literal(substringQuery(*part)));
        }
        Node dot;
        dot.kind = Tk::Dot;
        dot.text = QStringLiteral(".");
        const QString& index = s->table->substringIndex;
        Nodes inner = {Node::ident("SELECT"),
                       Node::ident("rowid"),
                       Node::ident("FROM"),
                       Node::ident(index),
                       Node::ident("WHERE"),
                       Node::ident(index),
                       dot,
                       Node::ident(n.text),
                       Node::ident("MATCH"),
                       query};
        Nodes r = {Node::ident(s->ref), dot, Node::ident("rowid"), Node::ident("IN"), Node::paren(std::move(inner)),
                   Node::ident("AND")};
        Nodes like = sw.takeBack(q);
        Nodes rest = sw.take(3);
        r.insert(r.end(), std::make_move_iterator(like.begin()), std::make_move_iterator(like.end()));
        r.insert(r.end(), std::make_move_iterator(rest.begin()), std::make_move_iterator(rest.end()));
        sw.put(Node::paren(std::move(r)));
    }
}

// The levels of the condition nested in parentheses that AND and OR join (not a sub-query's),
// each walked before the level around it.
void rewriteContainsIn(Nodes& v, const std::vector<ScopeSource>& sources)
{
    for (std::size_t i = 0; i < v.size(); ++i) {
        Node& n = v[i];
        if (n.kind == Tk::Group && n.group != Grp::Case && (i == 0 || joins(&v[i - 1]))
            && !(n.kids.size() > 0 && (isKw(n.kids[0], "select") || isKw(n.kids[0], "with")))) {
            rewriteContainsIn(n.kids, sources);
            n.refreshHeight();
        }
    }
    rewriteContainsInLevel(v, sources);
}

// Every SELECT of the statement, each arm of a UNION on its own: the searches of its WHERE
// through the substring indexes of its tables.
[[gnu::noinline]] void rewriteSubstringSearchesOfLevel(Nodes& v, const Catalog& cat)
{
    if (v.empty() || !isKw(v[0], "select")) return;
    auto ends = [](const Node& n) {
        return isKw(n, "group") || isKw(n, "order") || isKw(n, "having") || isKw(n, "union") || isKw(n, "limit")
            || isKw(n, "except") || isKw(n, "intersect");
    };
    // the conditions to rewrite, in order: where they lie and the sources of their arm
    struct Condition {
        std::size_t b, e;
        std::vector<ScopeSource> sources;
    };
    std::vector<Condition> conditions;
    std::size_t armStart = 0;
    while (armStart < v.size()) {
        std::size_t armEnd = armStart + 1;
        while (armEnd < v.size() && !isKw(v[armEnd], "union") && !isKw(v[armEnd], "except")
               && !isKw(v[armEnd], "intersect"))
            ++armEnd;
        std::size_t from = armStart, where = armEnd;
        for (std::size_t k = armStart; k < armEnd; ++k) {
            if (from == armStart && isKw(v[k], "from")) from = k;
            else if (from != armStart && isKw(v[k], "where")) {
                where = k;
                break;
            }
        }
        if (from != armStart && where < armEnd) {
            std::vector<ScopeSource> sources = scopeSources(v, from + 1, where, cat);
            std::size_t condEnd = where + 1;
            while (condEnd < armEnd && !ends(v[condEnd])) ++condEnd;
            bool any = false;
            for (const ScopeSource& s : sources) any |= s.table && !s.table->substringIndex.isEmpty();
            if (any) conditions.push_back({where + 1, condEnd, std::move(sources)});
        }
        armStart = armEnd;
        while (armStart < v.size()
               && (isKw(v[armStart], "union") || isKw(v[armStart], "all") || isKw(v[armStart], "except")
                   || isKw(v[armStart], "intersect")))
            ++armStart;
        if (armStart < v.size() && !isKw(v[armStart], "select")) break;
    }
    if (conditions.empty()) return;
    Nodes out;
    out.reserve(v.size() + 8 * conditions.size());
    std::size_t moved = 0;
    for (const Condition& c : conditions) {
        for (; moved < c.b; ++moved) out.push_back(std::move(v[moved]));
        Nodes cond(std::make_move_iterator(v.begin() + std::ptrdiff_t(c.b)),
                   std::make_move_iterator(v.begin() + std::ptrdiff_t(c.e)));
        rewriteContainsIn(cond, c.sources);
        out.insert(out.end(), std::make_move_iterator(cond.begin()), std::make_move_iterator(cond.end()));
        moved = c.e;
    }
    for (; moved < v.size(); ++moved) out.push_back(std::move(v[moved]));
    v.swap(out);
}

void rewriteSubstringSearches(Nodes& v, const Catalog& cat)
{
    for (Node& n : v)
        if (n.kind == Tk::Group) {
            rewriteSubstringSearches(n.kids, cat);
            n.refreshHeight();
        }
    rewriteSubstringSearchesOfLevel(v, cat);
}

// The tokens a condition is made of: anything but a comma and the words that end it (WHERE,
// THEN, ORDER ...); the words of its own operators are in it.
bool inCondition(const Node& n)
{
    if (n.kind == Tk::Comma || n.kind == Tk::Semi) return false;
    if (!isBoundaryKeyword(n)) return true;
    return isKw(n, "and") || isKw(n, "or") || isKw(n, "not") || isKw(n, "between") || isKw(n, "like") || isKw(n, "in")
        || isKw(n, "is") || isKw(n, "escape") || isKw(n, "exists") || isKw(n, "collate") || isKw(n, "any")
        || isKw(n, "some") || isKw(n, "all");
}

// The terms of v[b, e) that `word` (and, or) joins at this level; the AND of a BETWEEN joins
// none. Empty when there is no more than one.
std::vector<std::pair<std::size_t, std::size_t>> termsJoinedBy(const Nodes& v, std::size_t b, std::size_t e,
                                                               const char* word)
{
    std::vector<std::pair<std::size_t, std::size_t>> terms;
    bool between = false;
    std::size_t from = b;
    for (std::size_t k = b; k < e; ++k) {
        const Node& n = v[k];
        if (isKw(n, "between")) between = true;
        else if (n.kind == Tk::Ident && !n.quoted && n.lower == QLatin1String(word)) {
            if (between && n.lower == QLatin1String("and")) {
                between = false;
                continue;
            }
            terms.push_back({from, k});
            from = k + 1;
        } else if (isKw(n, "or")) {
            between = false;   // a BETWEEN's AND comes before any OR
        }
    }
    if (terms.empty()) return terms;
    terms.push_back({from, e});
    return terms;
}

// A condition of more terms joined by OR or AND than one run takes: its terms in runs
// (joinedInRuns), which means the same under SQL's logic, and keeps SQLite's expression tree,
// which grows a level a term, below its 1000 levels.
void rewriteLongConditions(Nodes& v)
{
    std::size_t joins = 0;
    for (const Node& n : v) joins += isKw(n, "and") || isKw(n, "or");
    if (joins < kOperandsPerCall) return;
    auto copyOf = [&](std::size_t b, std::size_t e) {
        return Nodes(std::make_move_iterator(v.begin() + std::ptrdiff_t(b)),
                     std::make_move_iterator(v.begin() + std::ptrdiff_t(e)));
    };
    // a run of terms as it is, or in runs when they are too many
    auto joined = [&](const std::vector<std::pair<std::size_t, std::size_t>>& terms, const char* word, auto&& term) {
        std::vector<Nodes> operands;
        for (const auto& [b, e] : terms) operands.push_back(term(b, e));
        if (operands.size() > kOperandsPerCall)
            return joinedInRuns(std::move(operands), Node::ident(QLatin1String(word)));
        Nodes out;
        for (Nodes& o : operands) {
            if (!out.empty()) out.push_back(Node::ident(QLatin1String(word)));
            out.insert(out.end(), std::make_move_iterator(o.begin()), std::make_move_iterator(o.end()));
        }
        return out;
    };
    auto conjunction = [&](std::size_t b, std::size_t e) {
        const auto terms = termsJoinedBy(v, b, e, "and");
        return terms.size() > kOperandsPerCall ? joined(terms, "AND", copyOf) : copyOf(b, e);
    };
    Nodes out;
    out.reserve(v.size() + 16);
    for (std::size_t i = 0; i < v.size();) {
        if (!inCondition(v[i])) {
            out.push_back(std::move(v[i++]));
            continue;
        }
        std::size_t e = i;
        while (e < v.size() && inCondition(v[e])) ++e;
        auto disjuncts = termsJoinedBy(v, i, e, "or");
        if (disjuncts.empty()) disjuncts.push_back({i, e});
        Nodes c = joined(disjuncts, "OR", conjunction);
        out.insert(out.end(), std::make_move_iterator(c.begin()), std::make_move_iterator(c.end()));
        i = e;
    }
    v.swap(out);
}

// What a level holds that one of the passes below acts on: a pass whose words and operators
// are not in the level has nothing to do there and is not run.
enum LevelHolds : unsigned {
    kHoldsLeft = 1u << 0,   // LEFT (a call)
    kHoldsLike = 1u << 1,
    kHoldsTilde = 1u << 2,
    kHoldsDivide = 1u << 3,   // / or %
    kHoldsTimes = 1u << 4,
    kHoldsPlus = 1u << 5,
    kHoldsMinus = 1u << 6,
    kHoldsTop = 1u << 7,
    kHoldsCompare = 1u << 8,    // = <> < > <= >= IN BETWEEN
    kHoldsSetWords = 1u << 9,   // GROUP, DISTINCT, UNION
};

unsigned levelHolds(const Nodes& v)
{
    unsigned holds = 0;
    for (const Node& n : v) {
        if (n.kind == Tk::Op) {
            switch (n.text.isEmpty() ? 0 : n.text.at(0).unicode()) {
            case '~':
                holds |= kHoldsTilde;
                break;
            case '/':
            case '%':
                holds |= kHoldsDivide;
                break;
            case '*':
                holds |= kHoldsTimes;
                break;
            case '+':
                holds |= kHoldsPlus;
                break;
            case '-':
                holds |= kHoldsMinus;
                break;
            case '=':
            case '<':
            case '>':
            case '!':
                holds |= kHoldsCompare;
                break;
            default:
                break;
            }
        } else if (n.kind == Tk::Ident && n.keyword) {
            if (isKw(n, "left")) holds |= kHoldsLeft;
            else if (isKw(n, "like")) holds |= kHoldsLike;
            else if (isKw(n, "top")) holds |= kHoldsTop;
            else if (isKw(n, "in") || isKw(n, "between")) holds |= kHoldsCompare;
            else if (isKw(n, "group") || isKw(n, "distinct") || isKw(n, "union")) holds |= kHoldsSetWords;
        }
    }
    return holds;
}

void processExpressions(Nodes& v, const Ctx& ctx, bool inCase = false)
{
    std::size_t ops = 0, words = 0;   // of the level as written: what its long chains can hold at most
    for (Node& n : v) {
        if (n.kind == Tk::Group) {
            processExpressions(n.kids, ctx, n.group == Grp::Case);
            n.refreshHeight();
        }
        ops += n.kind == Tk::Op;
        words += n.kind == Tk::Ident && n.keyword;
    }
    tick(unsigned(v.size()));
    // what the level holds, read again after a pass that edited it
    unsigned holds = levelHolds(v);
    std::uint64_t edits = t_levelEdits;
    auto has = [&](unsigned what) {
        if (t_levelEdits != edits) {
            holds = levelHolds(v);
            edits = t_levelEdits;
        }
        return (holds & what) != 0;
    };
    if (has(kHoldsLeft)) rewriteLeftRange(v);
    if (has(kHoldsLike)) rewriteTailLike(v, ctx);
    if (has(kHoldsLike)) rewritePrefixLike(v, ctx);
    // in place, it renames calls and writes what they become, which adds none of the words and
    // operators the passes after it look for
    rewriteFunctions(v, ctx);
    if (has(kHoldsTilde | kHoldsDivide)) rewriteOperators(v, ctx);
    if (has(kHoldsTimes | kHoldsDivide)) rewriteMoneySteps(v, ctx);
    if (has(kHoldsPlus | kHoldsMinus | kHoldsTimes | kHoldsDivide)) rewriteArithmetic(v, ctx);
    if (has(kHoldsPlus)) rewritePlus(v, ctx);
    if (has(kHoldsTop)) rewriteTop(v);
    if (inCase || has(kHoldsCompare)) rewriteCollation(v, inCase);
    if (has(kHoldsSetWords)) rewriteSetCollation(v, ctx);
    if (words >= kOperandsPerCall) rewriteLongConditions(v);
    if (ops >= kOperandsPerCall) rewriteLongChains(v);
}

// ---------------------------------------------------------------- SQLite's parser

// SQLite's parser keeps a fixed stack (kParserStackDepth entries); a statement that needs more
// fails with "parser stack overflow". How deep one goes follows SQLite's grammar: every bracket
// holds an entry, a call's bracket three (its name, the bracket, DISTINCT or not), a CASE one
// and its WHEN and THEN four more, a sub-query's SELECT four, a clause's head a few (WHERE
// five, ON nine), every operator still waiting for its right side two with its left side, and
// each operand after a list's comma two for the list and the comma. ParserReckoning walks a
// statement as translated and keeps the most it holds at any token. It is a reckoning, a few
// entries off either way in odd corners, so it only sorts out the statements far from the
// stack's end; one near it goes to SQLite's parser itself before it is refused.
class ParserReckoning {
public:
    // The most the parser holds of v, the entries below it counted as `base`.
    int deepest(const Nodes& v, int base)
    {
        m_deepest = 0;
        Level l;
        l.base = base;
        walk(v, l);
        return m_deepest;
    }

private:
    // The words the reckoning tells apart (JOIN stands for the words of a join, LIKE for the
    // comparisons spelled as words, UNION for the compounds).
    enum class Word : std::uint8_t {
        Other,
        Or,
        And,
        Not,
        Like,
        Between,
        Escape,
        Collate,
        Exists,
        Union,
        As,
        Select,
        From,
        Join,
        On,
        Where,
        Group,
        Having,
        Order,
        Limit,
        Set,
        Values,
        Update,
        Insert,
        Delete,
        With,
        Case,
        When,
        Then,
        Else
    };
    static Word wordOf(const Node& n)
    {
        static const QHash<QString, Word> words = {
            {"or", Word::Or},           {"and", Word::And},       {"not", Word::Not},         {"like", Word::Like},
            {"in", Word::Like},         {"is", Word::Like},       {"glob", Word::Like},       {"match", Word::Like},
            {"between", Word::Between}, {"escape", Word::Escape}, {"collate", Word::Collate}, {"exists", Word::Exists},
            {"union", Word::Union},     {"except", Word::Union},  {"intersect", Word::Union}, {"as", Word::As},
            {"select", Word::Select},   {"from", Word::From},     {"join", Word::Join},       {"inner", Word::Join},
            {"left", Word::Join},       {"right", Word::Join},    {"cross", Word::Join},      {"full", Word::Join},
            {"outer", Word::Join},      {"on", Word::On},         {"where", Word::Where},     {"group", Word::Group},
            {"having", Word::Having},   {"order", Word::Order},   {"limit", Word::Limit},     {"set", Word::Set},
            {"values", Word::Values},   {"update", Word::Update}, {"insert", Word::Insert},   {"delete", Word::Delete},
            {"with", Word::With},       {"case", Word::Case},     {"when", Word::When},       {"then", Word::Then},
            {"else", Word::Else}};
        return n.kind == Tk::Ident && !n.quoted ? words.value(n.lower, Word::Other) : Word::Other;
    }

    // Precedences as SQLite's grammar orders them, doubled so that a BETWEEN's AND fits between.
    enum Prec : int {
        Or = 2,
        And = 4,
        Not = 6,
        Equal = 8,
        BetweenAnd = 9,
        Compare = 10,
        Escape = 12,
        Bits = 14,
        Add = 16,
        Multiply = 18,
        Concat = 20,
        Collate = 22,
        Unary = 24
    };
    struct Pending {
        int prec;
        int cost;
        bool open = false;   // a BETWEEN before its AND: nothing reduces it
    };
    struct Level {
        int base = 0;           // entries below the level
        int head = 0;           // of a statement's head that stays below its clauses (INSERT …, WITH …, a UNION)
        int clause = 0;         // of the clause being read, up to its expression
        bool listed = false;    // the clause's list has had a comma: the list and the comma wait
        bool operand = false;   // the last token ended an operand
        int betweens = 0;       // BETWEENs waiting for their AND
        bool unioned = false;
        int whens = 0;              // a CASE's WHENs read
        int name = 0;               // tokens of the dotted name being read
        Word first = Word::Other;   // the level's first word (select, update, insert, with, case…)
        std::size_t pending = 0;    // where the level's waiting operators start on m_ops
        int waiting = 0;            // their entries
    };

    int depth(const Level& l) const { return l.base + l.head + l.clause + (l.listed ? 2 : 0) + l.waiting; }
    void reach(int d) { m_deepest = std::max(m_deepest, d); }

    void clause(Level& l, int entries)
    {
        reduceAll(l);
        l.clause = entries;
        l.listed = false;
        l.operand = false;
    }
    // Operators of at least `prec` have their right side: SQLite reduces them.
    void reduce(Level& l, int prec)
    {
        while (m_ops.size() > l.pending && m_ops.back().prec >= prec && !m_ops.back().open) {
            l.waiting -= m_ops.back().cost;
            m_ops.pop_back();
        }
    }
    // A clause's end: everything waiting has its right side.
    void reduceAll(Level& l)
    {
        m_ops.resize(l.pending);
        l.waiting = 0;
        l.betweens = 0;
    }
    void wait(Level& l, int prec, int cost)
    {
        if (m_ops.size() > l.pending && m_ops.back().prec == prec && prec >= Unary) {
            m_ops.back().cost += cost;   // - - - x: signs of one kind wait together
        } else {
            m_ops.push_back({prec, cost});
        }
        l.waiting += cost;
    }
    void binary(Level& l, int prec)
    {
        reduce(l, prec);
        wait(l, prec, 2);
        l.operand = false;
        reach(depth(l));
    }

    // Whether an AND is the innermost BETWEEN's: not when an AND or an OR of its middle waits,
    // which the AND then goes on.
    bool betweensAnd(const Level& l) const
    {
        for (std::size_t k = m_ops.size(); k > l.pending; --k) {
            if (m_ops[k - 1].open) return true;
            if (m_ops[k - 1].prec <= And) return false;
        }
        return false;
    }

    static int opPrec(const Node& n)
    {
        const QString& t = n.text;
        const QChar a = t.isEmpty() ? QChar() : t.at(0), z = t.size() > 1 ? t.at(1) : QChar();
        switch (a.unicode()) {
        case '=':
            return Equal;
        case '<':
            return z == '>' ? Equal : z == '<' ? Bits : Compare;
        case '>':
            return z == '>' ? Bits : Compare;
        case '+':
        case '-':
            return Add;
        case '*':
        case '/':
        case '%':
            return Multiply;
        case '|':
            return z == '|' ? Concat : Bits;
        case '&':
        case '^':
            return Bits;
        default:
            return 0;
        }
    }
    static int wordPrec(Word w)
    {
        switch (w) {
        case Word::Or:
            return Or;
        case Word::And:
            return And;
        case Word::Like:
        case Word::Between:
        case Word::Not:
            return Equal;
        case Word::Escape:
            return Escape;
        case Word::Collate:
            return Collate;
        default:
            return 0;
        }
    }

    // A clause's head: what the parser holds of the statement before the clause's expression.
    // 0 for a word that is not one.
    // An update, a delete and an insert start with an empty WITH of their own.
    static int clauseEntries(const Level& l, Word w)
    {
        const bool update = l.first == Word::Update, del = l.first == Word::Delete;
        switch (w) {
        case Word::Select:
            return 4;
        case Word::From:
            return update ? 8 : del ? 4 : 5;
        case Word::Join:
            return update ? 9 : 6;
        case Word::On:
            return update ? 12 : 9;
        case Word::Where:
            return update ? 9 : del ? 6 : 5;
        case Word::Group:
            return 9;
        case Word::Having:
            return 8;
        case Word::Order:
            return 10;
        case Word::Limit:
            return 11;
        case Word::Set:
            return 8;
        case Word::Values:
            return 1;
        case Word::Update:
            return 5;
        case Word::Insert:
        case Word::Delete:
            return 4;
        case Word::With:
            return 5;
        // CASE's operand, its list of WHEN … THEN once it has one, the WHEN, its condition, THEN
        case Word::When:
            return l.whens ? 3 : 2;
        case Word::Then:
            return l.whens > 1 ? 5 : 4;
        case Word::Else:
            return 3;
        default:
            return 0;
        }
    }

    void walk(const Nodes& v, Level& l)
    {
        l.pending = m_ops.size();
        if (!v.empty() && l.first == Word::Other) l.first = wordOf(v[0]);
        for (std::size_t i = 0; i < v.size(); ++i) step(v, i, l);
        m_ops.resize(l.pending);
    }

    void step(const Nodes& v, std::size_t i, Level& l)
    {
        const Node& n = v[i];
        if (n.kind != Tk::Dot && !(n.kind == Tk::Ident && i > 0 && v[i - 1].kind == Tk::Dot)) l.name = 0;
        switch (n.kind) {
        case Tk::Group:
            if (n.group == Grp::Seq) {
                for (std::size_t k = 0; k < n.kids.size(); ++k) step(n.kids, k, l);
                return;
            }
            group(v, i, l);
            return;
        case Tk::Raw:
            reach(depth(l) + n.rawDepth);
            l.operand = true;
            return;
        case Tk::Comma:
            reduceAll(l);
            l.listed = true;
            l.operand = false;
            reach(depth(l) + 1);
            return;
        case Tk::Dot:
            ++l.name;
            reach(depth(l) + l.name + 1);
            return;
        case Tk::Op: {
            const bool sign = isOp(n, "-") || isOp(n, "+") || isOp(n, "~");
            if (!l.operand && sign) {
                wait(l, Unary, 1);
                reach(depth(l));
                return;
            }
            if (const int prec = opPrec(n); prec && l.operand) return binary(l, prec);
            break;   // the * of count(*), of select *
        }
        case Tk::Ident:
            if (!n.quoted && n.keyword) {
                keyword(n, l);
                return;
            }
            break;
        default:
            break;
        }
        // an operand's token
        ++l.name;
        l.operand = true;
        reach(depth(l) + l.name);
    }

    void keyword(const Node& n, Level& l)
    {
        const Word w = wordOf(n);
        if (w == Word::Not) {
            if (l.operand) return binary(l, Equal);   // NOT IN, NOT LIKE, NOT BETWEEN
            wait(l, Not, 1);
            reach(depth(l));
            return;
        }
        if (w == Word::Exists) {
            wait(l, Unary, 1);
            reach(depth(l));
            return;
        }
        if (w == Word::And && l.betweens > 0 && betweensAnd(l)) {
            // the innermost BETWEEN has its middle: it waits for its last operand
            while (!m_ops.back().open) {
                l.waiting -= m_ops.back().cost;
                m_ops.pop_back();
            }
            m_ops.back().open = false;
            m_ops.back().prec = BetweenAnd;
            m_ops.back().cost += 2;
            l.waiting += 2;
            --l.betweens;
            l.operand = false;
            reach(depth(l));
            return;
        }
        if (const int prec = wordPrec(w)) {
            binary(l, prec);
            if (w == Word::Between) {
                m_ops.back().open = true;
                ++l.betweens;
            }
            return;
        }
        if (w == Word::Union) {
            if (!l.unioned) l.head += 3;
            l.unioned = true;
            clause(l, 0);
            return;
        }
        if ((w == Word::Select || w == Word::Values) && (l.first == Word::Insert || l.first == Word::With)
            && l.head == 0)
            l.head = l.first == Word::Insert ? 5 : 2;
        if (w == Word::As) {
            clause(l, l.clause + 2);
            return;
        }
        if (const int entries = clauseEntries(l, w)) {
            clause(l, entries);
            if (w == Word::When) ++l.whens;
        } else {
            // a word of a clause's own (BY, DESC, DISTINCT, ALL …), or of a definition
            reduceAll(l);
            l.operand = false;
            l.clause = std::max(l.clause, 12);
        }
        reach(depth(l) + 1);
    }

    void group(const Nodes& v, std::size_t i, Level& l)
    {
        const Node& n = v[i];
        Level inner;
        if (n.group == Grp::Case) {
            inner.base = depth(l) + 1;
            inner.first = Word::Case;
        } else {
            const Node* before = i > 0 ? &v[i - 1] : nullptr;
            const bool call = before && before->kind == Tk::Ident && (before->quoted || !before->keyword);
            inner.base = depth(l) + (call ? 3 : 1);
        }
        reach(inner.base);
        walk(n.kids, inner);
        l.operand = true;
        l.name = 0;
    }

    std::vector<Pending> m_ops;
    int m_deepest = 0;
};

// What the parser holds below any statement: its start, the list of statements.
constexpr int kStatementBase = 2;
// The reckoning's own error: a statement it reckons within this many entries of the stack's end
// goes to SQLite's parser itself (the tests find it a few entries off at most).
constexpr int kReckoningSlack = 20;

int parserDepth(const Nodes& v)
{
    ParserReckoning r;
    return r.deepest(v, kStatementBase);
}

// Whether SQLite's parser runs out of stack on sql: prepared on a connection of the thread's own
// that holds nothing, so a name it does not know fails after the parse, and only that failure tells.
// Without a connection the reckoning's word stands.
bool overflowsSqliteParser(const QString& sql, int reckoned)
{
    struct Scratch {
        sqlite3* db = nullptr;
        Scratch()
        {
            if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
                sqlite3_close(db);
                db = nullptr;
            }
        }
        ~Scratch() { sqlite3_close(db); }
    };
    thread_local Scratch scratch;
    if (!scratch.db) return reckoned > kParserStackDepth;
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(scratch.db, utf8.constData(), int(utf8.size()), &stmt, nullptr);
    sqlite3_finalize(stmt);
    return rc != SQLITE_OK && std::strstr(sqlite3_errmsg(scratch.db), "parser stack overflow");
}

// The statement v as SQL. One SQLite could not parse is refused with the nesting's text.
QString emittedForSqlite(const Nodes& v, qsizetype sizeHint = 0)
{
    const int depth = parserDepth(v);
    QString sql = emitted(v, sizeHint);
    if (depth > kParserStackDepth - kReckoningSlack && overflowsSqliteParser(sql, depth))
        throw Refusal{nestingRefusal()};
    return sql;
}

// SQL Server's table list "sysobjects", which the programs ask whether a table is there
// ("select count(*) from sysobjects where name='Wxjl'"): the catalog's tables as a derived
// table of name, xtype and type ('U', a user table), names compared as SQL Server compares
// them. It follows the schema, since a translation is kept per catalog. One node of SQL made
// once a statement, whose copies share its text however often the statement names the list.
Node systemObjects(const Catalog& cat)
{
    std::vector<QString> names;
    names.reserve(cat.tables().size());
    for (const auto& [lower, table] : cat.tables()) names.push_back(table.name);
    std::sort(names.begin(), names.end());
    QString text;
    if (names.empty()) {
        text = QStringLiteral("SELECT NULL AS name, NULL AS xtype, NULL AS type WHERE 0");
    } else {
        QStringList rows;
        rows.reserve(qsizetype(names.size()));
        for (const QString& n : names) rows << '(' + literal(n) + ')';
        text = QStringLiteral("SELECT column1 COLLATE QM_CI AS name, 'U' AS xtype, 'U' AS type FROM (VALUES %1)")
                   .arg(rows.join(','));
    }
    Lexer lexer(text);
    std::vector<Node> toks = lexer.tokens(std::size_t(-2));
    std::size_t pos = 0;
    Node raw;
    raw.kind = Tk::Raw;
    const Nodes list = one(Node::paren(buildTree(toks, pos)));
    raw.text = emitted(list);
    ParserReckoning r;
    raw.rawDepth = std::uint8_t(r.deepest(list, 0));
    return raw;
}

[[gnu::noinline]] void replaceSystemObjects(Nodes& v, const Catalog& cat, std::optional<Node>& list)
{
    for (Sweep sw(v); sw.more();) {
        // "from sysobjects" or "from dbo.sysobjects": a table of the statement, not a column
        const std::size_t i = sw.pos();
        const Node* before = sw.behind();
        if (!before || (!isKw(*before, "from") && !isKw(*before, "join"))) {
            sw.keep();
            continue;
        }
        std::size_t name = i;
        if (isKw(v[i], "dbo") && i + 2 < v.size() && v[i + 1].kind == Tk::Dot) name = i + 2;
        if (!isKw(v[name], "sysobjects")) {
            sw.keep();
            continue;
        }
        const bool aliased = name + 1 < v.size() && v[name + 1].kind == Tk::Ident
            && (isKw(v[name + 1], "as") || !v[name + 1].keyword);
        if (!list) list = systemObjects(cat);
        sw.take(name + 1 - i);
        sw.put(*list);
        if (!aliased) sw.put(Node::ident(QStringLiteral("sysobjects")));
    }
}

void rewriteSystemObjects(Nodes& v, const Catalog& cat, std::optional<Node>& list)
{
    for (Node& n : v)
        if (n.kind == Tk::Group) {
            rewriteSystemObjects(n.kids, cat, list);
            n.refreshHeight();
        }
    replaceSystemObjects(v, cat, list);
}

void rewriteSystemObjects(Nodes& v, const Catalog& cat)
{
    if (cat.tableLower(QStringLiteral("sysobjects"))) return;
    std::optional<Node> list;
    rewriteSystemObjects(v, cat, list);
}

// ---------------------------------------------------------------- writes

// A value written to a bit column is stored as 0/1, to a money column rounded to four decimals,
// to a decimal or numeric column of fewer decimals rounded to its scale (numeric(10,2) keeps
// 12.345 as 12.35, as SQL Server does).
// What a column cannot hold is refused as it is written, naming the column: a money value
// beyond what Currency holds, a quantity or an integer that is no finite number or passes 64
// bits. Stored, such a value would make every later read of its column fail.
Nodes storeAs(const ColumnInfo* c, Nodes value)
{
    if (!c || value.empty()) return value;
    const char* f = c->cls == ColumnClass::Bit ? "qm_bit"
        : c->cls == ColumnClass::Money         ? "qm_money"
        : c->cls == ColumnClass::Float         ? "qm_store_float"
        : c->cls == ColumnClass::Integer       ? "qm_store_int"
                                               : nullptr;
    if (!f) return value;
    if (value.size() == 1 && (isKw(value[0], "null") || isKw(value[0], "default"))) return value;
    if (c->cls == ColumnClass::Bit) return one(call(QLatin1String(f), std::move(value)));
    QString name = c->name;
    Nodes column{
        Node::str(QLatin1Char('\'') + name.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\''))};
    if (c->cls == ColumnClass::Money && c->scale >= 0 && c->scale < 4)
        value = one(
            call("qm_convert", one(Node::str(QStringLiteral("'numeric(38,%1)'").arg(c->scale))), std::move(value)));
    return one(call(QLatin1String(f), std::move(value), std::move(column)));
}

const ColumnInfo* targetColumn(const std::vector<const TableInfo*>& targets, const Nodes& lhs)
{
    if (lhs.empty()) return nullptr;
    const QString name = lhs.back().text;
    for (const TableInfo* t : targets)
        if (const ColumnInfo* c = t->column(name)) return c;
    return nullptr;
}

// The table sources of SQL Server's "UPDATE/DELETE target ... FROM t [a] JOIN u [b] ON c ...":
// each source with its alias and the conditions of the inner joins.
struct Source {
    Nodes tokens;   // name [AS] [alias]
    QString name, alias;
};
struct FromClause {
    std::vector<Source> sources;
    std::vector<Nodes> conditions;
};

FromClause parseFrom(const Nodes& v, std::size_t b, std::size_t e)
{
    FromClause f;
    auto isJoinWord = [](const Node& n) {
        return isKw(n, "join") || isKw(n, "inner") || isKw(n, "left") || isKw(n, "right") || isKw(n, "full")
            || isKw(n, "cross") || isKw(n, "outer");
    };
    std::size_t i = b;
    while (i < e) {
        Source src;
        while (i < e && !isJoinWord(v[i]) && !isKw(v[i], "on") && v[i].kind != Tk::Comma) src.tokens.push_back(v[i++]);
        if (src.tokens.empty() || src.tokens[0].kind != Tk::Ident) throw Fail{"FROM needs a table"};
        src.name = src.tokens[0].text;
        std::size_t a = 1;
        while (a + 1 < src.tokens.size() && src.tokens[a].kind == Tk::Dot) a += 2;   // dbo.T
        if (a < src.tokens.size() && isKw(src.tokens[a], "as")) ++a;
        if (a < src.tokens.size()) src.alias = src.tokens[a].text;
        if (a > 1 && src.tokens[1].kind == Tk::Dot) src.name = src.tokens[a - 1].text;
        f.sources.push_back(std::move(src));
        if (i < e && isKw(v[i], "on")) {
            Nodes cond;
            ++i;
            while (i < e && !isJoinWord(v[i]) && v[i].kind != Tk::Comma) cond.push_back(v[i++]);
            f.conditions.push_back(std::move(cond));
        }
        if (i >= e) break;
        if (v[i].kind == Tk::Comma) {
            ++i;
            continue;
        }
        if (isKw(v[i], "inner")) ++i;
        if (i < e && isKw(v[i], "join")) {
            ++i;
            continue;
        }
        throw Fail{"UPDATE or DELETE through an outer join is not supported"};
    }
    return f;
}

// The source the target names (its alias, or its table when it has none); -1 when none does.
int targetSource(const FromClause& f, const QString& target)
{
    for (std::size_t k = 0; k < f.sources.size(); ++k) {
        const Source& s = f.sources[k];
        if (!s.alias.isEmpty() ? s.alias.compare(target, Qt::CaseInsensitive) == 0
                               : s.name.compare(target, Qt::CaseInsensitive) == 0)
            return int(k);
    }
    return -1;
}

std::size_t topLevelWord(const Nodes& v, std::size_t from, const char* word)
{
    for (std::size_t i = from; i < v.size(); ++i)
        if (v[i].kind == Tk::Ident && !v[i].quoted && v[i].lower == QLatin1String(word)) return i;
    return v.size();
}

// "delete a from T a join U b on c where w" deletes the rows of T the join finds.
void rewriteDeleteJoin(Nodes& v)
{
    // v: DELETE FROM target FROM sources [WHERE w]
    if (v.size() < 5 || !isKw(v[1], "from")) return;
    const std::size_t secondFrom = topLevelWord(v, 2, "from");
    if (secondFrom >= v.size()) return;
    Nodes target(v.begin() + 2, v.begin() + std::ptrdiff_t(secondFrom));
    if (target.size() != 1 || target[0].kind != Tk::Ident) throw Fail{"DELETE … FROM needs one target table"};
    const std::size_t where = topLevelWord(v, secondFrom + 1, "where");
    const FromClause f = parseFrom(v, secondFrom + 1, where);
    const int t = targetSource(f, target[0].text);
    if (t < 0) throw Fail{QString("DELETE target %1 is not among the FROM tables").arg(target[0].text)};
    Node dot;
    dot.kind = Tk::Dot;
    dot.text = ".";
    Nodes inner = {Node::ident("SELECT"), target[0], dot, Node::ident("rowid")};
    inner.insert(inner.end(), v.begin() + std::ptrdiff_t(secondFrom), v.end());
    Nodes out = {v[0],
                 v[1],
                 f.sources[std::size_t(t)].tokens[0],
                 Node::ident("WHERE"),
                 Node::ident("rowid"),
                 Node::ident("IN"),
                 Node::paren(std::move(inner))};
    v = std::move(out);
}

void rewriteUpdate(Nodes& v, const Ctx& ctx)
{
    std::size_t set = 1;
    while (set < v.size() && !isKw(v[set], "set")) ++set;
    if (set >= v.size()) throw Fail{"UPDATE without SET"};
    // "update A,B set ... where ..." (several tables, as the local store's texts have it)
    Nodes targetPart(v.begin() + 1, v.begin() + std::ptrdiff_t(set));
    std::vector<Nodes> targets = splitCommas(targetPart);
    std::vector<const TableInfo*> tables;
    for (const Nodes& t : targets)
        if (!t.empty())
            if (const TableInfo* ti = ctx.cat.table(t[0].text)) tables.push_back(ti);
    std::size_t end = set + 1;
    while (end < v.size() && !isKw(v[end], "where") && !isKw(v[end], "from")) ++end;
    std::vector<Nodes> assigns = splitCommas(v, set + 1, end);
    Nodes out;
    for (Nodes& a : assigns) {
        std::size_t eq = 0;
        while (eq < a.size() && !isOp(a[eq], "=")) ++eq;
        if (eq == 0 || eq >= a.size()) throw Fail{"SET needs column = value"};
        Nodes lhs(a.begin(), a.begin() + std::ptrdiff_t(eq));
        Nodes rhs(a.begin() + std::ptrdiff_t(eq + 1), a.end());
        const ColumnInfo* c = targetColumn(tables.empty() ? ctx.tables : tables, lhs);
        if (!out.empty()) out.push_back(Node::comma());
        out.push_back(lhs.back());   // SQLite names the column alone
        out.push_back(Node::op("="));
        Nodes st = storeAs(c, std::move(rhs));
        out.insert(out.end(), st.begin(), st.end());
    }
    Nodes result = {v[0]};
    if (targets.size() == 1 && end < v.size() && isKw(v[end], "from") && targets[0].size() == 1) {
        // "update t set ... from t join u on c": SQLite joins the target with the FROM tables
        // itself, so the target leaves the list and the join conditions join the WHERE.
        const std::size_t where = topLevelWord(v, end + 1, "where");
        FromClause f = parseFrom(v, end + 1, where);
        const int t = targetSource(f, targets[0][0].text);
        if (t >= 0) {
            const Source& target = f.sources[std::size_t(t)];
            result.push_back(target.tokens[0]);
            if (!target.alias.isEmpty()) {
                result.push_back(Node::ident("AS"));
                result.push_back(Node::ident(target.alias));
            }
            result.push_back(v[set]);
            result.insert(result.end(), out.begin(), out.end());
            bool first = true;
            for (std::size_t k = 0; k < f.sources.size(); ++k) {
                if (int(k) == t) continue;
                result.push_back(first ? Node::ident("FROM") : Node::comma());
                result.insert(result.end(), f.sources[k].tokens.begin(), f.sources[k].tokens.end());
                first = false;
            }
            std::vector<Nodes> conds = std::move(f.conditions);
            if (where < v.size()) conds.emplace_back(v.begin() + std::ptrdiff_t(where + 1), v.end());
            for (std::size_t k = 0; k < conds.size(); ++k) {
                result.push_back(Node::ident(k == 0 ? "WHERE" : "AND"));
                result.push_back(Node::paren(std::move(conds[k])));
            }
            v = std::move(result);
            return;
        }
    }
    result.insert(result.end(), targets[0].begin(), targets[0].end());
    result.push_back(v[set]);
    result.insert(result.end(), out.begin(), out.end());
    if (targets.size() > 1) {
        if (end < v.size() && isKw(v[end], "from")) throw Fail{"UPDATE of several tables with FROM"};
        result.push_back(Node::ident("FROM"));
        for (std::size_t t = 1; t < targets.size(); ++t) {
            if (t > 1) result.push_back(Node::comma());
            result.insert(result.end(), targets[t].begin(), targets[t].end());
        }
    }
    result.insert(result.end(), v.begin() + std::ptrdiff_t(end), v.end());
    v = std::move(result);
}

void rewriteInsert(Nodes& v, const Ctx& ctx)
{
    std::size_t k = 1;
    if (k < v.size() && !isKw(v[k], "into")) v.insert(v.begin() + 1, Node::ident("INTO"));
    k = 2;
    if (k >= v.size() || v[k].kind != Tk::Ident) throw Fail{"INSERT INTO needs a table"};
    const TableInfo* t = ctx.cat.table(v[k].text);
    ++k;
    std::vector<const ColumnInfo*> cols;
    if (k < v.size() && isParen(v[k])) {
        for (const Nodes& c : splitCommas(v[k].kids))
            cols.push_back(t && !c.empty() ? t->column(c.back().text) : nullptr);
        ++k;
    } else if (t) {
        // SQL Server fills the identity itself; SQLite wants the other columns named
        Nodes names;
        for (const ColumnInfo& c : t->columns)
            if (!c.autoIncrement) {
                cols.push_back(&c);
                if (!names.empty()) names.push_back(Node::comma());
                Node n = Node::ident(c.name);
                n.quoted = true;
                names.push_back(n);
            }
        if (k < v.size() && isKw(v[k], "values")) {
            v.insert(v.begin() + std::ptrdiff_t(k), Node::paren(std::move(names)));
            ++k;
        }
    }
    if (!t) return;
    auto wrapList = [&](Nodes& items, std::size_t b, std::size_t e) {
        std::vector<Nodes> vals = splitCommas(items, b, e);
        Nodes out;
        for (std::size_t i = 0; i < vals.size(); ++i) {
            if (i) out.push_back(Node::comma());
            Nodes w = storeAs(i < cols.size() ? cols[i] : nullptr, std::move(vals[i]));
            out.insert(out.end(), std::make_move_iterator(w.begin()), std::make_move_iterator(w.end()));
        }
        items.erase(items.begin() + std::ptrdiff_t(b), items.begin() + std::ptrdiff_t(std::min(e, items.size())));
        items.insert(items.begin() + std::ptrdiff_t(b), std::make_move_iterator(out.begin()),
                     std::make_move_iterator(out.end()));
    };
    if (k < v.size() && isKw(v[k], "values")) {
        for (std::size_t r = k + 1; r < v.size(); ++r)
            if (isParen(v[r])) {
                wrapList(v[r].kids, 0, v[r].kids.size());
                v[r].refreshHeight();
            }
    } else if (k < v.size() && isKw(v[k], "select")) {
        std::size_t b = k + 1;
        if (b < v.size() && (isKw(v[b], "distinct") || isKw(v[b], "all"))) ++b;
        std::size_t e = b;
        // a select without FROM may still have a WHERE (insert … select … where not exists …)
        while (e < v.size() && !isKw(v[e], "from") && !isKw(v[e], "where") && !isKw(v[e], "group")
               && !isKw(v[e], "order") && !isKw(v[e], "limit") && !isKw(v[e], "union") && !isKw(v[e], "except")
               && !isKw(v[e], "intersect"))
            ++e;
        Nodes tail(std::make_move_iterator(v.begin() + std::ptrdiff_t(e)), std::make_move_iterator(v.end()));
        Nodes items(std::make_move_iterator(v.begin() + std::ptrdiff_t(b)),
                    std::make_move_iterator(v.begin() + std::ptrdiff_t(e)));
        wrapList(items, 0, items.size());
        v.erase(v.begin() + std::ptrdiff_t(b), v.end());
        v.insert(v.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        v.insert(v.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    }
}

// ---------------------------------------------------------------- schema

QString mapType(const QString& t, bool* identityAllowed = nullptr)
{
    const QString base = t.section('(', 0, 0).trimmed().toLower();
    const QString args = t.contains('(') ? '(' + t.section('(', 1).section(')', 0, 0).remove(' ') + ')' : QString();
    if (identityAllowed) *identityAllowed = false;
    if (base == "varchar" || base == "nvarchar" || base == "char" || base == "nchar") {
        if (args.isEmpty() || args.compare("(max)", Qt::CaseInsensitive) == 0) return "TEXT COLLATE QM_CI";
        return base.toUpper() + args + " COLLATE QM_CI";
    }
    if (base == "text" || base == "ntext") return base.toUpper() + " COLLATE QM_CI";
    if (base == "int" || base == "integer" || base == "bigint" || base == "smallint" || base == "tinyint") {
        if (identityAllowed) *identityAllowed = true;
        return base.toUpper();
    }
    if (base == "bit") return "BIT";
    if (base == "money" || base == "smallmoney") return base.toUpper() + "_REAL";
    if (base == "decimal" || base == "numeric") {
        if (identityAllowed) *identityAllowed = true;
        return base.toUpper() + "_REAL"
            + (args.isEmpty()           ? QString("(18,0)")
                   : args.contains(',') ? args
                                        : args.chopped(1) + ",0)");
    }
    if (base == "float" || base == "real" || base == "double precision" || base == "double") return "FLOAT";
    if (base == "datetime" || base == "smalldatetime" || base == "date" || base == "time" || base == "datetime2")
        return "DATETIME";
    if (base == "image" || base == "varbinary" || base == "binary") return "BLOB";
    if (base == "uniqueidentifier") return "VARCHAR(36) COLLATE QM_CI";
    return QString();
}

// One column definition: name type [IDENTITY(s,i)] [constraints].
Nodes columnDefinition(const Nodes& def)
{
    if (def.empty()) throw Fail{"empty column definition"};
    Nodes out = {def[0]};
    std::size_t k = 1;
    std::size_t te = k;
    while (te < def.size() && def[te].kind == Tk::Ident && !isBoundaryKeyword(def[te]) && !isKw(def[te], "identity")
           && !isKw(def[te], "not") && !isKw(def[te], "null"))
        ++te;
    if (te < def.size() && isParen(def[te])) ++te;
    if (te == k) throw Fail{QString("column %1 has no type").arg(def[0].text)};
    const QString t = typeText(def, k, te);
    bool identityOk = false;
    const QString mapped = mapType(t, &identityOk);
    if (mapped.isEmpty()) throw Fail{QString("unknown column type '%1'").arg(t)};
    bool identity = false;
    Nodes rest;
    for (std::size_t i = te; i < def.size(); ++i) {
        if (isKw(def[i], "identity")) {
            identity = true;
            if (i + 1 < def.size() && isParen(def[i + 1])) ++i;
            continue;
        }
        if (isKw(def[i], "clustered") || isKw(def[i], "nonclustered")) continue;
        if (isKw(def[i], "default") && i + 1 < def.size()) {
            rest.push_back(def[i]);
            Node val = def[i + 1];
            // a parenthesised default keeps its parentheses; a bare constant stays bare
            rest.push_back(val);
            ++i;
            continue;
        }
        rest.push_back(def[i]);
    }
    if (identity) {
        if (!identityOk) throw Fail{"IDENTITY on a column that is not an integer"};
        out.push_back(Node::ident("INTEGER PRIMARY KEY AUTOINCREMENT"));
        Nodes kept;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            if (isKw(rest[i], "primary") && i + 1 < rest.size() && isKw(rest[i + 1], "key")) {
                ++i;
                continue;
            }
            if (isKw(rest[i], "not") && i + 1 < rest.size() && isKw(rest[i + 1], "null")) {
                ++i;
                continue;
            }
            kept.push_back(rest[i]);
        }
        rest = std::move(kept);
    } else {
        out.push_back(Node::ident(mapped));
    }
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

std::vector<QString> translateCreate(Nodes& v, const Ctx& ctx)
{
    // CREATE TABLE name ( defs ) [ON PRIMARY]
    std::size_t k = 1;
    if (k >= v.size() || !isKw(v[k], "table")) {
        processExpressions(v, ctx);
        return {emittedForSqlite(v)};   // CREATE INDEX and the like
    }
    ++k;
    if (k >= v.size() || v[k].kind != Tk::Ident) throw Fail{"CREATE TABLE needs a name"};
    Node name = v[k];
    QString head = "CREATE TABLE";
    if (name.text.startsWith('#')) {
        head = "CREATE TEMP TABLE";
        name.text = name.text.mid(1);
    }
    ++k;
    if (k < v.size() && v[k].kind == Tk::Dot) {
        k += 1;
        name = v[k];
        ++k;
    }   // dbo.name
    if (k >= v.size() || !isParen(v[k])) throw Fail{"CREATE TABLE needs its columns"};
    Nodes defs;
    bool hasIdentity = false;
    std::vector<Nodes> items = splitCommas(v[k].kids);
    for (const Nodes& d : items)
        for (const Node& n : d)
            if (isKw(n, "identity")) hasIdentity = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        Nodes& d = items[i];
        if (d.empty()) continue;
        Nodes out;
        if (isKw(d[0], "constraint") || isKw(d[0], "primary") || isKw(d[0], "unique") || isKw(d[0], "foreign")
            || isKw(d[0], "check")) {
            for (const Node& n : d)
                if (!isKw(n, "clustered") && !isKw(n, "nonclustered")) out.push_back(n);
            // the identity column is the key already; another table key becomes UNIQUE
            if (hasIdentity)
                for (std::size_t j = 0; j + 1 < out.size(); ++j)
                    if (isKw(out[j], "primary") && isKw(out[j + 1], "key")) {
                        out[j] = Node::ident("UNIQUE");
                        out.erase(out.begin() + std::ptrdiff_t(j + 1));
                    }
        } else {
            out = columnDefinition(d);
            if (hasIdentity) {
                bool isIdentity = false;
                for (const Node& n : d) isIdentity |= isKw(n, "identity");
                if (!isIdentity)
                    for (std::size_t j = 0; j + 1 < out.size(); ++j)
                        if (isKw(out[j], "primary") && isKw(out[j + 1], "key")) {
                            out[j] = Node::ident("UNIQUE");
                            out.erase(out.begin() + std::ptrdiff_t(j + 1));
                        }
            }
        }
        if (!defs.empty()) defs.push_back(Node::comma());
        defs.insert(defs.end(), out.begin(), out.end());
    }
    processExpressions(defs, ctx);
    Nodes stmt = {Node::ident(head), name, Node::paren(std::move(defs))};
    return {emittedForSqlite(stmt)};
}

std::vector<QString> translateAlter(Nodes& v, const Ctx& ctx)
{
    // ALTER TABLE t ADD c type [...], c2 type [...]
    if (v.size() < 5 || !isKw(v[1], "table") || v[2].kind != Tk::Ident)
        throw Fail{"only ALTER TABLE ... ADD is supported"};
    std::size_t k = 3;
    if (!isKw(v[k], "add")) throw Fail{"only ALTER TABLE ... ADD is supported"};
    ++k;
    if (k < v.size() && isKw(v[k], "column")) ++k;
    std::vector<QString> out;
    for (Nodes& d : splitCommas(v, k)) {
        Nodes def = columnDefinition(d);
        processExpressions(def, ctx);
        Nodes stmt = {Node::ident("ALTER TABLE"), v[2], Node::ident("ADD COLUMN")};
        stmt.insert(stmt.end(), def.begin(), def.end());
        out.push_back(emittedForSqlite(stmt));
    }
    return out;
}

// ---------------------------------------------------------------- result columns

std::vector<std::optional<qm::FieldDef>> resultHints(const Nodes& v, const Ctx& ctx)
{
    std::vector<std::optional<qm::FieldDef>> hints;
    std::size_t b = 0;
    while (b < v.size() && !isKw(v[b], "select")) ++b;
    if (b >= v.size()) return hints;
    ++b;
    if (b < v.size() && (isKw(v[b], "distinct") || isKw(v[b], "all"))) ++b;
    if (b + 1 < v.size() && isKw(v[b], "top")) b += 2;
    std::size_t e = b;
    while (e < v.size() && !isKw(v[e], "from") && !isKw(v[e], "limit") && !isKw(v[e], "union")) ++e;
    auto money = [&](const Nodes& x, std::size_t xb, std::size_t xe, bool& sawMoney) {
        return moneyExpression(ctx, x, xb, xe, sawMoney);
    };
    // convert(varchar(n), ...) and cast(... as char(n)): a String of that size
    auto textSize = [&](std::size_t xb, std::size_t xe) -> int {
        if (xe - xb != 2 || v[xb].lower != QLatin1String("qm_convert") || !isParen(v[xb + 1])) return 0;
        const Nodes& args = v[xb + 1].kids;
        if (args.empty() || args[0].kind != Tk::String) return 0;
        static const QRegularExpression sized(QStringLiteral("^n?(var)?char\\((\\d+)\\)$"));
        const auto m = sized.match(unquoteLiteral(args[0].text).toLower().remove(' '));
        return m.hasMatch() ? m.captured(2).toInt() : 0;
    };
    for (std::size_t ib = b; ib <= e;) {
        std::size_t ie = ib;
        while (ie < e && v[ie].kind != Tk::Comma) ++ie;
        const std::size_t next = ie + 1;
        if (ie - ib >= 2 && v[ie - 1].kind == Tk::Ident && (isKw(v[ie - 2], "as") || endsOperand(v[ie - 2])))
            ie -= isKw(v[ie - 2], "as") ? 2 : 1;
        bool saw = false;
        const bool single = (ie - ib == 1 && v[ib].kind != Tk::Group) || (ie - ib == 3 && v[ib + 1].kind == Tk::Dot);
        if (!single && ie > ib && money(v, ib, ie, saw) && saw)
            hints.emplace_back(qm::FieldDef{QString(), qm::FieldType::Currency, 0});
        else if (const std::optional<ExactType> exact = ie > ib && !(single && v[ib].kind != Tk::Number)
                     ? exactChainType(ctx, v, ib, ie)
                     : std::nullopt;
                 exact && exact->decimal && !exact->wide && exact->scale <= 4)
            // a decimal of four decimals at most is money here, as a numeric(10,2) column is
            hints.emplace_back(qm::FieldDef{QString(), qm::FieldType::Currency, 0});
        else if (exact && exact->bits == 64)
            // a bigint's, typed as a bigint column is: its values are no int's to check
            hints.emplace_back(qm::FieldDef{QString(), qm::FieldType::Integer, 0});
        else if (const int size = textSize(ib, ie); size > 0)
            hints.emplace_back(qm::FieldDef{QString(), qm::FieldType::String, size});
        else hints.emplace_back(std::nullopt);
        ib = next;
    }
    return hints;
}

Translation::Kind kindOf(const Nodes& v)
{
    if (v.empty()) return Translation::Kind::Write;
    if (isKw(v[0], "select")) return Translation::Kind::Query;
    // with ... as (...): the statement after the named queries decides; SQLite's named queries
    // themselves only read.
    if (isKw(v[0], "with")) {
        for (const Node& n : v)
            if (isKw(n, "select")) return Translation::Kind::Query;
            else if (isKw(n, "insert") || isKw(n, "update") || isKw(n, "delete")) break;
        return Translation::Kind::Write;
    }
    if (isKw(v[0], "create") || isKw(v[0], "alter") || isKw(v[0], "drop")) return Translation::Kind::Schema;
    return Translation::Kind::Write;
}

// SQLite's own ways for an insert or update to settle a clash with a unique key (`or replace`,
// `or ignore`, `on conflict`) and its row identities (rowid, oid, _rowid_) are not the shop's
// dialect, and a replace deletes the row it clashes with past every check a delete meets: a text
// naming them is refused.
void refuseSqliteOnlyWrites(const Nodes& v)
{
    std::size_t w = 0;
    if (isKw(v[0], "with"))
        while (w < v.size() && !isKw(v[w], "insert") && !isKw(v[w], "update") && !isKw(v[w], "delete")
               && !isKw(v[w], "select"))
            ++w;
    if (w >= v.size() || !(isKw(v[w], "insert") || isKw(v[w], "update"))) return;
    const bool insert = isKw(v[w], "insert");
    if (w + 1 < v.size() && isKw(v[w + 1], "or"))
        throw Fail{QString("%1 OR ... is not supported").arg(insert ? "INSERT" : "UPDATE")};
    for (std::size_t i = w + 1; i + 1 < v.size(); ++i)
        if (isKw(v[i], "on") && v[i + 1].kind == Tk::Ident && !v[i + 1].quoted
            && v[i + 1].lower == QLatin1String("conflict") && !(i + 2 < v.size() && v[i + 2].kind == Tk::Dot))
            throw Fail{"ON CONFLICT is not supported"};
    if (!insert) return;
    std::size_t k = w + 1;
    if (k < v.size() && isKw(v[k], "into")) ++k;
    while (k < v.size() && (v[k].kind == Tk::Ident || v[k].kind == Tk::Dot)) ++k;   // [schema.]table
    if (k >= v.size() || !isParen(v[k])) return;
    for (const Node& c : v[k].kids)
        if (c.kind == Tk::Ident
            && (c.lower == QLatin1String("rowid") || c.lower == QLatin1String("oid")
                || c.lower == QLatin1String("_rowid_")))
            throw Fail{QString("column '%1' is not a column of the table").arg(c.text)};
}

}   // namespace

namespace {

// The translation of a text; throws Fail when it cannot be translated and Refusal past a bound
// or when its caller stopped it.
std::shared_ptr<const Translation> translateText(const QString& text, const Catalog& catalog)
{
    // The tokens borrow their texts from `text`: the translation keeps only what is emitted.
    Lexer lexer(text, Lexer::Texts::Borrowed, &catalog);
    auto out = std::make_shared<Translation>();
    while (!lexer.atEnd()) {
        std::vector<Node> part = lexer.statement();
        if (part.empty()) continue;
        const qsizetype from = part[0].at;
        const QString source = text.mid(from, lexer.end() - from);
        std::size_t pos = 0;
        Nodes v = buildTree(part, pos);
        part = {};
        Ctx ctx{catalog, {}};
        QSet<const TableInfo*> seen;
        collectTables(v, ctx, seen);
        const Translation::Kind kind = kindOf(v);
        if (kind == Translation::Kind::Write) refuseSqliteOnlyWrites(v);
        const QString first = v[0].kind == Tk::Ident ? v[0].text.toLower() : QString();
        if (first == "create") {
            for (QString& s : translateCreate(v, ctx)) out->statements.push_back({std::move(s), kind, source});
            continue;
        }
        if (first == "alter") {
            for (QString& s : translateAlter(v, ctx)) out->statements.push_back({std::move(s), kind, source});
            continue;
        }
        if (first != "select" && first != "insert" && first != "update" && first != "delete" && first != "drop"
            && first != "with")
            throw Fail{QString("statement '%1' is not supported").arg(v[0].text)};
        if (first == "delete" && v.size() > 1 && !isKw(v[1], "from")) v.insert(v.begin() + 1, Node::ident("FROM"));
        if (first == "drop" && v.size() > 2 && isKw(v[1], "index") && v.size() > 4 && v[3].kind == Tk::Dot)
            v.erase(v.begin() + 2, v.begin() + 4);   // drop index t.ix
        processExpressions(v, ctx);
        if (first == "select" || first == "with") rewriteSubstringSearches(v, catalog);
        rewriteSystemObjects(v, catalog);
        if (first == "update") rewriteUpdate(v, ctx);
        else if (first == "insert") rewriteInsert(v, ctx);
        else if (first == "delete") rewriteDeleteJoin(v);
        if (kind == Translation::Kind::Query) out->columnHints = resultHints(v, ctx);
        else out->columnHints.clear();
        out->statements.push_back({emittedForSqlite(v, source.size()), kind, source});
    }
    if (out->statements.empty()) throw Fail{"the text holds no statement"};
    return out;
}

QString failureText(const Fail& f) { return QString("Cannot translate the SQL text: %1").arg(f.message); }

}   // namespace

std::shared_ptr<const Translation> translate(const QString& text, const Catalog& catalog, QString* error)
{
    try {
        return translateText(text, catalog);
    } catch (const Fail& f) {
        if (error) *error = failureText(f);
    } catch (const Refusal& r) {
        if (error) *error = r.text;
    }
    return nullptr;
}

TranslationStopCheck::TranslationStopCheck(const std::function<QString()>& check) : m_previous(t_stopCheck)
{
    t_stopCheck = &check;
}

TranslationStopCheck::~TranslationStopCheck() { t_stopCheck = m_previous; }

namespace {
struct Cache {
    std::shared_mutex lock;
    QHash<quint64, QHash<QString, std::shared_ptr<const Translation>>> bySchema;
    int count = 0;
};
Cache& cache()
{
    static Cache c;
    return c;
}
constexpr int CacheLimit = 20000;
}   // namespace

namespace {
// The cached translation of a text, or a new one kept in the cache; throws as translateText
// does, and what failed or was stopped is not kept.
std::shared_ptr<const Translation> cachedOrThrow(const QString& text, const Catalog& catalog)
{
    Cache& c = cache();
    {
        std::shared_lock r(c.lock);
        auto s = c.bySchema.constFind(catalog.fingerprint());
        if (s != c.bySchema.constEnd()) {
            auto t = s->constFind(text);
            if (t != s->constEnd()) return *t;
        }
    }
    std::shared_ptr<const Translation> t = translateText(text, catalog);
    std::unique_lock w(c.lock);
    if (c.count >= CacheLimit) {   // a crude bound: texts with literals inside are endless
        c.bySchema.clear();
        c.count = 0;
    }
    c.bySchema[catalog.fingerprint()].insert(text, t);
    ++c.count;
    return t;
}
}   // namespace

std::shared_ptr<const Translation> translateCached(const QString& text, const Catalog& catalog, QString* error)
{
    try {
        return cachedOrThrow(text, catalog);
    } catch (const Fail& f) {
        if (error) *error = failureText(f);
    } catch (const Refusal& r) {
        if (error) *error = r.text;
    }
    return nullptr;
}

namespace {
// How translateQuery takes a text literal out of a text: not at all, or as a value the
// translation passes through as it stands whatever it holds, or as a LIKE pattern that asks for
// a head or a tail alone, which the translation also reads as a range of an index, or a part
// the substring index may find.
enum class Lift : std::uint8_t { None, Plain, Head, Tail, Contains };
bool ranged(Lift l) { return l == Lift::Head || l == Lift::Tail; }
bool searched(Lift l) { return l == Lift::Contains; }

bool conditionWord(const Node& n) { return isKw(n, "where") || isKw(n, "and") || isKw(n, "or") || isKw(n, "on"); }

// The operand starting at b stands alone on the left of its condition: after WHERE, ON, AND, OR,
// or after an opening parenthesis that itself opens a condition ("and (a='x' or b='x')").
bool startsCondition(const Nodes& t, std::size_t b)
{
    if (b == 0) return false;
    const Node& before = t[b - 1];
    if (conditionWord(before)) return true;
    if (!isOp(before, "(") || b < 2) return false;
    const Node& outer = t[b - 2];
    return conditionWord(outer) || isKw(outer, "not") || isOp(outer, "(");
}

// The literal at i ends its condition: AND, OR, a closing parenthesis, ORDER, GROUP, HAVING,
// UNION or the end of the text follows it.
bool endsCondition(const Nodes& t, std::size_t i)
{
    if (i + 1 == t.size()) return true;
    const Node& after = t[i + 1];
    return isKw(after, "and") || isKw(after, "or") || isOp(after, ")") || isKw(after, "order") || isKw(after, "group")
        || isKw(after, "having") || isKw(after, "union");
}

// A text literal compared with a bare column (name or alias.name), or the pattern of a LIKE on
// one, the comparison standing alone between the words above.
Lift liftOf(const Nodes& t, std::size_t i)
{
    if (t[i].kind != Tk::String || i < 2 || !t[i].text.startsWith('\'')) return Lift::None;
    const Node& op = t[i - 1];
    const bool like = isKw(op, "like");
    if (!like
        && !(isOp(op, "=") || isOp(op, "<>") || isOp(op, "<") || isOp(op, ">") || isOp(op, "<=") || isOp(op, ">=")))
        return Lift::None;
    std::size_t b = i - 2;
    if (t[b].kind != Tk::Ident || t[b].keyword) return Lift::None;
    if (b >= 2 && t[b - 1].kind == Tk::Dot && t[b - 2].kind == Tk::Ident && !t[b - 2].keyword) b -= 2;
    if (!startsCondition(t, b) || !endsCondition(t, i)) return Lift::None;
    if (!like) return Lift::Plain;
    const QString pattern = unquoteLiteral(t[i].text);
    if (tailOfPattern(pattern)) return Lift::Tail;
    if (headOfPattern(pattern)) return Lift::Head;
    if (partOfPattern(pattern)) return Lift::Contains;
    return Lift::Plain;
}

QString markerText(int n, QLatin1StringView which)
{
    QString m;
    m.reserve(12);
    m += QLatin1StringView("'\x01qm");
    m += QString::number(n);
    m += which;
    m += QLatin1StringView("\x01'");
    return m;
}
// What follows a literal's number in its marker: the kind of pattern it is.
QLatin1StringView markerKind(Lift lift)
{
    return QLatin1StringView(lift == Lift::Head ? "h" : lift == Lift::Tail ? "t" : lift == Lift::Contains ? "c" : "");
}
QString literalMarker(int n, Lift lift) { return markerText(n, markerKind(lift)); }

constexpr const char* kLiteralParameter = "qm_lit";   // and the literal's number

struct Lifted {
    std::size_t token;
    Lift lift;
};

// The values of the parameters of a shaped text: its literals in order, then the two bounds of
// each head or tail pattern among them, then the index query of each part among them.
QStringList parameterValues(const Nodes& toks, const std::vector<Lifted>& lifted)
{
    QStringList values;
    for (const Lifted& l : lifted) values << unquoteLiteral(toks[l.token].text);
    for (std::size_t k = 0; k < lifted.size(); ++k) {
        if (!ranged(lifted[k].lift)) continue;
        const QString& pattern = values[qsizetype(k)];
        const auto [lo, hi] = lifted[k].lift != Lift::Head ? tailRange(*tailOfPattern(pattern))
                                                           : headRange(*headOfPattern(pattern));
        values << lo << hi;
    }
    for (std::size_t k = 0; k < lifted.size(); ++k)
        if (searched(lifted[k].lift)) values << substringQuery(*partOfPattern(values[qsizetype(k)]));
    return values;
}

// The shape's translation with its markers as parameters; none when a marker does not stand
// in it once (a literal copied, or read as more than a value). One pass over the translation,
// however many literals it holds.
std::optional<QString> parameterized(const QString& sql, const std::vector<Lifted>& lifted)
{
    const int count = int(lifted.size());
    // the parameter of each marker: its literal's own (n), then the bounds of the head and
    // tail patterns, then the index queries of the parts
    std::vector<int> lo(std::size_t(count) + 1), hi(std::size_t(count) + 1), query(std::size_t(count) + 1);
    int bound = count;
    for (int n = 1; n <= count; ++n)
        if (ranged(lifted[std::size_t(n - 1)].lift)) {
            lo[std::size_t(n)] = ++bound;
            hi[std::size_t(n)] = ++bound;
        }
    for (int n = 1; n <= count; ++n)
        if (searched(lifted[std::size_t(n - 1)].lift)) query[std::size_t(n)] = ++bound;
    std::vector<int> seen(std::size_t(bound) + 1);
    QString out;
    out.reserve(sql.size() + 8 * count);
    qsizetype copied = 0;
    const QLatin1StringView head("'\x01qm");
    for (qsizetype at = sql.indexOf(head); at >= 0; at = sql.indexOf(head, at + 1)) {
        // '\x01qm' digits kind '\x01'
        qsizetype k = at + head.size();
        int n = 0;
        while (k < sql.size() && sql[k].isDigit() && n <= count) n = n * 10 + sql[k++].digitValue();
        if (k == at + head.size() || n < 1 || n > count) continue;
        const qsizetype close = sql.indexOf(QLatin1StringView("\x01'"), k);
        if (close < 0 || close - k > 2) continue;
        const QStringView kind = QStringView(sql).mid(k, close - k);
        int parameter = 0;
        if (kind == markerKind(lifted[std::size_t(n - 1)].lift)) parameter = n;
        else if (kind == QLatin1StringView("lo")) parameter = lo[std::size_t(n)];
        else if (kind == QLatin1StringView("hi")) parameter = hi[std::size_t(n)];
        else if (kind == QLatin1StringView("q")) parameter = query[std::size_t(n)];
        if (parameter == 0) continue;
        if (++seen[std::size_t(parameter)] > 1) return std::nullopt;
        out += QStringView(sql).mid(copied, at - copied);
        out += ':';
        out += literalParameterName(parameter);
        copied = close + 2;
        at = close + 1;
    }
    for (int n = 1; n <= count; ++n)
        if (seen[std::size_t(n)] != 1) return std::nullopt;
    out += QStringView(sql).mid(copied);
    return out;
}

// The translation with the parameters :qm_lit1… put back as the literals of their values, in
// one pass. A parameter's number is read as the longest one that names a value.
QString withLiterals(const QString& sql, const QStringList& values)
{
    QString out;
    out.reserve(sql.size() + 16 * values.size());
    const QString head = QLatin1Char(':') + QLatin1StringView(kLiteralParameter);
    qsizetype copied = 0;
    for (qsizetype at = sql.indexOf(head); at >= 0; at = sql.indexOf(head, at + 1)) {
        qsizetype k = at + head.size(), e = k;
        qint64 n = 0, best = 0;
        qsizetype bestEnd = k;
        while (e < sql.size() && sql[e].isDigit() && n <= values.size()) {
            n = n * 10 + sql[e++].digitValue();
            if (n >= 1 && n <= values.size()) {
                best = n;
                bestEnd = e;
            }
        }
        if (best == 0) continue;
        out += QStringView(sql).mid(copied, at - copied);
        out += literal(values[qsizetype(best - 1)]);
        copied = bestEnd;
        at = bestEnd - 1;
    }
    out += QStringView(sql).mid(copied);
    return out;
}
}   // namespace

QString literalParameterName(int n) { return QLatin1StringView(kLiteralParameter) + QString::number(n); }

namespace {
// translateQuery's work; throws as translateText does. A stopped translation leaves nothing in
// the cache, a shape least of all: a shape kept as not shaped would send every later text of
// it the ordinary way.
std::shared_ptr<const Translation> shapedQuery(const QString& text, const Catalog& catalog, QStringList* literals)
{
    Nodes toks;
    try {
        Lexer lexer(text);
        toks = lexer.statement();
        if (lexer.endedBySemi()) return cachedOrThrow(text, catalog);
    } catch (const Fail&) {
        return cachedOrThrow(text, catalog);   // which says what is wrong
    }
    if (toks.empty() || !isKw(toks[0], "select")) return cachedOrThrow(text, catalog);
    std::vector<Lifted> lifted;
    for (std::size_t i = 0; i < toks.size(); ++i) {
        const Lift lift = liftOf(toks, i);
        if (lift != Lift::None) lifted.push_back({i, lift});
    }
    if (lifted.empty()) return cachedOrThrow(text, catalog);
    QString shape;
    shape.reserve(text.size() + 16);
    qsizetype copied = 0;
    for (std::size_t k = 0; k < lifted.size(); ++k) {
        const Node& lit = toks[lifted[k].token];
        shape += QStringView(text).mid(copied, lit.at - copied);
        shape += literalMarker(int(k + 1), lifted[k].lift);
        copied = lit.at + lit.text.size();
    }
    shape += QStringView(text).mid(copied);
    *literals = parameterValues(toks, lifted);
    // A shape that does not translate the way its text does (or not at all) is kept as such,
    // so the next text of that shape goes the ordinary way at once.
    static const auto notShaped = std::make_shared<const Translation>();
    const QString key = QChar(0x02) + shape;
    Cache& c = cache();
    std::shared_ptr<const Translation> shaped;
    {
        std::shared_lock r(c.lock);
        auto s = c.bySchema.constFind(catalog.fingerprint());
        if (s != c.bySchema.constEnd()) {
            auto t = s->constFind(key);
            if (t != s->constEnd()) shaped = *t;
        }
    }
    if (!shaped) {
        shaped = notShaped;
        std::shared_ptr<const Translation> fromShape;
        {
            struct Shaping {
                Shaping() { t_translatingShape = true; }
                ~Shaping() { t_translatingShape = false; }
            } shaping;
            try {
                fromShape = translateText(shape, catalog);
            } catch (const Fail&) {}
        }
        std::optional<QString> sql;
        if (fromShape && fromShape->statements.size() == 1 && fromShape->statements[0].kind == Translation::Kind::Query)
            sql = parameterized(fromShape->statements[0].sql, lifted);
        // The first text of the shape proves it: its own translation is the shape's with its
        // values put back.
        std::shared_ptr<const Translation> own;
        if (sql) {
            try {
                own = cachedOrThrow(text, catalog);
            } catch (const Fail&) {}
        }
        if (own && own->statements.size() == 1 && withLiterals(*sql, *literals) == own->statements[0].sql
            && own->columnHints.size() == fromShape->columnHints.size()) {
            auto t = std::make_shared<Translation>(*own);
            t->statements[0].sql = *sql;
            shaped = std::move(t);
        }
        std::unique_lock w(c.lock);
        if (c.count >= CacheLimit) {
            c.bySchema.clear();
            c.count = 0;
        }
        c.bySchema[catalog.fingerprint()].insert(key, shaped);
        ++c.count;
    }
    if (shaped == notShaped) {
        literals->clear();
        return cachedOrThrow(text, catalog);
    }
    return shaped;
}
}   // namespace

std::shared_ptr<const Translation> translateQuery(const QString& text, const Catalog& catalog, QStringList* literals,
                                                  QString* error)
{
    literals->clear();
    try {
        return shapedQuery(text, catalog, literals);
    } catch (const Fail& f) {
        if (error) *error = failureText(f);
    } catch (const Refusal& r) {
        if (error) *error = r.text;
    }
    literals->clear();
    return nullptr;
}

void clearTranslationCache()
{
    std::unique_lock w(cache().lock);
    cache().bySchema.clear();
    cache().count = 0;
}

std::optional<PasswordChange> passwordChange(const QString& text)
{
    Nodes t;
    try {
        t = tokenize(text, 11);
    } catch (const Fail&) {
        return std::nullopt;
    }
    if (!t.empty() && t.back().kind == Tk::Semi) t.pop_back();
    if (t.size() != 10) return std::nullopt;
    const auto name = [&](std::size_t i, const char* n) {
        return t[i].kind == Tk::Ident && t[i].lower == QLatin1String(n);
    };
    if (!isKw(t[0], "update") || !name(1, "users") || !isKw(t[2], "set") || !name(3, "u_pass") || !isOp(t[4], "=")
        || t[5].kind != Tk::String || !isKw(t[6], "where") || !name(7, "u_name") || !isOp(t[8], "=")
        || t[9].kind != Tk::String)
        return std::nullopt;
    return PasswordChange{unquoteLiteral(t[5].text), unquoteLiteral(t[9].text)};
}

std::optional<CourierChange> courierChange(const QString& text)
{
    Nodes t;
    try {
        t = tokenize(text, 32);
    } catch (const Fail&) {
        return std::nullopt;
    }
    if (!t.empty() && t.back().kind == Tk::Semi) t.pop_back();
    std::size_t i = 0;
    bool fits = true;
    const auto word = [&](const char* w) {
        fits = fits && i < t.size() && t[i].kind == Tk::Ident && t[i].lower == QLatin1String(w);
        ++i;
    };
    const auto op = [&](Tk kind, const char* o) {
        fits = fits && i < t.size() && t[i].kind == kind && (!o || t[i].text == QLatin1String(o));
        ++i;
    };
    const auto string = [&] {
        fits = fits && i < t.size() && t[i].kind == Tk::String;
        return fits ? unquoteLiteral(t[i++].text) : (++i, QString());
    };
    const auto number = [&] {
        const bool minus = i < t.size() && isOp(t[i], "-");
        if (minus) ++i;
        fits = fits && i < t.size() && t[i].kind == Tk::Number;
        return fits ? (minus ? QStringLiteral("-") : QString()) + t[i++].text : (++i, QString());
    };
    CourierChange c;
    const auto assigned = [&](const char* column) {
        word(column);
        op(Tk::Op, "=");
    };
    word("update");
    word("pj_ck");
    word("set");
    assigned("kdmc");
    c.courier = string();
    op(Tk::Comma, nullptr);
    assigned("kdje");
    c.fee = number();
    op(Tk::Comma, nullptr);
    assigned("xs_cb");
    number();
    op(Tk::Comma, nullptr);
    assigned("kddh");
    c.waybill = string();
    word("where");
    assigned("id");
    c.number = string();
    if (!fits || i != t.size()) return std::nullopt;
    return c;
}

std::optional<ClearingOfTable> clearingOf(const QString& text)
{
    Nodes t;
    try {
        t = tokenize(text, 4);
    } catch (const Fail&) {
        return std::nullopt;
    }
    if (!t.empty() && t.back().kind == Tk::Semi) t.pop_back();
    if (t.size() != 3 || !isKw(t[0], "delete") || !isKw(t[1], "from") || t[2].kind != Tk::Ident) return std::nullopt;
    return ClearingOfTable{t[2].text};
}

}   // namespace qm::sql
