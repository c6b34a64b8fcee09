#pragma once
// "浏览图片": the picture of one goods item, fitted into the window.
#include "core/forms/FormBase.h"
#include <QImage>
#include <QString>

class QLabel;

namespace qm {

class TF_Image : public FormBase {
    Q_OBJECT
public:
    explicit TF_Image(QWidget* parent = nullptr);
    void setPicture(const QImage& image);
    QLabel* Image1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showScaled();
    QImage m_image;
};

// The picture stored for the goods code in Part_image, shown modally; "该商品没有图片！" when
// there is none. False when nothing was shown.
bool Open_Image(const QString& p_id);

}   // namespace qm
