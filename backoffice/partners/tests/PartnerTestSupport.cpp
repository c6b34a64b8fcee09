/*
 * Gives the partner tests a signed-in session, packets for the server methods and short ways to
 * send them and read the tables back. A test names just the fields it cares about: packetOf lays
 * them over defaults in a single row and turns the data set into an OleVariant. The update helpers
 * send it through the shared PublicState, where Result_Str keeps the server's message for the test
 * to read.
 */
#include "PartnerTestSupport.h"
#include "tests/fixture/AccountFile.h"
#include "backoffice/partners/PartnerLists.h"
#include "core/net/U_Public.h"
#include <QDir>
#include <xlsxwriter.h>

namespace qm::testing {

void PartnerTest::SetUp()
{
    ServerTest::SetUp();
    pub().U_Name = QStringLiteral("admin");
    pub().Chain_ID = QStringLiteral("01");
    pub().Chain_Name = QStringLiteral("总店");
    ASSERT_NO_THROW(server().signIn());
}

void PartnerTest::TearDown()
{
    // The public state outlives a single test, so these settings are put back before the next one
    // starts.
    pub().Setup_Mrkh = false;
    pub().Ht_Myyg.clear();
    ServerTest::TearDown();
}

namespace {

OleVariant packetOf(void (*create)(DataSet&), Fields defaults, Fields fields)
{
    DataSet ds;
    create(ds);
    ds.append();
    for (const auto& [name, value] : defaults) ds.setValue(QString::fromLatin1(name), value);
    // Written after the defaults, so a field given twice keeps the test's value.
    for (const auto& [name, value] : fields) ds.setValue(QString::fromLatin1(name), value);
    ds.post();
    return OleVariant::fromDataSet(ds);
}

// A default argument is not part of a function's type, so these two wrappers provide the
// one-parameter form that packetOf takes.
void createCustomer(DataSet& ds) { partners::createCustomerPacket(ds); }
void createImport(DataSet& ds) { partners::createCustomerPacket(ds, true); }

}   // namespace

OleVariant PartnerTest::customerPacket(Fields fields, bool forImport)
{
    // For an import the type code stays empty, so the type has to come from NoteName.
    return packetOf(forImport ? createImport : createCustomer,
                    {{"C_Type", forImport ? Value(QString()) : Value("00000002")},
                     {"xszk", Value(Currency::fromInt(1))},
                     {"mrsj", Value(0)},
                     {"C_Stop", Value(false)},
                     {"mr", Value(false)},
                     {"U_Name", Value("admin")}},
                    fields);
}

OleVariant PartnerTest::supplierPacket(Fields fields)
{
    return packetOf(partners::createSupplierPacket, {{"P_Type", Value("00000002")}, {"u_name", Value("admin")}},
                    fields);
}

OleVariant PartnerTest::employeePacket(Fields fields)
{
    return packetOf(partners::createEmployeePacket, {{"Chain_Name", Value("总店")}, {"Personnel_Stop", Value(false)}},
                    fields);
}

OleVariant PartnerTest::codeList(const QString& field, const QStringList& codes)
{
    // Without codes the packet has its field but no rows, which is how the empty delete list is
    // sent.
    DataSet ds;
    partners::createCodeList(ds, field);
    for (const QString& c : codes) {
        ds.append();
        ds.setValue(field, c);
        ds.post();
    }
    return OleVariant::fromDataSet(ds);
}

int PartnerTest::updateKhxx(Fields fields, int zt)
{
    PublicState& s = pub();
    return s._Server->Update_Khxx(s.Client_Database, s.Result_Str, customerPacket(fields), zt);
}

int PartnerTest::updateGhsxx(Fields fields, int zt)
{
    PublicState& s = pub();
    return s._Server->Update_Ghsxx(s.Client_Database, s.Result_Str, supplierPacket(fields), zt);
}

int PartnerTest::updateYgxx(Fields fields, int zt)
{
    PublicState& s = pub();
    return s._Server->Update_ygxx(s.Client_Database, s.Result_Str, employeePacket(fields), zt);
}

Value PartnerTest::scalar(const QString& sql)
{
    DataSet ds;
    // A failed query and one without rows both give empty text.
    if (!Select_SQL(sql, ds) || ds.isEmpty()) return Value(QString());
    return ds.value(0);
}

std::unique_ptr<sql::Database> PartnerTest::openDatabase() { return openAccountFile(server()); }

QString writeWorkbook(const QString& folder, const std::vector<std::vector<QString>>& rows)
{
    // The counter gives each workbook of a run its own file name.
    static int n = 0;
    const QString path = QDir(folder).filePath(QStringLiteral("customers%1.xlsx").arg(++n));
    lxw_workbook* wb = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty())
                worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(), nullptr);
    workbook_close(wb);
    return path;
}

}   // namespace qm::testing
