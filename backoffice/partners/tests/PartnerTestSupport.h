#pragma once
// What the partner tests share: the demo account set on a real server, packets filled from a
// few fields over the editor's defaults, and reads of the account set through the server.
#include "core/net/ServerMethodsClient.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"
#include "tests/fixture/TestServer.h"
#include <QString>
#include <initializer_list>
#include <memory>
#include <utility>

namespace qm::testing {

using Fields = std::initializer_list<std::pair<const char*, Value>>;

class PartnerTest : public DemoServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The record packets over the editors' defaults (type "零售客户"/"配件供应商", discount 1).
    static OleVariant customerPacket(Fields fields, bool forImport = false);
    static OleVariant supplierPacket(Fields fields);
    static OleVariant employeePacket(Fields fields);
    static OleVariant codeList(const QString& field, const QStringList& codes);
    int updateKhxx(Fields fields, int zt);
    int updateGhsxx(Fields fields, int zt);
    int updateYgxx(Fields fields, int zt);

    // The first cell of a query through the server ("" when no row).
    static Value scalar(const QString& sql);
    static int count(const QString& sql) { return int(scalar(sql).toInt()); }
    // The account set's database opened beside the server (WAL: reads while it serves).
    static std::unique_ptr<sql::Database> openDatabase();
};

// A workbook's first sheet from rows of texts (row 0 the header); an empty text leaves the cell blank.
QString writeWorkbook(const QString& folder, const std::vector<std::vector<QString>>& rows);

}   // namespace qm::testing
