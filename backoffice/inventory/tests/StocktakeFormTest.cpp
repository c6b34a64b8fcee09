// The stocktake window offscreen against the real server: a new stocktake from the stock, the
// search and the count, the open save and its reopening with its filters, the post that books
// the differences and its history, the import of counts from a workbook, and the refusals of
// the window's own checks.
#include "backoffice/inventory/StocktakeCount.h"
#include "backoffice/inventory/StocktakeForms.h"
#include "backoffice/inventory/tests/InventoryTestSupport.h"
#include "core/docs/DocumentPackets.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/DataModule.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "platform/workbook/tests/TestBook.h"

#include <QAction>
#include <functional>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qm;
using qm::inventory::test::InventoryServerTest;

namespace {

// Drives the stocktake window through its own widgets and methods and checks the outcome in the
// data set CDS_Pd, in the messages caught by sink and in the database tables. The usual path is
// stocked, createNew, then locate or count to set the current row, and at last save or post; stock
// has to be booked before createNew, because the count list is filled from it. Dialogs are
// answered by zero-delay timers queued before the call that opens them. The tests work on a shared
// database, so those that need goods use codes of their own and compare with the listed row count
// instead of a fixed one.
class Stocktaking : public InventoryServerTest {
protected:
    // Goods of the test's own under the root category, with stock from an overage.
    static void stocked(const QString& code, double quantity, double cost, const QString& serial = {},
                        const QString& shortCode = QStringLiteral("pdt"))
    {
        // sql::quote supplies the quotation marks, so the placeholders for code and names stand
        // bare. A fatal assertion in this helper returns from the helper only; the calling test
        // goes on.
        ASSERT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_Specifications, "
                           "P_StopUse, Kc_SP) values (%1, %2, %3, '个', '00000001', 0, 0)")
                .arg(sql::quote(code), sql::quote(QStringLiteral("盘点") + code), sql::quote(shortCode))));
        DataSet lines, head;
        docs::createLines(lines, docs::PacketLayout::Lines);
        // Goods without serials get one line with the whole quantity. With a serial prefix each
        // unit gets a line of quantity 1 and a numbered serial: quantity 3 with "T28U-" gives
        // T28U-1, T28U-2 and T28U-3.
        for (int i = 0; i < (serial.isEmpty() ? 1 : int(quantity)); ++i) {
            lines.append();
            lines.setValue("P_ID", code);
            lines.setValue("sl", serial.isEmpty() ? quantity : 1.0);
            lines.setValue("dj", cost);
            lines.setValue("dzl", 1.0);
            lines.setValue("ch", serial.isEmpty() ? QString() : serial + QString::number(i + 1));
            lines.post();
        }
        // The warehouse must be the one createNew selects, otherwise the goods would not appear in
        // its list.
        docs::buildHeader(head, docs::PacketLayout::ReturnHeader,
                          {{"rq", "2026-12-01"}, {"ckmc", "主仓库"}, {"ygmc", "张伟"}});
        PublicState& s = pub();
        QString djid;
        ASSERT_EQ(s._Server->Save_KcBy(s.Client_Database, s.Result_Str, djid, rpc::Variant::packet(lines.data()),
                                       rpc::Variant::packet(head.data())),
                  0)
            << s.Result_Str.toStdString();
    }

    // A new stocktake of the main warehouse through TF_PdNew.
    static void createNew(TF_KcPd& f, bool serials)
    {
        // newStocktake blocks while its dialog is open, so the timer is queued first and fires
        // inside the dialog's own event loop.
        QTimer::singleShot(0, [serials] {
            auto* d = qobject_cast<TF_PdNew*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            d->ComboBox_ck->setCurrentIndex(d->ComboBox_ck->findText("主仓库"));
            (serials ? d->RadioButton_serial : d->RadioButton_plain)->setChecked(true);
            d->confirmChoice();
        });
        f.newStocktake();
    }

    // Leaves the cursor on the row found, so callers read its fields straight from CDS_Pd; after a
    // false result the cursor is past the last row. With the default serial only a row with an
    // empty ch matches, so a serial unit has to be asked for by its serial.
    static bool locate(TF_KcPd& f, const QString& goods, const QString& serial = {})
    {
        for (f.CDS_Pd.first(); !f.CDS_Pd.eof(); f.CDS_Pd.next())
            if (f.CDS_Pd.value("spid").toString() == goods && f.CDS_Pd.value("ch").toString() == serial) return true;
        return false;
    }

    // Takes the operator's route: search text, Enter, quantity, confirm. The result is the goods
    // id of the row that is current afterwards, which lets the caller check that the count went to
    // the intended row.
    static QString count(TF_KcPd& f, const QString& search, const QString& quantity)
    {
        f.Edit_cx->setText(search);
        emit f.Edit_cx->returnPressed();
        f.Edit_sl->setText(quantity);
        f.enterQuantity();
        return f.CDS_Pd.value("spid").toString();
    }
};

