#pragma once
// Text from outside the program (a port's description, a path, a board's reply) in the
// widgets that take markup: Qt renders any text that looks like HTML as rich text, and an
// <img> in it opens a file. Labels that show such text are set to Qt::PlainText where they are
// made; tooltips and message boxes have no such setting of their own.

#include <QString>

class QMessageBox;

namespace pages {

// A tooltip that shows text exactly as written: escaped and marked as rich text, so that
// neither its "<", "&" nor its line feeds are read as markup. Empty for an empty text (no
// tooltip).
QString tooltip_text(const QString& text);

// Shows every text of the box (the text and the informative text) as written. Call it once the
// texts are set.
void show_texts_as_written(QMessageBox& box);

}  // namespace pages
