#include "app/help_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>
#include <array>

#include "colorpage/color_history.h"
#include "common/correction_presets.h"
#include "common/defaults.h"
#include "common/guard.h"
#include "common/text.h"
#include "link/pacer.h"
#include "pages/page_layout.h"

namespace app {

namespace {

// The help text; %1 to %3 are the correction to start from, red, green and blue.
constexpr char HELP[] =
    "\n        \n"
    "Farbauswahlseite:\n"
    "Auf der Farbauswahlseite lässt sich die Wirkung einer LED-Farbe direkt ausprobieren: "
    "Man wählt die LED aus, stellt die Farbe ein und schickt sie an den ARDUINO.\n"
    "Für die Auswahl der Farbe gibt es zwei Möglichkeiten:\n"
    "1. Farbrad mit Helligkeitsbalken\n"
    "Ein Klick auf einen Punkt im Farbrad legt Farbton und Sättigung fest. Mit dem "
    "Helligkeitsbalken über dem Farbrad wird die Helligkeit eingestellt.\n"
    "2. Farbbalken mit Helligkeit/Sättigungs Auswahlfläche\n"
    "Zuerst wird auf dem Farbbalken der Farbton gewählt, danach auf der Auswahlfläche die "
    "Sättigung und die Helligkeit.\n"
    "Welche der beiden Ansichten gezeigt wird, legt man auf der Konfigurationsseite fest. "
    "Die Änderung wird nach einem Neustart des Programms wirksam.\n"
    "\n"
    "Eingabefelder:\n"
    "Die Eingabefelder auf der rechten Seite zeigen die gewählte Farbe in vier Formen:\n"
    "1. Farbton, Sättigung und Helligkeit (HSV)\n"
    "2. Rot, Grün und Blau (RGB)\n"
    "3. \"HTML\" als hexadezimale Ziffern\n"
    "4. Farbtemperatur\n"
    "\n"
    "Farbpalette:\n"
    "Die Farbpalette enthält voreingestellte Farben für typische Beleuchtungen. Ein Klick "
    "auf ein Feld wählt seine Farbe aus.\n"
    "\n"
    "ARDUINO Steuerung:\n"
    "Dieser Bereich enthält die Einstellungen für den ARDUINO, die Auswahl der LEDs und eine "
    "Farbstichkorrektur.\n"
    "1. Schalter Verbinden / Trennen\n"
    "Mit diesen Schaltern wird die Verbindung zum ARDUINO hergestellt und wieder getrennt. "
    "Solange die Verbindung besteht, ist das Statusfeld grün und zeigt \"Verbunden\" an. "
    "Der Port wird auf der Konfigurationsseite ausgewählt. Auch ein externes Programm, das "
    "mit dem ARDUINO sprechen will, kann die Verbindung beenden. Wird der ARDUINO "
    "abgezogen, zeigt das Statusfeld \"Warte auf ARDUINO\": Sobald er wieder eingesteckt "
    "ist, verbindet das Programm ihn von selbst und sendet die gezeigte Farbe. Nach "
    "\"Trennen\" bleibt der Port frei, bis \"Verbinden\" gedrückt wird.\n"
    "2. LED-Adresse:\n"
    "Die Nummer der LED, die in der gewählten Farbe leuchtet.\n"
    "3. LED Anzahl:\n"
    "Wie viele LEDs in der Farbe leuchten. Das ist nützlich für Straßen- und "
    "Bahnsteigbeleuchtungen mit vielen LEDs gleicher Farbe und Helligkeit.\n"
    "4. Schalter \"Alle LED aus\":\n"
    "Ein Klick schaltet alle LEDs aus.\n"
    "5. LED Farbstichkorrektur:\n"
    "Die drei Farben der WS2812 LEDs sind unterschiedlich hell. Das führt zu einem "
    "Farbstich, zum Beispiel dort, wo die LED weiß leuchten soll. Als Ausgangspunkt "
    "eignen sich die Werte Rot: %1%, Grün: %2% Blau: %3%. Die Korrektur kann angepasst "
    "werden. Mit dem Auswahlkästchen wird die Korrektur ein- und ausgeschaltet. Die Farben "
    "des Farbrads werden durch die Korrektur an den Farbstich der LEDs angepasst. Unten "
    "werden die RGB-Werte angezeigt, die an den ARDUINO geschickt werden. Diese Werte sind "
    "für das CorviluxLib Programm zu verwenden.\n"
    "\n"
    "\n";

// The tools; %1 is the length of the color history, %2 the presets and %3 the box's entry for
// other values, %4 the time a board takes for each LED of its strip in microseconds.
constexpr char TOOLS[] =
    "Weitere Werkzeuge:\n"
    "Die Farbauswahlseite hat noch einige Werkzeuge, die beim Einrichten einer Beleuchtung "
    "helfen.\n"
    "1. Eine Lampe finden:\n"
    "Ist \"Nur Auswahl leuchtet\" (unter \"Alle LED aus\") angekreuzt, gehen beim Wechsel "
    "von LED-Adresse oder LED Anzahl zuerst die LEDs aus, die nicht mehr gewählt sind; danach "
    "leuchten die gewählten. Mit den Tasten + und - wandert so eine leuchtende LED den "
    "Streifen entlang, bis die gesuchte Lampe leuchtet. A nimmt die nächste LED dazu, ohne "
    "eine auszuschalten, a nimmt sie wieder weg. Beim Start ist das Kästchen leer; das "
    "Ankreuzen allein schickt nichts.\n"
    "2. Zwei Farbtöne vergleichen:\n"
    "Die Seite merkt sich die letzten %1 gezeigten Farben; ein Zug mit der Maus über die "
    "Auswahlfläche oder das Farbrad zählt einmal, mit der Farbe, bei der er endet. Strg+Z "
    "geht eine Farbe zurück, Strg+Y oder Strg+Umschalt+Z wieder vor. V wechselt zwischen "
    "der aktuellen und der vorigen Farbe, ein zweites V wieder zurück: So lassen sich zwei "
    "Farbtöne an der Lampe mit einer Taste vergleichen. Jede dieser Tasten zeigt die Farbe "
    "in allen Feldern und schickt sie an den ARDUINO.\n"
    "3. Werte kopieren:\n"
    "Strg+Umschalt+C legt die gesendete Farbe als #RRGGBB in die Zwischenablage, bereit für "
    "das CorviluxLib Programm; anders als Strg+C lässt es die LEDs an. Ein Rechtsklick auf "
    "die Werte hinter \"ARDUINO:\" bietet die Farbe als #RRGGBB und als R,G,B zum Kopieren "
    "an.\n"
    "4. Vorgaben der Farbstichkorrektur:\n"
    "\"Vorgabe\" neben \"LED Farbstichkorrektur\" setzt die drei Prozentwerte auf einmal: "
    "%2. Stehen andere Werte in den Feldern, zeigt es \"%3\". Eine Vorgabe wirkt wie ein "
    "Schritt in einem der Prozentfelder: Die Werte werden übernommen, und die aktuelle Farbe "
    "wird neu an den ARDUINO geschickt.\n"
    "5. Mausrad:\n"
    "Ist eine Seite höher als das Fenster, rollt das Mausrad die Seite, wo auch immer der "
    "Mauszeiger steht. Zahlenfelder und Auswahllisten nehmen das Mausrad erst, wenn sie "
    "angeklickt sind; dann ändert jede Raste den Wert um einen Schritt. Bloßes Rollen über "
    "die Felder ändert also nichts.\n"
    "6. Maximale LED Anzahl:\n"
    "Auf der Konfigurationsseite gibt \"Maximale LED Anzahl\" die Länge des LED-Streifens "
    "an. Nach jedem Befehl braucht der ARDUINO %4 µs je LED, um den Streifen anzusteuern, "
    "und verliert, was in dieser Zeit ankommt; so lange wartet das Programm vor dem nächsten "
    "Befehl. Eine zu große Zahl lässt die LEDs einer schnellen Mausbewegung nur langsamer "
    "folgen, eine zu kleine lässt Befehle verstümmelt ankommen. Die Zahl gilt nach "
    "\"Konfiguration Speichern\" ab dem nächsten \"Verbinden\".\n"
    "7. Ohne Maus:\n"
    "Die Tabulatortaste geht die Seite der Reihe nach durch: Helligkeits- oder Farbbalken, "
    "Farbrad oder Auswahlfläche, die Eingabefelder, die Startfarbe, die Felder der "
    "Farbpalette, die ARDUINO Steuerung und die Schalter unten. Auf dem Balken und dem "
    "Farbrad verschieben die Pfeiltasten die Auswahl um einen Schritt, Umschalt+Pfeil und "
    "Bild↑/Bild↓ um zehn, Pos1 und Ende an die Enden; jede Taste wirkt wie ein Klick an der "
    "neuen Stelle und schickt die Farbe. Auf einem Feld der Farbpalette und auf der "
    "Startfarbe wirken die Eingabetaste und die Leertaste wie ein Klick. Auf den Werten "
    "hinter \"ARDUINO:\" öffnen die Menütaste und Umschalt+F10 das Menü zum Kopieren. Die "
    "Buchstabentasten wirken weiter, wo auch immer der Fokus steht.\n";

// The presets by name, each in quotes, the last after "oder".
QString quoted_presets() {
    QStringList names;
    for (const common::CorrectionPreset& preset : common::CORRECTION_PRESETS)
        names.append(u'"' + common::preset_name(preset) + u'"');
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" oder ") + last;
}

}  // namespace

