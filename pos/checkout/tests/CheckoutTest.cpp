// The checkout against the real server and a downloaded local file: online and offline prices
// side by side, the goods entry, the line rules and dialogs, the member panel and the lock
// screen, driven through the real screen offscreen.
#include "pos/checkout/HeldSales.h"
#include "pos/checkout/tests/CheckoutFixture.h"
#include "pos/data/ui/TF_Data_Update.h"
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

using namespace checkout_testing;

namespace {

// ---- online and offline side by side

TEST_F(Checkout, OnlineAndOfflineLinesAgreeForEveryRuleBuyerAndDay)
{
    const QDate today = QDate::currentDate();
    const QString d = fmt::date(today);
    // Qt numbers Monday 1 to Sunday 7, so the remainder puts Sunday at index 0 of the
    // seven-character mask. On a Wednesday todayOn is "0001000" and todayOff is its inverse, which
    // keeps the weekday rules valid whatever day the test runs.
    const int weekday = today.dayOfWeek() % 7;
    QString todayOn(7, QLatin1Char('0')), todayOff(7, QLatin1Char('1'));
    todayOn[weekday] = QLatin1Char('1');
    todayOff[weekday] = QLatin1Char('0');
    struct Rule {
        const char* id;
        QString values;   // dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, zsz_zt
    };
    // One arg() call fills both %1 places of SB02, so its range starts and ends today. SB06 and
    // SB07 differ in zsz_zt alone, which decides whether the goods factor and the member factor
    // compete or multiply.
    const Rule rules[] = {
        {"SB01", QStringLiteral("1, 1, 80, 70, 0, '', '', '', 0")},                         // special always
        {"SB02", QStringLiteral("0.8, 1, 80, 70, 1, '%1', '%1', '', 0").arg(d)},            // dates hold today
        {"SB03", QStringLiteral("0.8, 1, 80, 70, 1, '2001-01-01', '2001-12-31', '', 0")},   // dates passed
        {"SB04", QStringLiteral("0.8, 1, 80, 70, 2, '', '', '%1', 0").arg(todayOn)},        // weekday on
        {"SB05", QStringLiteral("0.8, 1, 80, 70, 2, '', '', '%1', 0").arg(todayOff)},       // weekday off
        {"SB06", QStringLiteral("0.9, 0, 0, 0, 0, '', '', '', 0")},                         // lowest factor
        {"SB07", QStringLiteral("0.9, 0, 0, 0, 0, '', '', '', 1")},                         // factor x factor
        {"SB08", QString()},                                                                // no rule
    };
    for (const Rule& r : rules) {
        const QString id = QString::fromLatin1(r.id);
        // Every comparison product costs 100 at retail and 90 for members, so a price in the
        // expectations below tells which source it came from: 100, 90, or the specials 80 and 70.
        serverExec(
            QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice, "
                           "P_Member_Price, P_StopUse, Kc_SP) values ('%1', '对比商品%1', 'DB', '个', 100, 90, 0, 1)")
                .arg(id));
        // SB08 gets no Part_Money row at all; for silver members its factor comes from the
        // Member_dzl row below.
        if (!r.values.isEmpty())
            serverExec(
                QStringLiteral("insert into Part_Money (P_ID, dzl, sptj, tjje, hytjje, rq_zt, rq1, rq2, rq3, zsz_zt) "
                               "values ('%1', %2)")
                    .arg(id, r.values));
    }
    // A member-type factor for silver members, and memory for gold members (demo: 0.85).
    serverExec(QStringLiteral("insert into Member_dzl (hylx, p_id, dzl) values ('银卡会员', 'SB08', 0.7)"));
    serverExec(QStringLiteral(
        "insert into Member (M_ID, M_Name, M_NameShort, M_Tel, M_Type, M_State, M_Money, "
        "M_Consume, M_Integral) values ('SBM1', '银卡对比', 'YKDB', '13000000001', '银卡会员', 0, 0, 0, 0)"));
    // Has to follow the inserts above, because the offline side sees only what this copies into
    // the local file.
    download();

    const char* const buyers[] = {"", "M0001", "M0002", "SBM1"};   // walk-in, 1.0, gold 0.9, silver 0.95
    posState().Fkc = true;   // the gift's mouse is out of stock; the rules are compared here
    for (const char* buyer : buyers) {
        SCOPED_TRACE(buyer);
        // Both sales stay alive until the end of the round, index 0 against the server and index 1
        // against the local file, so that their lines can be compared row by row.
        std::unique_ptr<CheckoutSale> sides[2];
        for (int side = 0; side < 2; ++side) {
            posState().Net_zt = side == 0 ? 1 : 2;
            sides[side] = std::make_unique<CheckoutSale>();
            CheckoutSale& sale = *sides[side];
            sale.warehouse = QStringLiteral("主仓库");
            answer(sale);
            if (*buyer) sale.OpenMember(QString::fromLatin1(buyer));
            for (const Rule& r : rules) ASSERT_EQ(sale.lookup(QString::fromLatin1(r.id)), CheckoutSale::Entry::Added);
            // Three sticks of memory trigger the promotion, which appends the gift as a line of
            // its own after them.
            for (int i = 0; i < 3; ++i) ASSERT_EQ(sale.lookup(QStringLiteral("00002")), CheckoutSale::Entry::Added);
        }
        const DataSet& on = sides[0]->CDS_Ls;
        const DataSet& off = sides[1]->CDS_Ls;
        ASSERT_EQ(on.recordCount(), off.recordCount());
        for (int row = 0; row < on.recordCount(); ++row)
            for (const char* f : {"P_id", "bz", "dj", "DZL", "zhj", "zje", "sl", "sptj"})
                EXPECT_EQ(field(on, row, f), field(off, row, f)) << field(on, row, "P_id").toStdString() << " " << f;
        // Proves that the comparison covered a gift; without it two sides that both forgot the
        // promotion would agree.
        EXPECT_EQ(field(off, off.recordCount() - 1, "bz"), kModeGift);
    }
    // The rules' answers a shop checks, offline, for the silver member.
    posState().Net_zt = 2;
    CheckoutSale silver;
    silver.warehouse = QStringLiteral("主仓库");
    silver.OpenMember(QStringLiteral("SBM1"));
    struct Expect {
        const char* id;
        double dj, dzl;
        bool special;
    };
    // For a silver member (factor 0.95), a rule in force gives the member special 70 at factor 1,
    // and one out of force falls back to the member price 90 at its own 0.8. SB06 takes the lower
    // of 0.9 and 0.95, SB07 multiplies them to 0.855, and SB08 applies 0.7 to the retail 100.
    for (const Expect& e : {Expect{"SB01", 70, 1, true}, Expect{"SB02", 70, 1, true}, Expect{"SB03", 90, 0.8, false},
                            Expect{"SB04", 70, 1, true}, Expect{"SB05", 90, 0.8, false}, Expect{"SB06", 90, 0.9, false},
                            Expect{"SB07", 90, 0.855, false}, Expect{"SB08", 100, 0.7, false}}) {
        ASSERT_EQ(silver.lookup(QString::fromLatin1(e.id)), CheckoutSale::Entry::Added);
        silver.CDS_Ls.last();
        EXPECT_EQ(silver.CDS_Ls.value(QStringLiteral("dj")).toCurrency(), yuan(e.dj)) << e.id;
        EXPECT_DOUBLE_EQ(silver.CDS_Ls.value(QStringLiteral("DZL")).toDouble(), e.dzl) << e.id;
        EXPECT_EQ(silver.CDS_Ls.value(QStringLiteral("sptj")).toBool(), e.special) << e.id;
        // zhj is the unit price times the factor, for SB07 90 x 0.855 = 76.95.
        EXPECT_EQ(silver.CDS_Ls.value(QStringLiteral("zhj")).toCurrency(), yuan(e.dj) * e.dzl) << e.id;
    }
}

