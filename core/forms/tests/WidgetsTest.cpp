/*
 * Checks the form controls on their own: the number validator with its edit box, the factory
 * functions, the radio group, the status panes and the check-list combo with its text format. The
 * validator runs through a table of inputs, each row becoming a separately named test. Tests that
 * depend on focus or an open list show a real window first, while the rest work on unshown
 * widgets. Controls made without a parent are held by a unique_ptr, since no Qt parent would
 * delete them.
 */
#include "core/forms/Widgets.h"
#include "core/forms/CheckListCombo.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QAbstractItemView>
#include <memory>

using qm::NumericValidator;

namespace {

// One row of the validator table. A negative number of decimals means no limit, and sign tells
// whether a leading plus or minus is allowed.
struct NumericCase {
    int decimals;
    bool sign;
    const char* input;
    QValidator::State expected;
};

class NumericInput : public ::testing::TestWithParam<NumericCase> {};

// Short names keep the table below readable; the function that names the tests compares against
// them too.
constexpr auto A = QValidator::Acceptable;
constexpr auto I = QValidator::Intermediate;
constexpr auto X = QValidator::Invalid;

}   // namespace

TEST_P(NumericInput, AcceptsOrRefuses)
{
    const NumericCase& c = GetParam();
    NumericValidator v(c.decimals, c.sign);
    // validate() takes text and cursor by reference, so both need to be variables. The cursor is
    // put at the end, where it is after typing.
    QString text = QString::fromUtf8(c.input);
    int pos = int(text.size());
    EXPECT_EQ(v.validate(text, pos), c.expected)
        << "decimals " << c.decimals << " sign " << c.sign << " input '" << c.input << "'";
}

// Acceptable needs a digit somewhere: "0." and ".5" pass. Texts that can still grow into a number,
// such as "-" or ".", are Intermediate so that typing may go on. What no further typing can repair
// is Invalid. With no decimals allowed even the point is refused, hence "1.".
INSTANTIATE_TEST_SUITE_P(AmountBoxes, NumericInput,
                         ::testing::Values(
                             // the amount boxes: sign, one point, two decimals
                             NumericCase{2, true, "12.34", A}, NumericCase{2, true, "-12.3", A},
                             NumericCase{2, true, "+7", A}, NumericCase{2, true, "0.", A},
                             NumericCase{2, true, ".5", A}, NumericCase{2, true, "12.345", X},
                             NumericCase{2, true, "1.2.3", X}, NumericCase{2, true, "--1", X},
                             NumericCase{2, true, "1-2", X}, NumericCase{2, true, "-+1", X},
                             NumericCase{2, true, "12a", X}, NumericCase{2, true, "1,000", X},
                             NumericCase{2, true, " 12", X}, NumericCase{2, true, "1e3", X},
                             NumericCase{2, true, "１２", X},   // full-width digits of a Chinese IME
                             NumericCase{2, true, "", I}, NumericCase{2, true, "-", I}, NumericCase{2, true, ".", I},
                             NumericCase{2, true, "-.", I},
                             // no sign allowed
                             NumericCase{2, false, "-1", X}, NumericCase{2, false, "1.25", A},
                             // whole numbers
                             NumericCase{0, true, "15", A}, NumericCase{0, true, "1.", X},
                             // any number of decimals
                             NumericCase{-1, true, "3.14159265", A}, NumericCase{-1, true, "3.1.4", X}),
                         // "Dec2Signed_minus12pt3_Acceptable": the box, the typed text spelled out, the answer.
                         [](const ::testing::TestParamInfo<NumericCase>& p) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ from each other, so the signs of the input are written as
                             // words.
                             const NumericCase& c = p.param;
                             // The limit -1 cannot go into the name as a number because of its
                             // minus sign.
                             std::string name = c.decimals < 0 ? "AnyDec" : "Dec" + std::to_string(c.decimals);
                             name += c.sign ? "Signed_" : "Unsigned_";
                             const QString input = QString::fromUtf8(c.input);
                             // Without this word the empty input would leave a hole in the name;
                             // it gives Dec2Signed_empty_Intermediate.
                             if (input.isEmpty()) name += "empty";
                             for (const QChar ch : input) {
                                 switch (ch.unicode()) {
                                 case '.':
                                     name += "pt";
                                     break;
                                 case '-':
                                     name += "minus";
                                     break;
                                 case '+':
                                     name += "plus";
                                     break;
                                 case ',':
                                     name += "comma";
                                     break;
                                 case ' ':
                                     name += "blank";
                                     break;
                                 default:
                                     // The test for ASCII is needed because full-width digits
                                     // count as numbers as well. They are written by code instead:
                                     // the input "１２" becomes UFF11UFF12.
                                     if (ch.unicode() < 128 && ch.isLetterOrNumber()) name += char(ch.unicode());
                                     else name += "U" + QString::number(ch.unicode(), 16).toUpper().toStdString();
                                 }
                             }
                             name += c.expected == A ? "_Acceptable" : c.expected == I ? "_Intermediate" : "_Invalid";
                             return name;
                         });

