/*
 * Sends key presses to a small test form and checks which control, button or hook answers, then
 * checks how control values travel to an ini file and back. The form counts its button clicks and
 * function-key hooks, so the tests read counters, focus, visibility and the dialog result instead
 * of mocking the base class. The key fixture shows and activates its form first, because a typed
 * key goes to whatever widget the application has focused. The storage tests point the program
 * folder at a temporary directory, save through one form and load through a second of the same
 * name.
 */
#include "core/forms/FormBase.h"
#include "core/forms/Widgets.h"
#include "TestApp.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

using qm::test::press;
using qm::test::showActive;

namespace {

// A sign-in-like form: name, branch, password, and the two buttons.
class SmallForm : public qm::FormBase {
public:
    explicit SmallForm(QWidget* parent = nullptr)
        : qm::FormBase(QStringLiteral("F_Small"), QStringLiteral("小窗体"), parent)
    {
        auto* lay = new QVBoxLayout(this);
        name = qm::makeEdit(this, QStringLiteral("Edit1"));
        branch = qm::makeComboBox(this, QStringLiteral("ComboBox1"), qm::ComboStyle::DropDown);
        password = qm::makePasswordEdit(this, QStringLiteral("Edit2"));
        notInChain = qm::makeEdit(this, QStringLiteral("Edit3"));
        memo = new QPlainTextEdit(this);
        ok = new QPushButton(QStringLiteral("确定(F5)"), this);
        quit = new QPushButton(QStringLiteral("退出(Esc)"), this);
        // The element type is spelled out because the pointers have different classes, so none
        // could be deduced from the braces.
        for (QWidget* w : std::initializer_list<QWidget*>{name, branch, password, notInChain, memo, ok, quit})
            lay->addWidget(w);
        // A click is only counted and neither button closes the form, so a form that closes in a
        // test was closed by its key handling.
        connect(ok, &QPushButton::clicked, this, [this] { ++okClicks; });
        connect(quit, &QPushButton::clicked, this, [this] { ++quitClicks; });
        // The edit Edit3, the memo and the quit button stay out of the chain, so the tests can
        // tell what Enter does on it from what it does elsewhere.
        setEnterChain({name, branch, password}, ok);
    }

    // Adding these to the layout makes them children of the form, which deletes them; the pointers
    // are valid only as long as the form.
    QLineEdit* name;
    QComboBox* branch;
    QLineEdit* password;
    QLineEdit* notInChain;
    QPlainTextEdit* memo;
    QPushButton* ok;
    QPushButton* quit;
    int okClicks = 0, quitClicks = 0, f5 = 0, f8 = 0, f9 = 0, f10 = 0;
    // What onF5 answers: true reports the key as used, false lets it go on to the parent widgets.
    bool useF5 = true;

protected:
    // Counts before answering, so a declined key shows in the counter too.
    bool onF5() override
    {
        ++f5;
        return useF5;
    }
    bool onF8() override
    {
        ++f8;
        return true;
    }
    bool onF9() override
    {
        ++f9;
        return true;
    }
    bool onF10() override
    {
        ++f10;
        return true;
    }
};

class FormBaseKeys : public ::testing::Test {
protected:
    // The application object has to exist before the first widget is constructed. If the window
    // does not become active within two seconds the assertion ends the test here, since focus
    // checks would mean nothing in an inactive window.
    void SetUp() override
    {
        qm::test::app();
        form = std::make_unique<SmallForm>();
        ASSERT_TRUE(showActive(form.get()));
        form->name->setFocus();
    }
    // Made anew for each test, so the counters start at zero and no focus or disabled state is
    // carried over.
    std::unique_ptr<SmallForm> form;
};

}   // namespace

