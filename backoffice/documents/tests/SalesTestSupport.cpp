#include "backoffice/documents/tests/SalesTestSupport.h"
#include "backoffice/mainwindow/TForm1.h"
#include "core/forms/FormBase.h"
#include "core/net/DataModule.h"
#include "core/net/ServerMethodsClient.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"

#include <QAbstractButton>
#include <QTabWidget>

namespace qm::sales::test {

void SalesServerTest::SetUpTestSuite()
{
    qm::testing::ensureApplication(true);
    qm::testing::TestServer::Options o;
    o.demo = true;
    startSuite(o);
}

void SalesServerTest::SetUp()
{
    ServerTest::SetUp();
    server().signIn();
    pub().U_Name = QStringLiteral("admin");
    Get_Ware();
    for (QString& q : pub().Qx) q = QString(65, '1');
}

QString SalesServerTest::rows(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    QString out;
    for (d.first(); !d.eof(); d.next()) {
        for (int i = 0; i < d.fieldCount(); ++i) out += d.field(i).asString() + '|';
        out += '\n';
    }
    return out;
}

double SalesServerTest::scalar(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    d.first();
    return d.isEmpty() ? -1 : d.field(0).asFloat();
}

QString SalesServerTest::text(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    d.first();
    return d.isEmpty() ? QString() : d.field(0).asString();
}

void SalesServerTest::openingStock(const QString& goods, double cost, double quantity, const QStringList& serials)
{
    DataSet g, s;
    g.addFieldDef("p_id", FieldType::String, 50);
    g.addFieldDef("w_name", FieldType::String, 50);
    g.addFieldDef("Part_CB", FieldType::Currency);
    g.addFieldDef("Part_Sl", FieldType::Currency);
    g.createDataSet();
    g.append();
    g.setValue("p_id", goods);
    g.setValue("w_name", "主仓库");
    g.setValue("Part_CB", Currency::fromDouble(cost));
    g.setValue("Part_Sl", Currency::fromDouble(serials.isEmpty() ? quantity : serials.size()));
    g.post();
    s.addFieldDef("dj", FieldType::Currency);
    s.addFieldDef("ch", FieldType::String, 50);
    s.addFieldDef("ys", FieldType::String, 20);
    s.addFieldDef("pz", FieldType::String, 100);
    s.createDataSet();
    for (const QString& serial : serials) {
        s.append();
        s.setValue("dj", Currency::fromDouble(cost));
        s.setValue("ch", serial);
        s.post();
    }
    PublicState& p = pub();
    EXPECT_EQ(p._Server->Spxx_Qcjz(p.Client_Database, p.Result_Str, rpc::Variant::packet(g.data()),
                                   rpc::Variant::packet(s.data())), 0)
        << p.Result_Str.toStdString();
}

void SalesServerTest::expectCommandsCheckRightAndOpenTabOnce(TForm1& main,
                                                             const std::function<QAbstractButton*(const QString&)>& command,
                                                             Module module, std::span<const PageCommand> commands)
{
    for (const PageCommand& c : commands) {
        SCOPED_TRACE(c.control);
        QAbstractButton* button = command(QString::fromLatin1(c.control));
        ASSERT_TRUE(button);
        QString& qx = pub().Qx[std::size_t(module)];
        qx = QString(65, '1');
        qx[c.right - 1] = '0';
        sink.shown.clear();
        const int before = main.AdvPageControl1->count();
        button->click();
        EXPECT_EQ(sink.texts().join('\n'), kNoRightText);
        EXPECT_EQ(main.AdvPageControl1->count(), before);

        qx = QString(65, '1');
        button->click();
        button->click();
        EXPECT_EQ(main.AdvPageControl1->count(), before + 1) << "a second click activates the open tab";
        FormBase* form = main.activeDockedForm();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->objectName(), QString::fromLatin1(c.tab));
    }
}

} // namespace qm::sales::test
