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
// the keyboard focus, raised again when it loses it.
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

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    ClickLabel* label_;
    QString hex_;
    std::optional<int> kelvin_;
};

class PaletteWell : public QWidget {
    Q_OBJECT
  public:
    // entries: the palette's texts, such as "Kerze \n 1500K", one cell each, in order.
    explicit PaletteWell(const QStringList& entries, QWidget* parent = nullptr);

    const std::vector<PaletteCell*>& cells() const { return cells_; }

  signals:
    // Mouse button 1 was pressed on the cell's label.
    void picked(PaletteCell* cell);

  private:
    std::vector<PaletteCell*> cells_;
};

}  // namespace colorpage
