/*
 * Checks that a card number read through a simulated reader replaces the box's text and is
 * selected, and that a failed read leaves the box alone. The program folder and the reader share
 * one temporary directory.
 */
#include "core/docs/ui/CardReadingEdit.h"
#include "core/docs/ui/tests/TestApp.h"
#include "platform/cardreader/SimulatedCardReader.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProgramFolder.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Read_IC, PutsTheCardNumberIntoTheBoxSelectedOrLeavesTheBoxAlone)
{
    qm::test::app();
    QTemporaryDir dir;
    qm::setProgramFolderForTesting(dir.path());
    qm::card::SimulatedCardReader reader(dir.path());
    qm::card::setCardReader(&reader);
    qm::IniFile::sys_Setup().writeBool(QStringLiteral("IC"), QStringLiteral("ICzt"), true);
    qm::IniFile::sys_Setup().writeInteger(QStringLiteral("IC"), QStringLiteral("IClx"), 1);

    QLineEdit box;
    box.setText(QStringLiteral("typed"));
    EXPECT_FALSE(qm::Read_IC(&box)) << "no card on the reader";
    EXPECT_EQ(box.text(), QStringLiteral("typed"));
    EXPECT_FALSE(box.hasSelectedText());

    // Writing this file puts the card on the reader; closing it flushes the number before the next
    // read.
    QFile card(reader.cardM1Path());
    ASSERT_TRUE(card.open(QIODevice::WriteOnly));
    card.write("66001");
    card.close();
    EXPECT_TRUE(qm::Read_IC(&box));
    EXPECT_EQ(box.text(), QStringLiteral("66001"));
    EXPECT_EQ(box.selectedText(), QStringLiteral("66001"));
    EXPECT_FALSE(qm::Read_IC(static_cast<QLineEdit*>(nullptr)));

    // The registered reader is a local object, so it is unregistered before going out of scope.
    qm::card::setCardReader(nullptr);
    qm::setProgramFolderForTesting(QString());
}

}   // namespace
