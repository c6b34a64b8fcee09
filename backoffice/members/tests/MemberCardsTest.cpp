// Card replacement, member deletion and the member import, offscreen against the real server
// with the demo account set.
#include "backoffice/members/MemberImport.h"
#include "backoffice/members/MemberLogic.h"
#include "backoffice/members/TF_M_Change.h"
#include "backoffice/members/TF_M_InputMerber_New.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/PacketCodec.h"
#include "platform/rpc/Variant.h"
#include "platform/workbook/tests/BiffWriter.h"
#include "platform/workbook/tests/TestBook.h"
#include "backoffice/members/tests/MemberTestSupport.h"

#include <QAtomicInt>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace qm;

namespace {

using qm::testing::scalar;
using qm::testing::unique;

// Base for the replacement, deletion and import tests. A test makes its own codes with unique(),
// seeds them through memberWithHistory(), acts through the remote calls or a form, and then reads
// the tables back with scalar() or Select_SQL(). The calls share the session in pub(): the
// connection, the database name and Result_Str, which holds the text of the latest reply and so
// must be read before the next call. A result of 0 means success, and anything else is a refusal
// with its reason in Result_Str.
class MemberCards : public qm::testing::SignedInMemberTest {
protected:
    // A member with stored value, points, a top-up, a points row, a counter sale (head and line),
    // a held counter sale and a back-office sale line under the same code as a customer.
    void memberWithHistory(const QString& code, double money = 0)
    {
        // Written straight into the tables, so the seed does not depend on the calls being tested.
        // The prefixes matter later: LS marks the counter sale and CK the back-office sale, both
        // with DW_ID set to the code. A code thus has two StockChange rows and one row in each
        // other table.
        server().execStraight(
            QStringLiteral(
                "insert into Member (M_ID, M_Name, M_Type, M_Money, M_Integral, M_Tel) values ('%1', '换卡人', "
                "'普通会员', %2, 77, '139');"
                " insert into M_Money (djid, M_ID, M_DataTime, M_M_Money) values ('CZ%1', '%1', '2026-01-01 10:00:00', "
                "50);"
                " insert into M_Integral (M_ID, Date_Time, Integral) values ('%1', '2026-01-01 10:00:00', 7);"
                " insert into PJ_CK (id, C_id, C_Name, Date_Time) values ('LS%1', '%1', '换卡人', '2026-01-02 "
                "10:00:00');"
                " insert into StockChange (id, Zt, P_ID, Dj, Sl, dzl, DW_ID, DW_Name, Date_Time) values"
                " ('LS%1', 4, '00001', 10, 1, 1, '%1', '换卡人', '2026-01-02 10:00:00'),"
                " ('CK%1', 4, '00001', 10, 1, 1, '%1', '同号客户', '2026-01-02 10:00:00');"
                " insert into TempSheet (id, zt, Provide_id, P_ID) values ('GD%1', 41, '%1', '00001')")
                .arg(code)
                .arg(money));
    }
    // Takes the new code first and the old one second. The operator name passed is deliberately
    // not the signed-in user, so the tests can tell which of the two gets recorded.
    static int replace(const QString& newCode, const QString& oldCode, const QString& note = QString())
    {
        PublicState& s = pub();
        return s._Server->Update_Hyhk(s.Client_Database, s.Result_Str, newCode, oldCode, note, QStringLiteral("某人"));
    }
};

// ---- card replacement

TEST_F(MemberCards, AReplacementMovesTheMemberAndItsHistoryAndRetiresTheOldCard)
{
    const QString oldCode = unique("HK"), newCode = unique("HN");
    memberWithHistory(oldCode, 88.5);
    // Blanks around the new code and the note must be trimmed by the server; the later checks look
    // for the bare values.
    ASSERT_EQ(replace(QStringLiteral("  ") + newCode + QStringLiteral(" "), oldCode, QStringLiteral(" 卡丢了 ")), 0)
        << pub().Result_Str.toStdString();
    // One place where the code is stored: the table, its code column, and an extra condition that
    // picks the member's own rows.
    struct Place {
        const char* table;
        const char* column;
        const char* condition;
    };
    // The Member condition also proves that 88.5 and 77 points came along. For StockChange the LS
    // condition leaves out the customer's CK row, which must stay under the old code.
    const Place moved[] = {
        {"Member", "M_ID", "M_Money=88.5 and M_Integral=77"},
        {"M_Money", "M_ID", "1=1"},
        {"M_Integral", "M_ID", "1=1"},
        {"PJ_CK", "C_id", "left(id,2)='LS'"},
        {"StockChange", "DW_ID", "left(id,2)='LS'"},
        {"TempSheet", "Provide_id", "zt=41"},
    };
    for (const Place& p : moved) {
        // The first arg() fills %1 and %2 and leaves %3 and %4, which the two-argument calls below
        // fill with a code and the condition.
        const QString where =
            QStringLiteral(" from %1 where %2='%3' and %4").arg(QLatin1String(p.table), QLatin1String(p.column));
        // Exactly one row under the new code and none under the old one shows a move, where a copy
        // would leave both.
        EXPECT_EQ(scalar("select count(*)" + where.arg(newCode, QLatin1String(p.condition))), "1") << p.table;
        EXPECT_EQ(scalar("select count(*)" + where.arg(oldCode, QLatin1String(p.condition))), "0") << p.table;
    }
    // A back-office sale to a customer of the same code is no member's.
    EXPECT_EQ(scalar(QStringLiteral("select DW_ID from StockChange where id='CK%1'").arg(oldCode)), oldCode);
    // The three columns are joined so one comparison covers the record: the trimmed note, the
    // signed-in admin instead of the name that replace() passed, and the new code.
    EXPECT_EQ(
        scalar(QStringLiteral("select Hk_bz+'|'+U_Name+'|'+New_ID from Member_Hk where Old_ID='%1'").arg(oldCode)),
        "卡丢了|admin|" + newCode);

    // The old card is dead everywhere a new code is asked for.
    PublicState& s = pub();
    // Three routes must refuse the retired code as a new one: the duplicate check, saving a new
    // member, and a replacement of another card.
    EXPECT_NE(s._Server->Get_hyIDcf(s.Client_Database, s.Result_Str, oldCode), 0);
    EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("作废")));
    members::MemberInput again;
    again.id = oldCode;
    again.name = QStringLiteral("冒用");
    const OleVariant packet = members::memberPacket(again);
    EXPECT_NE(s._Server->Update_hyxx(s.Client_Database, s.Result_Str, packet, 0), 0);
    EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("作废")));
    const QString other = unique("HO");
    memberWithHistory(other);
    EXPECT_NE(replace(oldCode, other), 0);
    EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("作废")));
    // Here the retired code is the card to be replaced. Its member has moved away, so the reason
    // is that it does not exist.
    EXPECT_NE(replace(unique("HX"), oldCode), 0);
    EXPECT_TRUE(s.Result_Str.contains(QStringLiteral("不存在")));
}

