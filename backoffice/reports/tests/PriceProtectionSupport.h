#pragma once
// Price-protection documents for the report tests, sent to Update_GhsJb in the form's own
// packets.
#include "backoffice/reports/tests/ReportTestSupport.h"
#include "platform/dataset/DataSet.h"

namespace qm::reports::test {

struct JbLine {
    QString goods;
    QString serial;
    double price;
    double adjusted;
    qint64 row = 0;   // 0: the serial's latest purchase line
};

// StockChange.Auto_ID of the serial's latest purchase line.
qint64 purchaseRow(const QString& serial);

struct GhsJbPackets {
    DataSet head;
    DataSet lines;
};
// Due = Σ (price − adjusted); paid as given; cash into `account`, else prepayment; sent under
// saveKey (none when empty).
void buildGhsJb(GhsJbPackets& p, const Partner& s, const QList<JbLine>& lines, double paid, bool cash,
                const QString& account = QStringLiteral("现金"), const QString& saveKey = QString());
// The call's result; its reply in pub().Result_Str.
int sendGhsJb(const GhsJbPackets& p);
int saveGhsJb(const Partner& s, const QList<JbLine>& lines, double paid, bool cash,
              const QString& account = QStringLiteral("现金"));

}   // namespace qm::reports::test
