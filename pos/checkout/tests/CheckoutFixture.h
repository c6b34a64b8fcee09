#pragma once
// What the checkout tests share: the real server with the demo account set, a downloaded
// local file, the checkout screen offscreen, and the modal-dialog helper.
#include "pos/checkout/Checkout.h"
#include "pos/checkout/SaleModel.h"
#include "pos/checkout/Settlement.h"
#include "pos/checkout/ui/CheckoutDialogs.h"
#include "pos/checkout/ui/TForm1.h"
#include "pos/checkout/ui/TF_jz.h"
#include "pos/data/LocalDatabase.h"
#include "pos/data/LocalSchema.h"
#include "pos/data/PosState.h"
#include "pos/data/Routing.h"
#include "pos/data/UpdateClient.h"
#include "pos/display/COM_KX.h"
#include "pos/signin/SignInWizard.h"
#include "core/forms/DataGrid.h"
#include "core/forms/Widgets.h"
#include "core/net/U_Public.h"
#include "core/session/Session.h"
#include "platform/dataset/DataSet.h"
#include "platform/ini/IniFile.h"
#include "tests/fixture/TestTools.h"
#include "platform/password/PasswordHash.h"
#include "platform/sql/SqlDatabase.h"
#include "platform/types/Format.h"
#include "tests/fixture/TestServer.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace checkout_testing {

using namespace qm;
using namespace qm::pos;

inline Currency yuan(double v) { return Currency::fromDouble(v); }

using qm::testing::OnModal;

// A modal window's keyboard tests need it to hold the focus, which the platform may give it
// only after it is shown.
inline bool becomesActive(QWidget* window)
{
    window->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != window; ++i) QTest::qWait(10);
    return QApplication::activeWindow() == window;
}

// The sale paid in cash, handed over exactly.
inline TJZ paidInCash(const CheckoutSale& sale)
{
    TJZ t;
    t.ysje = saleTotals(sale.CDS_Ls).amount;
    t.ssje = t.ysje;
    t.xj = t.ysje;
    t.zl = t.ysje;
    t.Fkfs = QStringLiteral("现金");
    return t;
}

// A data set's rows as fields joined by '|', one row a line.
inline QString joinedRows(DataSet& d)
{
    QStringList out;
    for (d.first(); !d.eof(); d.next()) {
        QStringList f;
        for (int i = 0; i < d.fieldCount(); ++i) f << d.field(i).asString();
        out << f.join('|');
    }
    return out.join('\n');
}

// The rows of a query routed by Net_zt.
inline QString queryRows(const QString& sql)
{
    DataSet d;
    EXPECT_TRUE(Select_SQL(sql, d)) << sql.toStdString();
    return joinedRows(d);
}

inline QString field(const DataSet& ds, int row, const char* name)
{
    return ds.valueAt(row, ds.fieldIndex(QString::fromLatin1(name))).toString();
}

class Checkout : public qm::testing::DemoServerTest {
protected:
    void SetUp() override
    {
        DemoServerTest::SetUp();
        posState() = PosState{};
        QString error;
        ASSERT_TRUE(createLocalFile(localDatabasePath(), &error)) << error.toStdString();
        installPosRouting();
        pub().U_Name = QStringLiteral("admin");
        posState().Net_zt = 1;
        ASSERT_TRUE(Load_Sys());
        posState().Posqx = QString(kAdminPosRightsLength, QLatin1Char('1'));
        // Drinking water by the case or by the bottle (12 to a case; sold from no stock row, as
        // client SQL may not write stock), and the gold member 孙磊 with a password.
        serverExec(QStringLiteral("insert into PartBasic (P_ID, P_Name, P_NameShort, P_Unit, P_A_Unit, Unit_Connec, "
                                  "P_Tm, P_Tm1, P_RetailPrice, "
                                  "P_Member_Price, P_A_RetailPrice, P_A_Member_Price, P_StopUse, Kc_SP) select 'SU07', "
                                  "'矿泉水 550ml', 'KQS', '箱', "
                                  "'瓶', 12, '6901234567896', '6901234567897', 24, 22, 2.5, 2.2, 0, 1 where not exists "
                                  "(select 1 from PartBasic where P_ID='SU07')"));
        serverExec(QStringLiteral("update Member set M_Pass=") + sql::quote(memberPasswordHash())
                   + QStringLiteral(" where M_ID='M0002'"));
        sink.shown.clear();
    }
    static const QString& memberPasswordHash()
    {
        static const QString hash = hashPassword(kMemberPassword);
        return hash;
    }
    static inline const QString kMemberPassword = QStringLiteral("孙磊-0802");
    void TearDown() override
    {
        closeLocalDatabase();
        setSqlRoute({});
        posState() = PosState{};
        DemoServerTest::TearDown();
    }
    // The server's rows into the local file, as the counter's download makes it.
    void download()
    {
        QStringList failures;
        UpdateClient engine([&](const QString& line) {
            if (line.contains(QStringLiteral("出错")) || line.contains(QStringLiteral("失败"))) failures << line;
        });
        engine.Update_Client({});
        ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        QString r;
        ASSERT_TRUE(Conn_ClientADO(r)) << r.toStdString();
    }
    // Straight into the account set: the members a test starts from are not client SQL's to add.
    static void serverExec(const QString& text) { server().execStraight(text); }
    static void localWrite(const QString& text)
    {
        QString error;
        ASSERT_TRUE(localExec(text, &error)) << text.toStdString() << ": " << error.toStdString();
    }
    // Scripted answers of the cashier for the plain-class tests.
    static void answer(CheckoutSale& sale, std::optional<int> serial = 0, std::optional<int> unit = 0,
                       int* serialAsks = nullptr, int* unitAsks = nullptr)
    {
        sale.choices.chooseSerial = [=](DataSet&) {
            if (serialAsks) ++*serialAsks;
            return serial;
        };
        sale.choices.chooseUnit = [=](DataSet&, const QString&, const QString&) {
            if (unitAsks) ++*unitAsks;
            return unit;
        };
    }
};

class CheckoutScreen : public Checkout {
protected:
    void SetUp() override
    {
        Checkout::SetUp();
        form = std::make_unique<TForm1>();
        form->prepareCheckout();
        form->AdvComboBox_ck->setCurrentIndex(int(pub().Ware_Name.indexOf(QStringLiteral("主仓库"))));
        form->sale.warehouse = QStringLiteral("主仓库");
        form->show();
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get(), 1000));
        sink.shown.clear();
    }
    void TearDown() override
    {
        form.reset();
        Checkout::TearDown();
    }
    void scan(const QString& text)
    {
        form->AdvEdit1->setText(text);
        form->AdvEdit1Enter();
    }
    void key(QWidget* target, int key, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, m);
        QApplication::sendEvent(target, &press);
    }
    Currency lineMoney(int row, const char* f) const
    {
        return form->sale.CDS_Ls.valueAt(row, form->sale.CDS_Ls.fieldIndex(QString::fromLatin1(f))).toCurrency();
    }
    // The sale's checkout with the window worked by act; whether the window closed with OK.
    bool checkout(const std::function<void(TF_jz*)>& act)
    {
        bool accepted = false;
        OnModal<TF_jz> window([&](TF_jz* w) {
            EXPECT_TRUE(becomesActive(w));
            act(w);
            if (w->isVisible()) w->reject();
            accepted = w->result() == QDialog::Accepted;
        });
        form->jz();
        EXPECT_EQ(window.seen(), 1);
        return accepted;
    }
    std::unique_ptr<TForm1> form;
};

}   // namespace checkout_testing
