/*
 * Shows an exception's message in a modal error box, its first letter in upper case unless the
 * message is empty.
 */
#include "colorpage/failure_box.h"

#include <QMessageBox>

namespace colorpage {

void show_save_failure(QWidget* parent, const std::exception& failure) {
    QString text = QString::fromStdString(failure.what());
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    QMessageBox::critical(parent, QStringLiteral("Error"), text);
}

}  // namespace colorpage