TEST_F(FormBaseKeys, FormNameIsTheObjectNameAndCaptionTheTitle)
{
    // Object name and form name both come from the first constructor argument; the storage tests
    // below find that name again as the ini section.
    EXPECT_EQ(form->objectName(), QStringLiteral("F_Small"));
    EXPECT_EQ(form->formName(), QStringLiteral("F_Small"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("小窗体"));
}

TEST_F(FormBaseKeys, EnterWalksTheChainAndTheLastItemClicksTheButton)
{
    // Three presses make the whole walk: name to branch, branch to password, then password to a
    // click on the final button.
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->branch);
    press(Qt::Key_Enter);   // the keypad's Enter counts the same
    EXPECT_EQ(QApplication::focusWidget(), form->password);
    // Arriving at the last field clicks nothing yet; it takes another Enter pressed in that field.
    EXPECT_EQ(form->okClicks, 0);
    press(Qt::Key_Return);
    EXPECT_EQ(form->okClicks, 1);
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormBaseKeys, EnterSkipsDisabledAndHiddenItems)
{
    form->branch->setEnabled(false);
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->password);

    // The branch is enabled again before it is hidden, so in this second pass being hidden is the
    // only reason to skip it.
    form->branch->setEnabled(true);
    form->branch->hide();
    form->name->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->password);

    // Focus is still on the password, the end of the chain, so the next Enter would go to the
    // button.
    form->ok->setEnabled(false);   // a disabled final button is not clicked
    press(Qt::Key_Return);
    EXPECT_EQ(form->okClicks, 0);
    EXPECT_EQ(QApplication::focusWidget(), form->password);
}

TEST_F(FormBaseKeys, EnterOutsideTheChainClicksNoImplicitDefault)
{
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter in a line
    // edit would then click one of them. The form has to keep that from happening for fields
    // outside the chain as well.
    form->notInChain->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(form->okClicks + form->quitClicks, 0);
    EXPECT_EQ(QApplication::focusWidget(), form->notInChain);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);   // no accept() behind the operator's back
}

TEST_F(FormBaseKeys, EnterOnAFocusedButtonClicksThatButton)
{
    // The chain's final button is the other one, so counts of 1 and 0 show that the focused button
    // wins over the chain.
    form->quit->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(form->quitClicks, 1);
    EXPECT_EQ(form->okClicks, 0);
}

TEST_F(FormBaseKeys, EnterInAMultiLineTextBreaksTheLine)
{
    // A plain text edit needs Enter for itself; the form must neither move the focus nor swallow
    // the key, which the line break between a and b proves.
    form->memo->setFocus();
    QTest::keyClicks(form->memo, QStringLiteral("a"));
    press(Qt::Key_Return);
    QTest::keyClicks(form->memo, QStringLiteral("b"));
    EXPECT_EQ(form->memo->toPlainText(), QStringLiteral("a\nb"));
    EXPECT_EQ(QApplication::focusWidget(), form->memo);
}

TEST_F(FormBaseKeys, FunctionKeysReachTheHooksFromAnyField)
{
    // A chain field, an editable combo, a field outside the chain, a multi-line text and a button:
    // controls that treat keys differently themselves. Five fields with one press of each key
    // leave every counter at 5.
    const QList<QWidget*> fields{form->name, form->branch, form->notInChain, form->memo, form->ok};
    for (QWidget* w : fields) {
        w->setFocus();
        press(Qt::Key_F5);
        press(Qt::Key_F8);
        press(Qt::Key_F9);
        press(Qt::Key_F10);
    }
    EXPECT_EQ(form->f5, int(fields.size()));
    EXPECT_EQ(form->f8, int(fields.size()));
    EXPECT_EQ(form->f9, int(fields.size()));
    EXPECT_EQ(form->f10, int(fields.size()));
    EXPECT_TRUE(form->isVisible());
}

