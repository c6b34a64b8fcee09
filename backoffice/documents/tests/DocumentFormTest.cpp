// The document form base driven offscreen against the real server: the save in its order,
// the keys, the warehouse lock, the document discount, closing with lines.
#include "backoffice/documents/DocumentForm.h"
#include "backoffice/documents/DocumentTools.h"
#include "core/docs/ui/TF_Hint.h"
#include "core/net/U_Public.h"
#include "core/forms/Widgets.h"
#include "tests/fixture/TestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTimer>

using namespace qm;
using namespace qm::documents;

namespace {

// A sale-like document as the later forms build one: customer, warehouse and employee in the
// head; it saves temporarily through the real server.
class SampleDocument : public DocumentForm {
public:
    // The order of the calls counts. The combo boxes get their items before a remembered warehouse
    // or default employee is selected, since a choice needs its item in the list, and setAmounts
    // comes before the first use of amounts().
    explicit SampleDocument(QWidget* parent = nullptr)
        : DocumentForm(QStringLiteral("F_SampleDocument"), QStringLiteral("测试单据"), docs::FormKind::Sale,
                       docs::PacketLayout::Lines, parent)
    {
        auto* head = new QHBoxLayout(headPanel());
        customer = makeEdit(headPanel(), QStringLiteral("AdvEdit_khmc"));
        warehouse = makeComboBox(headPanel(), QStringLiteral("AdvComboBox_ck"));
        warehouse->addItems({QStringLiteral("主仓库"), QStringLiteral("门市仓库")});
        employee = makeComboBox(headPanel(), QStringLiteral("AdvComboBox_jbr"));
        // The first entry is blank so that a test can leave the employee unchosen: index 0 fails
        // the save check, index 1 is the first real name.
        employee->addItems({QString(), QStringLiteral("张伟"), QStringLiteral("李娜")});
        head->addWidget(customer);
        head->addWidget(warehouse);
        head->addWidget(employee);
        setAmounts(DocumentAmounts::Mode::Prepayment);
        // A method that isn't credit, so received follows due as lines are added and the document
        // starts with nothing owing.
        amounts()->paymentMethodChosen(false);
        lockWarehouseWhileLines(warehouse);
        rememberChoices({warehouse});
        selectDefaultEmployee(employee);
        setLineColumns({{"P_ID", "商品编码", 80, true, {}, FooterKind::Count},
                        {"ch", "序列号"},
                        {"dj", "单价", 70, true, "0.00"},
                        {"sl", "数量", 60, true, {}, FooterKind::Sum},
                        {"zje", "总金额", 80, true, "0.00", FooterKind::Sum},
                        {"bz", "修改", 40}});
        // Only notes the row, which lets a test see both that the action ran and for which line.
        addCellButton("bz", QStringLiteral("修改"), [this](int row) { changedRows << row; });
    }
    QList<int> changedRows;
    using DocumentForm::setLineColumns;

    // These three are made with headPanel() as their parent, so the form deletes them; the
    // pointers are just for the tests to reach them.
    QLineEdit* customer;
    QComboBox* warehouse;
    QComboBox* employee;
    // The switches from here to negative feed the overrides below and may be changed between two
    // saves of one form. As they stand, save() posts at once without asking for the kind of save,
    // and asks about a negative owing.
    bool posting = true;
    bool askMode = false;
    NegativeOwing negative = NegativeOwing::Ask;
    // Together with added, this records calls the base makes into the form: the numbers handed to
    // printPosted and how often addLine ran.
    QStringList printed;
    int added = 0;

