/*
 * Builds a caption label and a grid over five in-memory goods rows in the constructor, so the form
 * needs no server. The rows are filled and posted before the grid is attached to them. Key presses
 * and Escape are noted in a public list before the base class handles them, so a test can read
 * what arrived for as long as the form lives. A flag given at creation makes the form turn down
 * every close event.
 */
#pragma once
// A small docked list form for the tests and the screenshot program: a caption, a grid with
// a few goods rows, and a record of the keys the main window handed to it.
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QList>
#include <QVBoxLayout>

namespace qm::sample {

class SampleListForm : public FormBase {
public:
    explicit SampleListForm(const QString& caption, bool refuseClose = false)
        : FormBase(QStringLiteral("SampleListForm"), caption), m_refuseClose(refuseClose)
    {
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(caption, this);
        QFont f = title->font();
        f.setPixelSize(18);
        f.setBold(true);
        title->setFont(f);
        layout->addWidget(title);
        // The fields are defined before createDataSet() builds the set from them. The names must
        // match those in the fill loop and in the grid columns below.
        rows.addFieldDef(QStringLiteral("sp_id"), FieldType::String, 20);
        rows.addFieldDef(QStringLiteral("sp_name"), FieldType::String, 60);
        rows.addFieldDef(QStringLiteral("ck_name"), FieldType::String, 30);
        rows.addFieldDef(QStringLiteral("sl"), FieldType::Float);
        rows.createDataSet();
        const struct {
            const char* id;
            const char* name;
            const char* ware;
            double qty;
        } goods[] = {
            {"00001", "联想 ThinkPad E14 笔记本电脑", "总仓", 6},  {"00002", "戴尔 U2424H 24英寸显示器", "总仓", 11},
            {"00003", "罗技 MX Master 3S 无线鼠标", "门店仓", 25}, {"00004", "金士顿 DDR5 16GB 内存条", "门店仓", 40},
            {"00005", "三星 990 PRO 1TB 固态硬盘", "总仓", 9},
        };
        for (const auto& g : goods) {
            rows.append();
            rows.setValue(QStringLiteral("sp_id"), g.id);
            rows.setValue(QStringLiteral("sp_name"), g.name);
            rows.setValue(QStringLiteral("ck_name"), g.ware);
            rows.setValue(QStringLiteral("sl"), g.qty);
            rows.post();
        }
        grid = new DataGrid(this);
        grid->setObjectName(QStringLiteral("DBGridEh1"));
        grid->setDataSet(
            &rows,
            {{QStringLiteral("sp_id"), QStringLiteral("商品编号"), 90},
             {QStringLiteral("sp_name"), QStringLiteral("商品名称"), 280},
             {QStringLiteral("ck_name"), QStringLiteral("仓库"), 100},
             {QStringLiteral("sl"), QStringLiteral("库存数量"), 90, true, QStringLiteral("0.##"), FooterKind::Sum}});
        layout->addWidget(grid, 1);
    }
    // rows is a member, so it is destroyed before the base class deletes its child widgets, the
    // grid among them. Detaching first keeps the grid from pointing at a dataset that is gone.
    ~SampleListForm() override { grid->setDataSet(nullptr); }

    DataGrid* grid;
    DataSet rows;
    QList<int> keys;   // every key that reached the form

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys << event->key();
        FormBase::keyPressEvent(event);
    }
    bool onEscape() override
    {
        keys << Qt::Key_Escape;
        return FormBase::onEscape();
    }
    void closeEvent(QCloseEvent* event) override
    {
        // An ignored close event leaves the widget open, and the base class does not hear of the
        // attempt.
        if (m_refuseClose) {
            event->ignore();
            return;
        }
        FormBase::closeEvent(event);
    }

private:
    bool m_refuseClose;
};

}   // namespace qm::sample