TEST(NumericEdit, TypingStopsAtTheLastAllowedDecimalAndEmptyBecomesTheEmptyText)
{
    qm::test::app();
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    qm::NumericEdit* amount = qm::makeNumericEdit(&host, QStringLiteral("AdvEdit3"));
    QLineEdit* other = qm::makeEdit(&host, QStringLiteral("Edit1"));
    lay->addWidget(amount);
    lay->addWidget(other);
    amount->setEmptyText(QStringLiteral("0.00"));
    // Focus only moves in an active window, and the box reacts to losing it.
    ASSERT_TRUE(qm::test::showActive(&host));

    amount->setFocus();
    // The 5 would be a third decimal and the x is no digit; both keys are dropped and -12.34
    // remains.
    QTest::keyClicks(amount, QStringLiteral("-12.345x"));
    EXPECT_EQ(amount->text(), QStringLiteral("-12.34"));
    EXPECT_DOUBLE_EQ(amount->value(), -12.34);

    for (const char* left : {"", "-", "."}) {
        // The box has to regain the focus in each round, or moving to the other field would not
        // count as leaving it.
        amount->setFocus();
        amount->setText(QString::fromUtf8(left));
        other->setFocus();
        EXPECT_EQ(amount->text(), QStringLiteral("0.00")) << "left as '" << left << "'";
        EXPECT_DOUBLE_EQ(amount->value(), 0.0);
    }
    // Without an empty text the box stays as it was left.
    amount->setEmptyText(QString());
    amount->setFocus();
    amount->clear();
    other->setFocus();
    EXPECT_TRUE(amount->text().isEmpty());
}

TEST(NumericEdit, MoneyIsTheAmountAsTypedToTheTenThousandth)
{
    qm::test::app();
    struct Case {
        const char* text;
        std::int64_t raw;   // ten-thousandths
    };
    // Read from the text itself: no double between what was typed and the amount.
    const Case cases[] = {{"0.29", 2900},     {"1234567.89", 12345678900},
                          {"-12.3", -123000}, {"12.", 120000},
                          {".5", 5000},       {"", 0},
                          {"-", 0},           {".", 0},
                          {"1.2345", 12345},  {"99999999999999999999", 0}};
    // Four decimals let 1.2345 through in full, giving 12345 ten-thousandths, while 0.29 gives
    // 2900. The long row of nines exceeds what 64 bits can hold, about 9.2 times 10 to the 18th,
    // and reads as 0, just like the texts without a digit.
    qm::NumericEdit box(nullptr, 4);
    for (const Case& c : cases) {
        box.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(box.money().raw(), c.raw) << "'" << c.text << "'";
    }
}

TEST(Widgets, FactoriesNameTheControlsAndSetThemUpAsTheShopsKnowThem)
{
    qm::test::app();
    QWidget host;

    QLineEdit* pwd = qm::makePasswordEdit(&host, QStringLiteral("AdvEdit1"));
    EXPECT_EQ(pwd->objectName(), QStringLiteral("AdvEdit1"));
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    // Asked through the widget's own style, so the answer is the character this particular box
    // would show.
    EXPECT_EQ(pwd->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, pwd), int('*'));

    // In the mask a 9 demands a digit and the part after the semicolon sets the blank character.
    // The typed a is refused and the dashes are filled in by the mask, which leaves 2024-03-15.
    QLineEdit* masked = qm::makeEdit(&host, QStringLiteral("MaskEdit1"), QStringLiteral("9999-99-99;_"));
    QTest::keyClicks(masked, QStringLiteral("2024a0315"));
    EXPECT_EQ(masked->text(), QStringLiteral("2024-03-15"));
    QLineEdit* ro = qm::makeEdit(&host, QStringLiteral("Edit9"), {}, true);
    EXPECT_TRUE(ro->isReadOnly());

    QDateEdit* date = qm::makeDateEdit(&host, QStringLiteral("AdvDateTimePicker1"), QDate(2024, 3, 5));
    EXPECT_EQ(date->text(), QStringLiteral("2024-03-05"));
    EXPECT_TRUE(date->calendarPopup());
    // Without a date the factory starts the control at today.
    EXPECT_EQ(qm::makeDateEdit(&host, QStringLiteral("D2"))->date(), QDate::currentDate());

    QComboBox* list = qm::makeComboBox(&host, QStringLiteral("ComboBox1"));
    // Without a style argument the combo is a plain list; DropDown has to be asked for to get one
    // that can be typed into.
    EXPECT_FALSE(list->isEditable());

    QToolButton* pic = qm::makePictureButton(&host, QStringLiteral("AdvShapeButton1"), QIcon(), QStringLiteral("登录"),
                                             QStringLiteral("登录"));
    EXPECT_EQ(pic->toolTip(), QStringLiteral("登录"));
    EXPECT_EQ(pic->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    EXPECT_EQ(qm::makePageControl(&host, QStringLiteral("RzPageControl1"))->objectName(),
              QStringLiteral("RzPageControl1"));
}