TEST_F(MemberCards, ARefusedReplacementChangesNothing)
{
    const QString code = unique("HR"), taken = unique("HT");
    memberWithHistory(code);
    memberWithHistory(taken);
    struct Case {
        QString newCode, oldCode;
        const char* reply;
    };
    // Each row breaks one rule: blank after trimming, equal to the old code apart from case and
    // trailing blanks, already in use, unknown old card, and 51 characters where 50 is the limit.
    const Case cases[] = {
        {QStringLiteral("   "), code, "不能为空"},
        {code.toLower() + QStringLiteral("  "), code, "相同"},
        {taken, code, "已经存在"},
        {unique("HN"), QStringLiteral("NOSUCHCARD"), "不存在"},
        {QString(51, QLatin1Char('9')), code, "超过50"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(replace(c.newCode, c.oldCode), 0) << c.reply;
        EXPECT_TRUE(pub().Result_Str.contains(QString::fromUtf8(c.reply))) << pub().Result_Str.toStdString();
    }
    // The two rows are the LS and CK lines from the seed, both still under the old code. Together
    // with the missing Member_Hk row this shows that none of the five refusals left a partial
    // move.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from StockChange where DW_ID='%1'").arg(code)), "2");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member_Hk where Old_ID='%1'").arg(code)), "0");
}

TEST_F(MemberCards, TheDialogChecksTheNumberAndKeepsItsInputOnARefusal)
{
    const QString code = unique("HD"), taken = unique("HT");
    memberWithHistory(code, 12.3);
    memberWithHistory(taken);
    TF_M_Change dialog(code, QStringLiteral("换卡人"), 12.3, 77);
    // The dialog shows the figures handed to its constructor, with two decimals for money: 12.3
    // becomes 12.30.
    EXPECT_EQ(dialog.Label_Money->text(), "12.30元");
    EXPECT_EQ(dialog.Label_Integral->text(), "77分");
    // A blank number is stopped with the dialog's own message, whereas the taken number below gets
    // as far as the server and shows its reply behind a fixed prefix.
    dialog.Edit_NewID->setText(QStringLiteral("   "));
    EXPECT_FALSE(dialog.confirm());
    EXPECT_EQ(lastText(), "更换的新卡号不能为空！");
    dialog.Edit_NewID->setText(taken);
    dialog.Edit_Bz->setText(QStringLiteral("旧卡磨损"));
    EXPECT_FALSE(dialog.confirm());
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("服务器返回提示！")));
    // After a refusal both fields must still hold what was typed, so the user can correct the
    // number without writing the note again.
    EXPECT_EQ(dialog.Edit_NewID->text(), taken);
    EXPECT_EQ(dialog.Edit_Bz->text(), "旧卡磨损");
    const QString fresh = unique("HF");
    // newCode() must return the trimmed number, since that is the code the member is now stored
    // under.
    dialog.Edit_NewID->setText(QStringLiteral(" ") + fresh + QStringLiteral(" "));
    EXPECT_TRUE(dialog.confirm());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.newCode(), fresh);
    EXPECT_EQ(scalar(QStringLiteral("select M_Money from Member where M_ID='%1'").arg(fresh)), "12.3");
    EXPECT_EQ(scalar(QStringLiteral("select Hk_bz from Member_Hk where New_ID='%1'").arg(fresh)), "旧卡磨损");
}

