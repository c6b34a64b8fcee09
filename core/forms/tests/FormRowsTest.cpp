/*
 * Checks how rows of cells become items of a grid or a horizontal bar, and how command
 * descriptions become buttons that fit into such rows. The fixture makes its controls first and
 * then passes them to addRows in a different order, so its tests can look separately at positions,
 * stretch and tab order in one grid. Two helpers find a widget by name or caption and report its
 * place. The remaining tests build their own layout for a later starting row, a bar and a set of
 * commands.
 */
#include "core/forms/FormRows.h"
#include "core/forms/Widgets.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using qm::forms::Cell;
using qm::forms::Row;

namespace {

// Where a control or a caption landed: by objectName for a control, by text for a caption.
struct Place {
    const char* what;
    int row, column, columnSpan;
};

// The starting values describe a widget that is not in the grid: row and column -1, spans 0.
struct Found {
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
};

// Looks for an object name first and only then for a label's text, so a form's own label is found
// by its name and a generated caption by what it says. Gives null when neither matches.
QWidget* byNameOrText(QWidget* owner, const QString& what)
{
    if (QWidget* w = owner->findChild<QWidget*>(what)) return w;
    for (QLabel* l : owner->findChildren<QLabel*>())
        if (l->text() == what) return l;
    return nullptr;
}

Found placeOf(QGridLayout* grid, QWidget* w)
{
    Found f;
    const int i = grid->indexOf(w);
    // indexOf answers -1 for a widget the grid does not hold, and then the position must not be
    // asked for.
    if (i >= 0) grid->getItemPosition(i, &f.row, &f.column, &f.rowSpan, &f.columnSpan);
    return f;
}

// A document head as the forms declare it. The controls are made in an order of their own
// (the address before the name) to show that the rows do not decide the tab order.
class HeadRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        qm::test::app();
        owner = std::make_unique<QWidget>();
        grid = new QGridLayout(owner.get());
        address = qm::makeEdit(owner.get(), QStringLiteral("address"));
        name = qm::makeEdit(owner.get(), QStringLiteral("name"));
        find = qm::makeButton(owner.get(), QStringLiteral("find"), QStringLiteral("查找"));
        phone = qm::makeEdit(owner.get(), QStringLiteral("phone"));
        date = qm::makeDateEdit(owner.get(), QStringLiteral("date"));
        warehouse = qm::makeComboBox(owner.get(), QStringLiteral("warehouse"));
        employee = qm::makeComboBox(owner.get(), QStringLiteral("employee"));
        // A label the form made itself goes into the rows as a bare control without a caption, so
        // no second label may appear for it.
        balanceCaption = qm::makeLabel(owner.get(), QStringLiteral("balanceCaption"), QStringLiteral("客户欠款："));
        balance = qm::makeEdit(owner.get(), QStringLiteral("balance"));
        details = new QWidget(owner.get());
        details->setObjectName(QStringLiteral("details"));
        // A caption takes one column and its control the next ones. The first row therefore fills
        // columns 0 to 6. In the second the address covers 1 to 4, which puts the date's caption
        // in 5 and the date in 6.
        nextRow = qm::forms::addRows(
            grid, owner.get(),
            {{{"客户名称：", name}, {find}, {"联系电话：", phone}, {balanceCaption}, {balance}},
             {{"联系地址：", address, 4}, {"单据日期：", date}},
             {Cell("仓库：", warehouse).stretched(2), Cell::gap(), {"经办人：", employee}},
             {{details, 7}}});
    }

    // Owns the controls through Qt's parent link; the plain pointers below end with it.
    std::unique_ptr<QWidget> owner;
    QGridLayout* grid = nullptr;
    QLineEdit* address = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* find = nullptr;
    QLineEdit* phone = nullptr;
    QWidget* date = nullptr;
    QComboBox* warehouse = nullptr;
    QComboBox* employee = nullptr;
    QLabel* balanceCaption = nullptr;
    QLineEdit* balance = nullptr;
    QWidget* details = nullptr;
    int nextRow = 0;
};

}   // namespace

