#pragma once
// The base of every document form of the purchase, sales and inventory subsystems: the head
// (controls from the subclass), the line grid with its footer, the keys (F8/F9/F10 add,
// change, delete; F2 the serial box; F3 the document discount), the warehouse locked while
// lines exist, and the save in the fixed order every form follows: its checks (message, then
// the cursor to the field), the negative-owing question or refusal, the save prompt (posting
// only with the right), the duplicate-serial and connection checks, the packets, the call and
// its refusal text (a posting under its save key by the lost-answer rule of DocumentSaveKey.h),
// printing by the new number, the next sheet; a modal form closes with OK.
#include "backoffice/documents/DocumentAmounts.h"
#include "backoffice/documents/MoneyPanel.h"
#include "core/docs/DocumentPackets.h"
#include "core/docs/DocumentSaveKey.h"
#include "core/forms/DataGrid.h"
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QHash>
#include <QList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace qm {
class NumericEdit;
}

namespace qm::documents {

// What a form sets of the base's tool row: the serial box (F2) and the document discount
// (F3), each with its caption, name and whether it shows (a hidden one is still there, so
// that the keys and the next sheet find it), and the three line buttons.
struct LineButton {
    QString name;
    QString text;
    bool shown = true;
};
struct ToolRow {
    QString serialCaption = QStringLiteral("序列号(F2)：");
    QString serialName = QStringLiteral("Edit_ch");
    QString serialHint = {};
    bool serialShown = true;
    QString discountCaption = QStringLiteral("整单折扣(F3)：");
    QString discountName = QStringLiteral("AdvEdit_zk");
    bool discountShown = true;
    LineButton add = {QStringLiteral("Button_Add"), QStringLiteral("添加商品(F8)")};
    LineButton change = {QStringLiteral("Button_Edit"), QStringLiteral("修改商品(F9)")};
    LineButton remove = {QStringLiteral("Button_Delete"), QStringLiteral("删除商品(F10)")};
};

class DocumentForm : public FormBase {
    Q_OBJECT
public:
    enum class NegativeOwing { Allowed, Ask, Refused };
    enum class Outcome { Stopped, Refused, Saved };

    using Tools = ToolRow;

    DocumentForm(const QString& formName, const QString& caption, docs::FormKind kind, docs::PacketLayout lineLayout,
                 QWidget* parent = nullptr, const Tools& tools = {});
    ~DocumentForm() override;

    DataSet& lines() { return m_lines; }
    DataGrid* grid() const { return m_grid; }
    QWidget* headPanel() const { return m_head; }
    QCheckBox* printAfterSave() const { return m_print; }     // CheckBox2 "保存后打印单据"
    QLineEdit* serialBox() const { return m_serial; }         // F2
    NumericEdit* discountBox() const { return m_discount; }   // F3, three decimals
    DocumentAmounts* amounts() const { return m_amounts.get(); }
    // The row of the serial box and the line buttons, where a form adds its own buttons, and
    // the row of the save buttons.
    QHBoxLayout* toolRow() const { return m_toolRow; }
    QHBoxLayout* saveRow() const { return m_saveRow; }

    // The temporary document or order the lines came from; both cleared when the lines empty.
    QString temporarySource;
    QString orderSource;

    // The whole save (F5 and the save button).
    Outcome save();
    // The document discount applied to every line (Update_Bdzk): empty, 0 or above 1 count as 1.
    void Update_Bdzk();

signals:
    void linesChanged();

protected:
    // ---- for the subclasses ----
    void setAmounts(DocumentAmounts::Mode mode);
    // The tool row and the grid moved into `page` (a tab of the form's own); returns where they
    // stood in the form's layout, for what takes their place.
    int moveLinesInto(QVBoxLayout* page);
    // The money panel "RzPanel3" between the lines and the save row, its places made in table
    // order on the panel and laid out by the row builder.
    QWidget* addMoneyPanel(const QList<QList<money::Place>>& rows);
    // More rows of the money panel from `firstRow`.
    void addMoneyRows(const QList<QList<money::Place>>& rows, int firstRow);
    // Received and discount amounts typed in their boxes go to the amounts, then `show`.
    void followTypedAmounts(NumericEdit* received, NumericEdit* discount, const std::function<void()>& show);
    // The employee box's choice is written on every change; it is read back only for an
    // operator without a default employee of his own, who gets that one.
    void rememberEmployee(QComboBox* employees);
    // The warehouse box is disabled while the document has lines.
    void lockWarehouseWhileLines(QComboBox* warehouse);
    // Combo boxes whose choice is kept in SysSetup.ini (written on every change, read back now).
    void rememberChoices(const QList<QComboBox*>& combos);
    // The operator's default employee (Ht_Myyg) when he has one, else the stored choice.
    void selectDefaultEmployee(QComboBox* employees);
    // The line grid's columns.
    void setLineColumns(const QList<GridColumn>& columns);
    // A button at the right of every cell of the column (the 修改 and 删除 cells, the price
    // chooser of the 单价 cell): a click on it runs the action with the row (0-based).
    void addCellButton(const QString& fieldName, const QString& text, std::function<void(int row)> action);
    // Enter in `from` moves to `to`, beside the form's Enter chain (the warehouse to the invoice
    // number while the chain runs through the amounts).
    void enterMovesTo(QWidget* from, QWidget* to);
    // One line appended or replaced from the picker's row layout (missing fields left alone).
    void appendLine(const QHash<QString, Value>& values);