    // Goes through appendLine as a real form would, so the due amount and the warehouse lock
    // follow. The line amount is price times quantity as given, so 1299 and 2 make 2598.
    void add(const char* goods, double price, double quantity, const char* serial = "")
    {
        appendLine({{"P_ID", goods}, {"dj", price}, {"sl", quantity}, {"zje", price * quantity}, {"ch", serial}});
    }

protected:
    QList<SaveCheck> saveChecks() override
    {
        // The base's checks stay in front, so a document without lines is told so before its
        // customer is looked at. The list order is the order of the messages, and the third member
        // is the widget that gets the cursor.
        return DocumentForm::saveChecks()
            + QList<SaveCheck>{
                {[this] { return !customer->text().isEmpty(); }, QStringLiteral("请选择客户！"), customer},
                {[this] { return !employee->currentText().isEmpty(); }, QStringLiteral("请选择经办人！"), employee}};
    }
    NegativeOwing negativeOwing() const override { return negative; }
    bool asksSaveMode() const override { return askMode; }
    bool mayPost() const override { return posting; }
    docs::PacketLayout headerLayout(bool temporary) const override
    {
        return temporary ? docs::PacketLayout::TempHeader : docs::PacketLayout::SaleHeader;
    }
    QHash<QString, Value> headerValues(bool temporary) const override
    {
        // The customer box serves as both id and name, so a test types an id such as K0002 there.
        QHash<QString, Value> v{{"Ghs_id", customer->text()},      {"Ghs_Name", customer->text()},
                                {"rq", "2026-12-16 09:00"},        {"ckmc", warehouse->currentText()},
                                {"ygmc", employee->currentText()}, {"fkfs", "现金"},
                                {"U_name", pub().U_Name},          {"old_id", temporarySource}};
        // The two headers differ in one value: zt goes only into the temporary one and yfje, the
        // due amount, only into the sale header.
        if (temporary) v.insert("zt", 4);
        else v.insert("yfje", amounts()->due().toDouble());
        return v;
    }
    // Posting a sale is a later form's; this sample posts as a temporary document does.
    int callPost(const std::vector<rpc::Variant>& p, QString* number) override
    {
        // Asks for the temporary values although the document is being posted, because
        // Save_Temp_Dj below is given a TempHeader packet; values and layout have to be of the
        // same kind.
        QHash<QString, Value> v = headerValues(true);
        DataSet header;
        docs::buildHeader(header, docs::PacketLayout::TempHeader, v);
        PublicState& s = pub();
        const int r = s._Server->Save_Temp_Dj(s.Client_Database, s.Result_Str, p[0],
                                              rpc::Variant::packet(header.data()));
        *number = QStringLiteral("CK-posted");
        // The number is filled in whatever the server answered, so it is the return code that
        // tells a refusal from a success.
        return r;
    }
    void printPosted(const QString& number) override { printed << number; }
    void addLine() override { ++added; }
    QString closingQuestion() const override { return QStringLiteral("有商品正在销售是否确认要退出?"); }
};

class DocumentFormTest : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        server().signIn();
        // The tests count the rows of TempSheet outright, so rows left by an earlier test would
        // spoil their numbers.
        ASSERT_TRUE(Exec_SQL("delete from TempSheet"));
        // Drops what signing in may have shown, so that a test sees only its own messages.
        sink.shown.clear();
    }
    // Reads the first field of the first row as a number, so it serves for a single stored value
    // as well as for a count.
    double count(const char* sql)
    {
        DataSet d;
        EXPECT_TRUE(Select_SQL(QString::fromUtf8(sql), d));
        d.first();
        return d.field(0).asFloat();
    }
    // sendEvent delivers the key before it returns, so a test can check the effect on the next
    // line. Only the press is sent, with no modifier.
    static void key(QWidget* w, int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};

TEST_F(DocumentFormTest, SaveChecksRunInOrderAndSendTheCursor)
{
    SampleDocument f;
    f.show();
    struct Step {
        std::function<void()> change;
        const char* message;
        QWidget* focus;
    };
    // The steps build on one another: each repairs what the step before was stopped for and so
    // uncovers the next check, from lines to customer to employee.
    const Step steps[] = {
        {[] {}, "请选择商品信息！", f.grid()},
        {[&] { f.add("00001", 1299, 1); }, "请选择客户！", f.customer},
        {[&] {
             f.customer->setText("K0002");
             // Back to the blank entry, whatever selectDefaultEmployee had chosen when the form
             // was built.
             f.employee->setCurrentIndex(0);
         },
         "请选择经办人！", f.employee},
    };
    for (const Step& s : steps) {
        s.change();
        // Cleared before each save so that a size of 1 proves the first failing check ends the run
        // and the later ones stay silent.
        sink.shown.clear();
        EXPECT_EQ(f.save(), DocumentForm::Outcome::Stopped) << s.message;
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_EQ(sink.shown[0].text, QString::fromUtf8(s.message));
        EXPECT_EQ(sink.shown[0].caption, "系统信息");
        // Asked of the form rather than of the application, since a window remembers which child
        // last took the focus even when it isn't the active one.
        EXPECT_EQ(f.focusWidget(), s.focus) << s.message;
    }
    // None of the three stopped saves may have reached the server.
    EXPECT_EQ(count("select count(*) from TempSheet"), 0);
}

