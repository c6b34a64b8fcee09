#pragma once
// The three goods pickers ("选择商品"). TF_SelectSP: goods coming in (purchase receipt 0,
// overage 1, purchase order 2), all goods with their total stock, TF_Temp_SL1. TF_SelectSP1:
// goods leaving one warehouse without a sale (return 0, loss 1, overage price 2, transfer 3,
// stocktake price 4), TF_Temp_SL2 over the serial units in stock. TF_SelectSPck: sales-side
// lines (4 = lending), the warehouse's goods and the goods not kept in stock, or for returns
// all goods with the units sold before. docs/PICKERS.md gives each caller's settings.
#include "backoffice/pickers/GoodsPicker.h"

namespace qm {

class TF_SelectSP : public GoodsPicker {
    Q_OBJECT
public:
    // Queries the first page at once.
    explicit TF_SelectSP(QWidget* parent = nullptr);
    DataSet& CDS_Spxx_Ghs;
    QString DJid;
    QString DW_ID;   // the document's supplier: the page "该供货商供过货的商品"
    QString dw_name;
    QWidget*& TabSheet6;

    void SpeedButton2Click() { addGoods(); }   // "新增" (F9)

protected:
    QString statement(int page) const override;
    void chooseGoods(DataSet& goods) override;
    std::optional<std::vector<pickers::PriceRow>> chosenPrices(const QString& goodsCode) const override;
    void addGoods() override;
    bool onF9() override;
};

class TF_SelectSP1 : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_SelectSP1(QWidget* parent = nullptr);
    DataSet& CDS_Spxx_Ghs;
    QString kcmc;    // the warehouse (Stock.W_Name); required
    QString dw_id;   // supplier of the page "该供货商供过货的商品" (shown by a caller that wants it)
    QString dw_name;
    QWidget*& TabSheet5;

protected:
    QString statement(int page) const override;
    void chooseGoods(DataSet& goods) override;
    std::optional<std::vector<pickers::PriceRow>> chosenPrices(const QString& goodsCode) const override;
    void showEvent(QShowEvent* event) override;
};

class TF_SelectSPck : public GoodsPicker {
    Q_OBJECT
public:
    explicit TF_SelectSPck(QWidget* parent = nullptr);
    DataSet& CDS_Spxx_kh;
    QString DJid;
    QString dw_name;
    QString kcmc;      // empty: goods taken back (all goods, serial units sold before)
    QString dw_id;     // the customer
    double xszk = 1;   // the customer's discount factor
    int khmrsj = 0;    // price level: 0 retail, 1-3 trade prices, 4 the customer's latest price

protected:
    QString statement(int page) const override;
    void chooseGoods(DataSet& goods) override;
    std::optional<std::vector<pickers::PriceRow>> chosenPrices(const QString& goodsCode) const override;
    goodspickers::Amount amountKind() const override { return goodspickers::Amount::Discounted; }
};

}   // namespace qm