TEST_F(Stocktaking, CountSaveReopenAndPost)
{
    // A short code of their own: the search below shows these two and no other test's goods.
    stocked("T28F", 10, 5, {}, QStringLiteral("pdf"));
    stocked("T28G", 4, 2, {}, QStringLiteral("pdf"));
    pub().Chain_ID = QStringLiteral("01");   // admin's branch: the open list is the branch's
    TF_KcPd f;
    createNew(f, false);
    EXPECT_EQ(f.Label_ck->text(), "主仓库");
    EXPECT_TRUE(f.Label_djh->text().startsWith("PD"));
    // "PD" and 14 more characters, as in PD20260101000029.
    EXPECT_EQ(f.Label_djh->text().size(), 16);
    ASSERT_TRUE(locate(f, "T28F"));
    EXPECT_EQ(f.CDS_Pd.value("kcsl").toDouble(), 10);
    EXPECT_EQ(f.CDS_Pd.value("pdsl").toDouble(), 10) << "the count starts at the recorded quantity";
    EXPECT_FALSE(f.CDS_Pd.value("zt").toBool());
    EXPECT_FALSE(f.DBGrid1->isColumnVisible(f.DBGrid1->columnOf("ch")));

    // The search shows the matching rows only, by short code in upper case too; the count
    // goes to the row shown.
    f.search("pdf");
    // The search hides rows in the grid and leaves them in the data set, so recordCount still
    // covers the whole list and r serves as the row number in both.
    int shown = 0;
    for (int r = 0; r < f.CDS_Pd.recordCount(); ++r) shown += f.DBGrid1->isRowHidden(r) ? 0 : 1;
    EXPECT_EQ(shown, 2);
    // Up and Down in the search box walk the rows shown only.
    f.show();
    f.Edit_cx->setFocus();
    // Two presses reach the upper of the two shown rows from either of them; a press with no shown
    // row above leaves the cursor where it is.
    QTest::keyClick(f.Edit_cx, Qt::Key_Up);
    QTest::keyClick(f.Edit_cx, Qt::Key_Up);
    EXPECT_EQ(f.CDS_Pd.value("spid").toString(), "T28F");
    QTest::keyClick(f.Edit_cx, Qt::Key_Down);
    EXPECT_EQ(f.CDS_Pd.value("spid").toString(), "T28G");
    QTest::keyClick(f.Edit_cx, Qt::Key_Down);
    EXPECT_EQ(f.CDS_Pd.value("spid").toString(), "T28G") << "no shown row below";
    // T28F was booked as 10 at cost 5. Counting 8 gives a difference of 8 - 10 = -2 and a value of
    // -2 * 5 = -10, and the search box is emptied for the next goods.
    EXPECT_EQ(count(f, "T28F", "8"), "T28F");
    EXPECT_EQ(f.CDS_Pd.value("pdsl").toDouble(), 8);
    EXPECT_EQ(f.CDS_Pd.value("yksl").toDouble(), -2);
    EXPECT_EQ(f.CDS_Pd.value("ykje").toCurrency(), Currency::fromDouble(-10));
    EXPECT_TRUE(f.CDS_Pd.value("zt").toBool());
    EXPECT_TRUE(f.Edit_cx->text().isEmpty());
    EXPECT_EQ(count(f, "T28G", "6"), "T28G");
    // The second count replaces the first: 7 - 4 = 3. Added to the earlier 6 it would give 13 - 4
    // = 9.
    EXPECT_EQ(count(f, "T28G", "7"), "T28G");
    EXPECT_EQ(f.CDS_Pd.value("yksl").toDouble(), 3) << "counted twice, the last count holds";

    // Saving needs the employee; while the search hides rows the whole list is still saved.
    f.ComboBox_jbr->setCurrentIndex(-1);
    f.save();
    EXPECT_TRUE(sink.texts().contains("请选择经办人！"));
    f.ComboBox_jbr->setCurrentIndex(f.ComboBox_jbr->findText("张伟"));
    ASSERT_GE(f.ComboBox_jbr->currentIndex(), 0);
    // Number and row count are taken before the save, since a successful save empties the window.
    const QString number = f.Label_djh->text();
    const int listed = f.CDS_Pd.recordCount();
    f.search("T28F");
    f.save();
    EXPECT_TRUE(f.Label_ck->text().isEmpty()) << sink.texts().join('\n').toStdString();
    EXPECT_TRUE(f.CDS_Pd.isEmpty());
    // PDZT is 0 on the lines of a saved stocktake that is still open and 1 on posted ones; the
    // queries after the post rely on the same distinction.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from StockPD where PDZT = 0 and PD_ID = %1").arg(sql::quote(number))),
        listed);

    // Reopened: the quantities recorded with it and the counts.
    QTimer::singleShot(0, [number] {
        auto* d = qobject_cast<TF_OpenPD*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        // The dialog has to be closed on both paths or openStocktake would not return. ADD_FAILURE
        // records the failure without leaving the lambda, so reject is still reached.
        if (d->CDS.locate("PD_ID", number)) {
            d->choose();
        } else {
            ADD_FAILURE() << number.toStdString() << " not listed";
            d->reject();
        }
    });
    f.openStocktake();
    EXPECT_EQ(f.Label_djh->text(), number);
    EXPECT_EQ(f.ComboBox_jbr->currentText(), "张伟");
    ASSERT_EQ(f.CDS_Pd.recordCount(), listed);
    ASSERT_TRUE(locate(f, "T28F"));
    EXPECT_EQ(f.CDS_Pd.value("pdsl").toDouble(), 8);
    EXPECT_TRUE(f.CDS_Pd.value("zt").toBool());

    // Steps: the uncounted and the counted rows; then the post of the counted ones only.
    f.nextStep();
    // Only T28F and T28G were counted, so the uncounted step shows all but two of the rows and the
    // next step shows those two.
    EXPECT_EQ(f.CDS_Wp.recordCount(), listed - 2);
    f.nextStep();
    EXPECT_EQ(f.CDS_Yk.recordCount(), 2);
    // The post asks for confirmation; the scripted answer has to be in place before the call.
    sink.scripted = {ui::Answer::Yes};
    f.post();
    ASSERT_TRUE(sink.texts().contains("修正库存完成！")) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(f.step(), 0);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'T28F' and W_Name = '主仓库'"), 8);
    EXPECT_EQ(scalar("select Part_SL from Stock where P_ID = 'T28G' and W_Name = '主仓库'"), 7);
    // No open line remains under the number, and just the two counted ones are kept as posted. The
    // uncounted lines are in neither state.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from StockPD where PDZT = 0 and PD_ID = %1").arg(sql::quote(number))),
        0);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from StockPD where PDZT = 1 and PD_ID = %1").arg(sql::quote(number))),
        2);

    // 历史盘点单: the posted lines with their differences and values, by warehouse.
    f.PageControl1->setCurrentIndex(1);
    f.ComboBox_ck->setCurrentIndex(f.ComboBox_ck->findText("主仓库"));
    f.Button_Query->click();
    ASSERT_TRUE(f.CDS_Ls.locate("P_ID", "T28F"));
    EXPECT_EQ(f.CDS_Ls.value("PD_ID").toString(), number);
    EXPECT_EQ(f.CDS_Ls.value("yk_sl").toDouble(), -2);
    EXPECT_EQ(f.CDS_Ls.value("yk_je").toCurrency(), Currency::fromDouble(-10));
    // The recorded value before the correction: 10 units at 5 make 50, while the difference beside
    // it is -10.
    EXPECT_EQ(f.CDS_Ls.value("Part_zje").toCurrency(), Currency::fromDouble(50));
    const int other = f.ComboBox_ck->findText("门市仓库");
    // A warehouse missing from the box would give -1, and the check below would then say nothing
    // about another warehouse.
    ASSERT_GT(other, 0);
    // No query button is pressed here: the change of warehouse alone has to refresh the history.
    f.ComboBox_ck->setCurrentIndex(other);
    EXPECT_FALSE(f.CDS_Ls.locate("PD_ID", number)) << "another warehouse's history";
}

