#pragma once
// The customer pole display on a serial port: open it, show an amount with one lamp lit,
// clear it, close it. Every routine answers false when the port cannot be opened or written
// and shows nothing: a missing display never stops the checkout.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace qm::pos {

// Lamps of the display.
enum DisplayLamp { UnitPriceLamp = 1, TotalLamp = 2, ReceivedLamp = 3, ChangeLamp = 4 };

inline constexpr std::uint32_t kDisplayBaud = 2400;

// The device of port n (1 to 10): SysSetup.ini [COM_KX] "COM<n>" when set, else /dev/ttyS<n-1>.
QString displayDevice(int port);

// The bytes of each command.
QByteArray displayClearBytes();                 // 0C
QByteArray displayLampBytes(int lamp);          // ESC "s" and the lamp number in digits
QByteArray displayAmountBytes(double amount);   // ESC "QA", the amount text, CR
// The amount as the display shows it: shortest decimal, at most 15 significant digits, '.' as
// the decimal point whatever the locale, "-" when negative.
QString displayAmountText(double amount);

bool COM_Open(int port, std::uint32_t speed);
bool COM_Data(int lamp, double amount);
bool COM_Clear();
bool COM_Close();

}   // namespace qm::pos