TEST(Widgets, EditableComboNeitherAddsWhatWasTypedNorChangesItsCase)
{
    qm::test::app();
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    QComboBox* who = qm::makeComboBox(&host, QStringLiteral("AdvComboBox1"), qm::ComboStyle::DropDown);
    lay->addWidget(who);
    who->addItems({QStringLiteral("admin"), QStringLiteral("张三")});
    ASSERT_TRUE(qm::test::showActive(&host));
    who->setFocus();
    // Adding items to an empty combo selects the first one, so its text is cleared before typing
    // starts.
    who->setEditText(QString());
    QTest::keyClicks(who, QStringLiteral("Admin"));
    QTest::keyClick(who, Qt::Key_Return);
    // By default Qt's editable combo adds the typed text to its list on Enter and completes
    // without regard to case. Either habit would show here, as a third entry or as "admin" in
    // place of "Admin".
    EXPECT_EQ(who->count(), 2);
    EXPECT_EQ(who->currentText(), QStringLiteral("Admin"));   // sign-in compares letter case
}

TEST(Widgets, RadioGroupIsAddressedByIndex)
{
    qm::test::app();
    qm::RadioGroup* g = qm::makeRadioGroup(nullptr, QStringLiteral("RadioGroup1"), QStringLiteral("打印"),
                                           {QStringLiteral("预览"), QStringLiteral("直接打印")}, 2);
    // Made without a parent, so the pointer here is what deletes it.
    std::unique_ptr<qm::RadioGroup> owner(g);
    QSignalSpy changed(g, &qm::RadioGroup::itemIndexChanged);
    // No button is chosen at first, which the group reports as -1; setting -1 later clears the
    // choice again.
    EXPECT_EQ(g->itemIndex(), -1);
    g->setItemIndex(1);
    EXPECT_EQ(g->itemIndex(), 1);
    g->button(0)->click();
    EXPECT_EQ(g->itemIndex(), 0);
    g->setItemIndex(-1);
    EXPECT_EQ(g->itemIndex(), -1);
    // One signal each for setting 1, clicking button 0 and setting -1. The assertion also guards
    // the access to the third entry below.
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed[2][0].toInt(), -1);
    g->setItems({QStringLiteral("一")});
    EXPECT_EQ(g->items(), QStringList{QStringLiteral("一")});
    // Replacing the items leaves nothing chosen.
    EXPECT_EQ(g->itemIndex(), -1);
}

TEST(Widgets, StatusPanesKeepTheirTexts)
{
    qm::test::app();
    qm::StatusPanes bar;
    // addPane answers the index of the new pane, counted from 0, and the other calls address panes
    // by it.
    EXPECT_EQ(bar.addPane(150, QStringLiteral("当前操作员：admin")), 0);
    EXPECT_EQ(bar.addPane(200), 1);
    EXPECT_EQ(bar.addPane(100), 2);
    bar.setPaneText(1, QStringLiteral("当前账套：演示账套"));
    // There is no pane 7: setting its text does nothing and adds no pane, and asking for it gives
    // null.
    bar.setPaneText(7, QStringLiteral("ignored"));
    EXPECT_EQ(bar.paneCount(), 3);
    EXPECT_EQ(bar.paneText(0), QStringLiteral("当前操作员：admin"));
    EXPECT_EQ(bar.paneText(1), QStringLiteral("当前账套：演示账套"));
    EXPECT_TRUE(bar.paneText(2).isEmpty());
    EXPECT_EQ(bar.pane(7), nullptr);
}

// ---- the check-list combo

