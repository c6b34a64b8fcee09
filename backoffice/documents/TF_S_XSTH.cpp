#include "backoffice/documents/TF_S_XSTH.h"
#include "backoffice/documents/DocumentTools.h"
#include "backoffice/documents/SaleParts.h"
#include "backoffice/documents/SalesQueries.h"
#include "backoffice/documents/TF_S_XS.h"
#include "core/lists/ui/GridTools.h"
#include "backoffice/documents/SalesQuery.h"
#include "backoffice/documents/TF_S_XS_TH.h"
#include "backoffice/mainwindow/FormRegistry.h"
#include "backoffice/pickers/GoodsPickers.h"
#include "core/docs/Amounts.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "core/lists/ListTools.h"
#include "core/lists/ui/ListFillers.h"
#include "core/net/U_Public.h"
#include "core/pickers/Pickers.h"
#include "core/print/U_Print.h"
#include "core/session/Session.h"
#include "core/ui/UiService.h"
#include "platform/sql/SqlDatabase.h"
#include "core/docs/DocumentPackets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm::documents {

namespace {

const QString kLineColumns = QStringLiteral(
    "StockChange.P_ID, PartBasic.P_Name as p_name, StockChange.Sl as sl, StockChange.Dj as dj, StockChange.dzl, "
    "StockChange.bz, "
    "PartBasic.P_Unit as T_P_Unit, StockChange.ch, StockChange.ys, StockChange.pz, "
    "StockChange.Line_je as zje, PartBasic.P_Gn as p_gn, PartBasic.Kc_SP, PartBasic.P_Brand");

// Right 4 (`prices`) lets the price and the discount be typed in the grid.
QList<GridColumn> lineColumns(bool prices)
{
    return {{"P_ID", "商品编码", 90, true, {}, FooterKind::Text, "记录数："},
            {"P_Name", "商品名称", 180, true, {}, FooterKind::Count, {}, false, true},
            {"ys", "颜色", 50, true, {}, FooterKind::None, {}, false, true},
            {"ch", "序列号", 120, true, {}, FooterKind::None, {}, false, true},
            {"T_P_Unit", "单位", 50, true, {}, FooterKind::None, {}, false, true},
            {"P_Brand", "规格型号", 90},
            {"dj", "单价", 80, true, "0.00", FooterKind::None, {}, false, !prices},
            {"sl", "数量", 60, true, {}, FooterKind::Sum},
            {"dzl", "折扣率", 60, true, "0.000", FooterKind::None, {}, false, !prices},
            {"zje", "总金额", 90, true, "0.00", FooterKind::Sum, {}, false, true},
            {"bz", "备注", 120},
            {"xg", "修改", 40},
            {"sc", "删除", 40}};
}

}   // namespace