TEST_F(Stocktaking, OpenListFiltersByWarehouseOperatorAndDate)
{
    stocked("T28O", 3, 1);
    pub().Chain_ID = QStringLiteral("01");
    TF_KcPd f;
    createNew(f, false);
    // A fixed number in the label makes the stocktake easy to find; save stores the list under the
    // number the label shows.
    f.Label_djh->setText(QStringLiteral("PD20260101000029"));
    f.ComboBox_jbr->setCurrentIndex(f.ComboBox_jbr->findText("张伟"));
    f.save();
    ASSERT_TRUE(f.Label_ck->text().isEmpty()) << sink.texts().join('\n').toStdString();
    // The operators are loaded before TF_OpenPD is built, as the cases below choose from its
    // operator box.
    ASSERT_TRUE(loadOperators(DM().CDS_Czy));

    TF_OpenPD d;
    const auto listed = [&d] { return d.CDS.locate("PD_ID", "PD20260101000029"); };
    EXPECT_TRUE(listed()) << "opened with every warehouse, every operator, no date";
    EXPECT_EQ(d.ComboBox_czy->itemText(0), "所有");
    // The date presets are available only once the date filter is ticked; the check after the loop
    // sees the button enabled.
    EXPECT_FALSE(d.Button_More->isEnabled());
    struct Case {
        const char* what;
        std::function<void()> set;
        bool listed;
    };
    const QDate today = QDate::currentDate();
    // The cases run in order on one dialog and their filters add up, so each mismatch is followed
    // by a match before the next filter is tried. Warehouse and operator cases change just the box
    // and expect the list to follow; the dates are applied by the query button, a preset or F2.
    const Case cases[] = {
        {"another warehouse", [&] { d.ComboBox_ck->setCurrentIndex(d.ComboBox_ck->findText("门市仓库")); }, false},
        {"its warehouse", [&] { d.ComboBox_ck->setCurrentIndex(d.ComboBox_ck->findText("主仓库")); }, true},
        {"another operator",
         [&] {
             // Starts at 1 to pass over the entry for all operators and stops at the first one
             // other than admin. If there were none, the filter would stay as it was and the case
             // would fail.
             for (int i = 1; i < d.ComboBox_czy->count(); ++i)
                 if (d.ComboBox_czy->itemText(i) != "admin") return d.ComboBox_czy->setCurrentIndex(i);
         },
         false},
        {"its operator", [&] { d.ComboBox_czy->setCurrentIndex(d.ComboBox_czy->findText("admin")); }, true},
        {"dated yesterday",
         [&] {
             // The tick stays on for the remaining cases. The stocktake was saved today, so a
             // range from yesterday to yesterday leaves it out.
             d.CheckBox_rq->setChecked(true);
             d.DateTimePicker1->setDate(today.addDays(-1));
             d.DateTimePicker2->setDate(today.addDays(-1));
             d.Button_Query->click();
         },
         false},
        {"this year's preset", [&] { d.Button_More->menu()->actions().at(4)->trigger(); }, true},
        {"dated yesterday by F2",
         [&] {
             d.DateTimePicker1->setDate(today.addDays(-1));
             d.DateTimePicker2->setDate(today.addDays(-1));
             QTest::keyClick(&d, Qt::Key_F2);
         },
         false},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(listed(), c.listed) << c.what;
    }
    EXPECT_TRUE(d.Button_More->isEnabled());
    EXPECT_EQ(d.Button_More->menu()->actions().at(4)->text(), "本年");
    // The F2 case set yesterday after the preset had changed the range, and the query left the
    // dates as they were entered.
    EXPECT_EQ(d.DateTimePicker1->date(), today.addDays(-1));
}

