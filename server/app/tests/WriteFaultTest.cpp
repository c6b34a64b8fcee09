// Every booking method against a disk that fails: its commit fails, and for n = 1, 2, 3 ... the
// n-th write of the call fails, once or from then on; each time the call must be refused with
// the account set exactly as before it. Once n passes the call's writes, the same call books and
// the engine's invariants hold. Each method on a fresh demo account set of its own; a booking
// method of the list with no row here fails, named.
#include "core/docs/DocumentPackets.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/catalogue/ServerMethods.h"
#include "core/net/U_Public.h"
#include "platform/rpc/Errors.h"
#include "server/app/MethodDispatcher.h"
#include "server/app/tests/AccountSetDump.h"
#include "server/posting/tests/BookingServerFixture.h"
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <set>

using namespace qm;
using namespace qm::docs;
using qm::posting::test::Line;

namespace {

// One row of cells, each field typed by its value (texts 200 wide).
rpc::Variant rowPacket(const QList<QPair<const char*, Value>>& cells)
{
    // The kind of each Value decides the type of its field, so passing Currency::fromInt(100) or
    // 100.0 for the same name gives the method a differently typed column. The cells are walked
    // twice, because the fields must be defined before the data set is created and the values can
    // be set only once a row is open.
    DataSet d;
    for (const auto& [name, value] : cells) {
        switch (value.kind()) {
        case Value::Kind::Currency:
            d.addFieldDef(QString::fromLatin1(name), FieldType::Currency);
            break;
        case Value::Kind::Float:
            d.addFieldDef(QString::fromLatin1(name), FieldType::Float);
            break;
        case Value::Kind::Integer:
            d.addFieldDef(QString::fromLatin1(name), FieldType::Integer);
            break;
        case Value::Kind::Boolean:
            d.addFieldDef(QString::fromLatin1(name), FieldType::Boolean);
            break;
        default:
            // Texts land here, and so does a value of a kind not listed above; it is then sent as
            // a text field.
            d.addFieldDef(QString::fromLatin1(name), FieldType::String, 200);
            break;
        }
    }
    // Order matters: create from the definitions, open one row, fill it, post it. The packet is
    // taken only after the post, so that it holds the finished row.
    d.createDataSet();
    d.append();
    for (const auto& [name, value] : cells) d.setValue(QString::fromLatin1(name), value);
    d.post();
    return rpc::Variant::packet(d.data());
}

rpc::Variant packetOf(const DataSet& d) { return rpc::Variant::packet(d.data()); }

// A grouped call of one row as the test sees a booking: the call's refusal, else its row's
// (the reason then in Result_Str, as a single call leaves it).
int firstRow(int result, const rpc::Variant& reply)
{
    // A refusal of the whole call is returned before the reply is touched, since the answers are
    // read only from a call that returned 0.
    if (result != 0) return result;
    DataSet answers;
    reply.loadInto(answers);
    // One row was sent, so one answer is expected. Another count gives -1, which the test reads as
    // a refusal, so an empty or doubled reply cannot pass for a booking.
    if (answers.recordCount() != 1) return -1;
    const QString why = answers.value(QStringLiteral("Result_Str")).toString();
    // Two shapes of answer are told apart by their width. With more than two columns the row has a
    // Result code of its own; with fewer there is only the text, and an empty text means the row
    // went through.
    const bool sale = answers.fieldDefs().size() > 2;
    const int code = sale ? int(answers.value(QStringLiteral("Result")).toInt()) : (why.isEmpty() ? 0 : 1);
    // The row's reason is moved to the shared Result_Str because made() reads it there for single
    // and grouped calls alike.
    if (code != 0) pub().Result_Str = why;
    return code;
}

// Booking names the fixture in the signature of prepare, and the fixture is defined further down,
// so it is declared here first.
class WriteFault;
using Call = std::function<int()>;

// One row of the table below, in two stages. prepare runs once, before the test takes its picture
// of the account set; the Call it returns is then made again and again, under one fault after
// another, until it books. What belongs to the starting state therefore goes into prepare, and
// only the booking under test into the Call.
struct Booking {
    const char* method;
    // Makes what the booking needs (goods, partners, the document it undoes), then gives the
    // call, which sends the same packets each time it is made.
    std::function<Call(WriteFault&)> prepare;
    // A method the server does not offer yet: refused as such, writing nothing.
    bool offered = true;
};
// Gives the false at the end of a row a readable name; a row that leaves the member out counts as
// offered.
constexpr bool kNotOffered = false;

// The test parameter is a method name from the catalogue. The using declarations make the base's
// helpers public here, because the lambdas in kBookings are not members of the fixture and could
// not otherwise rely on reaching them. The helpers below build the packets, while SetUp, arm,
// struck and dump run the fault and look at what it left.
class WriteFault : public qm::posting::test::BookingServerTest, public ::testing::WithParamInterface<std::string_view> {
public:
    WriteFault() : BookingServerTest("WF") {}
    using BookingServerTest::customer;
    using BookingServerTest::goods;
    using BookingServerTest::q;
    using BookingServerTest::rows;
    using BookingServerTest::scalar;
    using BookingServerTest::sell;
    using BookingServerTest::stockedGoods;
    using BookingServerTest::supplier;
    using BookingServerTest::tag;
    using BookingServerTest::undo;
    // A fresh account set for each method: the server is started by each test.
    static void SetUpTestSuite() {}
    // Empty because TearDown calls the inherited version after each test; left to inherit, it
    // would run once more at the end of the suite.
    static void TearDownTestSuite() {}

    // ---- the packets as the programs send them

    int document(const char* method, PacketLayout headLayout, const std::vector<Line>& list, const QString& partner,
                 QHash<QString, Value> head = {}, QString* numbered = nullptr)
    {
        // Builds the lines and the header for one document and sends them to the method named. The
        // header starts from what the caller passes and is completed with common values, so a
        // caller states only what is special to its document.
        DataSet lines, h;
        qm::posting::test::fill(
            lines, std::string(method) == "Save_RiloXs" ? PacketLayout::DeskLines : PacketLayout::Lines, list);
        // The sum of price times quantity goes into both yfje and sfje. Two units at 100 give 200
        // in each, three at 40 give 120. A caller that wants other amounts passes them in head.
        double due = 0;
        for (const Line& l : list) due += l.price * l.quantity;
        const QHash<QString, Value> base = {{"ghs_id", partner},  {"Ghs_Name", "往来" + partner},
                                            {"rq", "2026-12-16"}, {"ckmc", "主仓库"},
                                            {"ygmc", "张伟"},     {"fkfs", "现金"},
                                            {"yfje", due},        {"sfje", due},
                                            {"U_name", "admin"}};
        // The caller's values win: a default is added only where its key is absent. The keys of a
        // QHash distinguish case, so an override must be spelled exactly as in base, or both
        // entries end up in the header.
        for (auto it = base.begin(); it != base.end(); ++it)
            if (!head.contains(it.key())) head.insert(it.key(), it.value());
        buildHeader(h, headLayout, head);
        PublicState& s = pub();
        // The calls need a variable to put the document number in. A caller that will undo the
        // document passes its own; for the others this local takes the number and is dropped on
        // return.
        QString ignored;
        QString& number = numbered ? *numbered : ignored;
        // Both packets are made before the method is chosen, so the branches differ only in the
        // call.
        const rpc::Variant l = packetOf(lines), hp = packetOf(h);
        const std::string m = method;
        if (m == "Save_PfXs") return s._Server->Save_PfXs(s.Client_Database, s.Result_Str, number, l, hp);
        if (m == "Save_XsTh") return s._Server->Save_XsTh(s.Client_Database, s.Result_Str, number, l, hp);
        if (m == "Save_cgjh") return s._Server->Save_cgjh(s.Client_Database, s.Result_Str, number, l, hp);
        if (m == "Save_cgth") return s._Server->Save_cgth(s.Client_Database, s.Result_Str, number, l, hp);
        if (m == "Save_KcBs") return s._Server->Save_KcBs(s.Client_Database, s.Result_Str, number, l, hp);
        if (m == "Save_KcBy") return s._Server->Save_KcBy(s.Client_Database, s.Result_Str, number, l, hp);
        if (m == "Save_KcDb") return s._Server->Save_KcDb(s.Client_Database, s.Result_Str, number, l, hp);
        if (m == "Save_RiloXs") return s._Server->Save_RiloXs(s.Client_Database, s.Result_Str, number, l, hp);
        // Reached when a row names a method that is missing from the chain above. ADD_FAILURE is
        // used since an ASSERT cannot return from a function with a result, and -1 keeps the
        // caller from taking it for a booking.
        ADD_FAILURE() << "no document method " << method;
        return -1;
    }

