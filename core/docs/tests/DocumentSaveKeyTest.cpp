// The key a document form saves under: kept while what it sends stays the same (the time of
// day it stamps on rq aside), a new one for any change of a line or the header, and after
// clear(); and the rule of a save whose answer is lost, on a connected client whose call is
// made to fail as a broken link fails it.
#include "core/catalogue/SaveKeyAnswer.h"
#include "core/docs/DocumentPackets.h"
#include "core/docs/DocumentSaveKey.h"
#include "platform/rpc/Errors.h"
#include "tests/fixture/TestServer.h"

#include <gtest/gtest.h>
#include <deque>
#include <functional>
#include <stdexcept>

using namespace qm;
using namespace qm::docs;

namespace {

struct Document {
    DataSet lines, head;
    QHash<QString, Value> header = {{"ghs_id", "K1"},   {"Ghs_Name", "客户K1"}, {"rq", "2026-12-16 10:00"},
                                    {"ckmc", "主仓库"}, {"ygmc", "张伟"},       {"fkfs", "现金"},
                                    {"yfje", 1299.0},   {"sfje", 1299.0}};
    double quantity = 1, price = 1299;

    void build()
    {
        createLines(lines, PacketLayout::Lines);
        lines.append();
        lines.setValue("P_ID", "CPU");
        lines.setValue("sl", quantity);
        lines.setValue("dj", price);
        lines.setValue("zje", quantity * price);
        lines.post();
        buildHeader(head, PacketLayout::DocumentHeader, header);
    }
};

TEST(DocumentSaveKey, AChangeOfWhatIsSentTakesANewKeyAndNothingElseDoes)
{
    using Change = std::function<void(Document&)>;
    const struct {
        const char* name;
        Change change;
        bool newKey;
    } cases[] = {
        {"nothing", [](Document&) {}, false},
        {"the time of the day", [](Document& d) { d.header.insert("rq", "2026-12-16 10:07"); }, false},
        {"the key field itself", [](Document& d) { d.header.insert("Save_Key", "{OTHER}"); }, false},
        {"a quantity", [](Document& d) { d.quantity = 2; }, true},
        {"a price", [](Document& d) { d.price = 1199; }, true},
        {"the customer", [](Document& d) { d.header.insert("ghs_id", "K2"); }, true},
        {"the payment", [](Document& d) { d.header.insert("fkfs", "银行卡"); }, true},
        {"the amount received", [](Document& d) { d.header.insert("sfje", 1000.0); }, true},
        {"the day", [](Document& d) { d.header.insert("rq", "2026-12-17 10:00"); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentSaveKey key;
        Document d;
        d.build();
        const QString first = key.forContent({&d.lines, &d.head});
        ASSERT_FALSE(first.isEmpty());
        c.change(d);
        d.build();
        const QString next = key.forContent({&d.lines, &d.head});
        EXPECT_EQ(next != first, c.newKey);
        // Sent again as it is now: the key stays.
        EXPECT_EQ(key.forContent({&d.lines, &d.head}), next);
    }
}

TEST(DocumentSaveKey, ANewDocumentTakesANewKeyEvenWithTheSameContent)
{
    DocumentSaveKey key;
    Document d;
    d.build();
    const QString first = key.forContent({&d.lines, &d.head});
    key.clear();
    EXPECT_NE(key.forContent({&d.lines, &d.head}), first);
}

// What each call of a save gives, in order: an answer (result and number), a lost answer, or
// a local error before anything was sent.
struct Attempt {
    enum class Kind { Answer, Lost, LocalError } kind = Kind::Answer;
    int result = 0;
    QString number;
};
Attempt answer(int result, const QString& number = {}) { return {Attempt::Kind::Answer, result, number}; }
const Attempt kLost{Attempt::Kind::Lost, 0, {}};
const Attempt kLocalError{Attempt::Kind::LocalError, 0, {}};

class LostAnswer : public qm::testing::ServerTest {
protected:
    // The save under the rule, the calls giving the attempts in order; how many were made.
    KeyedSave save(bool* unknown, std::deque<Attempt> attempts, int* calls)
    {
        *calls = 0;
        return saveUnderKey(unknown, [&](QString* number) {
            ++*calls;
            if (attempts.empty()) throw std::logic_error("more calls than scripted");
            const Attempt a = attempts.front();
            attempts.pop_front();
            if (a.kind == Attempt::Kind::Lost) throw rpc::LinkError(QStringLiteral("服务器断开了连接"));
            if (a.kind == Attempt::Kind::LocalError) throw std::runtime_error("参数不对");
            *number = a.number;
            return a.result;
        });
    }
};

TEST_F(LostAnswer, TheSaveIsAskedAfterAtOnceAndToldByItsNumber)
{
    using End = KeyedSave::End;
    const QString told = QStringLiteral("该单据已经保存，单号：");
    const QString unknownTold = QStringLiteral(
        "本地提示：\r连接服务器失败！\r服务器断开了连接\r"
        "无法确认该单据是否已经保存！请在连接恢复后再保存一次：已经保存的单据不会重复保存。");
    const int other = catalogue::kSavedBeforeWithOtherContent;
    const struct {
        const char* name;
        bool unknownBefore;
        std::deque<Attempt> attempts;
        End end;
        QString number;
        bool otherContent;
        QStringList shown;
        bool unknownAfter;
    } cases[] = {
        {"answered", false, {answer(0, "CK1")}, End::Saved, "CK1", false, {}, false},
        {"lost, the check answers the number",
         false,
         {kLost, answer(0, "CK1")},
         End::Saved,
         "CK1",
         false,
         {told + "CK1"},
         false},
        {"lost, the check lost too", false, {kLost, kLost}, End::NotSaved, {}, false, {unknownTold}, true},
        {"lost, the check refused: nothing booked", false, {kLost, answer(1)}, End::Refused, {}, false, {}, true},
        {"refused", false, {answer(1)}, End::Refused, {}, false, {}, false},
        {"a local error, nothing sent",
         false,
         {kLocalError},
         End::NotSaved,
         {},
         false,
         {"本地提示：\r参数不对"},
         false},
        {"unknown before, answered", true, {answer(0, "CK1")}, End::Saved, "CK1", false, {told + "CK1"}, false},
        {"unknown before, other content booked",
         true,
         {answer(other, "CK0")},
         End::Saved,
         "CK0",
         true,
         {told + "CK0"},
         false},
        {"unknown before, refused before the key", true, {answer(1)}, End::Refused, {}, false, {}, true},
        {"unknown before, a local error",
         true,
         {kLocalError},
         End::NotSaved,
         {},
         false,
         {"本地提示：\r参数不对"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sink.shown.clear();
        bool unknown = c.unknownBefore;
        int calls = 0;
        const KeyedSave saved = save(&unknown, c.attempts, &calls);
        EXPECT_EQ(calls, int(c.attempts.size()));
        EXPECT_EQ(saved.end, c.end);
        EXPECT_EQ(saved.number, c.number);
        EXPECT_EQ(saved.otherContent, c.otherContent);
        if (c.end == End::Refused) {
            EXPECT_EQ(saved.result, 1);
        }
        EXPECT_EQ(sink.texts(), c.shown);
        EXPECT_EQ(unknown, c.unknownAfter);
    }
}

// While the outcome of a save under the key is unknown the key stays, whatever the form sends
// next: a changed document is then answered as the earlier one, never booked beside it.
TEST_F(LostAnswer, WhileTheOutcomeIsUnknownTheKeyStaysForAnyContent)
{
    DocumentSaveKey key;
    Document d;
    d.build();
    const QString first = key.forContent({&d.lines, &d.head});
    const auto lost = [](QString*) -> int { throw rpc::LinkError(QStringLiteral("服务器断开了连接")); };
    ASSERT_EQ(key.save(lost).end, KeyedSave::End::NotSaved);
    ASSERT_TRUE(key.outcomeUnknown());
    d.quantity = 2;
    d.build();
    EXPECT_EQ(key.forContent({&d.lines, &d.head}), first);

    // Once the server answered, a change takes a new key again.
    ASSERT_EQ(key.save([](QString* n) {
                     *n = QStringLiteral("CK1");
                     return 0;
                 })
                  .end,
              KeyedSave::End::Saved);
    EXPECT_FALSE(key.outcomeUnknown());
    d.quantity = 3;
    d.build();
    EXPECT_NE(key.forContent({&d.lines, &d.head}), first);

    // A new document starts with nothing unknown.
    ASSERT_EQ(key.save(lost).end, KeyedSave::End::NotSaved);
    key.clear();
    EXPECT_FALSE(key.outcomeUnknown());
    EXPECT_NE(key.forContent({&d.lines, &d.head}), first);
}

}   // namespace
