// The goods server methods on the real server with the demo account set.
#include "GoodsTestSupport.h"
#include "backoffice/goods/GoodsImport.h"
#include "backoffice/goods/PriceChange.h"
#include "core/catalogue/GroupedCalls.h"
#include "core/net/U_Public.h"
#include "platform/dataset/DataSet.h"
#include "platform/rpc/Variant.h"
#include "platform/sql/SqlDatabase.h"

#include <QBuffer>
#include <QDate>
#include <QImage>

using namespace qm;
using namespace qm::goodstest;

namespace {

// Adds nothing to GoodsTest; it gives these tests a suite name of their own.
class GoodsServer : public GoodsTest {};

// Makes a packet with one text column and a row for each code, in the order given. The column is
// p_id for the delete calls, while the category move passes P_ID. The definition has to be there
// before createDataSet, and post completes a row before the next append.
OleVariant codesPacket(const QStringList& codes, const QString& field = QStringLiteral("p_id"))
{
    DataSet ds;
    ds.addFieldDef(field, FieldType::String, 50);
    ds.createDataSet();
    for (const QString& c : codes) {
        ds.append();
        ds.setValue(field, c);
        ds.post();
    }
    return rpc::Variant::fromDataSet(ds);
}

// Doubles the quotes inside the codes, so a code with an apostrophe stays one literal.
// QString::replace changes its object, hence the copy. An empty list would give in (), which is no
// valid SQL, so callers pass at least one code.
QString inList(const QStringList& codes)
{
    QStringList q;
    for (const QString& c : codes) q << QLatin1Char('\'') + QString(c).replace("'", "''") + QLatin1Char('\'');
    return q.join(',');
}

}   // namespace

TEST_F(GoodsServer, AddAndChangeFillTheServersOwnColumns)
{
    const QString code = uniqueCode(QStringLiteral("S'号 "));   // a quote, Chinese and a blank
    goods::EditorInput in;
    in.code = code;
    in.name = QStringLiteral("金士顿内存条");
    in.categoryCode = QStringLiteral("00000004");
    in.unit = QStringLiteral("箱");
    in.splitUnit = QStringLiteral("条");
    in.relation = QStringLiteral("10");
    in.splitRetail = QStringLiteral("35");
    in.splitMember = QStringLiteral("33");
    in.splitTrade = QStringLiteral("30");
    in.commissionMode = 2;
    in.commissionValue = QStringLiteral("5");
    in.wholeCategory = true;
    QString reply;
    // The second argument of saveGoods is 0 to add and 1 to change. The reply goes into the
    // failure output, since the later checks mean little without this goods.
    ASSERT_EQ(saveGoods(in, 0, &reply), 0) << reply.toStdString();
    // The packet carries the code without its outer blanks, so the row has to be looked up by the
    // trimmed text.
    const QString key = QStringLiteral(" where P_ID=") + sql::quote(code.trimmed());
    const QString where = QStringLiteral(" from PartBasic") + key;
    // The server's short name is the first letter of each syllable: jin shi dun nei cun tiao gives
    // jsdnct. The editor packet leaves this field null.
    EXPECT_EQ(scalar("select P_NameShort" + where), QStringLiteral("jsdnct"));
    EXPECT_EQ(scalar("select P_A_RetailPrice" + where), QStringLiteral("35"));
    // The split trade price of 30 is stored under P_A_Purchase_Price, whatever that column name
    // suggests; 35 above is the split retail price.
    EXPECT_EQ(scalar("select P_A_Purchase_Price" + where), QStringLiteral("30"));
    EXPECT_EQ(scalar("select Unit_Connec_BZ" + where), QStringLiteral("1箱=10条"));
    // The whole category took the commission: the demo's memory module too.
    EXPECT_EQ(scalar("select Tc from PartBasic where P_ID='00002'"), QStringLiteral("2"));
    EXPECT_EQ(scalar("select Tc_Money from PartBasic where P_ID='00002'"), QStringLiteral("5"));

    // A change keeps the latest purchase price the postings wrote.
    ASSERT_TRUE(qm::testing::execStraight("update PartBasic set Lately_PurchasePrice=250" + key));
    // The new name makes the server work out the short name again: nei cun gives nc. Leaving
    // jsdnct in place would make a search by short name miss the goods.
    in.name = QStringLiteral("内存");
    in.wholeCategory = false;
    ASSERT_EQ(saveGoods(in, 1, &reply), 0) << reply.toStdString();
    EXPECT_EQ(scalar("select Lately_PurchasePrice" + where), QStringLiteral("250"));
    EXPECT_EQ(scalar("select P_NameShort" + where), QStringLiteral("nc"));
}