TEST_F(Stocktaking, ANewStocktakeTakesGoodsOfEveryInboundKind)
{
    // Goods whose only ledger row in the warehouse is of one kind, with stock on record.
    const struct {
        int zt;
        bool listed;
    } kinds[] = {{1, true},  {2, true},  {5, true},  {8, true},  {10, true}, {12, true},
                 {13, true}, {16, true}, {4, false}, {7, false}, {9, false}};
    for (const auto& k : kinds) {
        const QString code = QStringLiteral("T28K%1").arg(k.zt);
        // Every goods gets the same stock of 2 at cost 3 and a single ledger row, so the kind is
        // the only thing that differs between them. The first arg fills each %1 and the second
        // then fills each %2.
        ASSERT_TRUE(qm::testing::execStraight(
            QStringLiteral("insert into PartBasic (P_ID, P_Name, P_Unit, P_Specifications, P_StopUse, Kc_SP) "
                           "values (%1, %1, '个', '00000001', 0, 0); insert into Stock (W_Name, P_ID, "
                           "Part_SL, Part_CB) values ('主仓库', %1, 2, 3); insert into StockChange (id, Zt, "
                           "P_ID, Sl, Unit_SL, Dj, dzl, W_Name, Date_Time, T_SL, ch) values ('K%2', %2, %1, "
                           "1, 1, 3, 1, '主仓库', '2026-12-01 09:00:00', 1, '')")
                .arg(sql::quote(code))
                .arg(k.zt)));
    }
    TF_KcPd f;
    createNew(f, false);
    // The comparison is on the whole code, so T28K1 is not confused with T28K10, T28K12, T28K13 or
    // T28K16.
    for (const auto& k : kinds) EXPECT_EQ(locate(f, QStringLiteral("T28K%1").arg(k.zt)), k.listed) << "kind " << k.zt;
}