TF_S_XSTH::TF_S_XSTH(QWidget* parent)
    : DocumentForm(QStringLiteral("F_S_XSTH"), QStringLiteral("销售退货"), docs::FormKind::SalesReturn,
                   docs::PacketLayout::Lines, parent, sales::saleTools())
{
    buildHead();
    using namespace money;
    addMoneyPanel({{amount("本单应付金额：", AdvEdit_yfje, "AdvEdit_yfje", Entry::Shown),
                    amount("本单实付金额：", AdvEdit_sfje, "AdvEdit_sfje", Entry::Typed),
                    amount("本单优惠金额：", AdvEdit_yhje, "AdvEdit_yhje", Entry::Typed),
                    amount("本单欠款金额：", AdvEdit_qkje, "AdvEdit_qkje", Entry::Shown),
                    text("发票号：", AdvEdit_fph, "AdvEdit_fph")},
                   {text("备注：", AdvEdit_bz, "AdvEdit_bz", 9)}});

    // 打印单据 and 其它操作 beside the line buttons; the same menu on the grid.
    Button_Other = makeButton(this, "Button_Other", QStringLiteral("其它操作"));
    Button_Print = makeButton(this, "Button_Print", QStringLiteral("打印单据"));
    PopupMenu1 = sales::addLineCommands(this, Button_Other, Button_Print,
                                        {[this] { addLine(); }, [this] { changeLine(); }, [this] { onF10(); },
                                         [this] { documentDiscount(); }, [this] { printPreview(); },
                                         [this] { Button_khxx->showMenu(); }},
                                        &N_Bdzk);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(QStringLiteral("打开临时保存单"), this, [this] { openTemporary(); });
    PopupMenu1->addAction(QStringLiteral("打开销售单"), this, [this] { openSale(); });
    PopupMenu1->addAction(QStringLiteral("保    存"), this, [this] { save(); });
    connect(PopupMenu1, &QMenu::aboutToShow, this,
            [this] { N_Bdzk->setEnabled(HasRight(rights::ChangeSaleReturnPrice)); });

    AdvComboBox_ck->addItems(pub().Ware_Name);
    Load_Ygxx(AdvComboBox_jbr, 0);
    loadPaymentMethods(AdvComboBox_fkfs, Settlement_qk, CreditSide::Sale);
    setAmounts(DocumentAmounts::Mode::Return);
    lockWarehouseWhileLines(AdvComboBox_ck);
    rememberChoices({AdvComboBox_ck, AdvComboBox_jbr, AdvComboBox_fkfs});
    selectDefaultEmployee(AdvComboBox_jbr);
    DateTimePicker1->setEnabled(HasRight(rights::ChangeSaleDate));

    // Right 4: prices and discounts of a return (grid, picker, chooser, document discount).
    const bool prices = HasRight(rights::ChangeSaleReturnPrice);
    setLineColumns(lineColumns(prices));
    grid()->setEditable(true);
    roundLineEdits(grid(), lines());
    addCellButton(QStringLiteral("xg"), QStringLiteral("修改"), [this](int row) {
        grid()->setCurrentIndex(grid()->model()->index(row, 0));
        changeLine();
    });
    addCellButton(QStringLiteral("sc"), QStringLiteral("删除"), [this](int row) {
        grid()->setCurrentIndex(grid()->model()->index(row, 0));
        onF10();
    });
    if (prices) addCellButton(QStringLiteral("dj"), QStringLiteral("…"), [this](int row) { choosePrice(row); });
    discountBox()->setReadOnly(!prices);

    connect(this, &DocumentForm::linesChanged, this, [this] {
        if (lines().isEmpty()) {
            TH_ID.clear();
            Temp_ID.clear();
        }
        showAmounts();
    });
    connect(AdvComboBox_fkfs, &QComboBox::currentIndexChanged, this, [this] { paymentChanged(); });
    followTypedAmounts(AdvEdit_sfje, AdvEdit_yhje, [this] { showAmounts(); });
    setEnterChain({AdvEdit_sfje, AdvEdit_yhje, AdvComboBox_jbr, AdvComboBox_fkfs, AdvEdit_bz});
    enterMovesTo(AdvComboBox_ck, AdvEdit_fph);
    paymentChanged();
    SelectKH(QString());
    resize(1000, 620);
}

// The customer row, then the address beside the document group or, in its place, the details.
void TF_S_XSTH::buildHead()
{
    QWidget* head = headPanel();
    const sales::CustomerRow customer = sales::makeCustomerRow(head, QStringLiteral("查找客户"),
                                                               [this](const QString& id) { SelectKH(id); });
    customer.into(AdvEdit_khmc, AdvEdit_lxdh, AdvEdit_lxr, Label_khqk, AdvEdit_khqk);
    Button_khxx = sales::makeCustomerDetailsButton(
        head, [this] { showDetails(true); }, [this] { return AdvEdit_khmc->text(); });
    AdvEdit_lxdz = makeEdit(head, QStringLiteral("AdvEdit_lxdz"), {}, true);

    RzGroupBox2 = new QWidget(head);
    RzGroupBox2->setObjectName(QStringLiteral("RzGroupBox2"));
    auto* doc = new QHBoxLayout(RzGroupBox2);
    doc->setContentsMargins(0, 0, 0, 0);
    DateTimePicker1 = makeDateEdit(RzGroupBox2, QStringLiteral("DateTimePicker1"));
    AdvComboBox_ck = makeComboBox(RzGroupBox2, QStringLiteral("AdvComboBox_ck"));
    AdvComboBox_jbr = makeComboBox(RzGroupBox2, QStringLiteral("AdvComboBox_jbr"));
    AdvComboBox_fkfs = makeComboBox(RzGroupBox2, QStringLiteral("AdvComboBox_fkfs"));
    QWidget* employee = employeeBox(RzGroupBox2, AdvComboBox_jbr);
    QWidget* payment = paymentBox(RzGroupBox2, AdvComboBox_fkfs, &Settlement_qk, CreditSide::Sale);
    forms::addBar(doc, RzGroupBox2,
                  {{"单据日期：", DateTimePicker1},
                   forms::Cell("退货仓库：", AdvComboBox_ck).stretched(1),
                   forms::Cell("经办人：", employee).stretched(1),
                   forms::Cell("付款方式：", payment).stretched(1)});

    const sales::CustomerDetails details = sales::makeCustomerDetails(
        head, {QStringLiteral("Button_HideDetails"), QStringLiteral("隐藏"), QStringLiteral("隐藏详细信息"), true},
        AdvEdit_khlx, AdvEdit_khbz, AdvEdit_kh_ywy);
    RzGroupBox6 = details.group;
    connect(details.hide, &QPushButton::clicked, this, [this] { showDetails(false); });

    auto* g = new QGridLayout(head);
    forms::addRows(g, head,
                   {customer.cells() << forms::Cell(Button_khxx), {{"联系地址：", AdvEdit_lxdz, 2}, {RzGroupBox2, 7}}});
    // The details take the document group's place when shown.
    g->addWidget(RzGroupBox6, 1, 3, 1, 7);
    stretchHeadColumns(g);
}

