#pragma once
// The receipt printer chooser the counter's settings share: the CUPS queues of this machine to
// pick from, or a network printer "host:port" or a device path typed. A stored queue that is
// no longer installed is not chosen, so the operator picks one again.
#include <QComboBox>
#include <QStringList>
#include <optional>

namespace qm::pos {

// The queues of this machine (empty without CUPS).
QStringList installedReceiptPrinters();

class PrinterList : public QComboBox {
    Q_OBJECT
public:
    PrinterList(const QStringList& installed, QWidget* parent = nullptr);

    // Shows the stored printer: an installed queue selected, a network printer or a device as
    // typed; anything else (a queue gone, an empty text) leaves nothing chosen.
    void setStoredPrinter(const QString& stored);
    // The printer to store; none (with the operator's text in `why`) when nothing is chosen or
    // the typed text is no installed queue, no "host:port" and no device path.
    std::optional<QString> chosenPrinter(QString* why) const;
    // Tells the operator why nothing can be stored and puts the focus here; false when the
    // choice is good.
    bool refuseChoice();
};

}   // namespace qm::pos
