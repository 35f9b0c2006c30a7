#include "colorpage/page_access.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "colorpage/page_widgets.h"
#include "colorpage/palette_well.h"
#include "common/text.h"

namespace colorpage {

namespace {

// A control that a press acts on, as a click does; it keeps the widget's own actions (taking
// the focus).
class Pressable : public QAccessibleWidget {
  public:
    using QAccessibleWidget::QAccessibleWidget;

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == pressAction())
            press();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  protected:
    virtual void press() = 0;
};

// A palette cell: a button named by its light source. Its label shows the same text in two
// lines and is not told again.
class CellAccess : public Pressable {
  public:
    explicit CellAccess(PaletteCell* cell) : Pressable(cell, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return cell()->spoken_name();
        if (t == QAccessible::Description && !cell()->kelvin())
            return common::_(QStringLiteral("Ohne lesbare Farbtemperatur: wählt keine Farbe"));
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  protected:
    void press() override { cell()->press(); }

  private:
    PaletteCell* cell() const { return static_cast<PaletteCell*>(widget()); }
};

// A swatch, named by its caption and color; the old-color swatch is a button.
class SwatchAccess : public Pressable {
  public:
    explicit SwatchAccess(Swatch* swatch)
        : Pressable(swatch, swatch->is_button() ? QAccessible::Button : QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return swatch()->spoken_name();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return swatch()->is_button() ? Pressable::actionNames() : QAccessibleWidget::actionNames();
    }

  protected:
    void press() override {
        if (swatch()->is_button())
            swatch()->press();
    }

  private:
    Swatch* swatch() const { return static_cast<Swatch*>(widget()); }
};

// The values line: its text as a label's, what it is for as its description (its tooltip),
// and its copy menu as an action.
class ValuesLineAccess : public QAccessibleWidget {
  public:
    explicit ValuesLineAccess(ValuesLine* line)
        : QAccessibleWidget(line, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && line()->accessibleName().isEmpty())
            return line()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction())
            line()->request_menu();
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == showMenuAction())
            return {QStringLiteral("Menu"), QStringLiteral("Shift+F10")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    ValuesLine* line() const { return static_cast<ValuesLine*>(widget()); }
};

template <typename Widget>
bool is_class(const QString& class_name) {
    return class_name == QLatin1String(Widget::staticMetaObject.className());
}

QAccessibleInterface* page_access(const QString& class_name, QObject* object) {
    if (is_class<PaletteCell>(class_name))
        return new CellAccess(static_cast<PaletteCell*>(object));
    if (is_class<Swatch>(class_name))
        return new SwatchAccess(static_cast<Swatch*>(object));
    if (is_class<ValuesLine>(class_name))
        return new ValuesLineAccess(static_cast<ValuesLine*>(object));
    return nullptr;
}

}  // namespace

void install_page_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&page_access);
        return true;
    }();
    (void)installed;
}

}  // namespace colorpage
