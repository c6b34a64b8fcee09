/*
 * Shows prices in a two-column grid and reports the chosen one by its row number. Row 0 holds the
 * titles, so price rows count from 1, and 0 stands for no price. A caller either sizes the grid
 * with setRowCount and fills it by setCell, in that order, or lets setPrices do both. After OK it
 * reads selectedRow.
 */
#include "core/pickers/TF_SelectPrice.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qm {

TF_SelectPrice::TF_SelectPrice(QWidget* parent)
    : FormBase(QStringLiteral("F_SelectPrice"), QStringLiteral("选择价格"), parent)
{
    AdvStringGrid1 = new QTableWidget(this);
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setColumnCount(2);
    AdvStringGrid1->horizontalHeader()->setVisible(false);
    AdvStringGrid1->verticalHeader()->setVisible(false);
    AdvStringGrid1->setColumnWidth(0, 118);
    AdvStringGrid1->setColumnWidth(1, 105);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(AdvStringGrid1->fontMetrics().height() + 8);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("取消"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(AdvStringGrid1, 1);
    layout->addLayout(buttons);
    // Both column widths, the grid's frame on either side and 24 more: with a frame of 1 that is
    // 223 + 2 + 24 = 249.
    resize(118 + 105 + 2 * AdvStringGrid1->frameWidth() + 24, 240);

    connect(Button1, &QPushButton::clicked, this, &TF_SelectPrice::accept);
    connect(Button2, &QPushButton::clicked, this, &TF_SelectPrice::reject);
    // A double click on the title row also closes with OK, and selectedRow is then 0.
    connect(AdvStringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
}

void TF_SelectPrice::setRowCount(int rows) { AdvStringGrid1->setRowCount(rows); }

// The row must already exist, as QTableWidget does not store an item outside its range. The table
// owns the item and deletes the one it replaces.
void TF_SelectPrice::setCell(int column, int row, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    if (row == 0) {
        // The fixed title row.
        item->setBackground(palette().button());
        // The title row stays selectable, which is how row 0 can come back as the choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    if (column == 1 && row > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    AdvStringGrid1->setItem(row, column, item);
}

// Price i goes to row i + 1: two prices make three rows, and row 2 is rows[1]. With no prices the
// header is selected, so OK gives 0.
void TF_SelectPrice::setPrices(const std::vector<pickers::PriceRow>& rows)
{
    setRowCount(int(rows.size()) + 1);
    setCell(0, 0, pickers::kPriceTitleHeader);
    setCell(1, 0, pickers::kPriceHeader);
    for (int i = 0; i < int(rows.size()); ++i) {
        setCell(0, i + 1, rows[std::size_t(i)].title);
        setCell(1, i + 1, rows[std::size_t(i)].price.toFixed(2));
    }
    selectRow(rows.empty() ? 0 : 1);
}

// currentRow is -1 while no cell is current; that is reported as 0, the same as the header.
int TF_SelectPrice::selectedRow() const { return std::max(0, AdvStringGrid1->currentRow()); }

// The current cell is what selectedRow reads; the row selection is what the user sees. Both are
// set so that they agree.
void TF_SelectPrice::selectRow(int row)
{
    AdvStringGrid1->setCurrentCell(row, 0);
    AdvStringGrid1->selectRow(row);
}

}   // namespace qm
