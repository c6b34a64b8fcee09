/*
 * Provides the queries and packets for entering opening stock. The dialog's serial list is built
 * up through addSerial, and serialPacket copies it into a separate set for sending. Both packets
 * start from a fresh field list, and the serial list given to addSerial must already be open with
 * the fields of createSerialPacket.
 */
#include "backoffice/goods/OpeningStock.h"
#include "platform/sql/SqlDatabase.h"

namespace qm::opening {

// The warehouse filter sits inside the joined subquery on purpose: goods without stock there still
// appear, with null quantity and cost. In the outer where it would drop them. P_ID needs its table
// name because both sides of the join have one.
QString listQuery(const QString& warehouse, const QString& search)
{
    QString sql =
        QStringLiteral(
            "select PartBasic.P_ID,P_Name,P_Unit,P_Type,P_Brand,P_Specifications,Part_SL,Part_CB,NoteName as cx, "
            "Part_SL*Part_CB as Part_ZJE,P_Unit,P_Tm,P_Useful_Life,p_pz,p_gn from (PartBasic left join (select * from "
            "Stock "
            "where W_Name=%1) as t on t.P_ID=PartBasic.P_ID) left join Part_Class on  "
            "PartBasic.P_Specifications=Part_Class.Child_Num  where P_StopUse=0 and Kc_SP=0")
            .arg(sql::quote(warehouse));
    const QString t = search.trimmed();
    if (!t.isEmpty()) {
        const QString like = sql::quote(QLatin1Char('%') + t + QLatin1Char('%'));
        sql += QStringLiteral(" and (PartBasic.P_ID like %1 or P_Name like %1 or P_NameShort like %1 or p_tm like %1 "
                              "or P_Brand like %1)")
                   .arg(like);
    }
    return sql;
}

// zt<>1 here and zt=1 in storedSerialsQuery split the same rows into later movements and opening
// rows. Both values go through one arg call, so a "%2" inside a code is not taken for a
// placeholder.
QString movementCheckQuery(const QString& code, const QString& warehouse)
{
    return QStringLiteral("select count(P_ID) from StockChange where P_ID=%1 and zt<>1 and W_Name=%2")
        .arg(sql::quote(code), sql::quote(warehouse));
}

QString storedSerialsQuery(const QString& code, const QString& warehouse)
{
    return QStringLiteral("select ch,ys,pz,dj from StockChange where P_ID=%1 and zt=1 and W_Name=%2")
        .arg(sql::quote(code), sql::quote(warehouse));
}

void createGoodsPacket(DataSet& cds)
{
    cds.close();
    cds.clearFieldDefs();
    cds.addFieldDef(QStringLiteral("p_id"), FieldType::String, 50);
    cds.addFieldDef(QStringLiteral("w_name"), FieldType::String, 50);
    cds.addFieldDef(QStringLiteral("Part_CB"), FieldType::Currency);
    cds.addFieldDef(QStringLiteral("Part_Sl"), FieldType::Currency);
    cds.addFieldDef(QStringLiteral("P_Unit"), FieldType::String, 20);
    cds.addFieldDef(QStringLiteral("Chain_ID"), FieldType::String, 20);
    cds.addFieldDef(QStringLiteral("u_name"), FieldType::String, 20);
    cds.createDataSet();
}

void createSerialPacket(DataSet& cds)
{
    cds.close();
    cds.clearFieldDefs();
    cds.addFieldDef(QStringLiteral("dj"), FieldType::Currency);
    cds.addFieldDef(QStringLiteral("ch"), FieldType::String, 50);
    cds.addFieldDef(QStringLiteral("ys"), FieldType::String, 20);
    cds.addFieldDef(QStringLiteral("pz"), FieldType::String, 100);
    cds.createDataSet();
}

QString addSerial(DataSet& serials, const QString& serial, Currency cost, const QString& colour, const QString& config)
{
    const QString ch = serial.trimmed();
    if (ch.isEmpty()) return kSerialEmpty;
    const int fi = serials.fieldIndex(QStringLiteral("ch"));
    // Compares with the trimmed text, the form in which serials are stored below, so " A1 " is
    // refused when "A1" is listed.
    for (int r = 0; r < serials.recordCount(); ++r)
        if (serials.valueAt(r, fi).toString() == ch) return kSerialDuplicate;
    serials.first();
    serials.insert();
    serials.setValue(QStringLiteral("ch"), ch);
    serials.setValue(QStringLiteral("dj"), cost);
    // 20 and 100 are the sizes of ys and pz in createSerialPacket; longer texts are cut to fit, so
    // the numbers have to change together.
    serials.setValue(QStringLiteral("ys"), colour.left(20));
    serials.setValue(QStringLiteral("pz"), config.left(100));
    serials.post();
    return {};
}

// out is cleared before serials is read, so the two must be different sets. The rows keep the
// order of the list, newest first as addSerial inserts them.
void serialPacket(const DataSet& serials, bool serialEntry, DataSet& out)
{
    createSerialPacket(out);
    const char* fields[] = {"dj", "ch", "ys", "pz"};
    const int rows = serialEntry ? serials.recordCount() : 0;
    for (int r = 0; r < rows; ++r) {
        out.append();
        for (const char* f : fields) {
            const QString name = QString::fromLatin1(f);
            out.setValue(name, serials.valueAt(r, serials.fieldIndex(name)));
        }
        out.post();
    }
    // The packet thus has at least one row, and a receiver tells the placeholder by its empty ch,
    // which addSerial does not let into the list.
    if (rows > 0) return;
    out.append();
    out.setValue(QStringLiteral("dj"), Currency());
    for (const char* f : {"ch", "ys", "pz"}) out.setValue(QString::fromLatin1(f), QString());
    out.post();
}

}   // namespace qm::opening