// ---- goods entry

TEST_F(Checkout, GoodsEntryFindsWhatTheCashierMeans)
{
    download();
    posState().Net_zt = 2;
    // Serial units only the local file knows: one whose serial ends with a goods code, two
    // sharing a tail, and one whose serial is another's tail.
    for (const char* ch : {"X00004", "ZZ7001", "YY7001", "XSN1001"})
        localWrite(QStringLiteral("insert into StockChange (id, Zt, P_ID, Dj, Sl, ch, ys, pz, W_Name, T_SL) values "
                                  "('RKLOCAL', 2, '00005', 5600, 1, '%1', '黑色', '', '主仓库', 1)")
                       .arg(QString::fromLatin1(ch)));
    struct Case {
        const char* name;
        const char* warehouse;
        bool fuzzy;
        const char* text;
        CheckoutSale::Entry entry;
        const char* goods;   // the line's goods, when one is added
        const char* serial;
        int serialAsks;
        const char* message;
    };
    using E = CheckoutSale::Entry;
    // The first three cases fix the order of matching. 00004 is a goods code and also the tail of
    // serial X00004, and the serial wins; 7001 ends two serials, so the cashier is asked; SN1001
    // is a whole serial and the tail of XSN1001, and the whole match is taken without asking.
    const Case cases[] = {
        {"tail_beats_goods_code", "主仓库", false, "00004", E::Added, "00005", "X00004", 0, nullptr},
        {"shared_tail_asks", "主仓库", false, "7001", E::Added, "00005", "ZZ7001", 1, nullptr},
        {"whole_serial_wins", "主仓库", false, "SN1001", E::Added, "00005", "SN1001", 0, nullptr},
        {"serial_of_other_warehouse", "门市仓库", false, "SN1001", E::NotFound, nullptr, nullptr, 0,
         "要查询的商品不存在，请重新输入！"},
        {"name_without_fuzzy", "主仓库", false, "金士顿", E::NotFound, nullptr, nullptr, 0,
         "要查询的商品不存在，请重新输入！"},
        {"name_with_fuzzy", "主仓库", true, "金士顿", E::Added, "00002", "", 0, nullptr},
        {"not_kept_in_stock_without_stock_row", "门市仓库", false, "00003", E::Added, "00003", "", 0, nullptr},
        {"stocked_without_stock_row", "门市仓库", false, "00001", E::NotFound, nullptr, nullptr, 0,
         "要查询的商品不存在，请重新输入！"},
        {"barcode", "主仓库", false, "6901234567890", E::Added, "00001", "", 0, nullptr},
        {"percent_found_literally", "主仓库", true, "%", E::NotFound, nullptr, nullptr, 0,
         "要查询的商品不存在，请重新输入！"},
        {"underscore_found_literally", "主仓库", true, "0000_", E::NotFound, nullptr, nullptr, 0,
         "要查询的商品不存在，请重新输入！"},
        {"quote_found_literally", "主仓库", true, "'", E::NotFound, nullptr, nullptr, 0,
         "要查询的商品不存在，请重新输入！"},
        {"no_warehouse", "", false, "00001", E::NoWarehouse, nullptr, nullptr, 0, "请先选择仓库！"},
        {"several_goods_pick_list", "主仓库", true, "0000", E::PickList, nullptr, nullptr, 0, nullptr},
    };
    // The wildcard cases run with fuzzy search on: unescaped, 0000_ would match 00001 and its
    // neighbours, so NotFound shows that the typed text is taken literally.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.shown.clear();
        posState().SelectMH = c.fuzzy;
        // Selling beyond stock is allowed, so a refusal for quantity cannot stand in for the
        // lookup result under test.
        posState().Fkc = true;
        CheckoutSale sale;
        sale.warehouse = QString::fromUtf8(c.warehouse);
        int serialAsks = 0;
        // The scripted cashier takes the first serial offered and counts how often it was asked,
        // which tells a unique match from a shared one.
        answer(sale, 0, 0, &serialAsks);
        bool listed = false;
        // Records the request instead of opening a list; only the PickList case may set it.
        sale.choices.showPickList = [&] { listed = true; };
        EXPECT_EQ(sale.lookup(QString::fromUtf8(c.text)), c.entry);
        EXPECT_EQ(serialAsks, c.serialAsks);
        EXPECT_EQ(listed, c.entry == E::PickList);
        if (c.goods) {
            ASSERT_EQ(sale.CDS_Ls.recordCount(), 1);
            EXPECT_EQ(field(sale.CDS_Ls, 0, "P_id"), QString::fromLatin1(c.goods));
            EXPECT_EQ(field(sale.CDS_Ls, 0, "ch"), QString::fromLatin1(c.serial));
        } else {
            EXPECT_TRUE(sale.CDS_Ls.isEmpty());
        }
        // A null message means that nothing may be shown, so an unexpected notice fails the
        // successful cases too.
        EXPECT_EQ(sink.texts().join('|'), c.message ? QString::fromUtf8(c.message) : QString());
    }
}

