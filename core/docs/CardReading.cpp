/*
 * Gates a card read on the workstation settings, hands it to the routine for the configured card
 * kind and passes back the number.
 */
#include "core/docs/CardReading.h"
#include "core/docs/IC4442.h"
#include "platform/cardreader/CardReader.h"
#include "platform/ini/IniFile.h"

namespace qm {

bool Read_IC(QString& number)
{
    const IniFile ini = IniFile::sys_Setup();
    if (!ini.readBool(QStringLiteral("IC"), QStringLiteral("ICzt"), false)) return false;
    // Read into a local first, so that a failed or empty read never reaches number.
    QString read;
    switch (ini.readInteger(QStringLiteral("IC"), QStringLiteral("IClx"), 0)) {
    case 0:
        if (!Read_4442(read)) return false;
        break;
    case 1:
        read = card::cardReader().Read_M1();
        break;
    default:
        return false;
    }
    if (read.isEmpty()) return false;
    number = read;
    return true;
}

}   // namespace qm