    // Lending two units of the goods to the customer (Update_Khjh), their return (Update_Khhh)
    // or their sale (Save_JzXs); a return and a sale name the lending's row.
    static int lending(const char* method, const QString& goods, const QString& who, qint64 row = 0,
                       QString* numbered = nullptr)
    {
        // One helper serves the three steps so that goods, partner and quantity agree between a
        // lending and what follows it. It is static, so the calls built on it need not hold the
        // fixture.
        const std::string m = method;
        DataSet lines, h;
        // A name other than the first two gets the sale's layout, and the final return sends it as
        // a sale, so lines and call stay matched.
        createLines(lines,
                    m == "Update_Khjh"       ? PacketLayout::LendLines
                        : m == "Update_Khhh" ? PacketLayout::LendReturnLines
                                             : PacketLayout::LendSaleLines);
        lines.append();
        lines.setValue("P_id", goods);
        lines.setValue("sl", 2.0);
        lines.setValue("dzl", 1.0);
        lines.setValue("dj", Currency::fromInt(100));
        // The lending itself has no earlier row to name. The return and the sale pass the auto_id
        // that lent() found.
        if (m != "Update_Khjh") lines.setValue("bh", int(row));
        // Two units at 100 make the 200 set here, and the header of the sale carries the same 200.
        if (m == "Save_JzXs") lines.setValue("zje", Currency::fromInt(200));
        lines.post();
        QHash<QString, Value> head = {{"ghs_id", who},          {"Ghs_Name", "客户" + who}, {"rq", "2026-12-16"},
                                      {"ckmc", "主仓库"},       {"ygmc", "张伟"},           {"bz", "借给展会"},
                                      {"InvoiceNO", "借给展会"}};
        // Only the sale adds payment fields; the lending and the return go out without them.
        if (m == "Save_JzXs") head.insert({{"fkfs", "现金"}, {"yfje", 200.0}, {"sfje", 200.0}});
        buildHeader(h, PacketLayout::DocumentHeader, head);
        PublicState& s = pub();
        QString ignored;
        QString& number = numbered ? *numbered : ignored;
        const rpc::Variant l = packetOf(lines), hp = packetOf(h);
        if (m == "Update_Khjh") return s._Server->Update_Khjh(s.Client_Database, s.Result_Str, number, l, hp);
        if (m == "Update_Khhh") return s._Server->Update_Khhh(s.Client_Database, s.Result_Str, number, l, hp);
        return s._Server->Save_JzXs(s.Client_Database, s.Result_Str, number, l, hp);
    }
    // The goods lent to the customer, and the lending's row.
    qint64 lent(const QString& goods, const QString& who)
    {
        // Used while preparing, so no fault is armed. The expectation does not stop the function:
        // a refused lending is reported with the server's text and the lookup still runs.
        QString number;
        EXPECT_EQ(lending("Update_Khjh", goods, who, 0, &number), 0) << pub().Result_Str.toStdString();
        // The call hands back only the document number, so the row is found by that number
        // together with the goods.
        return qint64(scalar("select auto_id from StockChange where id = " + q(number) + " and P_ID = " + q(goods)));
    }

    // Bundling (Update_KbSp) two components into a product, or splitting (Update_CfSp) the
    // product into them, in 主仓库.
    static int assembly(bool bundle, const QString& product, const QStringList& parts, double quantity)
    {
        // Bundling and splitting send the same packets: the parts as lines, the product in the
        // header. Only the final call differs, so a row for one direction is the mirror of the
        // other.
        DataSet lines, h;
        createLines(lines, PacketLayout::BundleLines);
        for (const QString& part : parts) {
            lines.append();
            lines.setValue("P_ID", part);
            lines.setValue("sl", 1.0);
            lines.setValue("dzl", 1.0);
            lines.setValue("ckmc", "主仓库");
            // With quantity 2 each part's line has sl 1 and zsl 2, and the header has sl 2. The
            // two quantities come from the same argument and so cannot drift apart.
            lines.setValue("zsl", quantity);
            lines.post();
        }
        buildHeader(h, PacketLayout::BundleHeader,
                    {{"rq", "2026-12-16 09:30"},
                     {"ckmc", "主仓库"},
                     {"ygmc", ""},
                     {"bz", ""},
                     {"U_name", "admin"},
                     {"p_id", product},
                     {"sl", quantity},
                     {"Save_zt", false}});
        PublicState& s = pub();
        // bundle picks the direction and has no influence on the packets. Neither call hands back
        // a document number.
        return bundle ? s._Server->Update_KbSp(s.Client_Database, s.Result_Str, packetOf(lines), packetOf(h))
                      : s._Server->Update_CfSp(s.Client_Database, s.Result_Str, packetOf(lines), packetOf(h));
    }

    // A stocktake of the goods in 主仓库, kept open (Update_Kcpd_Temp) or posted (Save_KcPd).
    static int stocktake(bool post, const QString& goods, double recorded, double counted, double value)
    {
        // Two calls share this helper because the posting refers to the stocktake that was kept
        // open before it. The flag chooses the layout, some field names, the header and the method
        // together; mixing them would send fields the layout was not chosen for.
        DataSet lines, h;
        // The number is fixed by the test and not given by the server. It goes out as pd_id when
        // the stocktake is kept open and as old_id when it is posted, and that ties the two
        // together.
        const QString number = QStringLiteral("PD20261216093000");
        createLines(lines, post ? PacketLayout::StocktakeLines : PacketLayout::StocktakeList);
        lines.append();
        // The two layouts name the goods differently, so the field follows the flag.
        lines.setValue(post ? "P_ID" : "spid", goods);
        lines.setValue("kcsl", recorded);
        lines.setValue("dj", value);
        lines.setValue("pdsl", counted);
        // Only the posted layout is given the value a second time and a dzl; the open one gets the
        // difference instead.
        if (post) {
            lines.setValue("kccb", value);
            lines.setValue("dzl", 1.0);
        } else {
            // Counted less recorded: 8 counted against 10 recorded gives -2, so a shortage is
            // negative.
            lines.setValue("yksl", counted - recorded);
            lines.setValue("zt", true);
        }
        lines.post();
        PublicState& s = pub();
        // The open stocktake has its own header and returns here, so what follows builds only the
        // posting.
        if (!post) {
            buildHeader(h, PacketLayout::OpenStocktakeHeader,
                        {{"w_name", "主仓库"},
                         {"Personnel_Name", "张伟"},
                         {"U_name", "admin"},
                         {"Chain_ID", "001"},
                         {"pd_id", number},
                         {"PDZT", 0}});
            return s._Server->Update_Kcpd_Temp(s.Client_Database, s.Result_Str, packetOf(lines), packetOf(h));
        }
        buildHeader(h, PacketLayout::DocumentHeader,
                    {{"rq", "2026-12-16"},
                     {"ckmc", "主仓库"},
                     {"ygmc", "张伟"},
                     {"bz", "库存盘点"},
                     {"U_name", "admin"},
                     {"old_id", number}});
        // Receives the number the server gives the posting; nothing here needs it afterwards.
        QString djid;
        return s._Server->Save_KcPd(s.Client_Database, s.Result_Str, djid, packetOf(lines), packetOf(h));
    }