TEST_F(GoodsServer, BadPacketsAreRefusedWithAClearTextAndChangeNothing)
{
    // Two values are kept for the end of the test. The count shows a goods added by mistake, and
    // the name shows an overwritten one, since two of the cases send the existing code 00001 with
    // the name x.
    const QString before = scalar("select count(*) from PartBasic");
    const QString demo = scalar("select P_Name from PartBasic where P_ID='00001'");
    // Each row breaks one rule and keeps the rest valid, so the expected text belongs to that
    // rule. zt is 0 for an add and 1 for a change. Where the price is not the point, price 0 is
    // set to a harmless 0.
    const struct {
        const char* what;
        const char* code;
        const char* name;
        const char* category;
        int price;
        const char* priceText;
        int zt;
        const char* reply;
    } cases[] = {
        {"blank code", "  ", "x", "00000004", 0, "0", 0, "商品编码不能为空！"},
        {"blank name", "N1", " ", "00000004", 0, "0", 0, "商品名称不能为空！"},
        {"taken, other letter case", "00001", "x", "00000004", 0, "0", 0, "商品编码[00001]已经存在！"},
        {"unknown on change", "NOPE", "x", "00000004", 0, "0", 1, "商品编码[NOPE]不存在！"},
        {"unknown category", "N2", "x", "09999999", 0, "0", 0, "商品类型[09999999]不存在！"},
        {"price over the bound", "N3", "x", "00000004", 4, "999999999.01", 0, "批发价格2金额过大，请重新输入！"},
        {"change of a known goods to a bad price", "00001", "x", "00000003", 6, "1e12", 1,
         "零售价格金额过大，请重新输入！"},
        {"negative price", "N4", "x", "00000004", 6, "-1", 0, "零售价格不能为负数！"},
    };
    for (const auto& c : cases) {
        goods::EditorInput in;
        in.code = QString::fromUtf8(c.code);
        in.name = QString::fromUtf8(c.name);
        in.categoryCode = QString::fromUtf8(c.category);
        in.prices[std::size_t(c.price)] = QString::fromUtf8(c.priceText);
        QString reply;
        // EXPECT lets the remaining cases run after a failure, and c.what tells which one it was.
        EXPECT_NE(saveGoods(in, c.zt, &reply), 0) << c.what;
        EXPECT_EQ(reply, QString::fromUtf8(c.reply)) << c.what;
    }
    // Packets the editor cannot make: a code wider than its field, no P_ID at all.
    PublicState& s = pub();
    DataSet wide;
    // The field is declared 60 wide so that it can hold 51 characters, one more than the server
    // takes. The limit of 50 must therefore be checked by the server itself and not left to the
    // width the packet declares.
    wide.addFieldDef(QStringLiteral("P_ID"), FieldType::String, 60);
    wide.addFieldDef(QStringLiteral("P_Name"), FieldType::String, 50);
    wide.addFieldDef(QStringLiteral("P_Specifications"), FieldType::String, 50);
    wide.createDataSet();
    wide.append();
    wide.setValue("P_ID", QString(51, QLatin1Char('7')));
    wide.setValue("P_Name", QStringLiteral("太长"));
    wide.setValue("P_Specifications", QStringLiteral("00000004"));
    wide.post();
    EXPECT_NE(s._Server->Update_Spxx(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(wide), 0), 0);
    EXPECT_EQ(s.Result_Str, QStringLiteral("商品编码不能超过50个字符！"));
    // A packet without the field gets a different answer from one with a blank code: here
    // 数据包中没有商品编码！, in the table above 商品编码不能为空！.
    DataSet noCode;
    noCode.addFieldDef(QStringLiteral("P_Name"), FieldType::String, 50);
    noCode.createDataSet();
    noCode.append();
    noCode.setValue("P_Name", QStringLiteral("无编码"));
    noCode.post();
    EXPECT_NE(s._Server->Update_Spxx(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(noCode), 0), 0);
    EXPECT_EQ(s.Result_Str, QStringLiteral("数据包中没有商品编码！"));
    EXPECT_EQ(scalar("select count(*) from PartBasic"), before);
    EXPECT_EQ(scalar("select P_Name from PartBasic where P_ID='00001'"), demo);
}