TEST_F(Checkout, UnitsStockAndGiftsOfTheScannedGoods)
{
    download();
    // The same steps run against the server and then the local file, so units, member prices and
    // gifts have to agree.
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        posState().Net_zt = side;
        posState().Fkc = true;
        {
            // Each unit's barcode sells that unit without asking; the goods code asks.
            CheckoutSale sale;
            sale.warehouse = QStringLiteral("主仓库");
            int unitAsks = 0;
            answer(sale, 0, 0, nullptr, &unitAsks);
            // The bottle's own barcode; the scripted answer is unit 0, the case, so a line in 瓶
            // proves that the barcode decided.
            ASSERT_EQ(sale.lookup(QStringLiteral("6901234567897")), CheckoutSale::Entry::Added);
            EXPECT_EQ(unitAsks, 0);
            EXPECT_EQ(field(sale.CDS_Ls, 0, "T_P_Unit"), QStringLiteral("瓶"));
            EXPECT_EQ(sale.CDS_Ls.valueAt(0, sale.CDS_Ls.fieldIndex(QStringLiteral("dj"))).toCurrency(), yuan(2.5));
            EXPECT_EQ(field(sale.CDS_Ls, 0, "T_P_Tm"), QStringLiteral("6901234567897"));
            // The goods code fits both units, so the cashier is asked and picks index 1, the
            // bottle.
            answer(sale, 0, 1, nullptr, &unitAsks);
            ASSERT_EQ(sale.lookup(QStringLiteral("SU07")), CheckoutSale::Entry::Added);
            EXPECT_EQ(unitAsks, 1);
            EXPECT_EQ(field(sale.CDS_Ls, 1, "T_P_Unit"), QStringLiteral("瓶"));
            answer(sale, 0, 0, nullptr, &unitAsks);
            ASSERT_EQ(sale.lookup(QStringLiteral("6901234567896")), CheckoutSale::Entry::Added);
            EXPECT_EQ(unitAsks, 1);
            EXPECT_EQ(field(sale.CDS_Ls, 2, "T_P_Unit"), QStringLiteral("箱"));
            EXPECT_EQ(field(sale.CDS_Ls, 2, "T_P_Tm"), QStringLiteral("6901234567896"));
            EXPECT_EQ(sale.CDS_Ls.valueAt(2, sale.CDS_Ls.fieldIndex(QStringLiteral("dj"))).toCurrency(), yuan(24));
            // An empty optional stands for a cancelled unit choice: the entry ends as Cancelled
            // and adds no line.
            answer(sale, 0, std::nullopt);
            EXPECT_EQ(sale.lookup(QStringLiteral("SU07")), CheckoutSale::Entry::Cancelled);
            EXPECT_EQ(sale.CDS_Ls.recordCount(), 3);
            // A member pays the bottle's member price, also when attached after the scan, and
            // the bottle goes back to its retail price when the member leaves.
            CheckoutSale forMember;
            forMember.warehouse = QStringLiteral("主仓库");
            answer(forMember);
            forMember.OpenMember(QStringLiteral("M0001"));
            ASSERT_EQ(forMember.lookup(QStringLiteral("6901234567897")), CheckoutSale::Entry::Added);
            EXPECT_EQ(forMember.CDS_Ls.value(QStringLiteral("dj")).toCurrency(), yuan(2.2));
            // Attaching re-prices the lines already there, each in its own unit: 2.5 to 2.2 for a
            // bottle and 24 to 22 for a case.
            sale.OpenMember(QStringLiteral("M0001"));
            const int dj = sale.CDS_Ls.fieldIndex(QStringLiteral("dj"));
            EXPECT_EQ(sale.CDS_Ls.valueAt(0, dj).toCurrency(), yuan(2.2));
            EXPECT_EQ(sale.CDS_Ls.valueAt(2, dj).toCurrency(), yuan(22));
            sale.ClearMember();
            EXPECT_EQ(sale.CDS_Ls.valueAt(0, dj).toCurrency(), yuan(2.5));
            EXPECT_EQ(sale.CDS_Ls.valueAt(2, dj).toCurrency(), yuan(24));
        }
        {
            // Buy three sticks of memory, get a mouse; six get two; taking a stick off keeps them.
            CheckoutSale sale;
            sale.warehouse = QStringLiteral("主仓库");
            answer(sale);
            // Returns the gift quantity and checks the line's shape on each call: one gift line at
            // most, amount 0, while dj keeps the mouse's normal 69.
            auto gifts = [&] {
                double n = 0;
                int lines = 0;
                for (int row = 0; row < sale.CDS_Ls.recordCount(); ++row)
                    if (field(sale.CDS_Ls, row, "bz") == kModeGift) {
                        ++lines;
                        n += sale.CDS_Ls.valueAt(row, sale.CDS_Ls.fieldIndex(QStringLiteral("sl"))).toDouble();
                        EXPECT_EQ(field(sale.CDS_Ls, row, "P_id"), QStringLiteral("00004"));
                        EXPECT_EQ(field(sale.CDS_Ls, row, "zje"), QStringLiteral("0"));
                        EXPECT_EQ(sale.CDS_Ls.valueAt(row, sale.CDS_Ls.fieldIndex(QStringLiteral("dj"))).toCurrency(),
                                  yuan(69));
                    }
                EXPECT_LE(lines, 1);
                return n;
            };
            for (int scan = 1; scan <= 6; ++scan) {
                ASSERT_EQ(sale.lookup(QStringLiteral("00002")), CheckoutSale::Entry::Added);
                // Integer division: scans 1 and 2 give 0, 3 to 5 give 1, and the sixth gives 2.
                EXPECT_EQ(gifts(), scan / 3) << scan;
            }
            sale.CDS_Ls.first();
            // Removes one stick, leaving five. The gift stays at 2, and scanning back up to six
            // must not grant a third mouse.
            sale.CDS_Ls.deleteRecord();
            EXPECT_EQ(gifts(), 2);
            ASSERT_EQ(sale.lookup(QStringLiteral("00002")), CheckoutSale::Entry::Added);
            EXPECT_EQ(gifts(), 2);
        }
    }
    {
        // Without selling beyond stock: the quantity already on the sale counts, and the same
        // serial unit never goes twice.
        posState().Net_zt = 2;
        posState().Fkc = false;
        // With one processor in stock the first scan takes it and the second would make 2, so it
        // is refused.
        localWrite(QStringLiteral("update Stock set Part_SL=1 where P_ID='00001' and W_Name='主仓库'"));
        CheckoutSale sale;
        sale.warehouse = QStringLiteral("主仓库");
        answer(sale);
        sink.shown.clear();
        EXPECT_EQ(sale.lookup(QStringLiteral("00001")), CheckoutSale::Entry::Added);
        EXPECT_EQ(sale.lookup(QStringLiteral("00001")), CheckoutSale::Entry::Refused);
        // SN1001 and SN1002 are separate units of one product, so both go on; scanning SN1001
        // again is refused as a repeat.
        EXPECT_EQ(sale.lookup(QStringLiteral("SN1001")), CheckoutSale::Entry::Added);
        EXPECT_EQ(sale.lookup(QStringLiteral("SN1002")), CheckoutSale::Entry::Added);
        EXPECT_EQ(sale.lookup(QStringLiteral("SN1001")), CheckoutSale::Entry::Refused);
        EXPECT_EQ(sale.lookup(QStringLiteral("00004")), CheckoutSale::Entry::Refused);   // stock row at 0
        EXPECT_EQ(sale.lookup(QStringLiteral("00003")), CheckoutSale::Entry::Added);     // a service
        EXPECT_EQ(sale.CDS_Ls.recordCount(), 4);
        EXPECT_EQ(sink.texts().join('|'),
                  QStringLiteral("[英特尔 酷睿 i5 处理器]销售数量大于库存数量，不能销售！|[华硕 天选 "
                                 "笔记本电脑]销售数量大于库存数量，不能"
                                 "销售！|[罗技 无线鼠标]销售数量大于库存数量，不能销售！"));
    }
}