    struct SaveCheck {
        std::function<bool()> passes;
        QString message;
        QWidget* focus = nullptr;
    };
    // The form's checks in order; the default has the first of every form: lines exist.
    virtual QList<SaveCheck> saveChecks();
    // A head drop-down the document is not saved without, the operator told which.
    enum class Choice { Warehouse, Employee, Payment };
    static SaveCheck chosen(Choice what, QComboBox* box);
    virtual NegativeOwing negativeOwing() const { return NegativeOwing::Allowed; }
    // The save prompt is asked by the sale, sales return, purchase receipt and purchase return;
    // the others post at once.
    virtual bool asksSaveMode() const { return false; }
    // Posting needs the right (rights::SaveSale, ...): without it the save prompt offers only
    // the temporary save. A form that posts at once and answers false here has shown the
    // refusal itself (TestRight), and the save stops.
    virtual bool mayPost() const { return true; }
    // Step 2 of InsertData: the header fields from the controls (temporary or document header).
    virtual docs::PacketLayout headerLayout(bool temporary) const = 0;
    virtual QHash<QString, Value> headerValues(bool temporary) const = 0;
    // The server call; `packets` in wire order. Returns the server's result (0 = saved).
    virtual int callPost(const std::vector<rpc::Variant>& packets, QString* number) = 0;
    virtual int callTemporary(const std::vector<rpc::Variant>& packets);
    // Which refusal prefix the form's posting shows ("服务器返回提示：" or "服务器返回提示！").
    virtual QString postRefusalPrefix() const { return QStringLiteral("服务器返回提示："); }
    // What the operator is told when the posting answered `result` (not 0) with `reply`.
    virtual QString postRefusal(int result, const QString& reply) const
    {
        (void)result;
        return postRefusalPrefix() + reply;
    }
    virtual void printPosted(const QString& number) { (void)number; }
    // The save prompt was confirmed (temporary or posting), before anything is sent.
    virtual void saveChosen(bool temporary) { (void)temporary; }
    // The first step of a posting after the save prompt (the sale's credit limit); false stops
    // the save, the form as it was.
    virtual bool beforePost() { return true; }
    // After a posting succeeded and was printed, before the next sheet (the sale's SMS).
    virtual void afterPosted() {}
    // The packets in wire order: the header built from the controls, the lines as sent (the
    // exchange adds its second list).
    virtual std::vector<rpc::Variant> packets(bool temporary);
    DataSet& header() { return m_header; }
    // Steps 2 and 3 of InsertData into header(): a posting carries the document's save key, the
    // same however often this document is sent, so that a save whose answer was lost is booked
    // once when the clerk saves again; the next document gets a new one.
    void buildHeaderPacket(bool temporary);
    // The posting refuses a serial on two lines before it is sent (not the sales order).
    virtual bool refusesRepeatedSerials() const { return true; }
    // Ready for the next document; the default empties the lines and the sources.
    virtual void nextSheet();
    // F8, F9: the subclass's pickers and line editor.
    virtual void addLine() {}
    virtual void changeLine() {}
    // F2: a serial number typed or scanned in the serial box.
    virtual void serialEntered(const QString& serial) { (void)serial; }
    // Asked when the form closes while it holds lines ("有商品正在销售是否确认要退出?").
    virtual QString closingQuestion() const { return QStringLiteral("有商品正在录入是否确认要退出?"); }
    // The forms with a query page beside the entry: F2, F3, F5 and F8 to F10 act only while
    // the entry is shown.
    virtual bool entryShown() const { return true; }
    // The amounts TF_Hint repeats (due, received, discount, owing, deducted) and its captions.
    virtual QStringList hintCaptions() const { return {}; }

    bool onF5() override;
    bool onF8() override;
    bool onF9() override;
    bool onF10() override;
    bool onEscape() override;
    bool onEnter(QWidget* focused) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool deleteLine();
    bool askClose();
    void linesTouched();
    bool chooseSaveMode(bool* temporary);
    // Saved; saved by an earlier attempt with other content than the form holds now (its
    // answer lost); not saved (told).
    enum class Sent { Saved, EarlierContent, Not };
    Sent send(bool temporary, QString* number);

    docs::FormKind m_kind;
    docs::PacketLayout m_lineLayout;
    DataSet m_lines;
    DataSet m_header;
    DataGrid* m_grid = nullptr;
    QWidget* m_head = nullptr;
    QLineEdit* m_serial = nullptr;
    QLabel* m_serialLabel = nullptr;
    QLabel* m_discountLabel = nullptr;
    NumericEdit* m_discount = nullptr;
    QCheckBox* m_print = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_exit = nullptr;
    QHBoxLayout* m_toolRow = nullptr;
    QHBoxLayout* m_saveRow = nullptr;
    QWidget* m_money = nullptr;
    QComboBox* m_warehouse = nullptr;
    std::unique_ptr<DocumentAmounts> m_amounts;
    QHash<QWidget*, QWidget*> m_enterMoves;
    bool m_justSaved = false;
    bool m_layoutRestored = false;
    docs::DocumentSaveKey m_saveKey;
    bool m_keyed = false;   // the header built last carries the save key
};

}   // namespace qm::documents