// ---- deletion

TEST_F(MemberCards, DeletionRefusesStoredValueAndUnknownCodesAndKeepsTheHistory)
{
    // Covers the batch call and the single call. A batch is all or nothing: one bad code in it
    // keeps the others from being deleted.
    PublicState& s = pub();
    const QString a = unique("DA"), b = unique("DB"), rich = unique("DR");
    memberWithHistory(a);
    memberWithHistory(b);
    // One hundredth is enough to block a deletion, so the rule is any remaining balance and not a
    // rounded one.
    memberWithHistory(rich, 0.01);
    // Builds the packet the batch call takes: a dataset with the single column M_ID and a row per
    // code. No codes gives an empty dataset, which is the first refused case.
    const auto list = [](const QStringList& codes) {
        DataSet d;
        d.addFieldDef(QStringLiteral("M_ID"), FieldType::String, 50);
        d.createDataSet();
        for (const QString& c : codes) {
            d.append();
            d.setValue(QStringLiteral("M_ID"), c);
            d.post();
        }
        return OleVariant::fromDataSet(d);
    };
    struct Batch {
        QStringList codes;
        const char* reply;
    };
    // In the second and third batches the deletable member a comes first, so deleting row by row
    // without undoing it would show in the count of 3 below.
    const Batch refused[] = {
        {{}, "没有选择"},
        {{a, rich}, "卡内还有余额，不能删除！"},
        {{a, QStringLiteral("NOSUCH")}, "会员[NOSUCH]不存在"},
    };
    for (const Batch& r : refused) {
        const OleVariant p = list(r.codes);
        EXPECT_NE(s._Server->Delete_Hyxx_Pl(s.Client_Database, s.Result_Str, p), 0) << r.reply;
        EXPECT_TRUE(s.Result_Str.contains(QString::fromUtf8(r.reply))) << s.Result_Str.toStdString();
    }
    // The single deletion follows the same two rules, and its message names the member that still
    // has a balance.
    EXPECT_NE(s._Server->Delete_hyxx(s.Client_Database, s.Result_Str, rich), 0);
    EXPECT_EQ(s.Result_Str, QStringLiteral("会员[%1]卡内还有余额，不能删除！").arg(rich));
    EXPECT_NE(s._Server->Delete_hyxx(s.Client_Database, s.Result_Str, QStringLiteral("NOSUCH")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member where M_ID in ('%1','%2','%3')").arg(a, b, rich)),
              "3");

    const OleVariant both = list({a, b});
    ASSERT_EQ(s._Server->Delete_Hyxx_Pl(s.Client_Database, s.Result_Str, both), 0) << s.Result_Str.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member where M_ID in ('%1','%2')").arg(a, b)), "0");
    // Deleting removes the Member row but not the records that point to it: a keeps its top-up and
    // points rows, and b keeps both of its sale lines.
    for (const char* table : {"M_Money", "M_Integral"})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from %1 where M_ID='%2'").arg(QLatin1String(table), a)), "1")
            << table;
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from StockChange where DW_ID='%1'").arg(b)), "2");
    // The log entry is found by a and must also contain b, so one entry covers the whole batch.
    // The doubled percent signs are SQL wildcards around the code; arg() replaces just %1.
    EXPECT_TRUE(scalar(QStringLiteral("select Content from UseLog where Content like '%%%1%%'").arg(a)).contains(b));
}

// ---- the import

using workbook::testing::BookCell;
using workbook::testing::BookKind;
using workbook::testing::numberCell;
using workbook::testing::textCell;

// Adds workbooks to the member fixture. The files live in a temporary folder that belongs to the
// test object and goes away with it.
class MemberImport : public MemberCards {
protected:
    QString book(BookKind kind, const std::vector<BookCell>& cells)
    {
        // The extension follows the kind, and unique() keeps the two books of one test apart.
        const QString path = dir.filePath(unique("book") + (kind == BookKind::Xlsx ? ".xlsx" : ".xls"));
        EXPECT_TRUE(workbook::testing::writeBook(path, kind, cells));
        return path;
    }
    QTemporaryDir dir;
};

// Runs the same sheet as .xlsx and .xls and expects the same outcome. Unusable money, points or
// date text is dropped and the row still goes in, while a fractional points value, an overlong
// name or a code in use fails that row alone.
TEST_F(MemberImport, RowsAreTakenAsTheTableSaysAndARefusedRowFailsAlone)
{
    const QString taken = unique("IT");
    memberWithHistory(taken);
    for (BookKind kind : {BookKind::Xlsx, BookKind::Xls}) {
        // New codes for each format, or the second pass would be refused for the members added by
        // the first. The code in taken is shared on purpose, as it has to be refused both times.
        const QString c1 = unique("IM"), c2 = unique("IM"), c3 = unique("IM"), c4 = unique("IM");
        const QString beyond = unique("IM");
        // Headers: the three exact captions, one near miss, a remark column.
        std::vector<BookCell> cells = {
            textCell(0, 0, "会员编号"),
            textCell(0, 1, "会员姓名"),
            textCell(0, 2, "卡内金额"),
            textCell(0, 3, "积分"),
            textCell(0, 4, "加入日期"),
            textCell(0, 5, "备注"),
            textCell(0, 6, "会员生日"),
            textCell(1, 0, " " + c1 + " "),
            textCell(1, 1, "甲"),
            numberCell(1, 2, 12.5),
            numberCell(1, 3, 30),
            textCell(1, 4, "2019-03-07"),
            numberCell(1, 5, 42),
            textCell(1, 6, "3-7"),
            textCell(2, 0, c2),
            textCell(2, 1, "乙"),
            textCell(2, 2, "abc"),
            textCell(2, 3, "abc"),
            textCell(2, 4, "2019/03/07"),
            textCell(3, 0, taken),
            textCell(3, 1, "丙"),
            textCell(4, 0, c3),
            textCell(4, 1, "丁"),
            textCell(4, 3, "12.5"),
            textCell(4, 6, "02-30"),
            textCell(5, 0, c4),
            textCell(5, 1, QString(201, QChar(u'长'))),
            // Row 7 is empty: the import ends there.
            textCell(7, 0, beyond),
            textCell(7, 1, "戊"),
        };
        TF_M_InputMerber_New form;
        ASSERT_TRUE(form.openFile(book(kind, cells)));
        const members::ImportMapping automatic = form.mapping();
        // Columns in a mapping count from 1, with 0 for none, so the code in sheet column 0 is
        // reported as 1.
        EXPECT_EQ(automatic[members::ImportCode], 1);
        EXPECT_EQ(automatic[members::ImportName], 2);
        EXPECT_EQ(automatic[members::ImportMoney], 3);
        EXPECT_EQ(automatic[members::ImportPoints], 0);   // "积分" is not "会员积分"
        EXPECT_EQ(automatic[members::ImportJoined], 5);
        // Sets by hand what the caption did not match. Without it the points of 甲 would be missing
        // and the 12.5 of 丁 would not be looked at.
        form.setMapping(members::ImportPoints, 4);
        form.import();
        EXPECT_EQ(form.PageControl1->currentIndex(), 1);
        const QStringList log = form.Memo1->toPlainText().split('\n');
        // Seven lines: the opening line, one for each of the five rows above the gap, and the
        // totals. The row after the gap gets no line.
        ASSERT_EQ(log.size(), 7) << form.Memo1->toPlainText().toStdString();
        EXPECT_EQ(log[0], "开始导入数据");
        EXPECT_EQ(log[1], "导入会员：甲成功");
        EXPECT_EQ(log[2], "导入会员：乙成功");
        EXPECT_TRUE(log[3].startsWith(QStringLiteral("导入会员：丙失败，失败原因："))
                    && log[3].contains(QStringLiteral("已经存在")));
        // Points must be whole, so 12.5 is refused and quoted in the reason. The unreadable "abc"
        // of 乙 did not stop its row.
        EXPECT_TRUE(log[4].startsWith(QStringLiteral("导入会员：丁失败，失败原因：")) && log[4].contains("12.5"))
            << log[4].toStdString();
        // The name has 201 characters, one more than allowed.
        EXPECT_TRUE(log[5].contains(QStringLiteral("会员姓名超过200个字符")));
        EXPECT_EQ(log[6], "导入会员完成；导入成功2个，导入失败3个");

        // Kept as a template, since the same columns are read for both accepted members.
        const QString row = QStringLiteral(
            "select M_Money,M_Integral,Add_RQ,M_Bz,M_Birthday,M_State,M_Pass,BirState,M_Type,Chain_ID"
            " from Member where M_ID='%1'");
        DataSet d;
        ASSERT_TRUE(Select_SQL(row.arg(c1), d));
        ASSERT_EQ(d.recordCount(), 1);
        EXPECT_EQ(d.value("M_Money").toString(), "12.5");
        EXPECT_EQ(d.value("M_Integral").toString(), "30");
        // The row of 甲 carries usable values: the date is stored as written, the number 42 becomes
        // text behind the import's own remark, and 3-7 is padded to 03-07.
        EXPECT_EQ(d.value("Add_RQ").toString(), "2019-03-07");
        EXPECT_EQ(d.value("M_Bz").toString(), "导入会员；42");
        EXPECT_EQ(d.value("M_Birthday").toString(), "03-07");
        // Columns the sheet lacks get defaults: state off, empty password, birthday kind 0, the
        // ordinary member type and chain 01.
        EXPECT_FALSE(d.value("M_State").toBool());
        EXPECT_EQ(d.value("M_Pass").toString(), "");
        EXPECT_EQ(d.value("BirState").toInt(), 0);
        EXPECT_EQ(d.value("M_Type").toString(), "普通会员");
        EXPECT_EQ(d.value("Chain_ID").toString(), "01");
        ASSERT_TRUE(Select_SQL(row.arg(c2), d));
        // For 乙 the "abc" amount turns into 0 and the date with slashes into an empty one. With no
        // remark cell just the import's own prefix remains.
        EXPECT_EQ(d.value("M_Money").toString(), "0");
        EXPECT_EQ(d.value("Add_RQ").toString(), "");
        EXPECT_EQ(d.value("M_Bz").toString(), "导入会员；");
        // The opening value is booked with nothing received: no account moves.
        EXPECT_EQ(
            scalar(QStringLiteral("select count(*) from M_Money where M_ID='%1' and M_M_Money=0 and Settlement=''")
                       .arg(c1)),
            "1");
        // Neither the two refused new codes nor the code below the gap may have left a member.
        for (const QString& notThere : {c3, c4, beyond})
            EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member where M_ID='%1'").arg(notThere)), "0");
    }
}

TEST_F(MemberImport, NoCodeMappingImportsNothingAndAnUnreadableFileDisablesTheImport)
{
    TF_M_InputMerber_New form;
    const QString c = unique("IN");
    // The caption 编号 is not the expected 会员编号, so the code stays unmapped although the column
    // exists.
    ASSERT_TRUE(form.openFile(book(BookKind::Xlsx, {textCell(0, 0, "编号"), textCell(1, 0, c)})));
    // The first choice stands for no column, which is why a mapping of 0 means unmapped and sheet
    // columns start at 1.
    EXPECT_EQ(form.choices(), QStringList({"无", "编号"}));
    form.import();
    EXPECT_EQ(lastText(), "请选会员编号对应字段！");
    // The form stays on the mapping page, where the missing choice can be made.
    EXPECT_EQ(form.PageControl1->currentIndex(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member where M_ID='%1'").arg(c)), "0");

    const QString broken = dir.filePath("broken.xlsx");
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a workbook");
    f.close();
    // The form still has the earlier workbook open at this point, so the disabled button shows
    // that a failed open also withdraws the import of the previous file.
    EXPECT_FALSE(form.openFile(broken));
    EXPECT_TRUE(lastText().startsWith(QStringLiteral("打开EXCEL失败,错误信息:")));
    EXPECT_FALSE(form.Button_Import->isEnabled());
}

// Past one group: the log keeps the sheet's order, a row that cannot be sent and a row the
// server refuses fail alone, whichever group they fall in.
TEST_F(MemberImport, RowsGoInGroupsAndTheLogKeepsTheSheetsOrder)
{
    const QString taken = unique("IG");
    memberWithHistory(taken);
    // Two full groups and five rows more, so the import needs more than two calls and the last one
    // is only partly filled.
    constexpr int kRows = 2 * members::kImportGroupRows + 5;
    // Sheet rows count from 1 here. With a group of N rows, row N-1 falls into the first group and
    // row N+3 into the second.
    const int unsendable = members::kImportGroupRows - 1, refused = members::kImportGroupRows + 3;
    const QString prefix = unique("IG") + QLatin1Char('-');
    std::vector<BookCell> cells = {textCell(0, 0, "会员编号"), textCell(0, 1, "会员姓名"), textCell(0, 2, "会员积分")};
    for (int r = 1; r <= kRows; ++r) {
        // Each bad row has one fault: the refused one carries a code already in the database, the
        // other has 1.5 points, which fails before sending.
        cells.push_back(textCell(r, 0, r == refused ? taken : prefix + QString::number(r)));
        cells.push_back(textCell(r, 1, QStringLiteral("组%1").arg(r)));
        cells.push_back(textCell(r, 2, r == unsendable ? QStringLiteral("1.5") : QStringLiteral("3")));
    }
    TF_M_InputMerber_New form;
    ASSERT_TRUE(form.openFile(book(BookKind::Xlsx, cells)));
    form.import();
    const QStringList log = form.Memo1->toPlainText().split('\n');
    ASSERT_EQ(log.size(), kRows + 2);
    for (int r = 1; r <= kRows; ++r) {
        const QString head = QStringLiteral("导入会员：组%1").arg(r);
        if (r == unsendable || r == refused)
            EXPECT_TRUE(log[r].startsWith(head + QStringLiteral("失败，失败原因："))) << log[r].toStdString();
        else EXPECT_EQ(log[r], head + QStringLiteral("成功"));
    }
    EXPECT_TRUE(log[refused].contains(QStringLiteral("已经存在"))) << log[refused].toStdString();
    // Two rows fail, one on each side of the connection, and both count in the same total.
    EXPECT_EQ(log.last(), QStringLiteral("导入会员完成；导入成功%1个，导入失败2个").arg(kRows - 2));
    // The dash ends the prefix, so the search finds this test's rows and not the member seeded
    // under taken.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member where M_ID like '%1%'").arg(prefix)),
              QString::number(kRows - 2));
    // The accepted rows brought 3 points each, and each must have exactly one points record.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from M_Integral where M_ID like '%1%'").arg(prefix)),
              QString::number(kRows - 2));
}

// One call, many rows: a row refused after its first write leaves nothing behind (its member
// row, its number), the rows around it are kept, and a code twice in the group is taken once.
TEST_F(MemberImport, AGroupCommitsTheRowsAroundARefusedOne)
{
    // The counter is kept per day, so today's value is saved first and put back at the end.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString counter = scalar(
        QStringLiteral("select Seq from DocCounter where Prefix='CZ' and Day='%1'").arg(day));
    // Today's top-up numbers used up: a member with an opening value is refused at its number,
    // after its member row was written.
    server().execStraight(QStringLiteral("delete from DocCounter where Prefix='CZ' and Day='%1';"
                                         " insert into DocCounter (Prefix, Day, Seq) values ('CZ', '%1', 9999)")
                              .arg(day));
    const auto restore = qScopeGuard([&] {
        server().execStraight(
            QStringLiteral("delete from DocCounter where Prefix='CZ' and Day='%1'").arg(day)
            + (counter == "<none>"
                   ? QString()
                   : QStringLiteral("; insert into DocCounter (Prefix, Day, Seq) values ('CZ', '%1', %2)")
                         .arg(day, counter)));
    });
    const QString a = unique("GA"), b = unique("GB"), c = unique("GC");
    std::vector<members::MemberInput> rows(4);
    // The last code repeats the first, which gives a duplicate inside one call and not against
    // earlier data.
    const QString codes[] = {a, b, c, a};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].id = codes[i];
        rows[i].name = QStringLiteral("组内%1").arg(i);
        rows[i].operatorName = QStringLiteral("admin");
        rows[i].chainId = QStringLiteral("01");
        rows[i].account = QStringLiteral("现金");
        rows[i].points = 5;
    }
    // Of the four rows this one alone has an opening value, so it alone needs a top-up number and
    // meets the used-up counter.
    rows[1].money = Currency::fromDouble(10);
    PublicState& s = pub();
    OleVariant reply;
    // The call returns 0 although two rows are refused: it reports on the group as a whole, and
    // the reasons for single rows come back in reply.
    ASSERT_EQ(s._Server->Update_Hyxx_Pl(s.Client_Database, s.Result_Str, members::importPacket(rows), reply), 0)
        << s.Result_Str.toStdString();
    // One text per row in the order sent, where an empty text means the row was added.
    const QStringList why = members::importOutcomes(0, s.Result_Str, {}, reply, rows.size());
    ASSERT_EQ(why.size(), 4);
    EXPECT_EQ(why[0], "");
    EXPECT_TRUE(why[1].contains(QStringLiteral("单据编号已经用完"))) << why[1].toStdString();
    EXPECT_EQ(why[2], "");
    EXPECT_TRUE(why[3].contains(QStringLiteral("已经存在"))) << why[3].toStdString();
    // Members a and c make two. Row b had been written before its number failed, so its absence
    // shows that this row alone was undone.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member where M_ID in ('%1','%2','%3')").arg(a, b, c)), "2");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from Member where M_ID='%1'").arg(b)), "0");
    // Points records also number two: none is left over from b, and the repeated a did not add a
    // second one.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from M_Integral where M_ID in ('%1','%2','%3')").arg(a, b, c)),
              "2");
    // Name 0 belongs to the first occurrence, so the repeated row did not overwrite it.
    EXPECT_EQ(scalar(QStringLiteral("select M_Name from Member where M_ID='%1'").arg(a)), "组内0");
    // The failed attempt must not have moved the counter past 9999.
    EXPECT_EQ(scalar(QStringLiteral("select Seq from DocCounter where Prefix='CZ' and Day='%1'").arg(day)), "9999");

    // Unsigned connections are refused, as for the one-row save.
    server().connectClient();
    ASSERT_NE(s._Server->Update_Hyxx_Pl(s.Client_Database, s.Result_Str, members::importPacket(rows), reply), 0);
    // Signs the new connection in again under the same name, so the session is usable once the
    // test ends.
    ASSERT_NO_THROW(server().signIn(s.U_Name));
}