TEST_F(GoodsServer, AutomaticCodesFollowTheWidthAndWidenOnceUsedUp)
{
    PublicState& s = pub();
    // The starting text shows that the server writes to the argument: with automatic codes off the
    // call still succeeds and has to hand back an empty code. A caller tells the two states apart
    // by the code, not by the result.
    QString code = QStringLiteral("stale");
    ASSERT_TRUE(exec("update Sys_Setup set SPid=0"));
    EXPECT_EQ(s._Server->Get_AutoSpid(s.Client_Database, s.Result_Str, code), 0);
    EXPECT_EQ(code, QString());
    // SPid switches the automatic codes on and SPidws sets the number of digits.
    ASSERT_TRUE(exec("update Sys_Setup set SPid=1, SPidws=5"));
    EXPECT_EQ(s._Server->Get_AutoSpid(s.Client_Database, s.Result_Str, code), 0);
    EXPECT_EQ(code, QStringLiteral("00008"));   // after the demo's 00001 to 00007; "0001x" is passed over
    // Neither code moves the five-digit sequence: 0001x holds a letter and 9 has another width.
    // The next code therefore stays 00008.
    ASSERT_EQ(addGoods(QStringLiteral("0001x"), QStringLiteral("x")), 0);
    ASSERT_EQ(addGoods(QStringLiteral("9"), QStringLiteral("x")), 0);
    EXPECT_EQ(s._Server->Get_AutoSpid(s.Client_Database, s.Result_Str, code), 0);
    EXPECT_EQ(code, QStringLiteral("00008"));
    // With one digit, 9 is the highest code and 10 would not fit. The width grows to two and the
    // count starts over at 01, not at 10.
    ASSERT_TRUE(exec("update Sys_Setup set SPidws=1"));
    EXPECT_EQ(s._Server->Get_AutoSpid(s.Client_Database, s.Result_Str, code), 0);
    EXPECT_EQ(code, QStringLiteral("01"));   // "9" used up the one-digit codes
    // Switches the automatic codes off again and clears the width, because both live in the
    // database and not in this test.
    ASSERT_TRUE(exec("update Sys_Setup set SPid=0, SPidws=0"));
}

TEST_F(GoodsServer, DeleteRefusesGoodsInUseNamingThemAndTakesTheRestWithTheirRows)
{
    // a gets rows in the other tables but a stock of 0, b gets none, and used holds 3 pieces.
    const QString a = uniqueCode("D"), b = uniqueCode("D"), used = uniqueCode("D");
    for (const QString& c : {a, b, used}) ASSERT_EQ(addGoods(c, QStringLiteral("删除")), 0);
    // The stock row of a has quantity 0, which does not count as being in use: a can be deleted
    // further down. Its three dependent rows are there to prove that they go with it. In the text
    // %1 is a and %2 is used.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral(
            "insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '%1', 0, 0), "
            "('主仓库', '%2', 3, 5); insert into Member_dzl (hylx, p_id, dzl) values ('金卡会员', '%1', 0.9); "
            "insert into Part_image (p_id, p_image) values ('%1', null)")
            .arg(a, used)));
    PublicState& s = pub();
    // One in use: nothing goes, and the text names it.
    EXPECT_NE(s._Server->Delete_Spxx_Pl(s.Client_Database, s.Result_Str, codesPacket({a, b, used})), 0);
    EXPECT_TRUE(s.Result_Str.contains(used)) << s.Result_Str.toStdString();
    // The text names just the goods that stand in the way, so that the user knows which to take
    // out of the selection.
    EXPECT_FALSE(s.Result_Str.contains(a));
    // Still 3: a and b could have gone on their own, but one goods in use holds back the whole
    // call.
    EXPECT_EQ(scalar("select count(*) from PartBasic where P_ID in (" + inList({a, b, used}) + ")"),
              QStringLiteral("3"));
    EXPECT_NE(s._Server->Delete_Spxx(s.Client_Database, s.Result_Str, QStringLiteral("00001")), 0);   // demo stock
    // An unknown code is refused too, rather than passed over as already gone.
    EXPECT_NE(s._Server->Delete_Spxx(s.Client_Database, s.Result_Str, QStringLiteral("NOPE")), 0);

    ASSERT_EQ(s._Server->Delete_Spxx_Pl(s.Client_Database, s.Result_Str, codesPacket({a, b})), 0)
        << s.Result_Str.toStdString();
    // The inserts spell the column p_id for two of these tables. One query text serves the four,
    // as the name matches in either case.
    for (const char* table : {"PartBasic", "Stock", "Member_dzl", "Part_image"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where P_ID in (%2)").arg(table, inList({a, b}))),
                  QStringLiteral("0"))
            << table;
}

