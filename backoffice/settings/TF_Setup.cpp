/*
 * Builds the settings page as a grid of picture buttons and the dialog of further commands as a
 * column of push buttons. Both loop over lists of settings::Target, and a click hands the entry to
 * settings::openTarget together with a window, so the lists decide which commands appear and in
 * what order.
 */
#include "backoffice/settings/TF_Setup.h"
#include "backoffice/mainwindow/Pictures.h"
#include "backoffice/settings/SettingsButtons.h"
#include "core/forms/FormBase.h"
#include "core/forms/Widgets.h"
#include <QGridLayout>
#include <QStringList>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm {

namespace {

constexpr int kColumns = 4;
constexpr int kTile = 64;

}   // namespace

TF_Setup::TF_Setup(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("F_Setup1"));
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto* grid = new QGridLayout(RzPanel1);
    grid->setSpacing(24);
    const QColor colours[] = {QColor(0x2b, 0x7b, 0xc0), QColor(0x3a, 0x9b, 0x5c), QColor(0xd0, 0x7a, 0x22),
                              QColor(0x8e, 0x4d, 0xb0)};
    int i = 0;
    QStringList glyphs;
    for (const settings::Target& t : settings::setupButtons()) {
        const QString hint = QString::fromUtf8(t.hint);
        // Two characters of the hint on the tile, told apart from the tiles before it.
        const QString glyph = glyphs.contains(hint.left(2)) ? hint.right(2) : hint.left(2);
        glyphs << glyph;
        QToolButton* b = makePictureButton(RzPanel1, QString::fromLatin1(t.control),
                                           pictures::tileIcon(glyph, colours[i % 4], kTile), hint);
        b->setIconSize(QSize(kTile, kTile));
        b->setAutoRaise(true);
        grid->addWidget(b, i / kColumns, i % kColumns);
        // t refers to the list entry itself, not to a copy, so the entry must outlive the button.
        connect(b, &QToolButton::clicked, this, [this, &t] { settings::openTarget(t, window()); });
        ++i;
    }
    // No layout manages the panel, so it has to be sized to its buttons by hand.
    RzPanel1->adjustSize();
    RzPanel1->move(20, 40);
}

// Returns null when no button has the name.
QToolButton* TF_Setup::button(const QString& name) const { return RzPanel1->findChild<QToolButton*>(name); }

FormBase* createSetOther()
{
    // Created without a parent, so the caller owns the form.
    auto* form = new FormBase(QStringLiteral("F_Set_Other"), QStringLiteral("其它设置"));
    form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    auto* column = new QVBoxLayout(form);
    int i = 0;
    for (const settings::Target& t : settings::otherButtons()) {
        auto* b = new QPushButton(QString::fromUtf8(t.control), form);
        b->setObjectName(QStringLiteral("Button%1").arg(++i));
        b->setMinimumSize(160, 28);
        b->setAutoDefault(false);
        // A hidden entry still gets a button and a number, so hiding it does not shift the names
        // of the buttons after it.
        b->setVisible(!t.hidden);
        column->addWidget(b);
        if (!t.hidden) QObject::connect(b, &QPushButton::clicked, form, [form, &t] { settings::openTarget(t, form); });
    }
    form->layout()->setSizeConstraint(QLayout::SetFixedSize);
    return form;
}

}   // namespace qm