TEST_F(FormBaseKeys, EscCancelsFromAnyFieldIncludingAMultiLineText)
{
    form->memo->setFocus();
    press(Qt::Key_Escape);
    // Visibility is the telling check here, because Rejected is also the result a dialog has
    // before anything happens to it.
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(FormBaseKeys, ModalRunEndsWithOkOrCancel)
{
    struct Case {
        Qt::Key key;
        int expected;
    };
    // The form accepts on F5 here, as "确定(F5)" does.
    class Confirming : public qm::FormBase {
    public:
        Confirming() : qm::FormBase(QStringLiteral("F_Confirm"))
        {
            // Gives the dialog a focused child, so the key starts at a control and has to reach
            // the hook from there.
            qm::makeEdit(this, QStringLiteral("Edit1"))->setFocus();
        }

    protected:
        bool onF5() override
        {
            // Ends the exec() below with Accepted; the true that follows reports the key as used.
            accept();
            return true;
        }
    };
    for (const Case& c : {Case{Qt::Key_F5, QDialog::Accepted}, Case{Qt::Key_Escape, QDialog::Rejected}}) {
        Confirming dlg;
        // exec() blocks in its own event loop, so the key press is queued beforehand and runs once
        // that loop turns. The dialog is the timer's context, which drops the call if the dialog
        // is gone by then.
        QTimer::singleShot(0, &dlg, [&dlg, key = c.key] {
            dlg.activateWindow();
            // Records a failure but carries on to the key press. Leaving the lambda here would
            // leave exec() waiting with nobody to end it.
            if (!QTest::qWaitForWindowActive(&dlg, 2000)) ADD_FAILURE() << "dialog never became active";
            press(key);
        });
        EXPECT_EQ(dlg.exec(), c.expected);
    }
}

TEST_F(FormBaseKeys, DockedFormAnswersItsOwnKeysAndAsksToBeClosedOnEsc)
{
    // A list form docked inside another window: its Esc must not cancel the host.
    auto* docked = new SmallForm(form.get());
    // A dialog is a window of its own even when it has a parent. Docking turns it into an embedded
    // child, which the last check of this test confirms.
    docked->setDocked(true);
    form->layout()->addWidget(docked);
    docked->show();
    QSignalSpy closeRequests(docked, &qm::FormBase::closeRequested);

    docked->name->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), docked->branch);
    // Host and docked form are the same class with separate counters, so 1 and 0 show that the
    // inner form used the key and it did not climb on to the host.
    press(Qt::Key_F5);
    EXPECT_EQ(docked->f5, 1);
    EXPECT_EQ(form->f5, 0);

    // A docked form only emits the request and stays visible. Nothing but the spy listens here, so
    // both forms must still be there afterwards.
    press(Qt::Key_Escape);
    EXPECT_EQ(closeRequests.count(), 1);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(docked->isVisible());
    EXPECT_FALSE(docked->isWindow());
}