TEST_F(GoodsServer, CodeChangeRefusalsAndAfterwardsNoTableHoldsTheOldCode)
{
    // The apostrophe in the old code checks the quoting in the statements that move it.
    const QString old = uniqueCode(QStringLiteral("旧'"));
    const QString other = uniqueCode(QStringLiteral("别"));
    ASSERT_EQ(addGoods(old, QStringLiteral("改号")), 0);
    ASSERT_EQ(addGoods(other, QStringLiteral("别的")), 0);
    const QString q = sql::quote(old);
    // Gives the old code one row in each of five tables besides its goods record, so that the loop
    // at the end expects exactly one row per table. q is already a quoted literal, which is why %1
    // stands without quotes here.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', %1, 2, 5); "
                       "insert into StockChange (id, Zt, P_ID, Sl, W_Name) values ('X1', 1, %1, 2, '主仓库'); "
                       "insert into TempSheet (id, P_ID) values ('T1', %1); "
                       "insert into Member_dzl (hylx, p_id, dzl) values ('金卡会员', %1, 0.9); "
                       "insert into Part_image (p_id, p_image) values (%1, null)")
            .arg(q)));
    PublicState& s = pub();
    // A null reply means that the refusal is checked but not its wording. The second case compares
    // the new code with the old one itself, which would otherwise be reported as taken. The last
    // is 51 characters long, one past the limit.
    const struct {
        QString from, to;
        const char* reply;
    } refused[] = {
        {old, QStringLiteral("  "), "新的商品编号不能为空！"},
        {old, old, "新的商品编号与原始编号相同！"},
        {old, other.toLower(), nullptr},   // taken, in any letter case
        {QStringLiteral("NOPE"), QStringLiteral("NEW"), "商品编码[NOPE]不存在！"},
        {old, QString(51, QLatin1Char('9')), "商品编码不能超过50个字符！"},
    };
    for (const auto& c : refused) {
        // Run before the successful change, because old has to exist still. A refusal that had
        // renamed something would also make the later call fail.
        EXPECT_NE(s._Server->Update_ChangeSpid(s.Client_Database, s.Result_Str, c.from, c.to, s.U_Name), 0)
            << c.to.toStdString();
        if (c.reply) {
            EXPECT_EQ(s.Result_Str, QString::fromUtf8(c.reply));
        }
    }
    // This code has a blank inside and is sent with more around it. The outer ones have to be
    // trimmed and the inner one kept, since the rows are looked up below by exactly this text.
    const QString fresh = uniqueCode(QStringLiteral("新 号"));
    ASSERT_EQ(s._Server->Update_ChangeSpid(s.Client_Database, s.Result_Str, old, QStringLiteral("  ") + fresh + " ",
                                           s.U_Name),
              0)
        << s.Result_Str.toStdString();
    for (const char* table : {"PartBasic", "Stock", "StockChange", "TempSheet", "Member_dzl", "Part_image"}) {
        // No row under the old code and one under the new shows that the rows were moved, neither
        // copied nor lost. A table left out of the change would fail by its name.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where P_ID=%2").arg(table, q)), QStringLiteral("0"))
            << table;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where P_ID=%2").arg(table, sql::quote(fresh))),
                  QStringLiteral("1"))
            << table;
    }
    // The change leaves an entry in the use log that contains the new code, under the user name
    // passed as the last argument.
    EXPECT_EQ(scalar("select U_Name from UseLog where Content like '%" + QString(fresh).replace("'", "''") + "%'"),
              QStringLiteral("admin"));
}