const QString& help_text() {
    const std::array<int, 3>& start = common::DEFAULT_CORRECTION;
    static const QString text = QString::fromUtf8(HELP).arg(
        QString::number(start[0]), QString::number(start[1]), QString::number(start[2]));
    return text;
}

const QString& tools_text() {
    static const QString text =
        QString::fromUtf8(TOOLS).arg(QString::number(colorpage::ColorHistory::LIMIT),
                                     quoted_presets(), QString::fromUtf8(common::OWN_PRESET),
                                     QString::number(ledlink::DRIVE_TIME_PER_LED.count()));
    return text;
}

namespace {

// A text wrapped at a fixed width, which the mouse can select (and Control-c copy). Its height
// is worked out once, when the text is first shown: a plain word-wrapping label lays its text
// out anew at several widths whenever a layout asks, and laying out this long text is the
// dearest part of building the pages, although the help page is not shown at start. Until
// then it asks for no height, neither as a size hint nor for its width (the layout around it
// would else lay the text out to size the window).
class WrappedText : public QLabel {
  public:
    WrappedText(const QString& text, const QFont& font, int width, QWidget* parent)
        : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(font);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFixedWidth(width);
    }
    QSize sizeHint() const override { return size_; }
    QSize minimumSizeHint() const override { return size_; }
    // Its width is fixed, and its height once it has been shown.
    bool hasHeightForWidth() const override { return false; }