    // A receipt from a customer, or a payment to a supplier, kept as a prepayment.
    static int settle(bool supplier, const QString& who, double amount)
    {
        // The flag switches the names of the partner's fields and, at the end, the method. The
        // code also serves as the partner's name, since the test looks the receipt up by code
        // alone.
        const rpc::Variant head = rowPacket({{supplier ? "Ghs_id" : "kh_id", who},
                                             {supplier ? "Ghs_Name" : "kh_Name", who},
                                             {"fkje", Currency::fromDouble(amount)},
                                             {"yhje", Currency()},
                                             {"fkfs", "现金"},
                                             {"ygmc", "张伟"},
                                             {"rq", "2026-12-16"},
                                             {"bz", ""},
                                             {"U_Name", "admin"},
                                             {"Yfk", true}});
        DataSet list;   // no document settled: the whole amount is kept in hand
        // The four columns are defined although no row follows, so the method gets a list that is
        // empty but has its fields. Only the text column needs a width.
        for (const auto& [field, type] :
             {std::pair{"fk_zt", FieldType::Boolean}, std::pair{"id", FieldType::String},
              std::pair{"hkje", FieldType::Currency}, std::pair{"yhje", FieldType::Currency}})
            list.addFieldDef(QString::fromLatin1(field), type, type == FieldType::String ? 20 : 0);
        // Created without a row appended: this is what makes the list one that settles no
        // document.
        list.createDataSet();
        PublicState& s = pub();
        return supplier ? s._Server->Update_Ghszw(s.Client_Database, s.Result_Str, head, packetOf(list))
                        : s._Server->Update_Khzw(s.Client_Database, s.Result_Str, head, packetOf(list));
    }

    // A sale of two units (or a purchase of three), and the call that reverses (反结账) or
    // deletes it.
    std::function<int()> bookedThenUndone(bool sale, bool deletion)
    {
        // Runs as the preparation of four rows. The document is booked here with no fault armed,
        // so it is already in the picture the test compares with, and only its undoing meets the
        // faults.
        QString number;
        if (sale)
            EXPECT_EQ(document("Save_PfXs", PacketLayout::SaleHeader, {{stockedGoods("G", 60, 10), 2, 100}},
                               customer("K"), {}, &number),
                      0)
                << pub().Result_Str.toStdString();
        else
            EXPECT_EQ(
                document("Save_cgjh", PacketLayout::DocumentHeader, {{goods("G"), 3, 40}}, supplier("V"), {}, &number),
                0)
                << pub().Result_Str.toStdString();
        // The number is copied into the closure, because the call is made after this function has
        // returned and its local is gone.
        return [sale, deletion, number] { return undo(sale, deletion, number, deletion ? "开错单" : "冲红"); };
    }

    // A receipt from a new customer (or a payment to a new supplier), and the call that
    // deletes it (Delete_Skd, Delete_Fkd).
    std::function<int()> settledThenDeleted(bool supplier)
    {
        // The parameter hides the helper of the same name, so the helper has to be reached through
        // this.
        const QString who = supplier ? this->supplier("V") : customer("K");
        EXPECT_EQ(settle(supplier, who, 80), 0) << pub().Result_Str.toStdString();
        // Settling hands back no number, so the document is looked up. The partner was made a
        // moment ago and has one settlement, so the greatest id among its rows is the one just
        // booked; with an older partner the choice would rest on how ids sort.
        const QString number = rows(supplier ? "select max(id) from PJ_RK where Dj_zt = 3 and Provide_id = " + q(who)
                                             : "select max(id) from PJ_CK where Dj_zt = 3 and C_id = " + q(who));
        // Only the flag and the number are captured, both by value, so each try asks for the same
        // document to be deleted.
        return [supplier, number] {
            PublicState& s = pub();
            return supplier ? s._Server->Delete_Fkd(s.Client_Database, s.Result_Str, number, "admin")
                            : s._Server->Delete_Skd(s.Client_Database, s.Result_Str, number, "admin");
        };
    }

    // ---- a server of these tests' own, armed from outside

    void SetUp() override
    {
        // The switch is read when the server starts: the program keeps one server for these
        // options (a title no other suite asks for), started with the switch by the first test.
        qputenv("QM_TEST_FAIL_WRITE", control().toLocal8Bit());
        // The same options are given for each test. The packets name 主仓库, 门市仓库, 张伟, 现金 and member
        // M0001 without making them, so these have to be in the account set by the time SetUp is
        // done.
        qm::testing::TestServer::Options o;
        o.demo = true;
        o.title = QStringLiteral("写入故障账套");
        startSuite(o);
        qunsetenv("QM_TEST_FAIL_WRITE");
        BookingServerTest::SetUp();
    }
    // Undoes SetUp in reverse: the base's part for the single test first, then the suite's part,
    // which the empty TearDownTestSuite leaves to this place. The next method then starts again
    // from an account set without this one's bookings.
    void TearDown() override
    {
        BookingServerTest::TearDown();
        ServerTest::TearDownTestSuite();
    }

    // One switch file for the program's tests, as their server knows one.
    static QString control()
    {
        // Static, so the folder is made at the first use and kept until the program ends. The
        // server was given this path once, when it started; a new folder for each test would leave
        // it watching a file that nobody writes.
        static QTemporaryDir marks;
        return marks.filePath(QStringLiteral("fail-write"));
    }
    // A mark beside the switch file. tryUnder takes its presence to mean that the armed fault
    // really hit the call, and so can tell a refusal caused by the fault from one with another
    // cause.
    static QString struck() { return control() + QStringLiteral(".struck"); }
    QMap<QString, QString> dump() const
    {
        // Reads the account set's file directly and not through a server method, so the comparison
        // does not depend on what the server says about itself.
        return qm::server::test::accountSetDump(server().dataFolder() + QLatin1Char('/') + server().account()
                                                + QStringLiteral(".db"));
    }
    // "n" the n-th write fails once, "n+" it and every later one, "commit" the commit.
    void arm(const QByteArray& fault) const
    {
        // The old mark goes before the new fault is written. Left in place, it would make the next
        // try look as if its fault had been met, and a proper booking would be reported as one
        // made in spite of a failed write.
        QFile::remove(struck());
        QFile f(control());
        // ASSERT leaves only this function, not the test, which is why tryUnder asks for a fatal
        // failure right after arming.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is closed, and its text flushed, when f goes out of scope, so the fault is on
        // disk before the caller makes its booking.
        f.write(fault);
    }

    // An order of three units (Save_cgdd from a supplier, Save_Xsdd for a customer) with a
    // deposit, or a sale kept as a temporary document (Save_Temp_Dj).
    static int order(const char* method, const QString& who, const QString& goods)
    {
        // Serves three methods that take the same kind of lines, three units at 40. It is static,
        // so the calls capture only the partner and the goods.
        const std::string m = method;
        DataSet lines, h;
        qm::posting::test::fill(lines,
                                m == "Save_cgdd"       ? PacketLayout::PurchaseOrderLines
                                    : m == "Save_Xsdd" ? PacketLayout::SalesOrderLines
                                                       : PacketLayout::Lines,
                                {{goods, 3, 40}});
        QHash<QString, Value> head = {{"Ghs_id", who},    {"Ghs_Name", "往来" + who}, {"rq", "2026-12-16 09:30"},
                                      {"ckmc", "主仓库"}, {"ygmc", "张伟"},           {"fkfs", "现金"}};
        // The temporary document carries a state and an empty order number. The two orders carry a
        // delivery date and 30 paid, a part of the 120 the lines come to.
        if (m == "Save_Temp_Dj") head.insert({{"zt", 4}, {"DD_ID", ""}});
        else head.insert({{"JhRQ", "2026-12-22"}, {"yfje", Currency::fromInt(30)}});
        buildHeader(h, m == "Save_Temp_Dj" ? PacketLayout::TempHeader : PacketLayout::OrderHeader, head);
        PublicState& s = pub();
        QString djid;
        // Handled apart from the orders because this method has no parameter for a document
        // number.
        if (m == "Save_Temp_Dj")
            return s._Server->Save_Temp_Dj(s.Client_Database, s.Result_Str, packetOf(lines), packetOf(h));
        return m == "Save_cgdd"
            ? s._Server->Save_cgdd(s.Client_Database, s.Result_Str, djid, packetOf(lines), packetOf(h))
            : s._Server->Save_Xsdd(s.Client_Database, s.Result_Str, djid, packetOf(lines), packetOf(h));
    }

