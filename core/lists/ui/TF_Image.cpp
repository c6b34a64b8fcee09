/*
 * Looks up the JPEG stored for one goods code and shows it in a modal window of fixed size.
 * Open_Image does the query and the decoding, and opens the dialog only once it holds a decoded
 * image. The dialog keeps that image at full size in m_image, and showScaled makes the label's
 * pixmap from it again whenever the picture or the window size changes, so scaling losses do not
 * add up.
 */
#include "core/lists/ui/TF_Image.h"

#include "core/net/U_Public.h"
#include "core/ui/UiService.h"
#include "platform/dataset/DataSet.h"
#include "platform/sql/SqlDatabase.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace qm {

TF_Image::TF_Image(QWidget* parent) : FormBase(QStringLiteral("F_Image"), QStringLiteral("浏览图片"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(958, 593);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    // An explicit minimum overrides the pixmap's size hint, which would otherwise hold the label
    // at the picture's size.
    Image1->setMinimumSize(1, 1);
    Image1->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Image1);
}

void TF_Image::setPicture(const QImage& image)
{
    m_image = image;
    showScaled();
}

void TF_Image::showScaled()
{
    if (m_image.isNull()) {
        Image1->clear();
        return;
    }
    // A 2000x1000 picture in a 958x593 room becomes 958x479; a 400x300 one fits and stays as it
    // is.
    const QSize room = Image1->size().isEmpty() ? size() : Image1->size();
    // Proportional, and never blown up past the picture's own size.
    const QSize target = m_image.size().boundedTo(room) == m_image.size()
        ? m_image.size()
        : m_image.size().scaled(room, Qt::KeepAspectRatio);
    Image1->setPixmap(QPixmap::fromImage(m_image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

bool TF_Image::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) {
        reject();
        return true;
    }
    return FormBase::eventFilter(watched, event);
}

void TF_Image::resizeEvent(QResizeEvent* event)
{
    FormBase::resizeEvent(event);
    showScaled();
}

bool Open_Image(const QString& p_id)
{
    DataSet ds;
    if (!Select_SQL(QStringLiteral("select p_image from Part_image where p_id=") + sql::quote(p_id), ds)) return false;
    // A closed set, no row, a null and zero bytes all count as no picture.
    const Value v = ds.active() && !ds.isEmpty() ? ds.value(0) : Value();
    if (v.isNull() || v.toBytes().isEmpty()) {
        ui::messageBox(QStringLiteral("该商品没有图片！"), ui::kCaptionInfo, ui::Icon::Information);
        return false;
    }
    QImage image;
    if (!image.loadFromData(v.toBytes(), "JPEG")) {
        ui::showMessage(QStringLiteral("JPEG 图片数据无效，无法显示。"));
        return false;
    }
    TF_Image dialog(QApplication::activeWindow());
    dialog.setPicture(image);
    dialog.exec();
    return true;
}

}   // namespace qm
