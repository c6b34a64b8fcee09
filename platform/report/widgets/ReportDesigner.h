#pragma once
// The modal template designer over one .qmr file: the page with its bands drawn to scale,
// objects picked, moved and resized with the mouse or the arrow keys (Shift+arrow resizes,
// Ctrl makes the step 0.1 mm), a property panel, new objects of each kind, delete, undo of
// the last change, save and save-as through Template::save. Callers:
//
//     qm::report::ReportDesigner d(path, parent);
//     if (!d.isLoaded()) { tell(d.loadError()); return; }
//     d.exec();   // asks before closing with unsaved changes
#include "platform/report/Template.h"
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace qm::report {

class DesignerCanvas;

class ReportDesigner : public QDialog {
    Q_OBJECT
public:
    explicit ReportDesigner(const QString& path, QWidget* parent = nullptr);
    ~ReportDesigner() override;

    bool isLoaded() const { return m_loaded; }
    QString loadError() const { return m_loadError; }   // why the file was refused
    QString path() const { return m_path; }
    const Template& reportTemplate() const { return m_template; }
    bool isModified() const { return m_modified; }

    // The selection: a band and one of its objects (-1: the band itself, or nothing).
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    void select(int band, int object);

    // Edits of the selection, each one undoable step. Lengths in millimetres.
    void moveSelected(double dx, double dy);
    void resizeSelected(double dw, double dh);
    void addObject(ReportObject::Kind kind);   // into the selected band (the first when none)
    void deleteSelected();
    bool canUndo() const { return !m_undo.isEmpty(); }
    void undo();

    bool save(QString* error);
    bool saveAs(const QString& path, QString* error);

    // The mouse and key work of the canvas goes through these.
    void beginChange();   // one undo step for what follows
    void setGeometry(int band, int object, double x, double y, double w, double h);

protected:
    void reject() override;

private:
    void buildUi();
    void pushUndo();
    void changed();
    void showProperties();
    void applyProperties();
    ReportObject* current();
    void saveAsked();
    void saveAsAsked();

    QString m_path;
    Template m_template;
    bool m_loaded = false;
    QString m_loadError;
    bool m_modified = false;
    int m_band = -1;
    int m_object = -1;
    bool m_filling = false;
    QList<Template> m_undo;

    DesignerCanvas* m_canvas = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_undoButton = nullptr;
    QLineEdit* m_text = nullptr;
    QLineEdit* m_format = nullptr;
    QLineEdit* m_family = nullptr;
    QDoubleSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QComboBox* m_align = nullptr;
    QCheckBox* m_wrap = nullptr;
    QCheckBox* m_frame[4] = {};
    QDoubleSpinBox* m_x = nullptr;
    QDoubleSpinBox* m_y = nullptr;
    QDoubleSpinBox* m_w = nullptr;
    QDoubleSpinBox* m_h = nullptr;
    QDoubleSpinBox* m_bandHeight = nullptr;
    QLineEdit* m_bandDataSet = nullptr;
};

}   // namespace qm::report
