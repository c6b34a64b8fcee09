/*
 * Builds the SQL texts that find a unit by its serial in StockChange and an upload by its
 * counter's number in PosSaleKey. Each function returns text alone; the caller runs it and binds
 * the numbered values. Where a text has %1, the inbound kinds are filled in from lotKindsList, so
 * a change to the table of kinds reaches these queries without an edit here.
 */
#include "server/posting/KeyLookups.h"
#include "server/posting/Ledger.h"

namespace qm::posting::lookups {

QString serialLotSql()
{
    return QStringLiteral("select auto_id from StockChange where ch = ?1 and ch <> '' and T_SL > 0 and Zt in (%1) "
                          "and (?2 = '' or W_Name = ?2) and (?3 = '' or P_ID = ?3) order by auto_id limit 1")
        .arg(lotKindsList());
}

QString serialOpenSql()
{
    return QStringLiteral("select count(*) from StockChange where ch = ?1 and ch <> '' and T_SL <> 0");
}

QString serialSaleRowSql()
{
    return QStringLiteral(
        "select auto_id, Cb, ifnull(DW_ID, '') from StockChange where Zt = 4 and T_SL > 0 and ch = ?1 "
        "and ch <> '' and P_ID = ?2 and (?3 = '' or id = ?3) order by auto_id limit 1");
}

QString serialCounterSaleRowSql()
{
    return QStringLiteral(
        "select auto_id, T_SL, Cb from StockChange where Zt = 4 and T_SL > 0 and ch = ?1 and ch <> '' "
        "and P_ID = ?2 order by auto_id desc limit 1");
}

// A serial can match both an open lot and a sale row not yet taken back; the case expression puts
// the lot first, and auto_id desc picks the newest among equals.
QString serialPlaceSql()
{
    return QStringLiteral("select W_Name, Zt from StockChange where P_ID = ?1 and ch = ?2 and ch <> '' and T_SL > 0 "
                          "and Zt in (%1, 4) order by case when Zt = 4 then 1 else 0 end, auto_id desc limit 1")
        .arg(lotKindsList());
}

// Walks from the document's rows b through StockTrace to the lots they drew on. Lots the document
// opened itself are left out, and o.id <> ?1 keeps its own rows from counting as another holder.
QString serialsReopenedSql()
{
    return QStringLiteral(
               "select lot.P_ID, lot.ch, exists (select 1 from StockChange o where o.P_ID = lot.P_ID "
               "and o.ch = lot.ch and o.ch <> '' and o.auto_id <> lot.auto_id and o.id <> ?1 and o.T_SL > 0 "
               "and o.Zt in (%1)) "
               "from StockChange b join StockTrace t on t.By_ID = b.auto_id join StockChange lot on lot.auto_id = "
               "t.Of_ID "
               "where b.id = ?1 and lot.id <> ?1 and lot.Zt in (%1) and ifnull(lot.ch, '') <> '' order by b.auto_id")
        .arg(lotKindsList());
}

QString uploadOfLocalNumberSql()
{
    return QStringLiteral("select Number from PosSaleKey where POS_LocalID = ?1 and POS_LocalID <> '' and Digest = ?2 "
                          "order by id limit 1");
}

QString localNumberKeptSql()
{
    return QStringLiteral(
        "select Number from PosSaleKey where Number = ?1 and POS_LocalID = ?1 and POS_LocalID <> '' limit 1");
}

QString localNumberBookedAsSql()
{
    return QStringLiteral(
        "select Number from PosSaleKey where POS_LocalID = ?1 and POS_LocalID <> '' order by id desc limit 1");
}

}   // namespace qm::posting::lookups
