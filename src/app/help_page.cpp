#include "app/help_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "common/guard.h"
#include "common/text.h"
#include "pages/page_layout.h"

namespace app {

const QString& help_text() {
    static const QString text = QString::fromUtf8(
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
        "mit dem ARDUINO sprechen will, kann die Verbindung beenden.\n"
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
        "eignen sich die Werte Rot: 100%, Grün: 69% Blau: 94%. Die Korrektur kann angepasst "
        "werden. Mit dem Auswahlkästchen wird die Korrektur ein- und ausgeschaltet. Die Farben "
        "des Farbrads werden durch die Korrektur an den Farbstich der LEDs angepasst. Unten "
        "werden die RGB-Werte angezeigt, die an den ARDUINO geschickt werden. Diese Werte sind "
        "für das CorviluxLib Programm zu verwenden.\n"
        "\n"
        "\n");
    return text;
}

namespace {

// A text wrapped at a fixed width. Its height is worked out once, when the text is first
// shown: a plain word-wrapping label lays its text out anew at several widths whenever a
// layout asks, and laying out this long text is the dearest part of building the pages,
// although the help page is not shown at start. Until then it asks for no height, neither
// as a size hint nor for its width (the layout around it would else lay the text out to
// size the window). Where the text is taller than the color check page (fonts that run
// larger, as under Wine), the window grows to it when the page first shows.
class WrappedText : public QLabel {
  public:
    WrappedText(const QString& text, const QFont& font, int width, QWidget* parent)
        : QLabel(parent) {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(font);
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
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

}  // namespace

HelpPage::HelpPage(QWidget* parent, pages::Controller* controller) : QFrame(parent) {
    using pages::pad;
    using pages::place;

    auto* title = new QLabel(QStringLiteral("Hilfe Seite"), this);
    title->setFont(common::LARGE_FONT());

    auto* button_row = new QFrame(this);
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
    common::connect_guarded(to_settings, &QPushButton::clicked, this, [controller](bool) {
        controller->show_frame(pages::PageKind::ConfigurationPage);
    });
    common::connect_guarded(to_color_page, &QPushButton::clicked, this, [controller](bool) {
        controller->show_frame(pages::PageKind::ColorCheckPage);
    });

    auto* text = new WrappedText(help_text(), common::SMALL_FONT(), 500, this);

    // Three rows in column 0, each 10 pixels clear left and right, 10 above and 4 below. The
    // last row and column take what is left over, so nothing here grows.
    QGridLayout* grid = pages::grid_of(this);
    place(grid, title, 0, 0, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, button_row, 1, 0, pad(10, 10, 4), Qt::AlignCenter);
    place(grid, text, 2, 0, pad(10, 10, 4), Qt::AlignTop | Qt::AlignRight);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(1, 1);
}

}  // namespace app
