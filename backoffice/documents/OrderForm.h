#pragma once
// What the sales and the purchase order share beyond the page frame of OrderPages.h: the head
// fields both carry, the order header packet, the checks before saving, and the query page's
// logic (the list, the current order's lines, taking an order back into the entry, deleting
// it, the query-only mode of the document that imports an order). Each form builds its own
// widgets under the names it gives them and says what differs: its partner, its rights, its
// statements.
#include "backoffice/documents/DocumentForm.h"
#include "backoffice/documents/OrderPages.h"
#include "core/forms/Widgets.h"
#include "core/session/Rights.h"
#include <QComboBox>
#include <QLineEdit>

class QDateEdit;
class QTabWidget;

namespace qm::documents {

class OrderForm : public DocumentForm {
    Q_OBJECT
public:
    QString& Old_id;

    void query();
    void loadOrderLines();
    void changeOrder();   // 修改
    void deleteOrder();   // 删除
    virtual void viewOrder() = 0;
    virtual QString querySql() const = 0;

    // The head fields and the query page, named by each form.
    QTabWidget* RzPageControl1 = nullptr;
    QLineEdit* AdvEdit_lxr = nullptr;
    QLineEdit* AdvEdit_lxdh = nullptr;
    QLineEdit* AdvEdit_lxdz = nullptr;
    QComboBox* AdvComboBox_ck = nullptr;
    QComboBox* AdvComboBox_jbr = nullptr;
    QComboBox* AdvComboBox_fkfs = nullptr;
    QDateEdit* DateTimePicker_djrq = nullptr;
    QDateEdit* DateTimePicker_jhrq = nullptr;
    NumericEdit* AdvEdit_dhje = nullptr;
    QLineEdit* AdvEdit_bz = nullptr;
    DataSet CDS_Ddcx;
    DataSet CDS_Ddcx_mx;
    DataGrid* DBGridEh2 = nullptr;
    DataGrid* DBGridEh3 = nullptr;

protected:
    // What differs between the two orders.
    struct OrderRules {
        rights::Right queryRight;
        rights::Right changeRight;
        QString changePostedText;   // an order already turned into its document
        QString deleteCondition;    // added to the delete's where clause, e.g. " and zt = 22"
    };

    OrderForm(const QString& formName, const QString& caption, docs::FormKind kind, docs::PacketLayout lineLayout,
              OrderRules rules, QWidget* parent, const ToolRow& tools);

    // The deposit edit, the partner's id and name as the head shows them.
    virtual NumericEdit* depositEdit() const = 0;
    virtual QString partnerId() const = 0;
    virtual QString partnerName() const = 0;
    virtual QWidget* partnerEdit() const = 0;
    virtual QString partnerMissingText() const = 0;
    virtual QString orderLinesSql(const QString& number) const = 0;
    // The current order's partner and lines taken into the entry page (the head's common
    // fields are already filled); false leaves the entry as it was.
    virtual bool takeOrderLines(const QString& number) = 0;
    // 订单出库 / 订单入库.
    virtual void postOrder() = 0;

    // The query page's widgets and the commands wired to them; `printTitle` heads the list's print.
    void attachQueryPage(const OrderQueryPage& page, const QString& printTitle);
    // The entry's widgets that the first page shows.
    QList<QWidget*> m_entry;
    // Only the query page, for a document that takes an order over; 订单出库/入库 then closes with OK.
    void setQueryOnly();
    bool queryOnly() const { return m_queryOnly; }
    bool currentOrder();
    void showPage(int page);
    // The head's day and the sheet's first state after a save.
    void resetHead();
    // The amount of the lines into 订货金额 whenever they change.
    void followLinesTotal();
    static void selectText(QComboBox* box, const QString& text);

    // The print record's fields that both orders fill alike, from the entry page or from the
    // listed order (`contactPrefix` "C_" or "Provide_" names its contact columns).
    template <class Record> void fillEnteredRecord(Record& r, const QString& number) const;
    template <class Record> void fillListedRecord(Record& r, const QString& contactPrefix);
    QString enteredDay() const;
    static QString operatorName();
    static QString printTime();
    QString listedText(const QString& field);
    Currency listedAmount(const char* field);

    QList<SaveCheck> saveChecks() override;
    bool refusesRepeatedSerials() const override { return false; }
    docs::PacketLayout headerLayout(bool temporary) const override;
    QHash<QString, Value> headerValues(bool temporary) const override;
    QString postRefusalPrefix() const override { return QStringLiteral("服务器返回提示！"); }
    QString closingQuestion() const override { return QStringLiteral("有商品正在订单中是否确认要退出?"); }
    bool entryShown() const override;

private:
    OrderRules m_rules;
    QLabel* m_linesLabel = nullptr;
    bool m_queryOnly = false;
};

template <class Record> void OrderForm::fillEnteredRecord(Record& r, const QString& number) const
{
    r.lxr = AdvEdit_lxr->text();
    r.lxdh = AdvEdit_lxdh->text();
    r.lxdz = AdvEdit_lxdz->text();
    r.djrq = enteredDay();
    r.djid = number;
    r.ckmc = AdvComboBox_ck->currentText();
    r.jbr = AdvComboBox_jbr->currentText();
    r.dhje = AdvEdit_dhje->money();
    r.ydje = depositEdit()->money();
    r.fkfs = AdvComboBox_fkfs->currentText();
    r.bz = AdvEdit_bz->text();
    r.czy = operatorName();
    r.jrrq = printTime();
}

template <class Record> void OrderForm::fillListedRecord(Record& r, const QString& contactPrefix)
{
    r.lxr = listedText(contactPrefix + QStringLiteral("Linkman"));
    r.lxdh = listedText(contactPrefix + QStringLiteral("Tel"));
    r.lxdz = listedText(contactPrefix + QStringLiteral("Address"));
    r.djrq = listedText(QStringLiteral("Date_Time"));
    r.djid = listedText(QStringLiteral("id"));
    r.ckmc = listedText(QStringLiteral("W_Name"));
    r.jbr = listedText(QStringLiteral("Personnel_Name"));
    r.dhje = listedAmount("zje");
    r.ydje = listedAmount("yfje");
    r.fkfs = listedText(QStringLiteral("Settlement"));
    r.jrrq = listedText(QStringLiteral("Temp_DateTime"));
    r.bz = listedText(QStringLiteral("dj_bz"));
    r.czy = listedText(QStringLiteral("U_Name"));
}

}   // namespace qm::documents
