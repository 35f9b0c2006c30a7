/*
 * Looks up page texts in one of three tables, each built on first use and kept for the rest of the
 * run. table_for_locale() picks one, set_translation_table() makes it current, and _() reads it
 * through translation_table(); until one is set, EN applies.
 */
#include "common/text.h"

namespace common {

namespace {
// Holds an address, not a copy: a table that is set must outlive the lookups, as the function
// statics below do.
const TranslationTable* g_table = nullptr;
}

const TranslationTable& EN() {
    // Empty, so _() gives back each text as it was passed.
    static const TranslationTable table;
    return table;
}

const TranslationTable& FR() {
    static const TranslationTable table{
        {"Red", "Rouge"},
        {"Green", "Vert"},
        {"Blue", "Bleu"},
        {"Hue", "Teinte"},
        {"Saturation", "Saturation"},
        {"Value", "Valeur"},
        {"Cancel", "Annuler"},
        {"Color Chooser", "Sélecteur de couleur"},
        {"Alpha", "Alpha"},
    };
    return table;
}

const TranslationTable& DE() {
    static const TranslationTable table{
        {"Red", "Rot"},
        {"Green", "Grün"},
        {"Blue", "Blau"},
        {"Hue", "Farbton"},
        {"Saturation", "Sättigung"},
        {"Value", "Helligkeit"},
        {"Cancel", "Beenden"},
        {"Color Chooser", "Farbwähler"},
        {"Alpha", "Alpha"},
    };
    return table;
}

const TranslationTable& table_for_locale(const QString& locale_name) {
    // A name shorter than two characters comes back whole and matches neither test. Case counts:
    // "DE" gives EN.
    const QString lang = locale_name.left(2);
    if (lang == QLatin1String("fr"))
        return FR();
    if (lang == QLatin1String("de"))
        return DE();
    return EN();
}

void set_translation_table(const TranslationTable& table) {
    g_table = &table;
}

const TranslationTable& translation_table() {
    return g_table ? *g_table : EN();
}

QString _(const QString& text) {
    return translation_table().value(text, text);
}

QFont LARGE_FONT() {
    return QFont(QStringLiteral("Verdana"), 12);
}
QFont SMALL_FONT() {
    return QFont(QStringLiteral("Verdana"), 7);
}

}  // namespace common