TEST(CheckListText, WritesAndReadsBackEveryEntry)
{
    // The format is a bracketed, comma-separated list. An entry containing a comma or a quote is
    // put in quotes with its own quotes doubled, so 19"屏 is written as "19""屏". Blanks are kept
    // without quoting, an empty entry is just a comma's empty side, and an empty list is an empty
    // text.
    const struct {
        QStringList checked;
        QString text;
    } cases[] = {
        {{}, QString()},
        {{QStringLiteral("内存")}, QStringLiteral("[内存]")},
        {{QStringLiteral("内存"), QStringLiteral("硬盘")}, QStringLiteral("[内存,硬盘]")},
        {{QStringLiteral("4G,DDR3"), QStringLiteral("显卡")}, QStringLiteral("[\"4G,DDR3\",显卡]")},
        {{QStringLiteral("19\"屏")}, QStringLiteral("[\"19\"\"屏\"]")},
        {{QStringLiteral("a,\"b\""), QStringLiteral(" 空格 ")}, QStringLiteral("[\"a,\"\"b\"\"\", 空格 ]")},
        {{QString(), QStringLiteral("x")}, QStringLiteral("[,x]")},
    };
    for (const auto& c : cases) {
        // The same table is read in both directions, so writing and reading cannot drift apart
        // unnoticed.
        EXPECT_EQ(qm::checklist::join(c.checked), c.text);
        EXPECT_EQ(qm::checklist::split(c.text), c.checked) << c.text.toStdString();
    }
    // Texts written by hand or by an import: no brackets, or an unclosed quote.
    EXPECT_EQ(qm::checklist::split(QStringLiteral("内存,硬盘")), (QStringList{"内存", "硬盘"}));
    // A quote that is never closed runs to the end of the text, so the comma stays inside a single
    // entry.
    EXPECT_EQ(qm::checklist::split(QStringLiteral("[\"a,b")), QStringList{"a,b"});
    // Reading also takes empty brackets as an empty list, although writing never produces them for
    // one.
    EXPECT_TRUE(qm::checklist::split(QStringLiteral("[]")).isEmpty());
}

TEST(CheckListCombo, ShowsTheCheckedOptionsInListOrderAndKeepsUnknownOnes)
{
    qm::test::app();
    qm::CheckListCombo* combo = qm::makeCheckListCombo(nullptr, QStringLiteral("P_Pz"));
    std::unique_ptr<qm::CheckListCombo> owner(combo);
    EXPECT_EQ(combo->objectName(), QStringLiteral("P_Pz"));
    combo->setOptions({QStringLiteral("内存"), QStringLiteral("4G,DDR3"), QStringLiteral("硬盘")});
    // Attached after the options are set, so it counts only the two checks made below.
    QSignalSpy changed(combo, &qm::CheckListCombo::checkedTextChanged);

    // Checked from the bottom up on purpose: the text follows the order of the options, not the
    // order of ticking.
    combo->setChecked(2, true);
    combo->setChecked(1, true);
    EXPECT_EQ(combo->checkedText(), QStringLiteral("[\"4G,DDR3\",硬盘]"));
    EXPECT_EQ(combo->currentText(), combo->checkedText());
    EXPECT_EQ(changed.count(), 2);

    // Options edited: the checks of options still offered stay.
    combo->setOptions({QStringLiteral("硬盘"), QStringLiteral("光驱")});
    // The remaining option moved from index 2 to 0 and kept its tick, so checks follow the
    // option's text. The one no longer offered has dropped out together with its tick.
    EXPECT_EQ(combo->checkedText(), QStringLiteral("[硬盘]"));

    // A goods saved with an option no longer offered keeps it.
    combo->setCheckedText(QStringLiteral("[光驱,旧电源]"));
    // The unknown entry is appended to the options and ticked. The text set replaces the earlier
    // checks, so the first option is still offered but no longer ticked.
    EXPECT_EQ(combo->options(), (QStringList{"硬盘", "光驱", "旧电源"}));
    EXPECT_EQ(combo->checkedText(), QStringLiteral("[光驱,旧电源]"));
    combo->clearChecks();
    EXPECT_EQ(combo->checkedText(), QString());
    EXPECT_EQ(combo->currentText(), QString());
}

TEST(CheckListCombo, AClickInTheOpenListTicksAndLeavesItOpen)
{
    qm::test::app();
    QWidget window;
    auto* combo = qm::makeCheckListCombo(&window, QStringLiteral("P_Pz"));
    combo->setOptions({QStringLiteral("内存"), QStringLiteral("硬盘")});
    ASSERT_TRUE(qm::test::showActive(&window));
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // The rows have a usable position on screen only once the list's window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // The rectangle is in the coordinates of the viewport, so the click has to go to the viewport
    // and not to the view around it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // An ordinary combo closes its list at the first click; this one has to stay open so that
    // several options can be ticked in one go.
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(combo->checkedText(), QStringLiteral("[硬盘]"));
    // The same row again: a second click takes the tick away and leaves an empty text.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(combo->checkedText(), QString());
    // Clicks do not close the list, so it is closed here before the window goes away.
    combo->hidePopup();
}
