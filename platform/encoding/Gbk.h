#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK), the encoding of the shops' old ini files, receipts and printer
// texts. Independent of the machine's locale; safe to call from any thread.
namespace qm::gbk {

// Characters GBK cannot represent become '?'.
QByteArray encode(const QString& text);

// Invalid or truncated sequences become U+FFFD; never throws.
QString decode(const QByteArray& bytes);

// Length of the GBK form: ASCII 1 byte, Chinese 2. Receipt columns are laid out by this.
int byteWidth(const QString& text);

bool isValidGbk(const QByteArray& bytes);
bool isValidUtf8(const QByteArray& bytes);

// The longest prefix of text whose GBK form fits in maxBytes, never splitting a character.
QString leftBytes(const QString& text, int maxBytes);

}   // namespace qm::gbk