void TF_S_XSTH::showDetails(bool shown)
{
    RzGroupBox6->setVisible(shown);
    RzGroupBox2->setVisible(!shown);
}

void TF_S_XSTH::SelectKH(const QString& code)
{
    const sales::Customer c = sales::loadCustomer(code);
    KhID = c.id;
    sales::showCustomer({AdvEdit_khmc, nullptr, AdvEdit_lxdh, AdvEdit_lxr, Label_khqk, AdvEdit_khqk}, c,
                        AdvComboBox_jbr);
    lxdz = c.address;
    AdvEdit_lxdz->setText(lxdz);
    AdvEdit_khlx->setText(c.typeName);
    AdvEdit_khbz->setText(c.remark);
    AdvEdit_kh_ywy->setText(c.salesman);
    khmrsj = c.found ? c.priceLevel : 0;
    xszk = c.found ? round4(c.discount) : 1.0;
    discountBox()->setText(QString::number(xszk, 'f', 3));
    balance = c.found ? c.balance : Currency();
}

void TF_S_XSTH::Update_CDS(const DataSet& source)
{
    QHash<QString, Value> v;
    for (const char* f :
         {"p_id", "p_name", "T_P_Unit", "dj", "sl", "dzl", "bz", "ys", "ch", "pz", "p_gn", "Kc_SP", "P_Brand"})
        v.insert(QString::fromLatin1(f), source.valueIfAny(QString::fromLatin1(f)));
    v.insert(QStringLiteral("zje"), docs::lineAmountOf(source));
    appendLine(v);
}

void TF_S_XSTH::addLine()
{
    TF_SelectSPck picker(this);
    picker.setGoodsColumnVisible(QStringLiteral("库存数量"), false);
    if (!AdvEdit_khmc->text().isEmpty())
        picker.setWindowTitle(picker.windowTitle() + QStringLiteral(" 客户：") + AdvEdit_khmc->text());
    picker.dw_name = AdvEdit_khmc->text();
    picker.dw_id = KhID;
    picker.xszk = xszk;
    picker.khmrsj = khmrsj;
    picker.kcmc.clear();
    if (!HasRight(rights::ChangeSaleReturnPrice)) {
        picker.setChosenColumnReadOnly(QStringLiteral("单价"), true);
        picker.setChosenColumnReadOnly(QStringLiteral("折扣率"), true);
    }
    picker.SpeedButton6Click();
    if (picker.exec() != 1) return;
    for (picker.CDS_Select.first(); !picker.CDS_Select.eof(); picker.CDS_Select.next())
        if (!picker.CDS_Select.valueIfAny(QStringLiteral("p_id")).toString().isEmpty()) Update_CDS(picker.CDS_Select);
}

void TF_S_XSTH::changeLine() { sales::changeGridLine(this, grid(), lines(), HasRight(rights::ChangeSaleReturnPrice)); }

