/*
 * Formats one color as text, and builds a menu whose entries show exactly the text they copy,
 * since both come from color_text().
 */
#include "colorpage/values_menu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "common/text.h"

namespace colorpage {

QString color_text(picker::Rgb rgb, CopyForm form) {
    if (form == CopyForm::Hex)
        return picker::rgb_to_hexa(rgb.r, rgb.g, rgb.b).toUpper();
    return QStringLiteral("%1,%2,%3").arg(rgb.r).arg(rgb.g).arg(rgb.b);
}

void copy_color(picker::Rgb rgb, CopyForm form) {
    QGuiApplication::clipboard()->setText(color_text(rgb, form));
}

void show_values_menu(QWidget* parent, const QPoint& global, picker::Rgb rgb, bool by_keyboard) {
    auto* menu = new QMenu(parent);
    // The parent would otherwise keep every closed menu until its own end.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (CopyForm form : {CopyForm::Hex, CopyForm::Decimal}) {
        const QString text = common::_(QStringLiteral("%1 kopieren")).arg(color_text(rgb, form));
        // Captured by value, because popup() returns at once and the entry is triggered after this
        // function has ended.
        QObject::connect(menu->addAction(text), &QAction::triggered, menu,
                         [rgb, form] { copy_color(rgb, form); });
    }
    menu->popup(global);
    if (by_keyboard)
        menu->setActiveAction(menu->actions().constFirst());
}

}  // namespace colorpage