TEST_F(GoodsServer, PictureStopUseAndMoveBetweenCategories)
{
    const QString code = uniqueCode("P");
    ASSERT_EQ(addGoods(code, QStringLiteral("图片")), 0);
    PublicState& s = pub();
    // The server looks at the picture's format, so a real JPEG is encoded in memory instead of
    // sending made-up bytes.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    // QImage can write to the buffer only once it is open for writing. The bytes end up in jpeg,
    // which has to outlive the buffer.
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPG"));
    EXPECT_EQ(s._Server->Update_Image(s.Client_Database, s.Result_Str, code, rpc::Variant::bytes(jpeg)), 0);
    EXPECT_EQ(scalar("select count(*) from Part_image where p_id='" + code + "'"), QStringLiteral("1"));
    // Bytes are all that is sent, with no file name, so the format has to be judged by the
    // content. The picture stored before is not what is being tested here; the refusal and its
    // text are.
    EXPECT_NE(s._Server->Update_Image(s.Client_Database, s.Result_Str, code, rpc::Variant::bytes("GIF89a....")), 0);
    EXPECT_EQ(s.Result_Str, QStringLiteral("商品图片必须为jpg格式！"));
    // A valid picture still needs an existing goods; otherwise a row would be left in Part_image
    // that belongs to nothing.
    EXPECT_NE(
        s._Server->Update_Image(s.Client_Database, s.Result_Str, QStringLiteral("NOPE"), rpc::Variant::bytes(jpeg)), 0);
    // Empty bytes mean remove the picture: the call succeeds and the row is gone, rather than
    // being refused as no JPEG.
    EXPECT_EQ(s._Server->Update_Image(s.Client_Database, s.Result_Str, code, rpc::Variant::bytes({})), 0);
    EXPECT_EQ(scalar("select count(*) from Part_image where p_id='" + code + "'"), QStringLiteral("0"));

    // jy_Spxx takes no target state and flips the one it finds. The new goods starts as in use, so
    // the first call gives True and the second False. Repeating a call that already succeeded
    // would undo it.
    for (const char* expected : {"True", "False"}) {
        EXPECT_EQ(s._Server->jy_Spxx(s.Client_Database, s.Result_Str, code), 0);
        EXPECT_EQ(scalar("select P_StopUse from PartBasic where P_ID='" + code + "'"), QString::fromLatin1(expected));
    }
    EXPECT_NE(s._Server->jy_Spxx(s.Client_Database, s.Result_Str, QStringLiteral("NOPE")), 0);

    // The target category comes first, then the packet of goods to move.
    EXPECT_EQ(s._Server->Update_Spxx_lb(s.Client_Database, s.Result_Str, QStringLiteral("00000005"),
                                        codesPacket({code}, QStringLiteral("P_ID"))),
              0);
    EXPECT_EQ(scalar("select P_Specifications from PartBasic where P_ID='" + code + "'"), QStringLiteral("00000005"));
    EXPECT_NE(s._Server->Update_Spxx_lb(s.Client_Database, s.Result_Str, QStringLiteral("09999999"),
                                        codesPacket({code}, QStringLiteral("P_ID"))),
              0);
    // One unknown code refuses the whole move. The known goods therefore stays in 00000005, where
    // the first move put it, and does not go to 00000001.
    EXPECT_NE(s._Server->Update_Spxx_lb(s.Client_Database, s.Result_Str, QStringLiteral("00000001"),
                                        codesPacket({code, QStringLiteral("NOPE")}, QStringLiteral("P_ID"))),
              0);
    EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("NOPE")));
    EXPECT_EQ(scalar("select P_Specifications from PartBasic where P_ID='" + code + "'"), QStringLiteral("00000005"));
}