void TF_S_XSTH::choosePrice(int row)
{
    sales::choosePriceOfRow(this, lines(), row, KhID, HasRight(rights::ChangeSaleReturnPrice));
}

void TF_S_XSTH::documentDiscount()
{
    sales::askAndApplyDocumentDiscount(this, [] { return TestRight(rights::ChangeSaleReturnPrice); });
}

void TF_S_XSTH::serialEntered(const QString& serial)
{
    if (AdvComboBox_ck->currentIndex() < 0) {
        ui::info(QStringLiteral("请先选择仓库！"));
        serialBox()->clear();
        AdvComboBox_ck->setFocus();
        return;
    }
    if (serial.trimmed().isEmpty()) return;
    DataSet found;
    // Any unit sold and not returned yet; the server refuses one sold to another customer.
    if (!Select_SQL(
            QStringLiteral(
                "select StockChange.P_ID as p_id, PartBasic.P_Name as p_name, PartBasic.P_Unit as T_P_Unit, "
                "PartBasic.P_RetailPrice, PartBasic.P_TradePrice1, PartBasic.P_TradePrice2, PartBasic.P_TradePrice3, "
                "PartBasic.P_Brand, StockChange.ch, StockChange.ys, StockChange.pz, PartBasic.Kc_SP, "
                "PartBasic.P_Gn as p_gn, PartBasic.P_RetailPrice as dj, 1 as sl, 1 as dzl, ' ' as bz from StockChange "
                "inner join PartBasic "
                "on StockChange.P_ID = PartBasic.P_ID where StockChange.ch = %1 and StockChange.ch <> '' "
                "and StockChange.T_SL > 0 "
                "and StockChange.Zt = 4")
                .arg(sql::quote(serial)),
            found))
        return;
    found.first();
    if (found.isEmpty()) {
        ui::info(QStringLiteral("序列号不存在，请重新输入！"));
        serialBox()->clear();
        serialBox()->setFocus();
        return;
    }
    const char* levels[] = {"P_RetailPrice", "P_TradePrice1", "P_TradePrice2", "P_TradePrice3"};
    Currency price = found.value(QStringLiteral("P_RetailPrice")).toCurrency();
    if (khmrsj >= 0 && khmrsj <= 3) price = found.value(QString::fromLatin1(levels[khmrsj])).toCurrency();
    else if (khmrsj == 4) price = Get_khxsje(KhID, found.value(QStringLiteral("p_id")).toString(), 1);
    DataSet line;
    CDS_Copy(found, line);
    line.edit();
    line.setValue(QStringLiteral("dj"), price.toDouble());
    line.post();
    Update_CDS(line);
    serialBox()->selectAll();
    serialBox()->setFocus();
}

void TF_S_XSTH::openSale()
{
    TF_S_XS_TH query(this);
    query.setPickingMode();
    if (query.exec() != QDialog::Accepted) return;
    loadSale(query.CDS_XSTHD);
}

void TF_S_XSTH::loadSale(const DataSet& head)
{
    const QString number = head.value(QStringLiteral("id")).toString();
    KhID = head.value(QStringLiteral("c_id")).toString();
    SelectKH(KhID);
    const QDate date = QDate::fromString(head.value(QStringLiteral("Date_Time")).toString().left(10),
                                         QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) DateTimePicker1->setDate(date);
    lines().emptyDataSet();
    emit linesChanged();
    AdvComboBox_ck->setCurrentIndex(AdvComboBox_ck->findText(head.value(QStringLiteral("W_Name")).toString()));
    AdvComboBox_jbr->setCurrentIndex(
        AdvComboBox_jbr->findText(head.value(QStringLiteral("Personnel_Name")).toString()));
    AdvComboBox_fkfs->setCurrentIndex(AdvComboBox_fkfs->findText(head.value(QStringLiteral("Settlement")).toString()));
    AdvEdit_bz->setText(head.value(QStringLiteral("bz")).toString());
    DataSet sold;
    if (!Select_SQL(
            QStringLiteral("select %1 from StockChange inner join PartBasic on StockChange.P_ID = PartBasic.P_ID "
                           "where StockChange.id = %2 and StockChange.Sl <> 0 order by StockChange.auto_id")
                .arg(kLineColumns, sql::quote(number)),
            sold))
        return;
    for (sold.first(); !sold.eof(); sold.next()) Update_CDS(sold);
    TH_ID = number;
}