TEST_F(DocumentFormTest, NegativeOwingIsAskedOrRefused)
{
    SampleDocument f;
    f.customer->setText("K0002");
    f.employee->setCurrentIndex(1);
    f.add("00001", 100, 1);
    // Overrides the 100 that followed from the line: 100 due less 150 received.
    f.amounts()->receivedTyped(Currency::fromInt(150));   // owing -50
    sink.scripted = {ui::Answer::No};
    EXPECT_EQ(f.save(), DocumentForm::Outcome::Stopped);
    EXPECT_EQ(sink.texts().last(), "欠款金额为负数，系统将自动保存成预付款，是否确定继续?");
    // The same amounts again under the other rule: now a plain message with no way to go on, so no
    // answer is scripted.
    f.negative = DocumentForm::NegativeOwing::Refused;
    EXPECT_EQ(f.save(), DocumentForm::Outcome::Stopped);
    EXPECT_EQ(sink.texts().last(), "欠款金额不能为负数，请调整后再保存！");
    EXPECT_EQ(count("select count(*) from TempSheet"), 0);
}

TEST_F(DocumentFormTest, WithoutThePostingRightOnlyTheTemporarySaveIsOffered)
{
    SampleDocument f;
    f.askMode = true;
    f.posting = false;
    f.customer->setText("K0002");
    f.employee->setCurrentIndex(1);
    f.add("00001", 1299, 2);
    f.add("00002", 329, 3, "SN-F1");   // travels as one unit
    // Starts as true so that the check after the save also fails if the timer never ran.
    bool offeredPosting = true;
    // Has to be queued before save(), which doesn't return while the modal hint is open; the timer
    // fires in the hint's own event loop.
    QTimer::singleShot(0, [&] {
        auto* hint = qobject_cast<TF_Hint*>(QApplication::activeModalWidget());
        ASSERT_TRUE(hint);
        offeredPosting = hint->RadioButton2->isEnabled();
        EXPECT_TRUE(hint->temporarySave());
        // Confirms the hint with the temporary save still chosen, and that lets save() carry on.
        key(hint, Qt::Key_F5);
    });
    EXPECT_EQ(f.save(), DocumentForm::Outcome::Saved);
    EXPECT_FALSE(offeredPosting);
    EXPECT_EQ(count("select count(*) from TempSheet"), 2);
    // The quantity typed was 3, but a line with a serial number is stored as a single unit.
    EXPECT_EQ(count("select sl from TempSheet where ch = 'SN-F1'"), 1);
    EXPECT_EQ(f.result(), QDialog::Accepted);   // a modal form closes with OK
    EXPECT_TRUE(f.printed.isEmpty());           // a temporary document is not printed
    EXPECT_TRUE(f.lines().isEmpty());           // next sheet
}

TEST_F(DocumentFormTest, PostedDocumentIsPrintedByItsNewNumberAndRefusalsShown)
{
    SampleDocument f;
    // Docked or not decides what happens after a good save: this form stays open, where the
    // undocked one in the test above ends with Accepted.
    f.setDocked(true);
    f.customer->setText("K0002");
    f.employee->setCurrentIndex(1);
    f.add("00001", 1299, 1);
    ASSERT_TRUE(f.printAfterSave()->isChecked());   // default on
    EXPECT_EQ(f.save(), DocumentForm::Outcome::Saved);
    EXPECT_EQ(f.printed, QStringList{"CK-posted"});
    EXPECT_NE(f.result(), QDialog::Accepted);   // a docked form stays for the next document

    // The first save emptied the sheet, so this is again the only line, and the count of 1 below
    // shows that the refusal kept it.
    f.add("00001", 1299, 1);
    f.customer->setText("K9");   // the server refuses it
    EXPECT_EQ(f.save(), DocumentForm::Outcome::Refused);
    EXPECT_EQ(sink.texts().last(), "服务器返回提示：客户 K9 不存在！");
    EXPECT_EQ(f.lines().recordCount(), 1);   // the lines stay in the form
    f.add("00002", 1, 1, "D");
    f.add("00002", 1, 1, "D");
    // A valid customer again, so the serial entered twice is the only thing left to refuse.
    f.customer->setText("K0002");
    EXPECT_EQ(f.save(), DocumentForm::Outcome::Refused);
    // The opening words tell where a refusal came from: this one is raised on the client, the one
    // about K9 by the server.
    EXPECT_EQ(sink.texts().last(), "本地提示：\r下列串重复输入：D");
}

