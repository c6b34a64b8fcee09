#pragma once
// "小票或其它设置": the workstation's receipt mode (written at once), the links to the receipt
// designers, the customer display's port with its test rows, the main window's colour and
// mode, and the payment settings. While it is open the dialog owns the display's port; it
// closes the display when it closes.
#include "pos/data/ui/PosDialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qm::pos {

class TTRLabel;

class TF_xp : public PosDialog {
    Q_OBJECT
public:
    explicit TF_xp(QWidget* parent = nullptr);
    ~TF_xp() override;

    // 58 mm link (no right needed); 76 mm (1) and bill (2) template designers need right 5.
    void openTextDesigner();
    void openTemplateDesigner(int zt);
    void portChanged(int index);
    void testDisplay(int state);
    void saveDisplay();   // 保存(F4)
    void saveWindow();    // 保存(F6)
    void paymentSetup();

protected:
    bool functionKey(int key) override;
    void done(int result) override;

private:
    void build();
    void load();
    QComboBox* m_port = nullptr;
    QList<QRadioButton*> m_modes;
    QRadioButton* m_blackWhite = nullptr;
    QRadioButton* m_colour = nullptr;
    QRadioButton* m_window = nullptr;
    QRadioButton* m_fullScreen = nullptr;
    QList<QLineEdit*> m_amounts;
    bool m_displayOpen = false;
};

// The main window as [POS] ms and ys ask: full screen unless ms is 0, a black-and-white look
// when ys is 1.
void showMainWindow(QWidget& window);

}   // namespace qm::pos