void TF_S_XSTH::openTemporary()
{
    if (!TestRight(rights::ChooseTemporarySaleReturn)) return;
    std::unique_ptr<FormBase> list(createForm(QStringLiteral("TF_Temp_dj")));
    if (!list) {
        tellFormMissing(QStringLiteral("TF_Temp_dj"));
        return;
    }
    list->setProperty("Kind", 5);
    if (list->exec() != QDialog::Accepted) return;
    loadTemporaryNumber(list->property("SelectedID").toString());
}

void TF_S_XSTH::loadTemporary(const qm::DataSet* row)
{
    if (row && !row->isEmpty()) loadTemporaryNumber(row->value(QStringLiteral("id")).toString());
}

void TF_S_XSTH::loadTemporaryNumber(const QString& id)
{
    DataSet temp;
    if (id.isEmpty()
        || !Select_SQL(
            QStringLiteral(
                "select TempSheet.Provide_id, TempSheet.Date_Time, TempSheet.W_Name, TempSheet.Personnel_Name, "
                "TempSheet.Settlement, TempSheet.dj_bz, TempSheet.P_ID, PartBasic.P_Name as p_name, "
                "TempSheet.sl, TempSheet.dj, TempSheet.dzl, TempSheet.bz, PartBasic.P_Unit as T_P_Unit, "
                "TempSheet.ch, TempSheet.ys, TempSheet.pz, TempSheet.Line_je as zje, "
                "PartBasic.P_Gn as p_gn, PartBasic.Kc_SP, PartBasic.P_Brand from TempSheet inner join PartBasic "
                "on TempSheet.P_ID = PartBasic.P_ID where TempSheet.id = %1 and TempSheet.sl <> 0 "
                "order by TempSheet.auto_id")
                .arg(sql::quote(id)),
            temp))
        return;
    temp.first();
    if (temp.isEmpty()) return;
    SelectKH(temp.value(QStringLiteral("Provide_id")).toString());
    const QDate date = QDate::fromString(temp.value(QStringLiteral("Date_Time")).toString().left(10),
                                         QStringLiteral("yyyy-MM-dd"));
    if (date.isValid()) DateTimePicker1->setDate(date);
    lines().emptyDataSet();
    emit linesChanged();
    AdvComboBox_ck->setCurrentIndex(AdvComboBox_ck->findText(temp.value(QStringLiteral("W_Name")).toString()));
    AdvComboBox_jbr->setCurrentIndex(
        AdvComboBox_jbr->findText(temp.value(QStringLiteral("Personnel_Name")).toString()));
    AdvComboBox_fkfs->setCurrentIndex(AdvComboBox_fkfs->findText(temp.value(QStringLiteral("Settlement")).toString()));
    AdvEdit_bz->setText(temp.value(QStringLiteral("dj_bz")).toString());
    for (; !temp.eof(); temp.next()) Update_CDS(temp);
    Temp_ID = id;
}

QList<DocumentForm::SaveCheck> TF_S_XSTH::saveChecks()
{
    QList<SaveCheck> checks = DocumentForm::saveChecks();
    checks << SaveCheck{[this] { return !KhID.isEmpty(); }, QStringLiteral("请选择客户！"), AdvEdit_khmc}
           << SaveCheck{[this] { return AdvComboBox_ck->currentIndex() >= 0; }, QStringLiteral("请选择出货仓库！"),
                        AdvComboBox_ck}
           << SaveCheck{[this] {
                            return AdvComboBox_jbr->currentIndex() >= 0 && !AdvComboBox_jbr->currentText().isEmpty();
                        },
                        QStringLiteral("请选择经办人！"), AdvComboBox_jbr}
           << SaveCheck{[this] { return AdvComboBox_fkfs->currentIndex() >= 0; }, QStringLiteral("请选择付款方式！"),
                        AdvComboBox_fkfs};
    return checks;
}

bool TF_S_XSTH::mayPost() const { return HasRight(rights::SaveSaleReturn); }

docs::PacketLayout TF_S_XSTH::headerLayout(bool temporary) const
{
    return temporary ? docs::PacketLayout::TempHeader : docs::PacketLayout::ReturnHeader;
}