TEST_F(DocumentFormTest, LinesLockTheWarehouseAndTheirSourcesGoWithThem)
{
    SampleDocument f;
    f.show();
    EXPECT_TRUE(f.warehouse->isEnabled());
    f.add("00001", 100, 1);
    // Set by hand, as if the line had been taken from a temporary document and an order, to see
    // that both are forgotten with the last line.
    f.temporarySource = "ZC1";
    f.orderSource = "XD1";
    EXPECT_FALSE(f.warehouse->isEnabled());
    EXPECT_EQ(f.amounts()->due(), Currency::fromInt(100));
    key(&f, Qt::Key_F8);
    EXPECT_EQ(f.added, 1);
    // F10 acts on the grid's current line, so the grid gets the focus first.
    f.grid()->setFocus();
    sink.scripted = {ui::Answer::Yes};
    key(&f, Qt::Key_F10);
    EXPECT_EQ(sink.texts().last(), "是否要删除该商品信息?");
    // Removing the only line undoes what adding it did: the warehouse is free again, both sources
    // are empty and due is back to zero.
    EXPECT_TRUE(f.lines().isEmpty());
    EXPECT_TRUE(f.warehouse->isEnabled());
    EXPECT_TRUE(f.temporarySource.isEmpty());
    EXPECT_TRUE(f.orderSource.isEmpty());
    EXPECT_EQ(f.amounts()->due(), Currency());
}

TEST_F(DocumentFormTest, DocumentDiscountAppliesToEveryLine)
{
    SampleDocument f;
    f.show();
    f.add("00001", 100, 3);
    f.add("00002", 10, 1);
    struct Case {
        const char* typed;
        const char* shown;
        double first;
    };
    // 100 times 3 at 0.9 is 270. A factor above 1 or a blank counts as 1.000, and the amount
    // returns to 300, which shows that each discount is worked out from price and quantity and not
    // from the amount already discounted.
    for (const Case& c : {Case{"0.9", "0.900", 270}, Case{"1.2", "1.000", 300}, Case{"", "1.000", 300}}) {
        key(&f, Qt::Key_F3);
        EXPECT_EQ(f.focusWidget(), f.discountBox());
        f.discountBox()->setText(QString::fromLatin1(c.typed));
        // Called directly because setText doesn't raise editingFinished the way an operator
        // leaving the box would.
        f.Update_Bdzk();
        EXPECT_EQ(f.discountBox()->text(), QString::fromLatin1(c.shown));
        // Moves to the first line, since the field is read from the current record.
        f.lines().first();
        EXPECT_DOUBLE_EQ(f.lines().fieldByName("zje").asFloat(), c.first) << c.typed;
    }
    // The last round was at full price: 300 and 10.
    EXPECT_EQ(f.amounts()->due(), Currency::fromInt(310));
    key(&f, Qt::Key_F2);
    EXPECT_EQ(f.focusWidget(), f.serialBox());
}

TEST_F(DocumentFormTest, ChoicesComeBackAndTheOperatorsEmployeeComesFirst)
{
    {
        // The inner block destroys this form before the second is built, so the choices can only
        // come back from where they were stored.
        SampleDocument f;
        f.warehouse->setCurrentIndex(1);   // written on the change
        // click() and not setChecked(), because only a click emits clicked. The box is on by
        // default, so this turns it off.
        f.printAfterSave()->click();       // and the check box on the click
    }
    // Has to be set before the form is built, as the constructor picks the employee. It is shared
    // by the whole process and is therefore cleared at the end of the test.
    pub().Ht_Myyg = QStringLiteral("李娜");
    SampleDocument g;
    EXPECT_EQ(g.warehouse->currentText(), "门市仓库");
    EXPECT_FALSE(g.printAfterSave()->isChecked());
    EXPECT_EQ(g.employee->currentText(), "李娜");
    pub().Ht_Myyg.clear();
}