TEST_F(GoodsServer, BatchPriceRunsAsOneTextAndAFailingRunChangesNothing)
{
    const QString a = uniqueCode("BP"), b = uniqueCode("BP"), none = uniqueCode("BP");
    // The last argument is the retail price. Starting from 100 makes the percentages below easy to
    // read.
    for (const QString& c : {a, b, none})
        ASSERT_EQ(addGoods(c, QStringLiteral("调价"), QStringLiteral("00000004"), "100"), 0);
    // a: 10 at 4 and 30 at 8 -> cost 7; b: stock summing to 0; none: no stock rows.
    ASSERT_TRUE(qm::testing::execStraight(
        QStringLiteral("insert into Stock (W_Name, P_ID, Part_SL, Part_CB) values ('主仓库', '%1', 10, 4), "
                       "('门市仓库', '%1', 30, 8), ('主仓库', '%2', 0, 9)")
            .arg(a, b)));
    const QStringList codes{a, b, none};
    // Reads one column for a, b and none in that order and joins the values with blanks, so a
    // single comparison covers the three goods.
    auto prices = [&](const char* column) {
        QStringList out;
        for (const QString& c : codes)
            out << scalar(QStringLiteral("select %1 from PartBasic where P_ID='%2'").arg(column, c));
        return out.join(' ');
    };
    // row counts from 0, while the basis inside setting counts from 1: row 6 and basis 7 both mean
    // P_RetailPrice.
    struct Case {
        const char* what;
        int row;   // 0-based setting row
        goods::PriceSetting setting;
        const char* column;
        const char* expected;   // a b none
    };
    // The cost is the average weighted by quantity over the warehouses: (10*4 + 30*8) / 40 = 7. A
    // stock that sums to 0 would divide by zero, and it counts as cost 0 just like no stock rows.
    // Cost minus 5 therefore gives 2 -5 -5: a batch run does not refuse negative prices. The cases
    // share the same goods without a reset, which works because they write different columns and
    // the retail price stays at 100.
    const Case cases[] = {
        {"member = retail * 90%", 8, {7, u'*', 90}, "P_Member_Price", "90 90 90"},
        {"cost itself", 0, {goods::kCostBasis, u'*', 100}, "P_PurchasePrice1", "7 0 0"},
        {"cost plus", 1, {goods::kCostBasis, u'+', 5}, "P_PurchasePrice2", "12 5 5"},
        {"cost minus", 2, {goods::kCostBasis, u'-', 5}, "P_PurchasePrice3", "2 -5 -5"},
        {"minus a negative", 7, {7, u'-', -5}, "P_MinimumPrice", "105 105 105"},
        {"own column at 100%", 6, {7, u'*', 100}, "P_RetailPrice", "100 100 100"},
    };
    PublicState& s = pub();
    for (const Case& c : cases) {
        // The other rows keep basis 0 and add no statement, so each case sends a single update.
        std::array<goods::PriceSetting, 9> rows{};
        rows[std::size_t(c.row)] = c.setting;
        ASSERT_EQ(s._Server->Exe_SQL(s.Client_Database, s.Result_Str, goods::priceChangeSql(rows, codes)), 0)
            << c.what << s.Result_Str.toStdString();
        EXPECT_EQ(prices(c.column), QString::fromLatin1(c.expected)) << c.what;
    }
    // A later row sees what an earlier one wrote.
    std::array<goods::PriceSetting, 9> chained{};
    chained[6] = {7, u'+', 20};   // retail 120
    chained[8] = {7, u'*', 50};   // member = the new retail / 2
    ASSERT_EQ(s._Server->Exe_SQL(s.Client_Database, s.Result_Str, goods::priceChangeSql(chained, codes)), 0);
    // (100 + 20) * 50% = 60. Had the member price been taken from the retail price before the run,
    // it would be 50.
    EXPECT_EQ(prices("P_Member_Price"), QStringLiteral("60 60 60"));
    // A statement that fails takes the earlier rows of the run back with it.
    const QString failing = goods::priceChangeSql(chained, codes)
        + QStringLiteral(";\r\nupdate PartBasic set NoSuchColumn=1");
    // The failing text repeats the chained run, so its first statement would raise the retail
    // price again, from 120 to 140, before the unknown column stops it.
    EXPECT_NE(s._Server->Exe_SQL(s.Client_Database, s.Result_Str, failing), 0);
    // 140 here would mean that the first statement had been kept.
    EXPECT_EQ(prices("P_RetailPrice"), QStringLiteral("120 120 120"));
}

