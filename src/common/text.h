#pragma once
// The text lookup of the pages and the fonts they share.

#include <QFont>
#include <QHash>
#include <QString>

namespace common {

using TranslationTable = QHash<QString, QString>;

const TranslationTable& EN();
const TranslationTable& FR();
const TranslationTable& DE();

// Chooses the table from a locale name such as "de_AT": its first two characters "fr" give
// FR, "de" give DE, anything else (also an empty name) gives EN.
const TranslationTable& table_for_locale(const QString& locale_name);

// Sets the table that _ uses for the rest of the run; start-up calls it once.
void set_translation_table(const TranslationTable& table);
const TranslationTable& translation_table();

// Returns the chosen table's entry for text, or text itself.
QString _(const QString& text);

// Verdana, 12 points: page titles.
QFont LARGE_FONT();
// Verdana, 7 points: the help text.
QFont SMALL_FONT();

}  // namespace common