// How a group's answer becomes a reason per row: a call that never got through or was refused
// as a whole fails every row of it, and an answer that does not match the rows sent never reads
// as rows added.
TEST(MemberImportAnswers, EveryRowGetsItsReasonAndNoneIsTakenForAdded)
{
    // Builds an answer of the given length with a code and a reason per row. Row 1 is refused and
    // the others have an empty reason, so reply(3) reads as added, refused, added.
    const auto reply = [](int rows) {
        std::vector<std::vector<Value>> r;
        for (int i = 0; i < rows; ++i)
            r.push_back({Value(QStringLiteral("M%1").arg(i)), Value(i == 1 ? QStringLiteral("不行") : QString())});
        return rpc::Variant::packet(PacketCodec::encode(
            {{QStringLiteral("M_ID"), FieldType::String, 50}, {QStringLiteral("Result_Str"), FieldType::String, 500}},
            r));
    };
    // An empty result stands for a call that did not get through; the reason then comes from
    // localError. With a result of 1 it comes from replyText.
    struct Case {
        const char* name;
        std::optional<int> result;
        QString replyText, localError;
        rpc::Variant answer;
        QStringList expected;
    };
    const QString noAnswer = QStringLiteral("服务器没有返回该行的导入结果");
    // Three rows are assumed sent. The short answer covers two of them, yet all three get the
    // no-answer text: a mismatch in length makes the whole answer unusable, even its first row,
    // which looked added.
    const Case cases[] = {
        {"answered", 0, {}, {}, reply(3), {"", "不行", ""}},
        {"not reached",
         std::nullopt,
         {},
         QStringLiteral("连接服务器失败！"),
         {},
         QStringList(3, QStringLiteral("连接服务器失败！"))},
        {"refused whole", 1, QStringLiteral("请先登录！"), {}, {}, QStringList(3, QStringLiteral("请先登录！"))},
        {"short answer", 0, {}, {}, reply(2), QStringList(3, noAnswer)},
        {"no packet", 0, {}, {}, rpc::Variant(Value(QStringLiteral("x"))), {}},
    };
    for (const Case& c : cases) {
        const QStringList got = members::importOutcomes(c.result, c.replyText, c.localError, c.answer, 3);
        ASSERT_EQ(got.size(), 3) << c.name;
        // An empty expected list leaves the wording open and asks just for a reason on each row;
        // it is used for the answer that is not a packet.
        if (c.expected.isEmpty()) {
            for (const QString& why : got) EXPECT_FALSE(why.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(got, c.expected) << c.name;
        }
    }
}

// Checks cell conversion without a server: birthdays from text first, then date cells read out of
// an .xls file.
TEST(MemberImportCells, BirthdaysAndDatesAsTheEditorStoresThem)
{
    struct Case {
        const char* cell;
        const char* birthday;
    };
    // A birthday is kept as MM-DD. A full date loses its year and time, 2-29 is accepted without a
    // year, and impossible days, slashes or other text give an empty string instead of an error.
    const Case cases[] = {
        {"03-07", "03-07"},
        {"3-7", "03-07"},
        {"2-29", "02-29"},
        {"2-30", ""},
        {"13-01", ""},
        {"1990-12-05", "12-05"},
        {"1990-12-05 08:30:00", "12-05"},
        {"12/05", ""},
        {"abc", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(members::importBirthday(QString::fromUtf8(c.cell)), QString::fromUtf8(c.birthday)) << c.cell;

    // A date cell of an .xls reads as its date, and the birthday takes its month and day.
    using workbook::testing::BiffCell;
    QTemporaryDir dir;
    const QString path = dir.filePath("dates.xls");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 1985-06-15 is serial 31213 in the 1900 date system.
    f.write(workbook::testing::buildXls({{QStringLiteral("Sheet1"),
                                          {{0, 0, BiffCell::Text, QStringLiteral("会员编号")},
                                           {0, 1, BiffCell::Text, QStringLiteral("会员生日")},
                                           {0, 2, BiffCell::Text, QStringLiteral("到期日期")},
                                           {1, 0, BiffCell::Text, QStringLiteral("D1")},
                                           {1, 1, BiffCell::Date, {}, 31213},
                                           {1, 2, BiffCell::Date, {}, 31213}}}}));
    f.close();
    // Reads the file back through the workbook reader, so the cells reach readMemberRow() the way
    // they would in an import.
    const workbook::Sheet sheet = workbook::readFirstSheet(path);
    ASSERT_TRUE(sheet.ok()) << sheet.error.toStdString();
    // The braces set all entries to 0, meaning no column, and three are then given their columns
    // counted from 1. The row argument below counts from 0, so 1 is the row under the captions.
    members::ImportMapping m{};
    m[members::ImportCode] = 1;
    m[members::ImportBirthday] = 2;
    m[members::ImportExpires] = 3;
    const members::ImportedMember r = members::readMemberRow(sheet.rows, 1, m, "admin", "01");
    // The same serial goes into two fields: the birthday is cut to month and day, the expiry keeps
    // the full date.
    EXPECT_EQ(r.input.birthday, "06-15");
    EXPECT_EQ(r.input.expires, "1985-06-15");
    EXPECT_EQ(r.input.birthKind, 0);
    // Not from the sheet: an imported member gets the cash account and nothing received, which
    // keeps its opening value from being booked as income.
    EXPECT_EQ(r.input.account, "现金");
    EXPECT_TRUE(r.input.received == Currency());
}

}   // namespace