TEST_F(Stocktaking, LettersOrNothingInTheQuantityBoxCountNothing)
{
    stocked("T28L", 5, 1);
    TF_KcPd f;
    createNew(f, false);
    ASSERT_TRUE(locate(f, "T28L"));
    struct Case {
        const char* what;
        std::function<void(QLineEdit*)> type;
    };
    // Typed letters arrive as key events, which a validator on the box could stop. setText goes
    // past any validator, so there enterQuantity itself has to refuse the text. "1e" is the
    // beginning of a number such as 1e5 but no number yet.
    const Case cases[] = {
        {"typed letters",
         [](QLineEdit* e) {
             e->clear();
             QTest::keyClicks(e, "abc");
         }},
        {"pasted letters", [](QLineEdit* e) { e->setText("abc"); }},
        {"half a number", [](QLineEdit* e) { e->setText("1e"); }},
        {"nothing", [](QLineEdit* e) { e->clear(); }},
    };
    for (const Case& c : cases) {
        f.Edit_cx->setText("T28L");
        emit f.Edit_cx->returnPressed();
        c.type(f.Edit_sl);
        f.enterQuantity();
        // The refused entry leaves the cursor on the goods, the row uncounted and the quantity at
        // the recorded 5; an empty box is not taken as a count of 0.
        EXPECT_EQ(f.CDS_Pd.value("spid").toString(), "T28L") << c.what;
        EXPECT_FALSE(f.CDS_Pd.value("zt").toBool()) << c.what;
        EXPECT_EQ(f.CDS_Pd.value("pdsl").toDouble(), 5) << c.what;
    }
    // Shows that the same route does count when given a number, so the refusals above come from
    // the text.
    EXPECT_EQ(count(f, "T28L", "4"), "T28L");
    EXPECT_TRUE(f.CDS_Pd.value("zt").toBool()) << "a number still counts";
}

TEST_F(Stocktaking, F2DropsTheNewMenuWhoseEmptyEntryDoesNothing)
{
    TF_KcPd f;
    f.show();
    QTest::keyClick(&f, Qt::Key_F2);
    ASSERT_TRUE(f.PopupMenu_New->isVisible());
    QStringList entries;
    for (QAction* a : f.PopupMenu_New->actions()) entries << a->text();
    EXPECT_EQ(entries, (QStringList{"空盘点单", "带商品盘点单"}));
    // Triggering an action in code does not close its menu, so it is hidden by hand before the
    // next step.
    f.PopupMenu_New->actions().at(0)->trigger();
    f.PopupMenu_New->hide();
    EXPECT_TRUE(f.Label_ck->text().isEmpty());
    EXPECT_TRUE(sink.texts().isEmpty());
    QString opened;
    QTimer::singleShot(0, [&opened] {
        // The name is noted before the dialog is rejected, and rejecting it lets the trigger below
        // return. If no dialog opened, the string would stay empty and the comparison fail.
        if (QWidget* w = QApplication::activeModalWidget()) {
            opened = w->objectName();
            static_cast<QDialog*>(w)->reject();
        }
    });
    f.PopupMenu_New->actions().at(1)->trigger();
    EXPECT_EQ(opened, "F_PdNew");
}