TEST(FormBaseUnshown, KeysSentStraightToAControlGoThroughThePreview)
{
    // As a test or a scanner driver may send them: to a control that does not have the focus,
    // of a form that is not on the screen.
    qm::test::app();
    // Never shown, so nothing has the focus and the keys are sent to the controls directly.
    SmallForm form;
    // The password is the last chain item, so one Enter clicks the button: the place in the chain
    // follows from the control that receives the key, not from the focus.
    QTest::keyClick(form.password, Qt::Key_Return);
    EXPECT_EQ(form.okClicks, 1);
    form.useF5 = false;   // left alone, the key travels up through the form: seen once
    QTest::keyClick(form.notInChain, Qt::Key_F5);
    EXPECT_EQ(form.f5, 1);
    // A second press counts again, so whatever keeps one key from being counted twice must not
    // swallow the next one.
    QTest::keyClick(form.notInChain, Qt::Key_F5);
    EXPECT_EQ(form.f5, 2);
    QTest::keyClick(form.memo, Qt::Key_Return);
    EXPECT_EQ(form.okClicks, 1);
    // Set to Accepted first because Rejected is the starting value; only then does the check after
    // Esc show that the key changed it.
    form.setResult(QDialog::Accepted);
    QTest::keyClick(form.name, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(FormBaseKeys, KeysForwardedByTheMainWindowReachADockedForm)
{
    // The main window's own control has the focus; it hands the keys of the active tab on.
    QWidget host;
    auto* lay = new QVBoxLayout(&host);
    QLineEdit* toolbarSearch = qm::makeEdit(&host, QStringLiteral("Edit_Search"));
    auto* docked = new SmallForm(&host);
    docked->setDocked(true);
    lay->addWidget(toolbarSearch);
    lay->addWidget(docked);
    ASSERT_TRUE(showActive(&host));
    // The focus stays here to the end, so what reaches the docked form below comes through
    // forwardKey alone.
    toolbarSearch->setFocus();
    QSignalSpy closeRequests(docked, &qm::FormBase::closeRequested);

    press(Qt::Key_F5);   // not forwarded: the docked form does not see it
    EXPECT_EQ(docked->f5, 0);

    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    // The answer tells the caller whether the key was used: true for F5 and Esc, false for F2,
    // which the caller may then treat as its own.
    EXPECT_TRUE(docked->forwardKey(&f5));
    EXPECT_EQ(docked->f5, 1);
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    EXPECT_FALSE(docked->forwardKey(&f2));   // no handler for it
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(docked->forwardKey(&esc));
    EXPECT_EQ(closeRequests.count(), 1);
    // Handing keys on must not pull the focus into the docked form.
    EXPECT_EQ(QApplication::focusWidget(), toolbarSearch);
}

namespace {

// Last choices go to a SysSetup.ini in a temp program folder.
class LastChoices : public ::testing::Test {
protected:
    void SetUp() override
    {
        qm::test::app();
        ASSERT_TRUE(dir.isValid());
        qm::setProgramFolderForTesting(dir.path());
    }
    // Runs before the temporary directory is removed with the fixture, so later tests are not left
    // pointing at a deleted folder.
    void TearDown() override { qm::setProgramFolderForTesting(QString()); }

    // One control of each kind that can be stored; all() hands the same set to saving and loading.
    struct Controls {
        QComboBox* list;
        QComboBox* editable;
        QCheckBox* check;
        QRadioButton* radio;
        qm::RadioGroup* group;
        QDateEdit* date;
        QLineEdit* edit;
        QList<QWidget*> all() const { return {list, editable, check, radio, group, date, edit}; }
    };

    // Builds identical controls for any form. The object names must stay the same from call to
    // call, because they are the keys under which the values are stored.
    static Controls build(qm::FormBase* f)
    {
        Controls c;
        c.list = qm::makeComboBox(f, QStringLiteral("AdvComboBox1"));
        c.list->addItems({QStringLiteral("全部"), QStringLiteral("总店"), QStringLiteral("一分店")});
        c.editable = qm::makeComboBox(f, QStringLiteral("ComboBox2"), qm::ComboStyle::DropDown);
        c.editable->addItems({QStringLiteral("a"), QStringLiteral("b")});
        c.check = qm::makeCheckBox(f, QStringLiteral("CheckBox1"), QStringLiteral("保存后继续添加"), true);
        c.radio = qm::makeRadioButton(f, QStringLiteral("RadioButton1"), QStringLiteral("提示"));
        c.group = qm::makeRadioGroup(f, QStringLiteral("RadioGroup1"), QStringLiteral("方式"),
                                     {QStringLiteral("按单据"), QStringLiteral("按商品"), QStringLiteral("按客户")});
        c.date = qm::makeDateEdit(f, QStringLiteral("AdvDateTimePicker1"), QDate(2024, 1, 1));
        c.edit = qm::makeEdit(f, QStringLiteral("Edit1"));
        return c;
    }

    QTemporaryDir dir;
};

}   // namespace

TEST_F(LastChoices, WrittenUnderTheFormNameAndReadBackWhenTheFormOpens)
{
    {
        // The inner scope destroys this form before the second one is built, so the values found
        // later can only have come from the file.
        qm::FormBase form(QStringLiteral("F_Query"));
        Controls c = build(&form);
        // From here on each control gets a value other than the one build() gave it; a load that
        // did nothing would be noticed.
        c.list->setCurrentIndex(2);
        c.editable->setEditText(QStringLiteral("typed"));
        c.check->setChecked(false);
        c.radio->setChecked(true);
        c.group->setItemIndex(1);
        c.date->setDate(QDate(2023, 12, 31));
        c.edit->setText(QStringLiteral("O'Brien 张三"));
        form.saveLastChoices(c.all());
    }
    // Reads the file itself to pin the stored format: combos by their text, check and radio
    // buttons as 0 or 1, the radio group by index, the date as year-month-day. Changing one of
    // these would orphan choices already saved.
    const qm::IniFile ini(qm::inProgramFolder(QStringLiteral("SysSetup.ini")));
    const QString s = QStringLiteral("F_Query");
    EXPECT_EQ(ini.readString(s, QStringLiteral("AdvComboBox1")), QStringLiteral("一分店"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("ComboBox2")), QStringLiteral("typed"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("CheckBox1")), QStringLiteral("0"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("RadioButton1")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("RadioGroup1")), QStringLiteral("1"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("AdvDateTimePicker1")), QStringLiteral("2023-12-31"));
    EXPECT_EQ(ini.readString(s, QStringLiteral("Edit1")), QStringLiteral("O'Brien 张三"));

    qm::FormBase reopened(QStringLiteral("F_Query"));
    Controls c = build(&reopened);
    reopened.loadLastChoices(c.all());
    EXPECT_EQ(c.list->currentText(), QStringLiteral("一分店"));
    EXPECT_EQ(c.editable->currentText(), QStringLiteral("typed"));
    EXPECT_FALSE(c.check->isChecked());
    EXPECT_TRUE(c.radio->isChecked());
    EXPECT_EQ(c.group->itemIndex(), 1);
    EXPECT_EQ(c.date->date(), QDate(2023, 12, 31));
    EXPECT_EQ(c.edit->text(), QStringLiteral("O'Brien 张三"));

    // Another form's section is its own.
    qm::FormBase other(QStringLiteral("F_Other"));
    Controls o = build(&other);
    other.loadLastChoices(o.all());
    // Nothing was saved for this form, so the controls keep what build() set: a ticked box and the
    // first list entry.
    EXPECT_TRUE(o.check->isChecked());
    EXPECT_EQ(o.list->currentIndex(), 0);
}

TEST_F(LastChoices, AStoredValueThatDoesNotFitLeavesTheControlAsDesigned)
{
    // Values that no control here can take: a branch not in the list, a word that is no boolean,
    // index 7 in a group of three, and a 30th of February.
    qm::IniFile ini(qm::inProgramFolder(QStringLiteral("SysSetup.ini")));
    const QString s = QStringLiteral("F_Query");
    ini.writeString(s, QStringLiteral("AdvComboBox1"), QStringLiteral("已撤销的分店"));
    ini.writeString(s, QStringLiteral("CheckBox1"), QStringLiteral("yes"));
    ini.writeString(s, QStringLiteral("RadioGroup1"), QStringLiteral("7"));
    ini.writeString(s, QStringLiteral("AdvDateTimePicker1"), QStringLiteral("2023-02-30"));

    qm::FormBase form(s);
    Controls c = build(&form);
    // Moved off the starting entries, so a load that reset the control instead of leaving it alone
    // would show as a different index.
    c.list->setCurrentIndex(1);
    c.group->setItemIndex(2);
    form.loadLastChoices(c.all());
    EXPECT_EQ(c.list->currentIndex(), 1);
    EXPECT_TRUE(c.check->isChecked());
    EXPECT_EQ(c.group->itemIndex(), 2);
    EXPECT_EQ(c.date->date(), QDate(2024, 1, 1));
    EXPECT_TRUE(c.edit->text().isEmpty());   // no key at all
}

TEST(ControlState, BooleansReadAsTheProfileFunctionsReadThem)
{
    qm::test::app();
    QCheckBox box;
    struct Case {
        const char* stored;
        bool accepted;
        bool checked;
    };
    // Numbers other than zero and the word true in any of the cases listed tick the box, 0 and
    // false clear it; an empty text and "on" are refused.
    const Case cases[] = {
        {"1", true, true},    {"0", true, false},     {"-1", true, true}, {"2", true, true},
        {"True", true, true}, {"false", true, false}, {"", false, true},  {"on", false, true},
    };
    for (const Case& c : cases) {
        // Ticked again before each row. The refused rows expect it still ticked, which shows that
        // a refusal changes nothing.
        box.setChecked(true);
        EXPECT_EQ(qm::setControlState(&box, QString::fromUtf8(c.stored)), c.accepted) << c.stored;
        EXPECT_EQ(box.isChecked(), c.checked) << c.stored;
    }
}

TEST(ControlState, AnAmountBoxRefusesAStoredTextItCouldNotBeTyped)
{
    qm::test::app();
    // With two decimals 12.50 fits, while 12.505 has one digit too many. Both refusals must leave
    // the earlier 12.50 in the box.
    qm::NumericEdit amount(nullptr, 2);
    EXPECT_TRUE(qm::setControlState(&amount, QStringLiteral("12.50")));
    EXPECT_FALSE(qm::setControlState(&amount, QStringLiteral("12.505")));
    EXPECT_FALSE(qm::setControlState(&amount, QStringLiteral("1;drop table")));
    EXPECT_EQ(amount.text(), QStringLiteral("12.50"));
}
