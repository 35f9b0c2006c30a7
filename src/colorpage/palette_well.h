#pragma once
// The palette of light sources: one cell per entry, each colored by the color temperature in
// its text, four cells to a column, filled column after column. It reports a click on a cell
// and changes nothing else.

#include <QFrame>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace colorpage {

class ClickLabel;

// A palette cell: a raised frame holding one label, sunken with a dark border while it has
// the keyboard focus, raised again when it loses it. It takes the focus by Tab and click, and
// Return, Enter and Space act on it as a click on its label does; assistive technology sees
// a button named by its light source ("Natriumlampe, 2000 K").
class PaletteCell : public QFrame {
    Q_OBJECT
  public:
    PaletteCell(const QString& text, const QString& hex, std::optional<int> kelvin,
                QWidget* parent = nullptr);

    ClickLabel* label() const { return label_; }
    // The cell's color as "#rrggbb", never corrected; empty without a kelvin number.
    QString hex() const { return hex_; }
    // The kelvin number of the entry; nothing for an entry without a readable number.
    std::optional<int> kelvin() const { return kelvin_; }
    // The light source in one line, as a screen reader says it.
    QString spoken_name() const { return spoken_name_; }

    // Acts as a click on the label: reports pressed().
    void press() { emit pressed(); }

  signals:
    // Mouse button 1 went down on the label, a click key was pressed, or assistive technology
    // pressed the cell.
    void pressed();
    // An arrow key asks for the neighbour cell: columns and rows to go.
    void step_asked(int columns, int rows);

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    ClickLabel* label_;
    QString hex_;
    std::optional<int> kelvin_;
    QString spoken_name_;
};

class PaletteWell : public QWidget {
    Q_OBJECT
  public:
    // entries: the palette's texts, such as "Kerze \n 1500K", one cell each, in order.
    explicit PaletteWell(const QStringList& entries, QWidget* parent = nullptr);

    const std::vector<PaletteCell*>& cells() const { return cells_; }

  signals:
    // The cell was pressed (PaletteCell::pressed).
    void picked(PaletteCell* cell);

  private:
    // Gives the focus to the cell that many columns and rows away from cell, if there is one.
    void focus_neighbour(const PaletteCell* cell, int columns, int rows);

    std::vector<PaletteCell*> cells_;
};

}  // namespace colorpage