TEST_F(HeadRows, PlacesCaptionsAndControlsLeftToRight)
{
    // Columns are counted as laid out, captions included: row, first column, number of columns.
    const Place expected[] = {
        {"客户名称：", 0, 0, 1},
        {"name", 0, 1, 1},
        {"find", 0, 2, 1},
        {"联系电话：", 0, 3, 1},
        {"phone", 0, 4, 1},
        {"balanceCaption", 0, 5, 1},
        {"balance", 0, 6, 1},
        // a control over four columns pushes the next caption past them
        {"联系地址：", 1, 0, 1},
        {"address", 1, 1, 4},
        {"单据日期：", 1, 5, 1},
        {"date", 1, 6, 1},
        // an empty column keeps the employee under the phone
        {"仓库：", 2, 0, 1},
        {"warehouse", 2, 1, 1},
        {"经办人：", 2, 3, 1},
        {"employee", 2, 4, 1},
        {"details", 3, 0, 7},
    };
    for (const Place& p : expected) {
        QWidget* w = byNameOrText(owner.get(), QString::fromUtf8(p.what));
        // Stops at a missing widget, since the position lookup below needs one.
        ASSERT_NE(w, nullptr) << p.what;
        const Found f = placeOf(grid, w);
        EXPECT_EQ(f.row, p.row) << p.what;
        EXPECT_EQ(f.column, p.column) << p.what;
        EXPECT_EQ(f.rowSpan, 1) << p.what;
        EXPECT_EQ(f.columnSpan, p.columnSpan) << p.what;
    }
    // Every item of the grid is one of those: the gap made nothing, the form's own caption
    // label was not doubled.
    EXPECT_EQ(grid->count(), int(std::size(expected)));
    // The third row runs caption 0, warehouse 1, gap 2, caption 3, employee 4; the gap uses up a
    // column without putting an item there.
    EXPECT_EQ(grid->itemAtPosition(2, 2), nullptr);
    // Four rows starting at row 0, so the next free one is 4.
    EXPECT_EQ(nextRow, 4);
}

TEST_F(HeadRows, CaptionsAreLabelsOfTheOwnerAndTheStretchGoesToTheControlsColumn)
{
    QWidget* caption = byNameOrText(owner.get(), QStringLiteral("仓库："));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->parentWidget(), owner.get());
    EXPECT_EQ(caption->focusPolicy(), Qt::NoFocus);
    // The factor 2 given to the warehouse cell lands on column 1, where the control sits, and not
    // on column 0 with its caption. The other columns keep Qt's default of 0.
    EXPECT_EQ(grid->columnStretch(1), 2);
    for (int column : {0, 2, 3, 4, 5, 6}) EXPECT_EQ(grid->columnStretch(column), 0) << column;
}

TEST_F(HeadRows, TabOrderStaysTheOrderTheControlsWereMadeIn)
{
    QList<QWidget*> chain;
    // The focus chain is a ring through the child widgets, labels and inner parts of composite
    // controls included. The walk ends when it is back at the owner, and the filter keeps only
    // direct children that take Tab.
    for (QWidget* w = owner->nextInFocusChain(); w && w != owner.get(); w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && w->parentWidget() == owner.get()) chain << w;
    // The address comes first although it sits in the second row. The details widget is absent
    // because a bare QWidget takes no focus.
    const QList<QWidget*> made = {address, name, find, phone, date, warehouse, employee, balance};
    EXPECT_EQ(chain, made);
}

