#include "pages/failure_box.h"

#include <QMessageBox>

#include "pages/plain_text.h"

namespace pages {

void show_save_failure(QWidget* parent, const std::exception& failure) {
    QString text = QString::fromStdString(failure.what());
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    // The text names a path, which may hold anything.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, parent);
    show_texts_as_written(box);
    box.exec();
}

void show_connect_failure(QWidget* parent, const ledlink::ConnectFailure& failure) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), failure.text, QMessageBox::Ok,
                    parent);
    box.setInformativeText(failure.informative);
    // The system's reason may name the port, as the user or a file gave it.
    show_texts_as_written(box);
    box.exec();
}

}  // namespace pages
