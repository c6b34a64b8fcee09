#pragma once
// The maintenance dialogs of the settings: company data with its logo, the operator's own
// password, the operation log, the initialisation, the database upgrade and the choice of the
// print template to design.
#include "core/forms/FormBase.h"
#include "platform/dataset/DataSet.h"
#include <QImage>
#include <functional>
#include <span>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qm {

class DataGrid;

class TF_Company : public FormBase {
    Q_OBJECT
public:
    explicit TF_Company(QWidget* parent = nullptr);

    QLineEdit* Edit1;   // 单位名称
    QLineEdit* Edit2;   // 单位地址
    QLineEdit* Edit3;   // 邮政编码
    QLineEdit* Edit4;   // 联系电话
    QLineEdit* Edit5;   // 传真号码
    QLineEdit* Edit6;   // 网址
    QLabel* Image1;     // the logo box
    QPushButton* Button1;
    QPushButton* Button2;

    // "打开图片": a JPEG as it is, any other picture converted; false when the file is none.
    bool openPicture(const QString& path);
    void deletePicture();
    const QImage& picture() const { return m_picture; }
    void Button1Click();

protected:
    bool onF5() override;

private:
    void showPicture();
    QImage m_picture;
};

class TF_ChangePassword : public FormBase {
    Q_OBJECT
public:
    explicit TF_ChangePassword(QWidget* parent = nullptr);

    QLineEdit* Edit1;   // 当前操作员 (disabled)
    QLineEdit* Edit2;   // 旧密码
    QLineEdit* Edit3;   // 新密码
    QLineEdit* Edit4;   // 确认密码
    QPushButton* Button1;
    QPushButton* Button2;

    void Button1Click();
};

class TF_Log : public FormBase {
    Q_OBJECT
public:
    explicit TF_Log(QWidget* parent = nullptr);
    ~TF_Log() override;

    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QComboBox* ComboBox1;   // operators, "所有操作员" first
    DataGrid* DBGrid1;
    QPushButton* Button1;   // 查询
    QPushButton* Button2;   // 删除日志 (F2)
    QPushButton* Button3;   // 退出
    DataSet CDS_Log;

    void Button1Click();
    void Button2Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TF_Set_Initialization : public FormBase {
    Q_OBJECT
public:
    explicit TF_Set_Initialization(QWidget* parent = nullptr);

    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QPushButton* Button1;   // 确定
    QPushButton* Button2;   // 退出

    int mode() const;
    void Button1Click();

    // After a mode 2 run: the main window's trees and the operator's warehouses read again.
    static void setReloadAfterClearing(std::function<void()> reload);
};

class TF_SET_UpdateDB : public FormBase {
    Q_OBJECT
public:
    explicit TF_SET_UpdateDB(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* Button1;   // 开始升级数据库

    void Button1Click();
};

class TF_Report : public FormBase {
    Q_OBJECT
public:
    explicit TF_Report(QWidget* parent = nullptr);

    // The button of a template ("销售单") loads it and opens the designer; false when the file
    // is missing or no template (told).
    bool designTemplate(const QString& file);

    // The template designer: edits the report's template and saves it to the path. Installed
    // by the program; none: the operator is told it is not installed.
    using Designer = std::function<void(const QString& path, QWidget* parent)>;
    static void setDesigner(Designer designer);
    // The report engine's own designer as the installed one (the program does this at start).
    static void installDesigner();
    // The installed designer on a template file; false (told) when none is installed.
    static bool design(const QString& path, QWidget* parent);
};

// The fifteen templates the designer offers: button caption and file name in "report/".
struct DesignedTemplate {
    const char* caption;
    const char* file;
};
std::span<const DesignedTemplate> designedTemplates();

}   // namespace qm
