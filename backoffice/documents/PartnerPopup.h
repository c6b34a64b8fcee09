#pragma once
// The partner popup under a document query's or a report's partner box (customers with or
// without members, suppliers, or all three in one list): the partner-type tree beside the list, the box's text searched on Enter, the
// single hit chosen at once, arrows moving the list, a choice putting the name into the box.
#include "platform/dataset/DataSet.h"
#include <QFrame>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QTreeWidget;

namespace qm {
class DataGrid;
}

namespace qm::documents {

class PartnerPopup : public QFrame {
    Q_OBJECT
public:
    // Everyone: suppliers, customers and members, each row typed in lx; it has no tree.
    enum class Partners { CustomersAndMembers, Customers, Suppliers, Everyone };
    // `chosen` runs after a row was put into the box (the query runs again there). Without
    // `withTree` the list stands alone.
    PartnerPopup(QWidget* form, QLineEdit* box, Partners partners, std::function<void()> chosen, bool withTree = true);
    ~PartnerPopup() override;

    // Every usable partner, or the customers (suppliers) of the type codes ("'a','b'").
    void listAll(const QString& typeCodes = {});
    void search();
    // Enter in the box; false when the popup was hidden and the box blank (the caller queries).
    bool enter();
    void choose();
    // Up and Down in the box while the list shows rows.
    bool arrow(QKeyEvent* key);
    // A key in the box: Enter searches (or runs `query` on a blank box with the popup hidden),
    // the arrows move the list. True when the key was used.
    bool boxKey(QKeyEvent* key, const std::function<void()>& query);

    DataSet CDS_kh;
    QTreeWidget* RzTreeView_kh;
    DataGrid* DBGridEh_kh;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showUnderBox();
    QLineEdit* m_box;
    Partners m_partners;
    std::function<void()> m_chosen;
};

}   // namespace qm::documents
