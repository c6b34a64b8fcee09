#pragma once
// The goods analyses on the report frame, each with one grid and no stored layout:
// TF_p_jjfx "商品进价分析" (the purchase lines and a goods' price trend), TF_p_jhyfx "商品进货月分析"
// and TF_s_xsyfx "商品销售月分析" (the year's month pivot and a goods' twelve months),
// TF_spxsfx "商品销售分析" (the last purchase against the last sale) and TF_s_zxsptj
// "滞销商品查询" (stocked, sold and in stock). Their statements and folds are in GoodsAnalyses.
#include "backoffice/reports/GoodsAnalyses.h"
#include "backoffice/reports/ReportForm.h"

class QRadioButton;

namespace qm::reports {

class TF_p_jjfx : public ReportForm {
    Q_OBJECT
public:
    explicit TF_p_jjfx(QWidget* parent = nullptr);
    // "价格走势": the current goods' purchase prices in the trend window; nothing on an empty list.
    void priceTrend();
    QPushButton* Button_Trend;

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
};

// The month pivot both sides share.
class MonthAnalysisForm : public ReportForm {
    Q_OBJECT
public:
    // "图表分析": the current goods' twelve months, by amount or by quantity; nothing on an
    // empty list.
    void monthChart(bool amounts);
    // The year shown: the current one (a benchmark over a shop of another year sets it).
    int year;
    QPushButton* Button_Chart;

protected:
    MonthAnalysisForm(goods::Side side, ReportLayout layout, QWidget* parent);
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    void fold(int tab, const DataSet& groups, DataSet& summary) const override;

private:
    goods::Side m_side;
};

class TF_p_jhyfx : public MonthAnalysisForm {
    Q_OBJECT
public:
    explicit TF_p_jhyfx(QWidget* parent = nullptr);
    QLineEdit*& AdvEditBtn_ghs = partnerBox;   // supplier
};

class TF_s_xsyfx : public MonthAnalysisForm {
    Q_OBJECT
public:
    explicit TF_s_xsyfx(QWidget* parent = nullptr);
    QLineEdit*& AdvEditBtn_kh = partnerBox;   // customer
};

class TF_spxsfx : public ReportForm {
    Q_OBJECT
public:
    explicit TF_spxsfx(QWidget* parent = nullptr);
    QRadioButton* RadioButton1;   // "显示最后一次进货后" N "天内未销售的商品"
    QRadioButton* RadioButton2;   // "进货后一直未销售的商品"
    QLineEdit* Edit_ts;           // the number of days

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
    // The last sales and the stock are read here, beside the last purchases the frame read.
    void fold(int tab, const DataSet& groups, DataSet& summary) const override;
};

class TF_s_zxsptj : public ReportForm {
    Q_OBJECT
public:
    explicit TF_s_zxsptj(QWidget* parent = nullptr);

protected:
    std::optional<QString> summarySql(int tab, const ReportFilter& f) const override;
};

}   // namespace qm::reports
