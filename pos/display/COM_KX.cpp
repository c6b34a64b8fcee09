/*
 * Drives the customer display by writing short command sequences to one serial port held in
 * port(). COM_Open fills that slot, send() is the path by which bytes leave, and COM_Close empties
 * it. Until COM_Open has succeeded, and again after COM_Close, send() answers false.
 */
#include "pos/display/COM_KX.h"
#include "platform/ini/IniFile.h"
#include "platform/types/Format.h"
#include <QSerialPort>
#include <memory>

namespace qm::pos {

namespace {

// The display's port lives as long as the program, as the library's did.
std::unique_ptr<QSerialPort>& port()
{
    static std::unique_ptr<QSerialPort> p;
    return p;
}

bool send(const QByteArray& bytes)
{
    QSerialPort* p = port().get();
    if (!p || !p->isOpen()) return false;
    if (p->write(bytes) != bytes.size()) return false;
    // The display has no answer to wait for; the bytes must only leave in order.
    return p->waitForBytesWritten(1000) || p->bytesToWrite() == 0;
}

}   // namespace

QString displayDevice(int port)
{
    const QString configured =
        IniFile::sysSetup().readString(QStringLiteral("COM_KX"), QStringLiteral("COM%1").arg(port)).trimmed();
    if (!configured.isEmpty()) return configured;
    // Linux numbers these devices from 0, so port 1 is /dev/ttyS0.
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

QByteArray displayClearBytes() { return QByteArray(1, '\x0C'); }

QByteArray displayLampBytes(int lamp) { return QByteArray("\x1Bs") + QByteArray::number(lamp); }

QString displayAmountText(double amount) { return fmt::general(amount); }

QByteArray displayAmountBytes(double amount)
{
    // The hex escape ends at Q, which is no hex digit; a letter A to F there would be read as part
    // of it.
    return QByteArray("\x1BQA") + displayAmountText(amount).toLatin1() + '\r';
}

bool COM_Open(int number, std::uint32_t speed)
{
    if (number < 1) return false;
    auto p = std::make_unique<QSerialPort>();
    p->setPortName(displayDevice(number));
    if (!p->open(QIODevice::WriteOnly)) return false;
    p->setBaudRate(qint32(speed));
    p->setDataBits(QSerialPort::Data8);
    p->setParity(QSerialPort::NoParity);
    p->setStopBits(QSerialPort::OneStop);
    p->setFlowControl(QSerialPort::NoFlowControl);
    // Filled after open() has succeeded, so a failed call leaves an earlier port in use.
    port() = std::move(p);
    return send(displayClearBytes());
}

bool COM_Data(int lamp, double amount)
{
    // The result is kept so that the amount still goes out when the lamp command fails.
    const bool lit = send(displayLampBytes(lamp));
    return send(displayAmountBytes(amount)) && lit;
}

bool COM_Clear() { return send(displayClearBytes()); }

bool COM_Close()
{
    // Must precede close(), as send() needs an open port.
    const bool cleared = send(displayClearBytes());
    if (port()) port()->close();
    port().reset();
    return cleared;
}

}   // namespace qm::pos
