#include "pages/failure_box.h"

#include <QMessageBox>

namespace pages {

void show_save_failure(QWidget* parent, const std::exception& failure) {
    QString text = QString::fromStdString(failure.what());
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    QMessageBox::critical(parent, QStringLiteral("Error"), text);
}

void show_connect_failure(QWidget* parent, const ledlink::ConnectFailure& failure) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), failure.text, QMessageBox::Ok,
                    parent);
    box.setInformativeText(failure.informative);
    box.exec();
}

}  // namespace pages