TEST(FormRows, LaterRowsStartWhereTheFormSaysWithCaptionsAligned)
{
    qm::test::app();
    QWidget owner;
    auto* grid = new QGridLayout(&owner);
    auto* code = qm::makeEdit(&owner, QStringLiteral("code"));
    auto* side = qm::makeButton(&owner, QStringLiteral("side"), QStringLiteral("..."));
    auto* sub = new QHBoxLayout;
    auto* remark = qm::makeEdit(&owner, QStringLiteral("remark"));
    sub->addWidget(remark);
    const int next = qm::forms::addRows(grid, &owner, {{{"编码：", code}, {side}}, {{"备注：", sub, 3}}},
                                        {.firstRow = 2, .captionAlignment = Qt::AlignRight});
    // Two rows starting at row 2 occupy 2 and 3, so the returned row can be passed on as the start
    // of a further block.
    EXPECT_EQ(next, 4);
    const Found c = placeOf(grid, byNameOrText(&owner, QStringLiteral("编码：")));
    EXPECT_EQ(c.row, 2);
    // The alignment option applies to the caption's item only; the control has none and so fills
    // its cell.
    EXPECT_EQ(grid->itemAtPosition(2, 0)->alignment(), Qt::AlignRight);
    EXPECT_EQ(grid->itemAtPosition(2, 1)->alignment(), Qt::Alignment());
    EXPECT_EQ(placeOf(grid, side).column, 2);
    // a sub-layout over three columns after its caption
    QLayoutItem* item = grid->itemAtPosition(3, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->layout(), sub);
    // The sub-layout spans columns 1 to 3, so the far end of the span gives the same layout as its
    // start.
    EXPECT_EQ(grid->itemAtPosition(3, 3)->layout(), sub);
}

TEST(FormRows, BarPutsCaptionsBeforeTheirControlsWithTheirStretch)
{
    qm::test::app();
    QWidget owner;
    auto* bar = new QHBoxLayout(&owner);
    auto* from = qm::makeDateEdit(&owner, QStringLiteral("from"));
    auto* to = qm::makeDateEdit(&owner, QStringLiteral("to"));
    auto* text = qm::makeEdit(&owner, QStringLiteral("text"));
    auto* query = qm::makeButton(&owner, QStringLiteral("query"), QStringLiteral("查询"));
    // A caption becomes a separate item in front of its control, and the stretch belongs to the
    // control: the long caption gets 0 and the text field behind it 1.
    qm::forms::addBar(bar, &owner,
                      {{from}, {"至", to}, Cell("商品编码或名称：", text).stretched(1), {query}, Cell::gap()});
    struct Item {
        const char* what;
        int stretch;
    };
    const Item expected[] = {{"from", 0}, {"至", 0}, {"to", 0}, {"商品编码或名称：", 0}, {"text", 1}, {"query", 0}};
    // Six widgets, and one more item for the closing gap.
    ASSERT_EQ(bar->count(), int(std::size(expected)) + 1);
    for (int i = 0; i < int(std::size(expected)); ++i) {
        EXPECT_EQ(bar->itemAt(i)->widget(), byNameOrText(&owner, QString::fromUtf8(expected[i].what))) << i;
        EXPECT_EQ(bar->stretch(i), expected[i].stretch) << i;
    }
    // In a bar a gap is a real spacer item, unlike in the grid, where it only skips a column.
    EXPECT_NE(bar->itemAt(bar->count() - 1)->spacerItem(), nullptr);
}

TEST(FormRows, CommandsAreButtonsInTheirOrderThatRunWhenClicked)
{
    qm::test::app();
    QWidget owner;
    QStringList ran;
    const Row cells = qm::forms::commands(&owner,
                                          {{"query", "查询", [&] { ran << "query"; }},
                                           {"print", "打印", [&] { ran << "print"; }},
                                           {"exit", "退出", [&] { ran << "exit"; }}});
    const char* names[][2] = {{"query", "查询"}, {"print", "打印"}, {"exit", "退出"}};
    // Stops here on a wrong count, because the loop and the clicks below index the cells directly.
    ASSERT_EQ(cells.size(), 3);
    for (int i = 0; i < 3; ++i) {
        auto* b = qobject_cast<QPushButton*>(cells[i].control);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->objectName(), QString::fromUtf8(names[i][0]));
        EXPECT_EQ(b->text(), QString::fromUtf8(names[i][1]));
        EXPECT_EQ(b->parentWidget(), &owner);
        EXPECT_FALSE(b->autoDefault());
        // The text stands on the button itself, so the cell carries no caption that would be laid
        // out as a label beside it.
        EXPECT_TRUE(cells[i].caption.isEmpty());
    }
    // Clicked third before first: the list has to show the order of clicks, and print must be
    // missing because its button was not touched.
    qobject_cast<QPushButton*>(cells[2].control)->click();
    qobject_cast<QPushButton*>(cells[0].control)->click();
    EXPECT_EQ(ran, QStringList({"exit", "query"}));
}
