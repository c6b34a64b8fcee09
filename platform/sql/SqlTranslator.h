#pragma once
// Turns the SQL Server texts the programs send into SQLite statements with the same meaning.
// Works on tokens, never on the raw text, so quotes, "--" and ";" inside literals stay intact.
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlCatalog.h"
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qm::sql {

// What one text may cost the translator, far beyond any form's text; past a bound the text is
// refused, before anything deep or long is built, with a text for the clerk.
// The entries of SQLite's parser stack (3.40 builds it fixed): a statement whose parse needs
// more fails there, so the translator refuses it with its own text. It reckons what the
// statement as translated needs (a bracket one entry, a sub-query's bracket five, a CASE and
// its THEN six, an operator waiting for its right side two ...) and lets SQLite's parser
// decide a statement reckoned near the end.
inline constexpr int kParserStackDepth = 100;
// Brackets and CASE nested inside one another, counted as the text is read: a statement starts
// with seven entries and each level takes one at least, so none nested deeper ever parses.
inline constexpr int kMaxNesting = kParserStackDepth - 7;
// Tokens (names, literals, signs) of one statement; a text of many statements may hold more.
inline constexpr int kMaxStatementTokens = 100000;
// Levels of the statement as the translator holds it, past which no pass recurses; well beyond
// what SQLite's parser takes.
inline constexpr int kMaxTranslatedDepth = 2000;
// Characters of one translated statement; SQLite refuses a longer SQL text (it counts UTF-8
// bytes, never fewer than the characters).
inline constexpr int kMaxTranslatedSql = 8 * 1024 * 1024;

// While one lives on a thread, every translation made on that thread asks `check` every few
// thousand tokens and nodes: a non-empty answer stops the translation, which then fails with
// that text, and nothing of it is kept in the cache. The Database installs its interrupt
// check so around each of its translations, so that a time limit and a client that has gone
// stop the translation of a text as they stop its statements. Scopes nest; an empty check
// asks nothing. `check` must outlive the scope.
class TranslationStopCheck {
public:
    explicit TranslationStopCheck(const std::function<QString()>& check);
    ~TranslationStopCheck();
    TranslationStopCheck(const TranslationStopCheck&) = delete;
    TranslationStopCheck& operator=(const TranslationStopCheck&) = delete;

private:
    const std::function<QString()>* m_previous;
};

struct Translation {
    enum class Kind : std::uint8_t { Query, Write, Schema };
    struct Statement {
        QString sql;
        Kind kind = Kind::Write;
        QString source;   // the statement's own SQL Server text
    };
    std::vector<Statement> statements;
    // For the last statement when it is a query: a field type (and size) per result column
    // where the declared types cannot tell (sums of money stay money, a convert to varchar(n)
    // is a String(n)).
    std::vector<std::optional<qm::FieldDef>> columnHints;
    bool changesSchema() const;
};

struct TranslationError {
    QString message;
};

// Translates against the tables of the catalog; on failure returns nullptr and sets error.
std::shared_ptr<const Translation> translate(const QString& sqlServerText, const Catalog& catalog, QString* error);

// The same through a process-wide cache keyed by the catalog's fingerprint and the text.
// Safe to call from several threads.
std::shared_ptr<const Translation> translateCached(const QString& sqlServerText, const Catalog& catalog,
                                                   QString* error);
void clearTranslationCache();

// A query through the same cache, with the text literals it compares bare columns with
// ("where P_Tm='6901234'") taken out as the parameters :qm_lit1, :qm_lit2, ... so that texts
// differing only in those values share one translation and one prepared statement. *literals
// gets the values, unquoted, in the order of their names; empty when none were taken out (the
// translation is then the text's own, as translateCached gives it).
std::shared_ptr<const Translation> translateQuery(const QString& sqlServerText, const Catalog& catalog,
                                                  QStringList* literals, QString* error);
// The name of the n-th (from 1) literal taken out by translateQuery, without the colon.
QString literalParameterName(int n);

// The back office's password change "update Users set U_Pass='…' where U_Name='…'" (names
// without regard to case, an optional ";" at the end, nothing else): its two literals,
// unquoted. Anything else, however close: none.
struct PasswordChange {
    QString password;
    QString userName;
};
std::optional<PasswordChange> passwordChange(const QString& sqlServerText);

// The back office's courier change of a sales document "update PJ_CK set Kdmc='…', Kdje=n,
// XS_CB=n, Kddh='…' where id='…'" (names without regard to case, an optional ";" at the end,
// nothing else): the courier, the fee as written, the waybill and the document's number. The
// cost the text carries is left out: the server works it out from the stored one.
struct CourierChange {
    QString courier;
    QString fee;
    QString waybill;
    QString number;
};
std::optional<CourierChange> courierChange(const QString& sqlServerText);

// "delete from <table>" with nothing after it (an optional ";"): the table as written.
struct ClearingOfTable {
    QString table;
};
std::optional<ClearingOfTable> clearingOf(const QString& sqlServerText);

}   // namespace qm::sql