TEST_F(DocumentFormTest, CellButtonRunsItsActionForItsRow)
{
    SampleDocument f;
    f.resize(700, 400);
    f.show();
    f.add("00001", 100, 1);
    f.add("00002", 10, 1);
    // Lets the layout settle so that visualRect gives the cell's real place.
    QApplication::processEvents();
    const QRect cell = f.grid()->visualRect(f.grid()->model()->index(1, f.grid()->columnOf("bz")));
    // An item view takes its mouse events on the viewport, so both events go there, in its
    // coordinates. Press and release are both sent to make a whole click.
    auto click = [&](QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, f.grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, f.grid()->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(f.grid()->viewport(), &press);
        QApplication::sendEvent(f.grid()->viewport(), &release);
    };
    // Three pixels in from the right edge lies on the button, and row 1 is the second line; the
    // click near the left edge must leave the list as it is.
    click(QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_EQ(f.changedRows, QList<int>{1});
    click(QPoint(cell.left() + 2, cell.center().y()));   // the cell itself, not its button
    EXPECT_EQ(f.changedRows, QList<int>{1});
}

// What an operator types into the price, quantity or discount cell of a line: kept to four
// decimals with the amount after it, a serial line stays one unit, and a text that is no number
// is refused with the line as it was. The price cell keeps its chooser button beside the rule.
TEST_F(DocumentFormTest, GridEditsKeepFourDecimalsAndASerialLineAtOneUnit)
{
    struct Case {
        const char* name;
        int row;
        const char* field;
        const char* typed;
        double dj, sl, dzl, zje;
        bool refused = false;
    };
    // The value is rounded first and the amount follows from the rounded one: 12.345678 becomes
    // 12.3457, times 2 is 24.6914, and 0.33333 becomes 0.3333, which on 200 gives 66.66. The
    // refused row expects the starting values 100, 2, 1 and 200.
    const Case cases[] = {
        {"price to four decimals", 0, "dj", "12.345678", 12.3457, 2, 1, 24.6914},
        {"quantity to four decimals", 0, "sl", "1.23456", 100, 1.2346, 1, 123.46},
        {"discount and the amount rounded", 0, "dzl", "0.33333", 100, 2, 0.3333, 66.66},
        {"amount of a fraction rounded", 0, "dj", "0.33337", 0.3334, 2, 1, 0.6668},
        {"blank price is nothing", 0, "dj", "", 0, 2, 1, 0},
        {"serial line keeps one unit", 1, "sl", "3", 10, 1, 1, 10},
        {"serial line takes a price", 1, "dj", "12.5", 12.5, 1, 1, 12.5},
        {"text refused", 0, "dj", "abc", 100, 2, 1, 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case, so every edit starts from the same two lines.
        SampleDocument f;
        // Replaces the constructor's columns because those have no dzl column to type a discount
        // into.
        f.setLineColumns({{"P_ID", "商品编码"},
                          {"ch", "序列号"},
                          {"dj", "单价"},
                          {"sl", "数量"},
                          {"dzl", "折扣率"},
                          {"zje", "总金额"}});
        f.grid()->setEditable(true);
        roundLineEdits(f.grid(), f.lines());
        int chosen = -1;
        // Added after roundLineEdits on purpose: the price cases then show that a button on the
        // column leaves the rounding in force.
        addCellButton(f.grid(), "dj", QStringLiteral("…"), [&](int row) { chosen = row; });
        f.add("00001", 100, 2);
        f.add("00005", 10, 1, "SN-1");
        sink.shown.clear();
        const QModelIndex at = f.grid()->model()->index(c.row, f.grid()->columnOf(c.field));
        QLineEdit editor;
        editor.setText(QString::fromUtf8(c.typed));
        // Hands the text to the column's delegate the way the view does when an editor is
        // committed, without opening one.
        f.grid()->itemDelegateForColumn(at.column())->setModelData(&editor, f.grid()->model(), at);
        // Records count from 1, rows of the model from 0.
        f.lines().setRecNo(c.row + 1);
        EXPECT_DOUBLE_EQ(f.lines().value("dj").toDouble(), c.dj);
        EXPECT_DOUBLE_EQ(f.lines().value("sl").toDouble(), c.sl);
        EXPECT_DOUBLE_EQ(f.lines().value("dzl").toDouble(), c.dzl);
        EXPECT_DOUBLE_EQ(f.lines().value("zje").toDouble(), c.zje);
        EXPECT_EQ(sink.shown.empty(), !c.refused);
        // The amount of the line that wasn't edited: 10 for the serial line, 200 for the first.
        // With 0.6668 on the first line the sum 10.6668 is shown as 10.67.
        const Currency other = c.row == 0 ? Currency::fromInt(10) : Currency::fromInt(200);
        EXPECT_EQ(f.amounts()->due(),
                  (Currency::fromDouble(c.zje) + other).rounded(2));   // the due as its box shows it
        // Committing an edit must not set off the chooser button of the price column.
        EXPECT_EQ(chosen, -1);
    }
}

TEST_F(DocumentFormTest, ClosingWithLinesAsksFirst)
{
    SampleDocument f;
    f.show();
    f.add("00001", 100, 1);
    sink.scripted = {ui::Answer::No};
    key(&f, Qt::Key_Escape);
    EXPECT_EQ(sink.texts().last(), "有商品正在销售是否确认要退出?");
    EXPECT_TRUE(f.isVisible());
    // Refusing left the form and its line as they were, so the second Escape asks again and this
    // time closes.
    sink.scripted = {ui::Answer::Yes};
    key(&f, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
}

}   // namespace