TEST_F(GoodsServer, OpeningStockOfAnImportNeedsAWarehouseAStockedGoodsAndNoNegative)
{
    workbook::Sheet sheet;
    // Row 1 holds the headings and row 2 is a blank that each case fills with its own goods.
    sheet.rows = {{"商品编码", "商品名称", "库存数量", "成本均价"}, {"", "", "", ""}};
    // Fields left at 0 are not mapped. Without a category column the goods falls under the root
    // category 00000001.
    goods::ImportMap map{};
    map[1] = 1;
    map[2] = 2;
    map[19] = 3;
    map[20] = 4;
    struct Case {
        const char* what;
        const char* warehouse;
        const char* quantity;
        bool notStocked;
        const char* reply;   // null: booked
    };
    // The first three each break one condition for opening stock, and the last repeats the same
    // quantity and warehouse without a fault.
    const Case cases[] = {
        {"unknown warehouse", "没有的仓库", "5", false, "仓库[没有的仓库]不存在！"},
        {"negative quantity", "主仓库", "-2", false, "库存数量不能为负数！"},
        {"goods not kept in stock", "主仓库", "5", true, "不计库存的商品不能有库存数量！"},
        {"booked", "主仓库", "5", false, nullptr},
    };
    PublicState& s = pub();
    for (const Case& c : cases) {
        const QString code = uniqueCode(QStringLiteral("QC"));
        sheet.rows[1] = {code, QStringLiteral("期初"), QString::fromUtf8(c.quantity), QStringLiteral("6.5")};
        DataSet cds;
        goods::fillImportPacket(sheet, 2, map, {QString::fromUtf8(c.warehouse), s.Chain_ID, s.U_Name}, cds);
        // The mapped packet is changed afterwards for this case: edit reopens the current row,
        // Kc_SP set to 1 marks the goods as not kept in stock, and post stores it before the
        // packet is sent.
        if (c.notStocked) {
            cds.edit();
            cds.setValue("Kc_SP", 1);
            cds.post();
        }
        const int r = s._Server->Update_Spxx(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(cds), 0);
        if (c.reply) {
            EXPECT_NE(r, 0) << c.what;
            EXPECT_EQ(s.Result_Str, QString::fromUtf8(c.reply)) << c.what;
            // The goods data itself is valid in these cases, so the count shows that a refused
            // opening stock does not leave a goods without its stock behind.
            EXPECT_EQ(scalar("select count(*) from PartBasic where P_ID='" + code + "'"), QStringLiteral("0"))
                << c.what;
            continue;
        }
        ASSERT_EQ(r, 0) << s.Result_Str.toStdString();
        // The opening stock shows up twice: as the quantity in the warehouse and as a StockChange
        // row with Zt 1 that carries the cost of 6.5.
        EXPECT_EQ(scalar("select Part_SL from Stock where P_ID='" + code + "' and W_Name='主仓库'"),
                  QStringLiteral("5"));
        EXPECT_EQ(scalar("select Cb from StockChange where P_ID='" + code + "' and Zt=1"), QStringLiteral("6.5"));
        // The booked document cannot go with its goods.
        EXPECT_NE(s._Server->Delete_Spxx(s.Client_Database, s.Result_Str, code), 0);
    }
}