TEST_F(Stocktaking, GridsColourUncountedRowsAndDifferencesBySign)
{
    DataSet list;
    inventory::createCountList(list);
    // An uncounted row is blue in the count grid and has no colour of its own in the difference
    // grid. Counted rows are coloured only there: shortage red, surplus blue, zero none. QColor()
    // is the invalid colour and stands for no colour.
    const struct {
        bool zt;
        double yksl;
        QColor count, difference;
    } rows[] = {{false, 0, Qt::blue, QColor()},
                {true, -2, QColor(), Qt::red},
                {true, 3, QColor(), Qt::blue},
                {true, 0, QColor(), QColor()}};
    for (const auto& r : rows) {
        list.append();
        list.setValue("zt", r.zt);
        list.setValue("yksl", r.yksl);
        list.post();
    }
    for (int i = 0; i < int(std::size(rows)); ++i) {
        EXPECT_EQ(inventory::countRowColour(list, i), rows[i].count) << i;
        EXPECT_EQ(inventory::differenceRowColour(list, i), rows[i].difference) << i;
    }
}

// ---- the import of counts

using workbook::testing::BookKind;
using workbook::testing::numberCell;
using workbook::testing::textCell;

// Runs the import once per workbook format. Both runs meet the same database, so each takes goods
// codes of its own.
class StocktakeImport : public Stocktaking, public ::testing::WithParamInterface<BookKind> {};

TEST_P(StocktakeImport, ReadsTheBookIntoTheOpenStocktakeAndLogsEachRow)
{
    const bool xls = GetParam() == BookKind::Xls;
    const QString a = xls ? "T28XA" : "T28YA", b = xls ? "T28XB" : "T28YB";
    stocked(a, 10, 2);
    stocked(b, 4, 3);
    TF_KcPd f;
    // Without an open stocktake the import must stop at the message. No timer is queued here, so a
    // dialog would block the test.
    f.importCounts();
    EXPECT_EQ(sink.texts(), QStringList{"请先新建盘点单，然后再导入！"});
    sink.shown.clear();
    createNew(f, false);
    // Leaves the first step on purpose: the check after the import then proves that the window
    // went back to step 0.
    f.nextStep();

    QTemporaryDir dir;
    const QString path = dir.filePath(xls ? "count.xls" : "count.xlsx");
    // Row 0 holds the headings. The data rows are one good count, one quantity that is no number
    // and one code the stocktake does not hold.
    ASSERT_TRUE(workbook::testing::writeBook(
        path, GetParam(),
        {textCell(0, 0, "序号"), textCell(0, 1, "商品编码"), textCell(0, 2, "数量"), numberCell(1, 0, 1),
         textCell(1, 1, a), numberCell(1, 2, 7.5), numberCell(2, 0, 2), textCell(2, 1, b), textCell(2, 2, "abc"),
         numberCell(3, 0, 3), textCell(3, 1, "T28NONE"), numberCell(3, 2, 1)}));
    QStringList log;
    // Capturing the locals by reference works because importCounts runs the dialog to its end
    // before they go out of scope.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TF_KcPd_in*>(QApplication::activeModalWidget());
        ASSERT_TRUE(d);
        EXPECT_EQ(d->ComboBox_ck->currentText(), "主仓库");
        EXPECT_FALSE(d->ComboBox_ck->isEnabled());
        EXPECT_FALSE(d->ComboBox_Code->isEnabled());
        // No book is open, so no code column is chosen: this gives the first of the three messages
        // checked below. The missing file gives the second and the cleared quantity column the
        // third.
        d->import();
        EXPECT_FALSE(d->openFile(dir.filePath("missing.xlsx")));
        d->RadioButton2->setChecked(true);
        EXPECT_EQ(d->Label_Code->text(), "电脑序列号对应字段：");
        // The first choice has to be restored before the book is opened, since the sheet's codes
        // are goods ids and not serials.
        d->RadioButton1->setChecked(true);
        ASSERT_TRUE(d->openFile(path));
        EXPECT_TRUE(d->ComboBox_Code->isEnabled());
        EXPECT_EQ(d->ComboBox_Code->currentText(), "商品编码");
        EXPECT_EQ(d->ComboBox_Sl->currentText(), "数量");
        d->ComboBox_Sl->setCurrentIndex(-1);
        EXPECT_FALSE(d->import());
        // The box lists the headings in sheet order, so index 2 is the third column, the
        // quantities.
        d->ComboBox_Sl->setCurrentIndex(2);
        EXPECT_TRUE(d->import());
        EXPECT_EQ(d->PageControl1->currentIndex(), 1);
        log = d->Memo1->toPlainText().split('\n');
        // The import leaves the dialog open on its log page; it has to be closed for importCounts
        // to return.
        d->reject();
    });
    f.importCounts();
    EXPECT_EQ(f.step(), 0);
    const QStringList shown = sink.texts();
    ASSERT_EQ(shown.size(), 3) << shown.join('\n').toStdString();
    EXPECT_EQ(shown[0], "请选商品编码对应字段！");
    EXPECT_TRUE(shown[1].startsWith("打开EXCEL文件失败,错误信息:")) << shown[1].toStdString();
    EXPECT_EQ(shown[2], "请选择盘点数量对应字段！");
    ASSERT_EQ(log.size(), 4) << log.join('\n').toStdString();
    EXPECT_EQ(log[0], "导入商品：" + a + "成功");
    EXPECT_EQ(log[1], "导入商品：" + b + "失败，失败原因：“abc”不是有效的数量");
    // The totals cover rows whose goods are in the list. T28NONE is in neither figure and is named
    // in the last line only.
    EXPECT_EQ(log[2], "导入商品完成；导入成功1个，导入失败1个");
    EXPECT_EQ(log[3], "未在盘点单中找到：T28NONE");
    ASSERT_TRUE(locate(f, a));
    EXPECT_TRUE(f.CDS_Pd.value("zt").toBool());
    EXPECT_EQ(f.CDS_Pd.value("pdsl").toDouble(), 7.5);
    // 7.5 - 10 = -2.5 units at cost 2 make -5.
    EXPECT_EQ(f.CDS_Pd.value("ykje").toCurrency(), Currency::fromDouble(-5));
    ASSERT_TRUE(locate(f, b));
    EXPECT_FALSE(f.CDS_Pd.value("zt").toBool());
}

