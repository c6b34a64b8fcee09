#pragma once
// Serial goods (field ch) are handled one unit per document line: a line with a serial
// number has quantity 1, and no serial number may occur twice in one document.
#include "platform/types/Currency.h"
#include <QString>

namespace qm {

class DataSet;

// Forces quantity 1 on every line with a serial number and a quantity other than 1, with
// zje := dj x dzl. The cursor ends after the last row.
void yzCDS_Ch(DataSet& cds);

// The serial number that repeats an earlier line's (letter case aside): that of the last
// such line; empty when none repeats.
QString PD_Chcf(DataSet& cds);

// Appends an unticked row to a serial tick list (xz, ch, dj, ys, pz).
void insertCH(DataSet& cds, const QString& ch, const QString& ys, const QString& pz, Currency dj);

// Whether goods were ever received by purchase with serial numbers, which makes the pickers
// take them by serial number. A failed query is its own answer (its message already shown):
// the caller must not take it for "no serial numbers" and switch serial goods to plain entry.
enum class SerialReceipts { Found, None, QueryFailed };
SerialReceipts pd_CHjh(const QString& spid);

}   // namespace qm