    // A member record as the member editor sends it: a new card with what was paid onto it and
    // opening points.
    static rpc::Variant memberRecord(const QString& code, Currency money, qint64 points)
    {
        // The amount goes out twice, as M_Money and as ssje, so what is on the card equals what
        // was paid for it. It is static and builds a new packet on each use, so the rows for a
        // single card and for an import share it.
        return rowPacket({{"M_ID", code},
                          {"M_Name", "会员" + code},
                          {"M_Tel", "13800001111"},
                          {"M_Money", money},
                          {"ssje", money},
                          {"fkfs", "现金"},
                          {"M_Integral", points}});
    }
    // A member of the test's own, added through the editor.
    QString member(const char* suffix, Currency money = {}, qint64 points = 5)
    {
        // The suffix tells the members of one test apart, and the tag in front keeps the code out
        // of the way of members already there. With the defaults the card has no money and 5
        // points; the code is returned even when adding it failed, which is then reported as a
        // failure.
        const QString code = tag + QLatin1String(suffix);
        PublicState& s = pub();
        EXPECT_EQ(s._Server->Update_hyxx(s.Client_Database, s.Result_Str, memberRecord(code, money, points), 0), 0)
            << s.Result_Str.toStdString();
        return code;
    }
};

// A call that raises (the server's exception) is refused as well.
int made(const Call& call, QString* reply)
{
    // Brings the two ways of being refused to one form: a code other than 0 with its text, or an
    // exception with its message. The test then needs only to compare the result with 0. Only
    // RpcError is caught, so anything else thrown ends the test as an error and not as a refusal.
    try {
        // The call comes first, and Result_Str is read only afterwards, because the call is what
        // fills it.
        const int r = call();
        *reply = pub().Result_Str;
        return r;
    } catch (const rpc::RpcError& e) {
        *reply = QString::fromUtf8(e.what());
        // There is no code from the server here; -1 serves because callers look only at whether
        // the result is 0.
        return -1;
    }
}

// What each booking needs, made before the first try.
const Booking kBookings[] = {
    {"Save_PfXs",
     [](WriteFault& t) -> Call {
         // Goods and customer are made once and their codes copied into the call. The fixture is
         // held by reference, which is sound because the call is made only inside the test that
         // owns it.
         const QString g = t.stockedGoods("G", 60, 10), k = t.customer("K");
         return [&t, g, k] { return t.document("Save_PfXs", PacketLayout::SaleHeader, {{g, 2, 100}}, k); };
     }},
    {"Save_XsTh",
     [](WriteFault& t) -> Call {
         const QString g = t.stockedGoods("G", 60, 10), k = t.customer("K");
         // The return needs something sold. Two units are sold here and the call brings back one,
         // so it stays within what the customer bought.
         EXPECT_EQ(t.document("Save_PfXs", PacketLayout::SaleHeader, {{g, 2, 100}}, k), 0)
             << pub().Result_Str.toStdString();
         return [&t, g, k] { return t.document("Save_XsTh", PacketLayout::ReturnHeader, {{g, 1, 100}}, k); };
     }},
    {"Save_cgjh",
     [](WriteFault& t) -> Call {
         // A purchase brings its own goods in, so they are made without stock.
         const QString g = t.goods("G"), v = t.supplier("V");
         return [&t, g, v] { return t.document("Save_cgjh", PacketLayout::DocumentHeader, {{g, 3, 40}}, v); };
     }},
    {"Save_cgth",
     [](WriteFault& t) -> Call {
         // The return takes 2 units at 40 out of stock, so the goods are stocked first, at the
         // same 40.
         const QString g = t.stockedGoods("G", 40, 10), v = t.supplier("V");
         return [&t, g, v] { return t.document("Save_cgth", PacketLayout::ReturnHeader, {{g, 2, 40}}, v); };
     }},
    {"Save_KcBs",
     [](WriteFault& t) -> Call {
         const QString g = t.stockedGoods("G", 40, 10);
         // No partner belongs to this document, so its code stays empty.
         return [&t, g] { return t.document("Save_KcBs", PacketLayout::ReturnHeader, {{g, 1, 40}}, QString()); };
     }},
    {"Save_KcBy",
     [](WriteFault& t) -> Call {
         // Prepared exactly like the row before it; only the method differs.
         const QString g = t.stockedGoods("G", 40, 10);
         return [&t, g] { return t.document("Save_KcBy", PacketLayout::ReturnHeader, {{g, 1, 40}}, QString()); };
     }},
    {"Save_KcDb",
     [](WriteFault& t) -> Call {
         const QString g = t.stockedGoods("G", 40, 10);
         return [&t, g] {
             // The common header already names 主仓库 as ckmc; the second warehouse is added as
             // ckmc1, so the transfer runs between two different ones.
             return t.document("Save_KcDb", PacketLayout::TransferHeader, {{g, 4, 40}}, QString(),
                               {{"ckmc1", "门市仓库"}});
         };
     }},
    {"Update_Fjz_Ckd", [](WriteFault& t) -> Call { return t.bookedThenUndone(true, false); }},
    {"Update_Delete_Ckd", [](WriteFault& t) -> Call { return t.bookedThenUndone(true, true); }},
    {"Update_Fjz_Rkd", [](WriteFault& t) -> Call { return t.bookedThenUndone(false, false); }},
    {"Update_Delete_Rkd", [](WriteFault& t) -> Call { return t.bookedThenUndone(false, true); }},
    {"Update_Khzw",
     [](WriteFault& t) -> Call {
         // settle is static, so the customer's code is all the call has to keep.
         const QString k = t.customer("K");
         return [k] { return WriteFault::settle(false, k, 80); };
     }},
    {"Update_Ghszw",
     [](WriteFault& t) -> Call {
         const QString v = t.supplier("V");
         // An amount with a half in it, so one of the two settlements goes through with decimals.
         return [v] { return WriteFault::settle(true, v, 45.5); };
     }},
    {"Update_Money_XjYh",
     [](WriteFault&) -> Call {
         // Nothing is prepared: the call pays 1000 into 现金, an account that this row does not
         // make.
         return [] {
             PublicState& s = pub();
             return s._Server->Update_Money_XjYh(s.Client_Database, s.Result_Str,
                                                 rowPacket({{"mc", "现金"},
                                                            {"je", Currency::fromInt(1000)},
                                                            {"rq", "2026-12-16"},
                                                            {"Personnel_Name", "张伟"},
                                                            {"bz", "存入"},
                                                            {"U_Name", "admin"},
                                                            {"sm", ""},
                                                            {"t_id", ""},
                                                            {"Chain_name", ""},
                                                            {"t_je", Currency()}}));
         };
     }},
    {"Update_Money_XjYh_zz",
     [](WriteFault& t) -> Call {
         // A transfer needs a second account. It is inserted straight into the table with 500,
         // outside the method under test, and its name carries the tag so that it cannot meet an
         // existing one.
         const QString bank = t.tag + "银行";
         EXPECT_TRUE(qm::testing::execStraight("insert into Settlement (Settlement, jhqk, xsqk, S_Money, dqje) values ("
                                               + WriteFault::q(bank) + ", 0, 0, 500, 500)"));
         // One amount leaves and the same amount arrives: -250 for 现金 and 250 for the new account.
         // If one is changed, the other has to follow.
         return [bank] {
             PublicState& s = pub();
             return s._Server->Update_Money_XjYh_zz(s.Client_Database, s.Result_Str,
                                                    rowPacket({{"mc_c", "现金"},
                                                               {"mc_r", bank},
                                                               {"je_c", Currency::fromInt(-250)},
                                                               {"je_r", Currency::fromInt(250)},
                                                               {"rq", "2026-12-16"},
                                                               {"Personnel_Name", "张伟"},
                                                               {"bz", ""},
                                                               {"U_Name", "admin"},
                                                               {"sm", ""},
                                                               {"t_id", ""},
                                                               {"Chain_name", ""}}));
         };
     }},
    {"Update_Money_FyZc",
     [](WriteFault& t) -> Call {
         // The expense is booked under an item, so the item is made first. It is part of the
         // starting state, and a refused expense must leave it standing.
         const QString item = t.tag + "房租";
         PublicState& s = pub();
         EXPECT_EQ(s._Server->Update_Money_FyZc_Mc(s.Client_Database, s.Result_Str, item, "费用", "备注", QString(), 0),
                   0)
             << s.Result_Str.toStdString();
         return [item] {
             PublicState& p = pub();
             return p._Server->Update_Money_FyZc(p.Client_Database, p.Result_Str,
                                                 rowPacket({{"add", 0},
                                                            {"mc", item},
                                                            {"je", Currency::fromInt(300)},
                                                            {"rq", "2026-12-16"},
                                                            {"Personnel_Name", "张伟"},
                                                            {"Settlement", "现金"},
                                                            {"bz", "十二月"},
                                                            {"zt", 0},
                                                            {"U_Name", "admin"},
                                                            {"dqje", Currency()},
                                                            {"Chain_name", ""},
                                                            {"id", 0}}));
         };
     }},
    {"hyxx_hycz",
     [](WriteFault&) -> Call {
         // Tops up M0001, a member this row does not make. The number the server returns goes into
         // a local of the call, so each try starts with an empty one.
         return [] {
             PublicState& s = pub();
             QString number;
             return s._Server->hyxx_hycz(s.Client_Database, s.Result_Str, number,
                                         rowPacket({{"m_id", "M0001"},
                                                    {"ssje", Currency::fromInt(200)},
                                                    {"yhje", Currency()},
                                                    {"fkfs", "现金"},
                                                    {"bz", ""}}));
         };
     }},
    {"Save_HyXs",
     [](WriteFault& t) -> Call {
         // A counter sale of 2 units at 100. The line's zje, and xj, yfje and sfje in the header,
         // are all 200 while the other amounts are 0, so the parts add up to the total; a change
         // of price or quantity has to be carried through all of them.
         const QString g = t.stockedGoods("G", 60, 10);
         return [g] {
             PublicState& s = pub();
             QString number;
             return s._Server->Save_HyXs(s.Client_Database, s.Result_Str, number,
                                         rowPacket({{"P_id", g},
                                                    {"T_P_Unit", "个"},
                                                    {"dj", 100.0},
                                                    {"DZL", 1.0},
                                                    {"sl", 2.0},
                                                    {"zje", 200.0},
                                                    {"ch", ""},
                                                    {"bz", ""}}),
                                         rowPacket({{"ghs_id", ""},
                                                    {"ghs_Name", "零售客户"},
                                                    {"rq", "2026-12-16 10:00"},
                                                    {"ckmc", "主仓库"},
                                                    {"ygmc", "张伟"},
                                                    {"U_name", pub().U_Name},
                                                    {"fkfs", "现金"},
                                                    {"xj", 200.0},
                                                    {"czk", 0.0},
                                                    {"xyk", 0.0},
                                                    {"djq", 0.0},
                                                    {"jf", 0.0},
                                                    {"yh", 0.0},
                                                    {"yfje", 200.0},
                                                    {"sfje", 200.0},
                                                    {"InvoiceNO", ""},
                                                    {"old_id", ""},
                                                    {"zfb", 0.0},
                                                    {"wx", 0.0},
                                                    {"qt1", 0.0},
                                                    {"qt2", 0.0},
                                                    {"ZfbWx_ID", ""},
                                                    {"POS_Key", ""},
                                                    {"POS_LocalID", ""}}));
         };
     }},
    {"Save_HyXs_Pl",
     [](WriteFault& t) -> Call {
         // The same sale as in the row above, sent as a group of one. What differs is POS_Row on
         // the line and a POS_Key that is not empty. The key stays the same from try to try, so a
         // refused try must leave nothing behind that would change the answer to the next.
         const QString g = t.stockedGoods("G", 60, 10);
         return [g] {
             PublicState& s = pub();
             OleVariant reply;
             const int r = s._Server->Save_HyXs_Pl(s.Client_Database, s.Result_Str,
                                                   rowPacket({{"P_id", g},
                                                              {"T_P_Unit", "个"},
                                                              {"dj", 100.0},
                                                              {"DZL", 1.0},
                                                              {"sl", 2.0},
                                                              {"zje", 200.0},
                                                              {"ch", ""},
                                                              {"bz", ""},
                                                              {"POS_Row", 1}}),
                                                   rowPacket({{"ghs_id", ""},
                                                              {"ghs_Name", "零售客户"},
                                                              {"rq", "2026-12-16 10:00"},
                                                              {"ckmc", "主仓库"},
                                                              {"ygmc", "张伟"},
                                                              {"U_name", pub().U_Name},
                                                              {"fkfs", "现金"},
                                                              {"xj", 200.0},
                                                              {"czk", 0.0},
                                                              {"xyk", 0.0},
                                                              {"djq", 0.0},
                                                              {"jf", 0.0},
                                                              {"yh", 0.0},
                                                              {"yfje", 200.0},
                                                              {"sfje", 200.0},
                                                              {"InvoiceNO", ""},
                                                              {"old_id", ""},
                                                              {"zfb", 0.0},
                                                              {"wx", 0.0},
                                                              {"qt1", 0.0},
                                                              {"qt2", 0.0},
                                                              {"ZfbWx_ID", ""},
                                                              {"POS_Key", "WF-GROUP"},
                                                              {"POS_LocalID", ""}}),
                                                   reply);
             // The call's own result speaks for the group; a refusal of the single sale stands in
             // its row of the reply. firstRow puts both into one code, without which a refused row
             // would look like a booking.
             return firstRow(r, reply);
         };
     }},
    {"Update_Spxx_Pl",
     [](WriteFault& t) -> Call {
         // Only the code is made up here. The goods themselves are what the import adds, with 5
         // units at 40, so making them beforehand would test something else.
         const QString code = t.tag + "IM";
         return [code] {
             PublicState& s = pub();
             OleVariant reply;
             const int r = s._Server->Update_Spxx_Pl(s.Client_Database, s.Result_Str,
                                                     rowPacket({{"P_ID", code},
                                                                {"P_Name", "导入的商品"},
                                                                {"P_Specifications", "00000001"},
                                                                {"W_Name", "主仓库"},
                                                                {"Part_SL", 5.0},
                                                                {"Part_CB", Currency::fromInt(40)},
                                                                {"u_name", "admin"}}),
                                                     reply);
             // As with the grouped sale, the row's refusal has to be fetched out of the reply.
             return firstRow(r, reply);
         };
     }},
    {"Update_Khxx_Pl",
     [](WriteFault& t) -> Call {
         // The customer is new to the account set when the call is made. C_Money and Customer_Qcje
         // are both 300, so the imported balance and its opening amount agree.
         const QString code = t.tag + "KI";
         return [code] {
             PublicState& s = pub();
             OleVariant reply;
             const int r = s._Server->Update_Khxx_Pl(s.Client_Database, s.Result_Str,
                                                     rowPacket({{"C_ID", code},
                                                                {"C_Name", "导入的客户"},
                                                                {"NoteName", ""},
                                                                {"C_Money", Currency::fromInt(300)},
                                                                {"Customer_Qcje", Currency::fromInt(300)},
                                                                {"U_Name", "admin"}}),
                                                     reply);
             return firstRow(r, reply);
         };
     }},
    {"Update_Khjh",
     [](WriteFault& t) -> Call {
         // Ten units are in stock and two are lent, so a shortage cannot be the reason for a
         // refusal.
         const QString g = t.stockedGoods("G", 60, 10), k = t.customer("K");
         return [g, k] { return WriteFault::lending("Update_Khjh", g, k); };
     }},
    {"Update_Khhh",
     [](WriteFault& t) -> Call {
         const QString g = t.stockedGoods("G", 60, 10), k = t.customer("K");
         // The lending is booked while preparing, and its row is kept for the call. The fault then
         // strikes the return alone, and after a refusal the lending must still be open as it was.
         const qint64 row = t.lent(g, k);
         return [g, k, row] { return WriteFault::lending("Update_Khhh", g, k, row); };
     }},
    {"Save_JzXs",
     [](WriteFault& t) -> Call {
         const QString g = t.stockedGoods("G", 60, 10), k = t.customer("K");
         // The sale of lent goods starts from the same state as the return above; only the method
         // at the end differs.
         const qint64 row = t.lent(g, k);
         return [g, k, row] { return WriteFault::lending("Save_JzXs", g, k, row); };
     }},
    {"Update_KbSp",
     [](WriteFault& t) -> Call {
         // The two parts are stocked and the product is not, since bundling makes it. Two products
         // take 2 of each part's 10.
         const QString a = t.stockedGoods("A", 30, 10), b = t.stockedGoods("B", 20, 10), p = t.goods("P");
         return [a, b, p] { return WriteFault::assembly(true, p, {a, b}, 2); };
     }},
    {"Update_CfSp",
     [](WriteFault& t) -> Call {
         // The other way round: the product has the stock, and the parts begin with none.
         const QString a = t.goods("A"), b = t.goods("B"), p = t.stockedGoods("P", 50, 10);
         return [a, b, p] { return WriteFault::assembly(false, p, {a, b}, 2); };
     }},
    {"Save_KcPd",
     [](WriteFault& t) -> Call {
         const QString g = t.stockedGoods("G", 40, 10);
         // The count is kept open first, because the posting names it by its number. It belongs to
         // the starting state, so a refused posting must leave it open and unchanged. Both calls
         // use the same figures, 10 recorded and 8 counted at 40.
         EXPECT_EQ(WriteFault::stocktake(false, g, 10, 8, 40), 0) << pub().Result_Str.toStdString();
         return [g] { return WriteFault::stocktake(true, g, 10, 8, 40); };
     }},
    {"Save_RiloXs",
     [](WriteFault& t) -> Call {
         const QString g = t.stockedGoods("G", 60, 10), k = t.customer("K");
         // document() picks the desk's layout for the lines by the method's name, so this row
         // looks like that of an ordinary sale.
         return [&t, g, k] { return t.document("Save_RiloXs", PacketLayout::DocumentHeader, {{g, 2, 100}}, k); };
     }},
    {"Delete_Skd", [](WriteFault& t) -> Call { return t.settledThenDeleted(false); }},
    {"Delete_Fkd", [](WriteFault& t) -> Call { return t.settledThenDeleted(true); }},
    {"Update_Xshh",
     [](WriteFault& t) -> Call {
         // An exchange needs goods already sold to this customer and others in stock to hand over.
         // Two of the first are sold, one comes back, and one of the second goes out.
         const QString g = t.stockedGoods("G", 60, 10), h = t.stockedGoods("H", 70, 10), k = t.customer("K");
         EXPECT_EQ(t.document("Save_PfXs", PacketLayout::SaleHeader, {{g, 2, 100}}, k), 0)
             << pub().Result_Str.toStdString();
         return [g, h, k] {
             DataSet back, out, head;
             // One unit comes back at 100 and one goes out at 120, so the customer owes 20, the
             // figure in yfje and sfje. The packets are built anew for each try from the same
             // captured codes.
             qm::posting::test::fill(back, PacketLayout::ExchangeLines, {{g, 1, 100}});
             qm::posting::test::fill(out, PacketLayout::ExchangeLines, {{h, 1, 120}});
             buildHeader(head, PacketLayout::ExchangeHeader,
                         {{"ghs_id", k},
                          {"Ghs_Name", "客户" + k},
                          {"rq", "2026-12-16"},
                          {"ckmc_t", "主仓库"},
                          {"ckmc_s", "主仓库"},
                          {"ckmc", "主仓库"},
                          {"ygmc", "张伟"},
                          {"fkfs", "现金"},
                          {"yfje", 20.0},
                          {"sfje", 20.0}});
             PublicState& s = pub();
             QString number;
             return s._Server->Update_Xshh(s.Client_Database, s.Result_Str, number, packetOf(head), packetOf(back),
                                           packetOf(out));
         };
     }},
    {"Update_GhsJb",
     [](WriteFault& t) -> Call {
         const QString g = t.goods("G"), v = t.supplier("V"), unit = t.tag + "-U1";
         // One unit is bought at 100 under a name of its own, because the claim that follows is
         // made for a particular unit and its purchase.
         EXPECT_EQ(t.document("Save_cgjh", PacketLayout::DocumentHeader, {{g, 1, 100, unit}}, v), 0)
             << pub().Result_Str.toStdString();
         // The purchase is found by the unit's name, which carries the tag and so belongs to this
         // test alone. The row's auto_id then goes into the claim's line.
         const qint64 row = qint64(
             WriteFault::scalar("select auto_id from StockChange where Zt = 2 and ch = " + WriteFault::q(unit)));
         // The old price of 100 and the new one of 70 differ by 30, and this 30 is also the amount
         // in the header. The three figures and the purchase above have to be changed together.
         return [g, v, unit, row] {
             PublicState& s = pub();
             return s._Server->Update_GhsJb(s.Client_Database, s.Result_Str,
                                            rowPacket({{"Ghs_id", v},
                                                       {"Ghs_Name", "供货商" + v},
                                                       {"yfje", Currency::fromInt(30)},
                                                       {"sfje", Currency::fromInt(30)},
                                                       {"fkzt", 1},
                                                       {"fkfs", "现金"},
                                                       {"bz", "价保"},
                                                       {"ygmc", "张伟"},
                                                       {"U_Name", pub().U_Name},
                                                       {"Save_Key", ""}}),
                                            rowPacket({{"spid", g},
                                                       {"spmc", g},
                                                       {"ys", ""},
                                                       {"dj", Currency::fromInt(100)},
                                                       {"dj1", Currency::fromInt(70)},
                                                       {"ce", Currency::fromInt(30)},
                                                       {"bz", ""},
                                                       {"ch", unit},
                                                       {"Auto_ID", row}}));
         };
     }},
    {"Update_ChangeCB",
     [](WriteFault& t) -> Call {
         // The 40 and the 10 given here come back in the call as y_cb and sl, beside the new cost
         // of 45. If the stock is prepared differently, the packet has to follow, or it describes
         // a state that does not exist.
         const QString g = t.stockedGoods("G", 40, 10);
         return [g] {
             PublicState& s = pub();
             return s._Server->Update_ChangeCB(s.Client_Database, s.Result_Str,
                                               rowPacket({{"p_id", g},
                                                          {"U_Name", "admin"},
                                                          {"W_Name", "主仓库"},
                                                          {"y_cb", Currency::fromInt(40)},
                                                          {"cb", Currency::fromInt(45)},
                                                          {"sl", Currency::fromInt(10)}}));
         };
     }},
    {"Spxx_Qcjz",
     [](WriteFault& t) -> Call {
         // The goods have no stock yet: the call itself enters the first 5 units, at 40.
         const QString g = t.goods("G");
         return [g] {
             DataSet units;   // a count of goods without serials: no units named
             for (const char* field : {"ch", "ys", "pz"})
                 units.addFieldDef(QString::fromLatin1(field), FieldType::String, 100);
             units.addFieldDef("dj", FieldType::Currency);
             // Created with its four columns and no row, so that the method receives a proper but
             // empty list.
             units.createDataSet();
             PublicState& s = pub();
             // This method is reached through pos(), unlike the others in the table.
             return s._Server.pos()->Spxx_Qcjz(s.Client_Database, s.Result_Str,
                                               rowPacket({{"p_id", g},
                                                          {"w_name", "主仓库"},
                                                          {"Part_CB", Currency::fromInt(40)},
                                                          {"Part_Sl", Currency::fromInt(5)}}),
                                               packetOf(units));
         };
     }},
    {"Save_cgdd",
     [](WriteFault& t) -> Call {
         // An order moves no goods in this preparation, so goods without stock will do.
         const QString g = t.goods("G"), v = t.supplier("V");
         return [g, v] { return WriteFault::order("Save_cgdd", v, g); };
     }},
    {"Save_Xsdd",
     [](WriteFault& t) -> Call {
         // The sales order is prepared with goods in stock, and its customer takes the place the
         // supplier has in the purchase order.
         const QString g = t.stockedGoods("G", 40, 10), k = t.customer("K");
         return [g, k] { return WriteFault::order("Save_Xsdd", k, g); };
     }},
    {"Save_Temp_Dj",
     [](WriteFault& t) -> Call {
         // Prepared like the sales order; order() leaves out the date and the payment for this
         // method and sends its own header.
         const QString g = t.stockedGoods("G", 40, 10), k = t.customer("K");
         return [g, k] { return WriteFault::order("Save_Temp_Dj", k, g); };
     }},
    {"Delete_cgdd",
     [](WriteFault&) -> Call {
         // No order with this number is made. The test expects the refusal that names the method
         // as not offered, and the number has no part in that text.
         return [] {
             PublicState& s = pub();
             return s._Server->Delete_cgdd(s.Client_Database, s.Result_Str, "CD20261216000001");
         };
     },
     kNotOffered},
    {"Delete_xsdd",
     [](WriteFault&) -> Call {
         // Handled as the row above. When such a method comes to be offered, its row needs a real
         // order in prepare, and the mark at its end has to go.
         return [] {
             PublicState& s = pub();
             return s._Server->Delete_xsdd(s.Client_Database, s.Result_Str, "XD20261216000001");
         };
     },
     kNotOffered},
    {"Update_Kcpd_Temp",
     [](WriteFault& t) -> Call {
         // Here keeping the count open is itself the booking, so it is not prepared beforehand as
         // it is for Save_KcPd.
         const QString g = t.stockedGoods("G", 40, 10);
         return [g] { return WriteFault::stocktake(false, g, 10, 8, 40); };
     }},
    {"Update_hyxx",
     [](WriteFault& t) -> Call {
         // Only the code is chosen; the card with its 100 and 5 points is what the call adds.
         // t.member() would add it too early.
         const QString code = t.tag + "M1";
         return [code] {
             PublicState& s = pub();
             return s._Server->Update_hyxx(s.Client_Database, s.Result_Str,
                                           WriteFault::memberRecord(code, Currency::fromInt(100), 5), 0);
         };
     }},
    // An import of one new card: the group answers 0 and names the row it refused, so a row
    // refused counts as the call refused.
    {"Update_Hyxx_Pl",
     [](WriteFault& t) -> Call {
         const QString code = t.tag + "M1";
         return [code] {
             PublicState& s = pub();
             OleVariant outcome;
             const int r = s._Server->Update_Hyxx_Pl(
                 s.Client_Database, s.Result_Str, WriteFault::memberRecord(code, Currency::fromInt(100), 5), outcome);
             // The outcome is opened only when the call as a whole succeeded.
             if (r != 0) return r;
             DataSet rows;
             outcome.loadInto(rows);
             rows.first();
             // Copied to the shared Result_Str, from which made() takes the reason it reports.
             s.Result_Str = rows.fieldByName("Result_Str").asString();
             return s.Result_Str.isEmpty() ? 0 : 1;
         };
     }},
    {"Update_Hyhk",
     [](WriteFault& t) -> Call {
         // The old card exists and holds 100 and 5 points, so the change of card has something to
         // carry over. The new number is only chosen, not added, because the call is to bring it
         // in.
         const QString old = t.member("M1", Currency::fromInt(100)), card = t.tag + "M2";
         return [old, card] {
             PublicState& s = pub();
             return s._Server->Update_Hyhk(s.Client_Database, s.Result_Str, card, old, "卡丢了", "admin");
         };
     }},
    {"Delete_hyxx",
     [](WriteFault& t) -> Call {
         // The member to be deleted is added in the preparation, so after a refused delete the
         // whole record has to be there again.
         const QString code = t.member("M1");
         return [code] {
             PublicState& s = pub();
             return s._Server->Delete_hyxx(s.Client_Database, s.Result_Str, code);
         };
     }},
    {"Delete_Hyxx_Pl",
     [](WriteFault& t) -> Call {
         // Two members, so the group has more than one row to write. A fault between the two
         // deletes must bring back the first as well.
         const QString a = t.member("M1"), b = t.member("M2");
         return [a, b] {
             DataSet list;
             list.addFieldDef("M_ID", FieldType::String, 50);
             list.createDataSet();
             for (const QString& code : {a, b}) {
                 // Each code gets a row of its own, opened and posted before the next; the list
                 // has a single column.
                 list.append();
                 list.setValue("M_ID", code);
                 list.post();
             }
             PublicState& s = pub();
             return s._Server->Delete_Hyxx_Pl(s.Client_Database, s.Result_Str, packetOf(list));
         };
     }},
    {"Update_Hyjf_BD",
     [](WriteFault& t) -> Call {
         // The member starts with the 5 points of the default, so the -3 of the call leaves 2. The
         // change is sent as text and not as a number.
         const QString code = t.member("M1");
         return [code] {
             PublicState& s = pub();
             return s._Server->Update_Hyjf_BD(
                 s.Client_Database, s.Result_Str,
                 rowPacket({{"M_id", code}, {"M_Integral", "-3"}, {"Integral_bz", "兑换礼品"}}));
         };
     }},
    {"Delete_Hy_jf_je",
     [](WriteFault& t) -> Call {
         const QString code = t.member("M1");
         // A consumption of 250 is written straight into the member, and the default gives it 5
         // points. The clearing thus has figures to change; without any, the test's last checks
         // would find that nothing had been booked.
         EXPECT_TRUE(
             qm::testing::execStraight("update Member set M_Consume = 250 where M_ID = " + WriteFault::q(code)));
         // The call names no member, so nothing has to be captured.
         return [] {
             PublicState& s = pub();
             return s._Server->Delete_Hy_jf_je(s.Client_Database, s.Result_Str, true, true);
         };
     }},
    {"Update_Money_FyZc_Mc",
     [](WriteFault& t) -> Call {
         // Renaming is tested, not adding, so the item is first made and then used.
         const QString item = t.tag + "房租";
         PublicState& s = pub();
         EXPECT_EQ(s._Server->Update_Money_FyZc_Mc(s.Client_Database, s.Result_Str, item, "费用", "备注", QString(), 0),
                   0)
             << s.Result_Str.toStdString();
         // An expense of 300 is booked under the old name, so the rename meets an item that is
         // already in use, and a refused rename must leave the item and its expense agreeing.
         EXPECT_EQ(s._Server->Update_Money_FyZc(s.Client_Database, s.Result_Str,
                                                rowPacket({{"add", 0},
                                                           {"mc", item},
                                                           {"je", Currency::fromInt(300)},
                                                           {"rq", "2026-12-16"},
                                                           {"Personnel_Name", "张伟"},
                                                           {"Settlement", "现金"},
                                                           {"bz", "十二月"},
                                                           {"zt", 0},
                                                           {"U_Name", "admin"},
                                                           {"dqje", Currency()},
                                                           {"Chain_name", ""},
                                                           {"id", 0}})),
                   0)
             << s.Result_Str.toStdString();
         // Adding the item returned no id, so it is looked up by name and kind. The tag in the
         // name makes the match this test's own.
         const int id = int(
             WriteFault::scalar("select id from Fy_Sr where zt = '费用' and mc = " + WriteFault::q(item)));
         // When the item was added, the last two arguments were an empty text and 0; now they are
         // its present name and its id, which makes the call one on an existing item.
         return [item, id] {
             PublicState& p = pub();
             return p._Server->Update_Money_FyZc_Mc(p.Client_Database, p.Result_Str, item + "和物业", "费用", "改名",
                                                    item, id);
         };
     }},
    {"Update_Wxjldj",
     [](WriteFault&) -> Call {
         // The record goes out with an empty Wxjl_ID and nothing is prepared, since the call does
         // not refer to an earlier record.
         return [] {
             PublicState& s = pub();
             return s._Server->Update_Wxjldj(s.Client_Database, s.Result_Str,
                                             rowPacket({{"Wxjl_ID", ""},
                                                        {"Wxjl_Khmc", "送修客户"},
                                                        {"Wxjl_Lxdh", "13800001111"},
                                                        {"Wxjl_Bxzt", 0},
                                                        {"Wxjl_Wxzt", 0},
                                                        {"Wxjl_Xsrq", "2026-12-01"},
                                                        {"Wxjl_djrq", "2026-12-16"},
                                                        {"Wxjl_jbr", "张伟"},
                                                        {"Wxjl_Gzsm", "不开机"},
                                                        {"zt", true}}));
         };
     }},
    {"Update_Wxxm",
     [](WriteFault& t) -> Call {
         // The code is only formed here, from the tag, and the call enters the item under it.
         // Cost, price and share are three different amounts: 50, 120 and 10.
         const QString item = t.tag + "X1";
         return [item] {
             PublicState& s = pub();
             return s._Server->Update_Wxxm(s.Client_Database, s.Result_Str,
                                           rowPacket({{"Wxxm_ID", item},
                                                      {"Wxxm_Mc", "换屏"},
                                                      {"zt", true},
                                                      {"Wxxm_Cb", Currency::fromInt(50)},
                                                      {"Wxxm_dj", Currency::fromInt(120)},
                                                      {"Wxxm_tc", Currency::fromInt(10)},
                                                      {"Wxxm_yg", "张伟"},
                                                      {"Wxxm_bz", ""}}));
         };
     }},
};

// Finds the row for a method by comparing the text of the names. The pointer leads into the static
// table and stays valid; nullptr means there is no row, which the test turns into a failure naming
// the method.
const Booking* rowOf(std::string_view method)
{
    for (const Booking& b : kBookings)
        if (method == b.method) return &b;
    return nullptr;
}

// Each row is of a booking method, and of one only once.
TEST(WriteFaultRows, AreOfBookingMethodsEachOnce)
{
    // The other half of the check on the table. The suite at the end runs over the catalogue's
    // booking methods and finds those without a row; this test finds rows whose method the
    // catalogue does not know or does not mark as booking.
    std::set<std::string_view> seen;
    for (const Booking& b : kBookings) {
        const qm::catalogue::Method* m = qm::catalogue::find(b.method);
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(m, nullptr) << b.method;
        EXPECT_TRUE(m->books) << b.method << " does not book: its row goes";
        // insert reports false for a name already seen. rowOf returns the first match, so a second
        // row for the same method would be passed over without a word.
        EXPECT_TRUE(seen.insert(b.method).second) << b.method;
    }
}

// The fault as the messages name it.
QString described(const QByteArray& fault)
{
    // Turns the fault as written to the switch file into words: "commit" as it is, "3+" into every
    // write from write 3 on failing, and "3" into write 3 failing once.
    if (fault == "commit") return QStringLiteral("the commit failing");
    // The plus sign is cut off before the number is put into the sentence.
    if (fault.endsWith('+'))
        return QStringLiteral("every write from write %1 on failing").arg(QString::fromLatin1(fault.chopped(1)));
    return QStringLiteral("write %1 failing once").arg(QString::fromLatin1(fault));
}

// Prepares one method, takes a picture of the account set, then makes the same call under one
// fault after another. Every refused try is compared with that first picture, so damage cannot
// slip in bit by bit. The first try whose fault lies beyond the call's writes books, and this ends
// the search; the booked state is then checked itself.
TEST_P(WriteFault, EachFaultLeavesTheAccountSetAsItWas)
{
    const std::string method(GetParam());
    const Booking* row = rowOf(GetParam());
    // Stops here, since the row is used at once; the text tells whoever added the method to the
    // catalogue what is left to do.
    ASSERT_NE(row, nullptr) << method << " books and has no row here: add what it needs and its call to kBookings";
    // Runs with no fault armed, so what it books goes through normally.
    const Call book = row->prepare(*this);
    // Only a fatal failure ends the test here. The expectations in the preparations are not fatal,
    // so after one of those the test goes on and reports what follows as well.
    if (HasFatalFailure()) return;
    // Taken after the preparation: the goods, partners and earlier documents are part of what a
    // refusal has to leave alone.
    const QMap<QString, QString> before = dump();
    // Such a method is called once with no fault armed. Besides the refusal, its exact wording is
    // checked, so a refusal for some other reason does not pass, and no table may have changed.
    if (!row->offered) {
        QString reply;
        EXPECT_NE(made(book, &reply), 0);
        EXPECT_EQ(reply, qm::server::notOfferedText(QString::fromStdString(method)));
        EXPECT_TRUE(qm::server::test::changedTables(before, dump()).isEmpty());
        return;
    }
    // Booked and Refused are the two proper ends of a try. Broken means a failure has already been
    // reported, and the loop has only to stop.
    enum class Outcome { Booked, Refused, Broken };
    // One try under the fault: a refusal must have met it and left every table as it was, a
    // booking must not have met it.
    const auto tryUnder = [&](const QByteArray& fault) {
        // The fault is armed first and the condition then asks whether that worked; without the
        // question the call would run under no fault and simply book.
        if (arm(fault); HasFatalFailure()) return Outcome::Broken;
        QString reply;
        const int r = made(book, &reply);
        const std::string under = described(fault).toStdString();
        // The server takes the switch file away when it acts on it, so a file still lying there
        // means that the fault was never taken up. This is asked before the mark is looked at,
        // since a missing mark would then say nothing about the call.
        if (QFile::exists(control())) {
            ADD_FAILURE() << "the call took no write transaction";
            return Outcome::Broken;
        }
        const bool struckNow = QFile::exists(struck());
        // Success is right only if the fault was not met. Booking although a write or the commit
        // failed would mean that the failure was swallowed.
        if (r == 0) {
            if (!struckNow) return Outcome::Booked;
            ADD_FAILURE() << "with " << under << " the call still booked";
            return Outcome::Broken;
        }
        // A refusal without a failed write has another cause, such as a wrong packet or a missing
        // preparation. Accepting it would let the search run on with calls that never reach their
        // writes.
        if (!struckNow) {
            ADD_FAILURE() << "refused with no failed write: " << reply.toStdString();
            return Outcome::Broken;
        }
        // The account set is read again and compared with the first picture, table by table. The
        // names of the tables that differ go into the message, which shows what part of the
        // booking was left behind.
        const QStringList changed = qm::server::test::changedTables(before, dump());
        if (changed.isEmpty()) return Outcome::Refused;
        ADD_FAILURE() << "refused with " << under << " (" << reply.toStdString()
                      << "), yet these changed: " << changed.join(QStringLiteral(", ")).toStdString();
        return Outcome::Broken;
    };
    // The failing commit comes first because it needs a call that gets through all its writes and
    // is still refused. After the search the booking has been made, and the state to compare with
    // is gone.
    ASSERT_EQ(tryUnder("commit"), Outcome::Refused);
    constexpr int kMostWrites = 400;   // far past the writes of any booking
    int bookedAt = 0;
    // For a booking of three writes, n = 1, 2 and 3 are refused in both forms; at n = 4 no fourth
    // write comes, the call books, and bookedAt becomes 4. Setting bookedAt is also what ends this
    // outer loop.
    for (int n = 1; !bookedAt; ++n) {
        // Keeps the search from running on without end if the call goes on being refused.
        ASSERT_LE(n, kMostWrites) << "the call never booked";
        // For each n the lasting fault is tried before the single one. They differ in what follows
        // the failure: with "3+" later writes fail too, while with "3" they would succeed, so a
        // call that carries on after its failed write could leave them behind.
        for (const QByteArray& fault : {QByteArray::number(n) + '+', QByteArray::number(n)}) {
            const Outcome o = tryUnder(fault);
            // Broken ends the test at once, because later tries would be compared with a state
            // that no longer holds.
            ASSERT_NE(o, Outcome::Broken);
            if (o == Outcome::Booked) {
                bookedAt = n;
                // Once booked, the single fault for the same n must not be tried, as the call
                // would then be made a second time on the booked account set.
                break;
            }
        }
    }
    // A value of 1 means that not even a first write was met, so the loop would have proved
    // nothing.
    EXPECT_GT(bookedAt, 1) << "the booking wrote nothing";
    // Writes may also leave everything as it was, so at least one table has to differ from the
    // first picture.
    EXPECT_FALSE(qm::server::test::changedTables(before, dump()).isEmpty()) << "the call booked nothing";
    // The number of writes is one less than the n that booked: 4 gives 3. The invariants are
    // checked on an account set that has been through all the refused tries and then the booking,
    // so they speak for the whole sequence.
    expectServerInvariants(QStringLiteral("%1 after %2 writes").arg(QString::fromStdString(method)).arg(bookedAt - 1));
}

// Names each test after its method, so that a failure or a filter shows the method and not an
// index. The names have to be unique and made of letters, digits and underscores, as GoogleTest
// requires of them.
std::string methodOf(const ::testing::TestParamInfo<std::string_view>& p) { return std::string(p.param); }

// The parameters come from the catalogue's own list and not from kBookings. A method added to that
// list thus gets a test straight away, which fails until its row is written.
INSTANTIATE_TEST_SUITE_P(Bookings, WriteFault, ::testing::ValuesIn(qm::catalogue::kBookingMethods), methodOf);

}   // namespace
