/*
 * Drives the save prompt as an operator would, checking both its answer and what it leaves in the
 * ini file. Each test has its own temporary program folder, so no choice is remembered at the
 * start. run() shows the dialog modally and plays the operator's actions from inside its event
 * loop, while remembered() reads the stored choice back.
 */
#include "core/docs/ui/TF_Hint.h"
#include "core/docs/ui/tests/TestApp.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

using qm::TF_Hint;

namespace {

class SavePrompt : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        // The application object has to exist before a test creates its first widget.
        qm::test::app();
        qm::setProgramFolderForTesting(dir.path());
    }
    // Runs while dir still exists, so the program folder is reset before the directory is deleted.
    void TearDown() override { qm::setProgramFolderForTesting(QString()); }

    // Keeps "never stored" (nullopt) apart from a stored false, which readBool with a default
    // would merge.
    std::optional<bool> remembered() const
    {
        const qm::IniFile ini = qm::IniFile::sysSetup();
        if (!ini.valueExists(QStringLiteral("F_Hint"), QStringLiteral("RadioButton1"))) return std::nullopt;
        return ini.readBool(QStringLiteral("F_Hint"), QStringLiteral("RadioButton1"));
    }

    // Shows the prompt modally as the document forms do; the operator's actions run once it is up.
    int run(TF_Hint& hint, const std::function<void(TF_Hint&)>& operatorDoes)
    {
        // The zero timer can fire only once exec() runs the event loop. Capturing by reference
        // works because exec() blocks until the dialog closes; operatorDoes must therefore close
        // it, or the test hangs.
        QTimer::singleShot(0, &hint, [&] { operatorDoes(hint); });
        return hint.exec();
    }
};

TEST_F(SavePrompt, FirstUseStartsWithPosting)
{
    TF_Hint hint;
    EXPECT_EQ(hint.objectName(), QStringLiteral("F_Hint"));
    EXPECT_EQ(hint.windowTitle(), QStringLiteral("保存单据提示"));
    EXPECT_TRUE(hint.RadioButton2->isChecked());
    EXPECT_FALSE(hint.temporarySave());
    EXPECT_TRUE(hint.RadioButton2->isEnabled());
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(hint.findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i))->text(), QStringLiteral("0.00")) << i;
    EXPECT_EQ(remembered(), std::nullopt) << "opening the prompt writes nothing";
}

// The choice is written by the click itself, so rejecting the prompt does not undo it. The second
// dialog proves this by reading the ini file in its constructor.
TEST_F(SavePrompt, EscAfterChoosingTemporaryKeepsTheChoiceForTheNextDocument)
{
    {
        TF_Hint hint;
        const int r = run(hint, [](TF_Hint& h) {
            h.RadioButton1->click();
            QTest::keyClick(h.RadioButton1, Qt::Key_Escape);
        });
        EXPECT_EQ(r, QDialog::Rejected);
    }
    EXPECT_EQ(remembered(), std::optional<bool>(true));
    TF_Hint next;
    EXPECT_TRUE(next.RadioButton1->isChecked());
    EXPECT_TRUE(next.temporarySave());
}

TEST_F(SavePrompt, F5ConfirmsWhatIsSelected)
{
    // Starting from a stored true makes both effects visible: the click has to move the selection
    // and overwrite the key with false.
    qm::IniFile::sysSetup().writeBool(QStringLiteral("F_Hint"), QStringLiteral("RadioButton1"), true);
    TF_Hint hint;
    ASSERT_TRUE(hint.temporarySave());
    const int r = run(hint, [](TF_Hint& h) {
        h.RadioButton2->click();
        QTest::keyClick(h.RadioButton2, Qt::Key_F5);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_FALSE(hint.temporarySave());
    EXPECT_EQ(remembered(), std::optional<bool>(false));
}

TEST_F(SavePrompt, WithoutThePostingRightOnlyTemporaryIsOffered)
{
    struct Case {
        std::optional<bool> before;
    };
    // Covers nothing stored, direct saving stored and temporary stored. With false stored, the
    // prompt must answer temporary while the ini file still says false.
    for (const Case c : {Case{std::nullopt}, Case{false}, Case{true}}) {
        // The passes share one folder, so the file is removed to bring back the state with nothing
        // stored.
        QFile::remove(qm::IniFile::sysSetup().path());
        if (c.before)
            qm::IniFile::sysSetup().writeBool(QStringLiteral("F_Hint"), QStringLiteral("RadioButton1"), *c.before);
        TF_Hint hint;
        hint.forbidPosting();
        EXPECT_TRUE(hint.RadioButton1->isChecked());
        EXPECT_FALSE(hint.RadioButton2->isEnabled());
        const int r = run(hint, [](TF_Hint& h) {
            h.RadioButton2->click();   // disabled: the operator's click does nothing
            QTest::keyClick(h.RadioButton1, Qt::Key_F5);
        });
        EXPECT_EQ(r, QDialog::Accepted);
        EXPECT_TRUE(hint.temporarySave());
        // Only the operator's own click changes what the next document starts with.
        EXPECT_EQ(remembered(), c.before);
    }
}

TEST_F(SavePrompt, CallersWordAndFillTheAmounts)
{
    TF_Hint hint;
    hint.setCaption(1, QStringLiteral("本单应收金额："));
    // Box 5 is outside the range setCaption accepts, so its original caption is expected below.
    hint.setCaption(5, QStringLiteral("不可改"));
    // Raw values count ten-thousandths: 12345000 is 1234.50. The next one, -50, is -0.005, which
    // rounds away from zero to -0.01.
    hint.setAmount(1, qm::Currency::fromRaw(12345000));
    hint.setAmount(4, -qm::Currency::fromRaw(50));
    EXPECT_EQ(hint.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("本单应收金额："));
    EXPECT_EQ(hint.findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("预付金额扣除："));
    EXPECT_EQ(hint.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("1234.50"));
    EXPECT_EQ(hint.findChild<QLineEdit*>(QStringLiteral("Edit4"))->text(), QStringLiteral("-0.01"));
    EXPECT_TRUE(hint.findChild<QLineEdit*>(QStringLiteral("Edit1"))->isReadOnly());
}

}   // namespace