QHash<QString, Value> TF_S_XSTH::headerValues(bool temporary) const
{
    PublicState& s = pub();
    QHash<QString, Value> v = {{"Ghs_Name", AdvEdit_khmc->text()},
                               {"ckmc", AdvComboBox_ck->currentText()},
                               {"ygmc", AdvComboBox_jbr->currentText()},
                               {"fkfs", AdvComboBox_fkfs->currentText()},
                               {"bz", AdvEdit_bz->text()},
                               {"U_name", s.U_Name},
                               {"u_id", s.Uses_ID},
                               {"Chain_ID", s.Chain_ID},
                               {"old_id", Temp_ID},
                               {"Print", false}};
    const QString date = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (temporary) {
        v.insert(QStringLiteral("Ghs_id"), KhID);
        v.insert(QStringLiteral("rq"), date + QDateTime::currentDateTime().toString(QStringLiteral(" HH:mm")));
        v.insert(QStringLiteral("DD_ID"), TH_ID);
        v.insert(QStringLiteral("zt"), 5);
        return v;
    }
    v.insert(QStringLiteral("ghs_id"), KhID);
    v.insert(QStringLiteral("rq"), date);
    v.insert(QStringLiteral("TH_ID"), TH_ID);
    v.insert(QStringLiteral("yfje"), amounts()->due());
    v.insert(QStringLiteral("sfje"), amounts()->received());
    v.insert(QStringLiteral("yhje"), amounts()->discount());
    v.insert(QStringLiteral("yfk"), 0.0);
    v.insert(QStringLiteral("InvoiceNO"), AdvEdit_fph->text());
    return v;
}

int TF_S_XSTH::callPost(const std::vector<rpc::Variant>& p, QString* number)
{
    PublicState& s = pub();
    number->clear();
    return s._Server->Save_XsTh(s.Client_Database, s.Result_Str, *number, p[0], p[1]);
}

void TF_S_XSTH::printPosted(const QString& number) { Print_Xsth_Cx(number, false); }

void TF_S_XSTH::nextSheet()
{
    DocumentForm::nextSheet();
    DateTimePicker1->setDate(QDate::currentDate());
    AdvEdit_fph->clear();
    AdvEdit_bz->clear();
    amounts()->discountTyped(Currency());
    TH_ID.clear();
    Temp_ID.clear();
    SelectKH(QString());
    selectDefaultEmployee(AdvComboBox_jbr);
    showAmounts();
}

QStringList TF_S_XSTH::hintCaptions() const
{
    return {QStringLiteral("本单应付金额："), QStringLiteral("本单实付金额："), QStringLiteral("本单优惠金额："),
            QStringLiteral("本单欠款金额：")};
}

void TF_S_XSTH::paymentChanged()
{
    amounts()->paymentMethodChosen(creditMethodChosen(AdvComboBox_fkfs, Settlement_qk));
    showAmounts();
}

void TF_S_XSTH::showAmounts()
{
    AdvEdit_yfje->setText(amounts()->due().toFixed(2));
    AdvEdit_sfje->setText(amounts()->received().toFixed(2));
    AdvEdit_yhje->setText(amounts()->discount().toFixed(2));
    AdvEdit_qkje->setText(amounts()->owing().toFixed(2));
}

void TF_S_XSTH::printPreview()
{
    if (lines().isEmpty()) return;
    TPrintck p;
    p.khid = KhID;
    p.khmc = AdvEdit_khmc->text();
    p.lxr = AdvEdit_lxr->text();
    p.lxdh = AdvEdit_lxdh->text();
    p.lxdz = AdvEdit_lxdz->text();
    p.djrq = DateTimePicker1->date().toString(QStringLiteral("yyyy-MM-dd"));
    p.ckmc = AdvComboBox_ck->currentText();
    p.jbr = AdvComboBox_jbr->currentText();
    p.fkfs = AdvComboBox_fkfs->currentText();
    p.jrrq = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    p.bz = AdvEdit_bz->text();
    p.czy = pub().U_Name;
    p.yfje = amounts()->due();
    p.sfje = amounts()->received();
    p.yhje = amounts()->discount();
    p.qkje = amounts()->owing();
    p.fph = AdvEdit_fph->text();
    p.khqk = balanceAfterReturn(balance, amounts()->owing());
    Print_Xsth(p, lines(), true);
}

}   // namespace qm::documents