// The import's groups: every row answered in the order sent, a refused one leaving nothing
// behind (the goods it had written before its opening stock failed included), the others
// committed together.
TEST_F(GoodsServer, AGroupBooksEachRowAloneAndAnswersEveryRowInOrder)
{
    PublicState& s = pub();
    // Today's opening-stock numbers end after one more: the second stocked row is refused after
    // its goods record was written.
    ASSERT_TRUE(
        qm::testing::execStraight(QStringLiteral("insert into DocCounter (Prefix, Day, Seq) values ('QC', '%1', 9998)")
                                      .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))));
    workbook::Sheet sheet;
    sheet.rows = {{"商品编码", "商品名称", "商品类型", "库存数量", "成本均价"}};
    // Field 4 takes the category by name, as in the sheet; the server finds the code for it or
    // refuses the row.
    goods::ImportMap map{};
    map[1] = 1;
    map[2] = 2;
    map[4] = 3;
    map[19] = 4;
    map[20] = 5;
    const QString a = uniqueCode(QStringLiteral("GA")), b = uniqueCode(QStringLiteral("GB")),
                  c = uniqueCode(QStringLiteral("GC")), d = uniqueCode(QStringLiteral("GD"));
    struct Row {
        QString code;
        const char* name;
        const char* category;
        const char* quantity;
        QString reason;   // empty: added
    };
    // Rows with a quantity draw a document number: a takes 9999, the last one, and c finds none
    // left, so a has to come before c. The fifth row repeats a and is refused because the first
    // row already counts within the group. An empty category cell is accepted, as the last row
    // shows.
    const Row rows[] = {
        {a, "鼠标", "内存", "3", {}},
        {QStringLiteral("00001"), "已有编码", "", "", QStringLiteral("商品编码[00001]已经存在！")},
        {b, "没有的类型", "没有的类型", "", QStringLiteral("商品类型[没有的类型]不存在！")},
        {c, "编号用完", "", "2", QStringLiteral("今天的 QC 单据编号已经用完！")},
        {a, "同一组里重号", "", "", QStringLiteral("商品编码[%1]已经存在！").arg(a)},
        {d, "最后一行", "", "", {}},
    };
    DataSet cds;
    for (const Row& r : rows) {
        // The row is added to the sheet first, so that its size is then the number of that row
        // counted from 1. With the headings as row 1, the first goods is row 2. appendImportRow
        // adds to cds, which ends up holding the six rows.
        sheet.rows.push_back({r.code, QString::fromUtf8(r.name), QString::fromUtf8(r.category),
                              QString::fromUtf8(r.quantity), QStringLiteral("6.5")});
        goods::appendImportRow(sheet, int(sheet.rows.size()), map, {QStringLiteral("主仓库"), s.Chain_ID, s.U_Name},
                               cds);
    }
    OleVariant reply;
    // The call returns 0 although four of the six rows are refused. A caller that looks at the
    // result alone would miss them; the outcome of a row is in reply.
    ASSERT_EQ(s._Server->Update_Spxx_Pl(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(cds), reply), 0)
        << s.Result_Str.toStdString();
    QStringList answers;
    // An answer is the code and the reason with a bar between, so an added row ends in the bar.
    // Comparing the whole text also checks the order, which matters because the code of a occurs
    // twice with different outcomes.
    for (const Row& r : rows) answers << r.code + QLatin1Char('|') + r.reason;
    EXPECT_EQ(qm::testing::packetRows(reply), answers.join('\n'));
    // Still 鼠标, so the later row with the same code did not overwrite the name.
    EXPECT_EQ(scalar("select P_Name from PartBasic where P_ID='" + a + "'"), QStringLiteral("鼠标"));
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID='" + a + "' and W_Name='主仓库'"), QStringLiteral("3"));
    EXPECT_EQ(scalar("select count(*) from PartBasic where P_ID='" + d + "'"), QStringLiteral("1"));
    // Adds the goods and stock change counts, so one 0 covers both tables. For c this proves that
    // the goods record already written was taken back without touching its neighbours.
    for (const QString& refused : {b, c})
        EXPECT_EQ(scalar("select (select count(*) from PartBasic where P_ID='" + refused
                         + "') + (select count(*) from StockChange where P_ID='" + refused + "')"),
                  QStringLiteral("0"))
            << refused.toStdString();
    EXPECT_EQ(scalar("select P_Name from PartBasic where P_ID='00001'"), QStringLiteral("英特尔 酷睿 i5 处理器"));
}

// A group past the bound is refused whole, before anything is written.
TEST_F(GoodsServer, AGroupPastTheBoundIsRefusedWhole)
{
    PublicState& s = pub();
    workbook::Sheet sheet;
    sheet.rows = {{"商品编码", "商品名称"}};
    goods::ImportMap map{};
    map[1] = 1;
    map[2] = 2;
    // The codes share this beginning, so one like condition finds whatever might have been
    // written.
    const QString stem = uniqueCode(QStringLiteral("GX"));
    DataSet cds;
    // Counting from 0 with <= gives kMaxGroupRows + 1 rows, the smallest group that is too large.
    for (int i = 0; i <= catalogue::kMaxGroupRows; ++i) {
        sheet.rows.push_back({stem + QString::number(i), QStringLiteral("太多")});
        // No quantity is mapped, so the warehouse may stay empty.
        goods::appendImportRow(sheet, int(sheet.rows.size()), map, {QString(), s.Chain_ID, s.U_Name}, cds);
    }
    OleVariant reply;
    // Unlike a refused row, a refused group makes the call itself fail, and the reason is in
    // Result_Str.
    EXPECT_NE(s._Server->Update_Spxx_Pl(s.Client_Database, s.Result_Str, rpc::Variant::fromDataSet(cds), reply), 0);
    EXPECT_EQ(s.Result_Str,
              QStringLiteral("一次最多发送%1行商品，本次有%2行，请分批发送！")
                  .arg(catalogue::kMaxGroupRows)
                  .arg(catalogue::kMaxGroupRows + 1));
    // The rows are valid on their own, so 0 means that the server did not book the part of the
    // group that would have fitted.
    EXPECT_EQ(scalar("select count(*) from PartBasic where P_ID like '" + stem + "%'"), QStringLiteral("0"));
}