  protected:
    void showEvent(QShowEvent* event) override {
        if (size_.isEmpty()) {
            size_ = QSize(width(), heightForWidth(width()));
            setFixedHeight(size_.height());
        }
        QLabel::showEvent(event);
    }

  private:
    QSize size_;
};

// The title, the two buttons and the texts, on a widget of their own that scrolls; made on the
// page, in its font.
QWidget* build_contents(QWidget* page, pages::Controller* controller) {
    using pages::pad;
    using pages::place;

    auto* contents = new QWidget(page);
    auto* title = new QLabel(QStringLiteral("Hilfe Seite"), contents);
    title->setFont(common::LARGE_FONT());

    auto* button_row = new QFrame(contents);
    auto* to_settings =
        new QPushButton(common::_(QString::fromUtf8("zurück zu Einstellungen")), button_row);
    auto* to_color_page =
        new QPushButton(common::_(QStringLiteral("zur LED Farbtestseite")), button_row);
    QGridLayout* buttons = pages::grid_of(button_row);
    int column = 0;
    for (QPushButton* button : {to_settings, to_color_page}) {
        // Twenty characters wide, as wide as twenty digits of the button's font.
        button->setMinimumWidth(pages::chars_wide(button, 20));
        place(buttons, button, 0, column++, pad(10, 10, 4), Qt::AlignTop);
    }
    common::connect_guarded(to_settings, &QPushButton::clicked, contents, [controller](bool) {
        controller->show_frame(pages::PageKind::ConfigurationPage);
    });
    common::connect_guarded(to_color_page, &QPushButton::clicked, contents, [controller](bool) {
        controller->show_frame(pages::PageKind::ColorCheckPage);
    });

    auto* text = new WrappedText(help_text(), common::SMALL_FONT(), 500, contents);
    auto* tools = new WrappedText(tools_text(), common::SMALL_FONT(), 500, contents);

    // Rows in column 0, each 10 pixels clear left and right, 10 above and 4 below; the tools
    // follow the help text, whose last lines are empty, without more space. The last row and
    // column take what is left over, so nothing here grows.
    QGridLayout* grid = pages::grid_of(contents);
    place(grid, title, 0, 0, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, button_row, 1, 0, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, text, 2, 0, pad(10, 10, 4), Qt::AlignTop | Qt::AlignRight);
    place(grid, tools, 3, 0, pad(10, 0, 4), Qt::AlignTop | Qt::AlignRight);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    return contents;
}

}  // namespace

HelpPage::HelpPage(QWidget* parent, pages::Controller* controller) : QFrame(parent) {
    // The page's own font first (the polish gives it one set for this class of page): the
    // scroll area measures the contents as it takes them, and their layouts keep what they
    // measured.
    ensurePolished();
    // The whole page scrolls, so the wheel scrolls it wherever the pointer rests.
    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(build_contents(this, controller));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scroll_);
}

QSize HelpPage::sizeHint() const {
    return minimumSizeHint();
}

QSize HelpPage::minimumSizeHint() const {
    // The contents and the scroll bar beside them (the size hint of a vertical bar is the
    // style's PM_ScrollBarExtent across).
    const int width =
        scroll_->widget()->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width();
    return {width, QFrame::minimumSizeHint().height()};
}

void HelpPage::showEvent(QShowEvent* event) {
    // A page switch, not the window coming back from an icon.
    if (!event->spontaneous())
        scroll_->verticalScrollBar()->setValue(0);
    QFrame::showEvent(event);
}

}  // namespace app
