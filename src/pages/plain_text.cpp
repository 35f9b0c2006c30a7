#include "pages/plain_text.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

namespace pages {

QString tooltip_text(const QString& text) {
    if (text.isEmpty())
        return {};
    // "<p>", the text with "<", ">" and "&" escaped, line feeds as "<br>": always rich text.
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void show_texts_as_written(QMessageBox& box) {
    // The box makes a label for each of its texts; none of them is ever the program's markup.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

}  // namespace pages