INSTANTIATE_TEST_SUITE_P(Workbooks, StocktakeImport, ::testing::Values(BookKind::Xlsx, BookKind::Xls),
                         [](const ::testing::TestParamInfo<BookKind>& i) {
                             return i.param == BookKind::Xls ? "xls" : "xlsx";
                         });

TEST_F(Stocktaking, SerialUnitsCountOnlyZeroOrOne)
{
    stocked("T28H", 2, 50, "T28H-");
    TF_KcPd f;
    createNew(f, true);
    // A number of its own: another test's stocktake may have been made in the same second.
    f.Label_djh->setText(QStringLiteral("PD20260101000028"));
    EXPECT_TRUE(f.DBGrid1->isColumnVisible(f.DBGrid1->columnOf("ch")));
    ASSERT_TRUE(locate(f, "T28H", "T28H-1"));
    EXPECT_EQ(f.CDS_Pd.value("kcsl").toDouble(), 1);
    EXPECT_EQ(f.CDS_Pd.value("dj").toCurrency(), Currency::fromDouble(50));
    // A unit is there or missing, so 2 is refused with a message and the row stays uncounted; 0
    // records it as missing.
    EXPECT_EQ(count(f, "T28H-1", "2"), "T28H");
    EXPECT_TRUE(sink.texts().contains("序列号商品的盘点数量只能为0或1！"));
    EXPECT_FALSE(f.CDS_Pd.value("zt").toBool());
    count(f, "T28H-1", "0");
    EXPECT_TRUE(f.CDS_Pd.value("zt").toBool());
    f.ComboBox_jbr->setCurrentIndex(f.ComboBox_jbr->findText("张伟"));
    sink.scripted = {ui::Answer::Yes};
    // The post runs on a stocktake that was never saved; a save beforehand is not required.
    f.post();
    ASSERT_TRUE(sink.texts().contains("修正库存完成！")) << sink.texts().join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from StockChange where ch = 'T28H-1' and Zt = 9"), 1);
    // T28H-2 was not counted, so the post writes no ledger row for it.
    EXPECT_EQ(scalar("select count(*) from StockChange where ch = 'T28H-2' and Zt = 9"), 0);
}

