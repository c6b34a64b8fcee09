// The key a document form saves under: kept while what it sends stays the same (the time of
// day it stamps on rq aside), a new one for any change of a line or the header, and after
// clear().
#include "core/docs/DocumentPackets.h"
#include "core/docs/DocumentSaveKey.h"

#include <gtest/gtest.h>
#include <functional>

using namespace qm;
using namespace qm::docs;

namespace {

struct Document {
    DataSet lines, head;
    QHash<QString, Value> header = {{"ghs_id", "K1"}, {"Ghs_Name", "客户K1"}, {"rq", "2026-12-16 10:00"}, {"ckmc", "主仓库"},
                                    {"ygmc", "张伟"}, {"fkfs", "现金"}, {"yfje", 1299.0}, {"sfje", 1299.0}};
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

} // namespace
