#pragma once
// "批量调价": up to nine price columns of every listed goods rewritten from another price
// column or from the average stock cost, all in one run that changes every price or none.
#include "backoffice/goods/PriceChange.h"
#include "core/forms/FormBase.h"
#include <array>

class QComboBox;
class QLabel;
class QSpinBox;

namespace qm {

class DataSet;

class TF_SetPrice : public FormBase {
    Q_OBJECT
public:
    // The goods list's data set: its P_ID column names the goods a run changes.
    explicit TF_SetPrice(DataSet* list, QWidget* parent = nullptr);

    std::array<goods::PriceSetting, 9> settings() const;
    // "确定": asks, runs, closes with Accepted after a complete run.
    void run();

    std::array<QComboBox*, 9> basis{};
    std::array<QComboBox*, 9> ops{};
    std::array<QSpinBox*, 9> values{};
    std::array<QLabel*, 9> percent{};

private:
    DataSet* m_list;
};

}   // namespace qm