// The operator's way into the grid: the row's cell made current, the figures typed over it (the
// first key opens the editor), then Enter.
TEST_F(Stocktaking, ACountTypedIntoTheCountCellCountsThatRow)
{
    stocked("T28T", 6, 4);
    stocked("T28U", 3, 50, "T28U-");
    // The expected figures follow from the stock booked above: 4.5 against 6 is -1.5, at cost 4 a
    // value of -6. A refused entry leaves the recorded quantity and a difference of 0.
    const struct {
        const char* what;
        bool serials;
        const char* goods;
        const char* serial;
        const char* column;
        const char* typed;
        bool counted;
        double pdsl, yksl;
        const char* told;   // nullptr: nothing said
    } cases[] = {
        {"goods counted short", false, "T28T", "", "pdsl", "4.5", true, 4.5, -1.5, nullptr},
        {"goods counted over", false, "T28T", "", "pdsl", "8", true, 8, 2, nullptr},
        {"letters count nothing", false, "T28T", "", "pdsl", "ab", false, 6, 0, nullptr},
        {"the name cell takes no typing", false, "T28T", "", "spmc", "9", false, 6, 0, nullptr},
        {"the recorded quantity takes no typing", false, "T28T", "", "kcsl", "9", false, 6, 0, nullptr},
        {"a serial unit there", true, "T28U", "T28U-1", "pdsl", "1", true, 1, 0, nullptr},
        {"a serial unit missing", true, "T28U", "T28U-2", "pdsl", "0", true, 0, -1, nullptr},
        {"a serial unit twice", true, "T28U", "T28U-3", "pdsl", "2", false, 1, 0, "序列号商品的盘点数量只能为0或1！"},
    };
    for (const auto& c : cases) {
        sink.shown.clear();
        // A new window and a new list for each case. Nothing is saved or posted, so each case
        // starts again from the booked stock.
        TF_KcPd f;
        createNew(f, c.serials);
        f.show();
        ASSERT_TRUE(locate(f, c.goods, c.serial)) << c.what;
        // recNo counts from 1, the grid's rows from 0.
        const int row = f.CDS_Pd.recNo() - 1;
        f.DBGrid1->setCurrentIndex(f.DBGrid1->model()->index(row, f.DBGrid1->columnOf(c.column)));
        // Keys go where the operator's would: into the editor once one is open.
        const auto target = [&f]() -> QWidget* {
            auto* editor = f.DBGrid1->findChild<QLineEdit*>();
            return editor ? static_cast<QWidget*>(editor) : f.DBGrid1;
        };
        // The target is looked up again for each key, because the first key goes to the grid and
        // the ones after it to the editor it opened.
        for (const QChar ch : QString::fromUtf8(c.typed)) QTest::keyClick(target(), ch.toLatin1());
        EXPECT_EQ(target() != f.DBGrid1, QLatin1String(c.column) == QLatin1String("pdsl"))
            << c.what << ": an editor opened";
        QTest::keyClick(target(), Qt::Key_Return);
        // Reads the row by its number, whatever row is current after Enter.
        const auto at = [&](const char* field) { return f.CDS_Pd.valueAt(row, f.CDS_Pd.fieldIndex(field)); };
        EXPECT_EQ(at("zt").toBool(), c.counted) << c.what;
        EXPECT_EQ(at("pdsl").toDouble(), c.pdsl) << c.what;
        EXPECT_EQ(at("yksl").toDouble(), c.yksl) << c.what;
        EXPECT_EQ(at("ykje").toCurrency(), Currency::fromDouble(c.yksl * (c.serials ? 50 : 4))) << c.what;
        // No edit may be left pending, whether the entry was taken or refused.
        EXPECT_EQ(f.CDS_Pd.state(), DataSet::State::Browse) << c.what;
        if (c.told) EXPECT_EQ(sink.texts(), QStringList{QString::fromUtf8(c.told)}) << c.what;
        else EXPECT_TRUE(sink.shown.empty()) << c.what << sink.texts().join('|').toStdString();
    }
}

TEST_F(Stocktaking, ChecksBeforeSavingAndPosting)
{
    TF_KcPd f;
    f.save();
    f.nextStep();
    // With a Yes ready, the missing warehouse is what stops the post and not an unanswered
    // question.
    sink.scripted = {ui::Answer::Yes};
    f.post();
    EXPECT_EQ(sink.texts(),
              QStringList({"盘点仓库不能为空，请先新建盘点单！", "没有盘点商品，不能下一步操作！",
                           "盘点仓库不能为空，请先新建盘点单！"}));
}

}   // namespace