// A gift leaves the warehouse like any line: without selling beyond stock, a mouse out of stock
// is told as the third stick of memory is scanned, in the words the save would refuse the whole
// sale with at the end (the server's online, the local save's offline), and is not added.
TEST_F(Checkout, AGiftIsCheckedAgainstTheStockWhenItIsAdded)
{
    download();
    // Writes each gift as code x quantity, such as 00004x1, so that code, amount and number of
    // lines are checked in one comparison.
    const auto giftLines = [](const CheckoutSale& sale) {
        QStringList out;
        for (int row = 0; row < sale.CDS_Ls.recordCount(); ++row)
            if (field(sale.CDS_Ls, row, "bz") == kModeGift)
                out << field(sale.CDS_Ls, row, "P_id") + QLatin1Char('x') + field(sale.CDS_Ls, row, "sl");
        return out;
    };
    // ASSERT_EQ leaves only this lambda, not the test; a failed scan still marks the test as
    // failed.
    const auto sticks = [&](CheckoutSale& sale, int n) {
        for (int i = 0; i < n; ++i) ASSERT_EQ(sale.lookup(QStringLiteral("00002")), CheckoutSale::Entry::Added);
    };
    struct Case {
        const char* what;
        int side;
        bool beyondStock;
        const char* told;
        QStringList gifts;
    };
    // Online and offline use different wording for the same shortage. In the refused cases the
    // three sticks themselves are still added, as sticks() asserts, and only the gift is held
    // back.
    const Case cases[] = {
        {"online, out of stock", 1, false, "商品 00004（罗技 无线鼠标）在仓库 主仓库 的库存不足：库存 0，本单 1！", {}},
        {"offline, out of stock", 2, false, "[罗技 无线鼠标]库存数量小于销售数量。", {}},
        {"online, selling beyond stock", 1, true, "", {QStringLiteral("00004x1")}},
        {"offline, selling beyond stock", 2, true, "", {QStringLiteral("00004x1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        posState().Net_zt = c.side;
        posState().Fkc = c.beyondStock;
        CheckoutSale sale;
        sale.warehouse = QStringLiteral("主仓库");
        answer(sale);
        sink.shown.clear();
        sticks(sale, 3);
        // Matches one single notice, so the first two sticks, which earn no gift, must pass in
        // silence.
        EXPECT_EQ(sink.texts().join('|'), QString::fromUtf8(c.told));
        EXPECT_EQ(giftLines(sale), c.gifts);
    }
    // One mouse in stock: the third stick brings it, the sixth's second mouse is told and the
    // gift stays at one.
    posState().Net_zt = 2;
    posState().Fkc = false;
    localWrite(QStringLiteral("update Stock set Part_SL=1 where P_ID='00004' and W_Name='主仓库'"));
    CheckoutSale sale;
    sale.warehouse = QStringLiteral("主仓库");
    answer(sale);
    sink.shown.clear();
    sticks(sale, 3);
    EXPECT_EQ(giftLines(sale), QStringList{QStringLiteral("00004x1")});
    EXPECT_TRUE(sink.texts().isEmpty()) << sink.texts().join('|').toStdString();
    // Six sticks now earn two mice against a stock of one, so the extra one is refused while the
    // first stays on the sale.
    sticks(sale, 3);
    EXPECT_EQ(giftLines(sale), QStringList{QStringLiteral("00004x1")});
    EXPECT_EQ(sink.texts(), QStringList{QStringLiteral("[罗技 无线鼠标]库存数量小于销售数量。")});
}

TEST_F(Checkout, EveryRoutedTextRunsOnBothSides)
{
    download();
    // Some texts are built with _, % or a quote inside the search words, so that their escaping
    // has to parse in both databases.
    const QString corpus[] = {
        serialLookupSql(QStringLiteral("主仓库"), QStringLiteral("1001")),
        serialLookupSql(QStringLiteral("主仓库"), QStringLiteral("10_1")),
        goodsLookupSql(QStringLiteral("主仓库"), QStringLiteral("内存"), true),
        goodsLookupSql(QStringLiteral("主仓库"), QStringLiteral("a%'b"), true),
        goodsLookupSql(QStringLiteral("主仓库"), QStringLiteral("00001"), false),
        serialChoiceSql(QStringLiteral("主仓库"), QStringLiteral("00005")),
        memberLookupSql(posState().Hyxx_SQL, QStringLiteral("13_")),
        memberByIdSql(posState().Hyxx_SQL, QStringLiteral("M0001")),
        QStringLiteral(
            " select id,p_id,xssl,zt,ksrq,jzrq from cxfa where p_id='00002' and zt<>0 and ((ksrq<='2026-01-01' "
            "and jzrq>='2026-01-01') or ksrq='' )"),
        QStringLiteral(
            "select cxfamx.p_id,P_RetailPrice,P_Unit,P_Tm,zssl,p_name,P_Member_Price,kc_sp,P_jf,P_jf_zt from "
            "cxfamx,PartBasic where cxfamx.p_id=PartBasic.p_id and cxfa_id='1'"),
        QStringLiteral("select POSbz from Sys_Setup"),
        QStringLiteral("select count(*) from pj_ck where POSXS_ZT=0"),
        heldSheetsSql(QStringLiteral("admin"), fmt::wallClock(QDate(2026, 1, 1), QTime(0, 1, 1)),
                      fmt::wallClock(QDate(2026, 1, 1), QTime(23, 59, 59)), QStringLiteral("张伟"),
                      QStringLiteral("T-2")),
        heldSheetsSql(QStringLiteral("a'b"), fmt::wallClock(QDate(2026, 1, 1)), fmt::wallClock(QDate(2026, 1, 2)), {},
                      QStringLiteral("5_%")),
        heldLinesSql(QStringLiteral("T-20260101120000")),
    };
    for (const QString& text : corpus)
        for (int state : {1, 2}) {
            posState().Net_zt = state;
            DataSet ds;
            sink.shown.clear();
            // Checks that the statement runs, not what it returns; the notices collected in sink
            // explain a failure.
            EXPECT_TRUE(Select_SQL(text, ds))
                << text.toStdString() << " state " << state << ": " << sink.texts().join('|').toStdString();
        }
}

// ---- lines

TEST(SaleLines, TheLineRuleHoldsThroughEveryChange)
{
    DataSet ls;
    createFrom(ls, lineFields());
    // The field count and the last field name pin the line layout, so adding a column shows up
    // here.
    EXPECT_EQ(ls.fieldCount(), 32);
    EXPECT_EQ(ls.fieldDefs().back().name, QStringLiteral("th_id"));
    DataSet head;
    createFrom(head, headFields());
    EXPECT_EQ(head.fieldCount(), 32);
    auto addLine = [&](double dj, double dzl, double sl, const QString& bz = kModeSale) {
        ls.append();
        ls.setValue(QStringLiteral("P_id"), QStringLiteral("G%1").arg(ls.recordCount()));
        ls.setValue(QStringLiteral("sl"), sl);
        ls.setValue(QStringLiteral("bz"), bz);
        setLinePrice(ls, yuan(dj), dzl);
        ls.post();
    };
    auto money = [&](const char* f) { return ls.value(QString::fromLatin1(f)).toCurrency(); };
    addLine(50, 0.85, 2);
    EXPECT_EQ(money("zhj"), yuan(42.5));
    EXPECT_EQ(money("zje"), yuan(85));
    // The factor 0.85 survives a new price: 60 x 0.85 = 51, times 2 = 102.
    changeUnitPrice(ls, yuan(60));
    EXPECT_EQ(money("zhj"), yuan(51));
    EXPECT_EQ(money("zje"), yuan(102));
    changeQuantity(ls, 0);
    EXPECT_EQ(money("zje"), Currency());
    // Quantities are rounded to four decimals, so 1.23456 is kept as 1.2346.
    changeQuantity(ls, 1.23456);
    EXPECT_DOUBLE_EQ(ls.value(QStringLiteral("sl")).toDouble(), 1.2346);

    // Discounts on top of discounts, and "all" choices keeping the current line.
    addLine(100, 0.8, 1);
    // Each call multiplies the factor the line already has: 0.8 x 0.9 = 0.72, then x 0.9 = 0.648,
    // which makes 64.80 of 100.
    applyDiscount(ls, DiscountChoice::SingleOnTop, 0.9);
    EXPECT_DOUBLE_EQ(ls.value(QStringLiteral("DZL")).toDouble(), 0.72);
    applyDiscount(ls, DiscountChoice::SingleOnTop, 0.9);
    EXPECT_DOUBLE_EQ(ls.value(QStringLiteral("DZL")).toDouble(), 0.648);
    EXPECT_EQ(money("zje"), yuan(64.8));
    addLine(69, 0, 1, kModeGift);
    addLine(30, 1, -2, kModeReturn);
    // Record numbers count from 1. Parked on the second of four lines, the cursor has to be there
    // again after All has changed every line.
    ls.setRecNo(2);
    applyDiscount(ls, DiscountChoice::All, 1);
    EXPECT_EQ(ls.recNo(), 2);
    for (ls.first(); !ls.eof(); ls.next()) {
        EXPECT_DOUBLE_EQ(ls.value(QStringLiteral("DZL")).toDouble(), 1);
        EXPECT_EQ(money("zhj"), money("dj"));
    }
    ls.setRecNo(3);
    EXPECT_EQ(money("zje"), yuan(69));   // the gift at full price again
    ls.setRecNo(4);
    // The return line gives 30 x 0.5 x -2 = -30, so a discount keeps the sign of the quantity.
    applyDiscount(ls, DiscountChoice::AllOnTop, 0.5);
    EXPECT_EQ(money("zje"), yuan(-30));
    EXPECT_EQ(ls.recNo(), 4);
    // Both ends of the range 0 to 1 are allowed: free of charge and full price.
    EXPECT_FALSE(discountInRange(1.01));
    EXPECT_FALSE(discountInRange(-0.1));
    EXPECT_TRUE(discountInRange(0));
    EXPECT_TRUE(discountInRange(1));
}

TEST(SaleLines, SaleModesTurnTheLine)
{
    struct Case {
        const char* from;
        double sl;
        double dzl;
        SaleMode to;
        double slAfter, zjeAfter, dzlAfter;
        const char* bzAfter;
    };
    // The sign follows the target mode and is not simply flipped, so a return turned into a return
    // stays at -2. Becoming a gift sets the factor to 0, and turning a gift back into a sale
    // leaves it at 0 together with the amount.
    for (const Case& c :
         {Case{"退货", -2, 1, SaleMode::Sale, 2, 20, 1, "销售"},
          Case{"销售", 2, 1, SaleMode::Return, -2, -20, 1, "退货"},
          Case{"退货", -2, 1, SaleMode::Return, -2, -20, 1, "退货"},
          Case{"销售", 2, 0.5, SaleMode::Gift, 2, 0, 0, "赠送"}, Case{"赠送", 2, 0, SaleMode::Sale, 2, 0, 0, "销售"}}) {
        SCOPED_TRACE(c.from);
        DataSet ls;
        createFrom(ls, lineFields());
        ls.append();
        ls.setValue(QStringLiteral("bz"), QString::fromUtf8(c.from));
        ls.setValue(QStringLiteral("sl"), c.sl);
        setLinePrice(ls, yuan(10), c.dzl);
        ls.post();
        applySaleMode(ls, c.to);
        EXPECT_EQ(ls.value(QStringLiteral("bz")).toString(), QString::fromUtf8(c.bzAfter));
        EXPECT_DOUBLE_EQ(ls.value(QStringLiteral("sl")).toDouble(), c.slAfter);
        EXPECT_EQ(ls.value(QStringLiteral("zje")).toCurrency(), yuan(c.zjeAfter));
        EXPECT_DOUBLE_EQ(ls.value(QStringLiteral("DZL")).toDouble(), c.dzlAfter);
    }
}

TEST(SaleLines, SerialLinesGoBackToOneUnit)
{
    DataSet ls;
    createFrom(ls, lineFields());
    for (auto [ch, sl] : {std::pair{"SN1", 3.0}, std::pair{"SN2", -1.0}, std::pair{"", 4.0}}) {
        ls.append();
        ls.setValue(QStringLiteral("ch"), QString::fromLatin1(ch));
        ls.setValue(QStringLiteral("sl"), sl);
        ls.setValue(QStringLiteral("bz"), kModeSale);
        setLinePrice(ls, yuan(10), 0.9);
        ls.post();
    }
    // Lines with a serial go back to one unit and keep their sign: 3 becomes 1, -1 stays. The line
    // without a serial keeps its 4.
    yzCDS_Ch(ls);
    const double expected[] = {1, -1, 4};
    for (int row = 0; row < 3; ++row)
        EXPECT_DOUBLE_EQ(ls.valueAt(row, ls.fieldIndex(QStringLiteral("sl"))).toDouble(), expected[row]);
    // The amount is recomputed with the quantity: 10 x 0.9 x 1 = 9 instead of 27.
    EXPECT_EQ(ls.valueAt(0, ls.fieldIndex(QStringLiteral("zje"))).toCurrency(), yuan(9));
    EXPECT_EQ(GetSpsl(QString(), ls), 4 + 1 - 1);
}

// ---- the screen and its dialogs

TEST_F(CheckoutScreen, TheLineCommandsChangeTheCurrentLine)
{
    pub().Ware_Name = QStringList{QStringLiteral("主仓库")};
    scan(QStringLiteral("00001"));
    ASSERT_EQ(form->sale.CDS_Ls.recordCount(), 1);
    EXPECT_EQ(form->AdvEdit3->text(), QStringLiteral("1299.00"));
    // The warehouse box is shut while the sale has lines; it opens again at the end of the test,
    // once the sale is empty.
    EXPECT_FALSE(form->AdvComboBox_ck->isEnabled());
    {
        // The handler is set up before the key press, because the key opens a modal dialog and
        // does not return until it is closed.
        OnModal<TF_xgdj> price([](TF_xgdj* d) {
            d->Edit_Price->setText(QStringLiteral("1000"));
            d->Button_OK->click();
        });
        key(form->AdvEdit1, Qt::Key_BracketLeft);
        EXPECT_EQ(price.seen(), 1);
    }
    EXPECT_EQ(lineMoney(0, "zje"), yuan(1000));
    {
        OnModal<TF_xgzk> discount([this](TF_xgzk* d) {
            // A factor outside 0 to 1 shows the notice and leaves the dialog open, so the next
            // value goes into the same window.
            for (const char* bad : {"1.01", "-0.1"}) {
                d->Edit_Discount->setText(QString::fromLatin1(bad));
                d->Button_OK->click();
                EXPECT_TRUE(d->isVisible()) << bad;
            }
            EXPECT_EQ(sink.texts().count(QStringLiteral("折扣率不在正确的范围内，请重新输入！")), 2);
            d->Edit_Discount->setText(QStringLiteral("0.9"));
            // F3 has to work from the edit field: it checks RadioButton3 and leaves confirming to
            // the button.
            QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
            QApplication::sendEvent(d->Edit_Discount, &f3);
            EXPECT_TRUE(d->RadioButton3->isChecked());
            d->Button_OK->click();
        });
        key(form->AdvEdit1, Qt::Key_Plus, Qt::KeypadModifier);
    }
    // Each step builds on the last: 1299 is set to 1000, x 0.9 = 900, x 2 = 1800, and as a return
    // -1800.
    EXPECT_EQ(lineMoney(0, "zje"), yuan(900));
    {
        OnModal<TF_xgsl> quantity([](TF_xgsl* d) {
            d->Edit_Quantity->setText(QStringLiteral("2"));
            d->Button_OK->click();
        });
        key(form->AdvEdit1, Qt::Key_Minus, Qt::KeypadModifier);
    }
    EXPECT_EQ(lineMoney(0, "zje"), yuan(1800));
    EXPECT_EQ(form->AdvEdit2->text(), QStringLiteral("2"));
    // The command characters are never typed into the scan box.
    EXPECT_EQ(form->AdvEdit1->text(), QString());
    {
        OnModal<TF_xsms> mode([](TF_xsms* d) {
            // F2 alone picks the return mode and confirms it; no button is clicked here.
            QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
            QApplication::sendEvent(d->RadioButton1, &f2);
        });
        key(form->AdvEdit1, Qt::Key_PageUp);
    }
    EXPECT_EQ(lineMoney(0, "zje"), yuan(-1800));
    EXPECT_EQ(form->AdvEdit3->text(), QStringLiteral("-1800.00"));

    // A serial line's quantity stays.
    scan(QStringLiteral("SN1001"));
    ASSERT_EQ(form->sale.CDS_Ls.recordCount(), 2);
    sink.shown.clear();
    // The line just scanned is the current one and carries a serial, which stands for one single
    // unit, so the command ends with a notice.
    form->Xgsl();
    EXPECT_EQ(sink.texts().join('|'), QStringLiteral("有序列号的商品不能修改数量！"));

    // Rights: without the price right nothing opens.
    posState().Posqx = QStringLiteral("0111");
    sink.shown.clear();
    // The first character of Posqx is the price right, and the 0 there stops the command with the
    // notice.
    form->Xgdj();
    EXPECT_EQ(sink.texts().join('|'), kNoRightText);

    // Delete from the member box takes the current line off; Insert empties the sale.
    form->AdvEdit4->setFocus();
    key(form->AdvEdit4, Qt::Key_Delete);
    EXPECT_EQ(form->sale.CDS_Ls.recordCount(), 1);
    key(form->AdvEdit1, Qt::Key_Insert);
    EXPECT_TRUE(form->sale.CDS_Ls.isEmpty());
    EXPECT_TRUE(form->AdvComboBox_ck->isEnabled());
    EXPECT_EQ(form->AdvEdit3->text(), QStringLiteral("0.00"));
}

TEST_F(CheckoutScreen, TheRemarkListRoundTripsWithQuotes)
{
    scan(QStringLiteral("00001"));
    // A quote, a percent sign and an underscore go through storage; one line of text is one entry,
    // hence the count of 3.
    const QString list = QStringLiteral("包装破损\n客户's 指定\n50%_折");
    OnModal<TF_xgbz> remark([&](TF_xgbz* d) {
        d->Button_List->click();
        d->Memo_List->setPlainText(list);
        d->Button_Save->click();
        EXPECT_EQ(d->ComboBox_Remark->count(), 3);
        d->ComboBox_Remark->setCurrentIndex(1);
        d->Button_OK->click();
    });
    key(form->AdvEdit1, Qt::Key_F3);
    EXPECT_EQ(form->sale.CDS_Ls.value(QStringLiteral("spbz")).toString(), QStringLiteral("客户's 指定"));
    // A second dialog reads the stored list back, so the entries cannot come from the first
    // window's memory.
    TF_xgbz again({});
    ASSERT_EQ(again.ComboBox_Remark->count(), 3);
    EXPECT_EQ(again.ComboBox_Remark->itemText(2), QStringLiteral("50%_折"));
}

TEST_F(CheckoutScreen, MembersAreLookedUpAttachedAndTakenOff)
{
    posState().Fkc = true;   // the third stick's mouse is out of stock
    scan(QStringLiteral("00002"));
    scan(QStringLiteral("00002"));
    scan(QStringLiteral("00002"));
    ASSERT_EQ(form->sale.CDS_Ls.recordCount(), 4);
    EXPECT_EQ(lineMoney(0, "dj"), yuan(329));

    // No one matches: told, nothing attached.
    form->AdvEdit4->setText(QStringLiteral("无此人'%"));
    // The typed quote and percent sign must be searched as text: the quote must not break the
    // statement, nor the percent sign match everyone.
    form->AdvEdit4KeyPress();
    EXPECT_EQ(sink.texts().join('|'), QStringLiteral("要查询的会员不存在！"));
    EXPECT_TRUE(form->Label25->text().isEmpty());

    // Several match: the picker; cancelled, nothing attached.
    {
        OnModal<TF_selecthy> picker([](TF_selecthy* d) { d->reject(); });
        form->AdvEdit4->setText(QStringLiteral("136"));
        form->AdvEdit4KeyPress();
        EXPECT_EQ(picker.seen(), 1);
        EXPECT_TRUE(form->Label25->text().isEmpty());
    }
    // A member with a password: a wrong one refused, the right one attaches and re-prices at
    // the member-type factor of memory; the gift stays free.
    {
        // The dialog survives the wrong password, and the same window then takes the right one, so
        // seen() stays at 1.
        OnModal<TF_hymm> password([this](TF_hymm* d) {
            d->Edit_Pass->setText(QStringLiteral("wrong"));
            d->Button_OK->click();
            EXPECT_TRUE(d->isVisible());
            d->Edit_Pass->setText(kMemberPassword);
            d->Button_OK->click();
        });
        form->AdvEdit4->setText(QStringLiteral("M0002"));
        form->AdvEdit4KeyPress();
        EXPECT_EQ(password.seen(), 1);
    }
    EXPECT_EQ(form->Label25->text(), QStringLiteral("M0002"));
    EXPECT_EQ(form->Label27->text(), QStringLiteral("孙磊"));
    EXPECT_EQ(form->Edit_name->text(), QStringLiteral("孙磊"));
    EXPECT_EQ(form->Label31->text(), QStringLiteral("0.9折"));
    // The unit price stays at the retail 329 and the discount sits in the factor, where 0.85 for
    // this kind of goods replaces the member's general 0.9.
    EXPECT_EQ(lineMoney(0, "dj"), yuan(329));
    EXPECT_DOUBLE_EQ(form->sale.CDS_Ls.valueAt(0, form->sale.CDS_Ls.fieldIndex(QStringLiteral("DZL"))).toDouble(),
                     0.85);
    EXPECT_EQ(lineMoney(3, "zje"), Currency());
    EXPECT_EQ(form->sale.CDS_Ls.recNo(), 3);   // the last scanned line, not its gift

    // Cancelling the password attaches nobody.
    {
        // M0002 was attached before, and the check after this block shows that a closed password
        // window leaves that member in place.
        OnModal<TF_hymm> password([](TF_hymm* d) { d->close(); });
        form->AdvEdit4->setText(QStringLiteral("13633334444"));
        form->AdvEdit4KeyPress();
    }
    EXPECT_EQ(form->Label25->text(), QStringLiteral("M0002"));

    // One match without a password attaches at once; Enter in the empty box takes it off.
    form->AdvEdit4->setText(QStringLiteral("赵敏"));
    form->AdvEdit4KeyPress();
    EXPECT_EQ(form->Label25->text(), QStringLiteral("M0001"));
    EXPECT_EQ(lineMoney(0, "dj"), yuan(315));
    form->sale.CDS_Ls.setRecNo(2);
    form->AdvEdit4->clear();
    form->AdvEdit4KeyPress();
    EXPECT_TRUE(form->Label25->text().isEmpty());
    EXPECT_EQ(lineMoney(0, "dj"), yuan(329));
    EXPECT_EQ(lineMoney(3, "zje"), Currency());
    EXPECT_EQ(form->sale.CDS_Ls.recNo(), 2);
}

TEST_F(CheckoutScreen, TheMemberPickerSearchesAsTheCashierTypes)
{
    DataSet members;
    TF_selecthy picker(members);
    picker.Edit1->setText(QStringLiteral("13"));
    ASSERT_GT(members.recordCount(), 1);
    // The password column must not reach the grid, so looking it up by name finds nothing.
    EXPECT_EQ(picker.DBGridEh1->columnOf(QStringLiteral("M_Pass")), -1);
    EXPECT_EQ(picker.DBGridEh1->columns().size(), 7);
    const int before = members.recNo();
    // The key goes to the edit field yet moves the member list, so the cashier can choose without
    // leaving the search text.
    key(picker.Edit1, Qt::Key_Down);
    EXPECT_EQ(members.recNo(), before + 1);
    picker.Edit1->setText(QStringLiteral("无此会员"));
    EXPECT_TRUE(members.isEmpty());
    // With no row to choose, the button must not accept the dialog.
    picker.Button_Select->click();
    EXPECT_EQ(picker.result(), int(QDialog::Rejected));
    picker.Edit1->setText(QStringLiteral("孙磊"));
    EXPECT_EQ(members.recordCount(), 1);
}

TEST_F(CheckoutScreen, TheWarehouseBoxNeedsItsRight)
{
    for (const char* rights : {"1111", "1110"}) {
        SCOPED_TRACE(rights);
        // The rights string is read by position; the fourth character, index 3, is the one for the
        // warehouse box.
        posState().Posqx = QString::fromLatin1(rights);
        sink.shown.clear();
        form->AdvComboBox_ck->setFocus();
        // Lets events queued by the focus change run before the notices are read.
        QApplication::processEvents();
        const bool allowed = rights[3] == '1';
        EXPECT_EQ(sink.texts().join('|'), allowed ? QString() : kNoRightText);
        // Takes the focus away, so that the next round enters the box anew and triggers the check
        // again.
        form->AdvEdit1->setFocus();
    }
}

TEST_F(CheckoutScreen, TheLockScreenTakesOnlyTheSignedInOperator)
{
    TF_sdp lock;
    EXPECT_EQ(lock.size(), QSize(469, 156));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    lock.show();
    // A QDialog closes on Escape by default; here neither Escape nor close() may get past the
    // lock.
    QApplication::sendEvent(lock.Edit_Pass, &esc);
    EXPECT_TRUE(lock.isVisible());
    lock.close();
    EXPECT_TRUE(lock.isVisible());
    for (int state : {1, 2}) {
        // The offline check needs the operators in the local file, so the download comes before
        // the switch.
        if (state == 2) download();
        posState().Net_zt = state;
        sink.shown.clear();
        lock.Edit_Pass->setText(QStringLiteral("nicht"));
        lock.Button_Unlock->click();
        EXPECT_EQ(sink.texts().join('|'), QStringLiteral("密码不正确，请重新输入！"));
        EXPECT_TRUE(lock.isVisible());
    }
    // Net_zt is still 2 from the loop, so the right password is checked against the local file.
    lock.Edit_Pass->setText(server().adminPassword());
    lock.Button_Unlock->click();
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(lock.result(), int(QDialog::Accepted));
}

TEST_F(CheckoutScreen, ClosingRemindsOfUnsentSalesOnNetworkInstallations)
{
    download();
    // A sale with POSXS_ZT 0 counts as not yet sent, which is what the reminder asks about.
    localWrite(QStringLiteral("insert into PJ_CK (id, POSXS_ZT) values ('LS202612160015001', 0)"));
    struct Case {
        int softVer;
        std::vector<ui::Answer> answers;
        bool closes;
        QStringList shown;
    };
    const QString quit = QStringLiteral("是否要退出POS销售?");
    const QString upload = QStringLiteral("本地数据库中有数据需要上传，现在需要上传吗?");
    // Only SoftVer 2 asks the second question, and only after a Yes to leaving. The answer to the
    // upload question does not keep the window open: both Yes and No close it.
    const Case cases[] = {
        {2, {ui::Answer::No}, false, {quit}},
        {2, {ui::Answer::Yes, ui::Answer::No}, true, {quit, upload}},
        {2, {ui::Answer::Yes, ui::Answer::Yes}, true, {quit, upload}},
        {1, {ui::Answer::Yes}, true, {quit}},
        {0, {ui::Answer::Yes}, true, {quit}},
    };
    // Yes to the reminder opens the upload.
    OnModal<TF_Data_Update> upload_([](TF_Data_Update* d) { d->reject(); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.softVer);
        IniFile ini = IniFile::sysSetup();
        ini.writeInteger(QStringLiteral("user"), QStringLiteral("SoftVer"), c.softVer);
        sink.shown.clear();
        sink.scripted = c.answers;
        EXPECT_EQ(form->FormCloseQuery(), c.closes);
        EXPECT_EQ(sink.texts(), c.shown);
    }
    // Of the five cases only the third says Yes to the upload, so the dialog opened once.
    EXPECT_EQ(upload_.seen(), 1);
}

TEST_F(CheckoutScreen, OtherControlsPassCommandKeysToTheScanBox)
{
    scan(QStringLiteral("00001"));
    scan(QStringLiteral("00003"));
    ASSERT_EQ(form->sale.CDS_Ls.recordCount(), 2);
    // An arrow in the grid stays there; a typing key sends the focus to the scan box.
    form->DBGridEh1->setFocus();
    key(form->DBGridEh1, Qt::Key_Up);
    EXPECT_TRUE(form->DBGridEh1->hasFocus());
    key(form->DBGridEh1, Qt::Key_A);
    EXPECT_TRUE(form->AdvEdit1->hasFocus());
    // The grid moved its own line up; Down in the scan box moves it back. A command key in
    // the salesperson box runs its command.
    EXPECT_EQ(form->sale.CDS_Ls.recNo(), 1);
    key(form->AdvEdit1, Qt::Key_Down);
    EXPECT_EQ(form->sale.CDS_Ls.recNo(), 2);
    form->AdvComboBox_yg->setFocus();
    key(form->AdvComboBox_yg, Qt::Key_Delete);
    EXPECT_TRUE(form->AdvEdit1->hasFocus());
    EXPECT_EQ(form->sale.CDS_Ls.recordCount(), 1);
    // Home goes to the member box, F4 to the salesperson box.
    key(form->AdvEdit1, Qt::Key_Home);
    EXPECT_TRUE(form->AdvEdit4->hasFocus());
    // Sent to the scan box although the member box has the focus, since sendEvent delivers to the
    // given widget.
    key(form->AdvEdit1, Qt::Key_F4);
    EXPECT_TRUE(form->AdvComboBox_yg->hasFocus());
}

TEST_F(CheckoutScreen, TheDisplayFollowsTheTotal)
{
    // The display is the master of a pty pair whose slave is the counter's COM1.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // Raw mode stops the terminal layer from echoing or translating bytes, so the carriage return
    // arrives as it was sent.
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    auto received = [master] {
        QByteArray bytes;
        pollfd p{master, POLLIN, 0};
        // Collects until the line has been silent for 200 ms, because one message can arrive in
        // several reads.
        while (poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
            char buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes.append(buffer, int(n));
        }
        return bytes;
    };
    IniFile ini = IniFile::sysSetup();
    // Maps COM1 to the slave side of the pair, so the counter opens it like a real port.
    ini.writeString(QStringLiteral("COM_KX"), QStringLiteral("COM1"), QString::fromLatin1(ptsname(master)));

    // Port 0 opens nothing; port 1 opens the display at sign-in.
    std::vector<int> opened;
    // The second hook records the port and opens it; the vector shows whether Load_Sys asked for a
    // display at all.
    setLoadSysHooks({{}, [&](int port) {
                         opened.push_back(port);
                         return COM_Open(port, kDisplayBaud);
                     }});
    ini.writeInteger(QStringLiteral("F_xp"), QStringLiteral("COM_KX"), 0);
    ASSERT_TRUE(Load_Sys());
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(posState().KX_Open);
    ini.writeInteger(QStringLiteral("F_xp"), QStringLiteral("COM_KX"), 1);
    ASSERT_TRUE(Load_Sys());
    EXPECT_EQ(opened, std::vector<int>{1});
    ASSERT_TRUE(posState().KX_Open);
    // Opening sends exactly one byte, and reading it here empties the buffer for the sale's
    // messages below.
    EXPECT_EQ(received(), QByteArray("\x0C"));

    serverExec(
        QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_RetailPrice, P_Member_Price, "
                       "P_StopUse, Kc_SP) values ('KX01', '客显测试', 'KXCS', '个', 1234.5, 1234.5, 0, 1)"));
    // Net_zt is 1 here, so the scan finds the new product on the server without a download.
    scan(QStringLiteral("KX01"));
    // The total goes out without padding zeros, as 1234.5, and ends with a carriage return; a new
    // sheet then sends 0.
    EXPECT_EQ(received(), QByteArray("\x1Bs2\x1BQA1234.5\r"));
    form->NextSheet();
    EXPECT_EQ(received(), QByteArray("\x1Bs2\x1BQA0\r"));
    EXPECT_TRUE(COM_Close());
    // The hook holds a reference to the local vector opened, so it must be gone before the test
    // returns.
    setLoadSysHooks({});
    close(master);
}

}   // namespace
