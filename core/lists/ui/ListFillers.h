#pragma once
// The combo-box and tree fillers every form calls, and the date presets. A filler clears and
// refills its control only when its query succeeded; otherwise the control stays as it was
// (the gateway has shown the failure).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QPushButton;
class QWidget;
class QComboBox;
class QDateEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm {

class DataSet;

void Load_Kdxx(QComboBox* combo);   // "不用快递" first and chosen
void Get_Brand(QComboBox* combo);
void Get_bxsm(QComboBox* combo);
void Load_Chain(QComboBox* combo, QStringList& ids);   // ids[i] is the branch of item i
// flags[i] := purchase (xszt 0) or sale (xszt 1) on credit allowed for item i; flags keeps its
// length (rows past it set nothing) and other xszt leave it alone.
void Load_Settlement(QComboBox* combo, QList<bool>& flags, int xszt);
void Load_Czy(QComboBox* combo);   // the operators of the data module
void Load_Czy(QComboBox* combo, const DataSet& CDS_Czy);
void Load_FyZc(QComboBox* combo, int zt);   // 0 expenses, 1 income
void Load_Hylx(QComboBox* combo);
void Load_Ygxx(QComboBox* combo, int zt);
void Load_AllCkxx(QComboBox* combo);
void Get_dwxx(QComboBox* combo);

// The category trees: cleared, filled from the table, first node expanded.
void LoadTree_Ghslx(QTreeWidget* tree);   // supplier types
void LoadTree_Khlx(QTreeWidget* tree);    // customer types
void LoadTree_Splx(QTreeWidget* tree);    // goods categories
// Goods categories with their points rate in a second column; added to what the tree holds.
void LoadTree_Hyjf(QTreeWidget* tree);

// The warehouse in-list of a combo (see the widget-free Get_Selectck).
QString Get_Selectck(const QComboBox* combo);
// ",'code'" for every category below the node, depth first, parents before children.
QString GetString(const QTreeWidgetItem* node);

// Sets the pickers to preset zt and clicks the query button; any other zt does nothing.
void Set_Select_Date(QDateEdit* from, QDateEdit* to, QAbstractButton* query, int zt,
                     const QDate& today = QDate::currentDate());
// "更多查询": a button whose menu holds the presets of Set_Select_Date in its order (今天, 昨天,
// 前天, 本周, 上周, 本月, 上月, 所有), each setting both pickers and clicking query.
QPushButton* makePeriodPresetButton(QWidget* parent, const QString& name, QDateEdit* from, QDateEdit* to,
                                    QAbstractButton* query);

}   // namespace qm
