#include "picker/selector_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "picker/color_area.h"
#include "picker/gradient_bar.h"

namespace picker {

namespace {

// Qt's AT-SPI bridge hands a reader numbers only through a value interface, and an area has
// two values: its text is also its description, which readers say with its name.
class AreaAccessible : public QAccessibleWidget {
  public:
    explicit AreaAccessible(ColorArea* area) : QAccessibleWidget(area, QAccessible::ColorChooser) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || t == QAccessible::Description)
            return static_cast<const ColorArea*>(widget())->value_text();
        return QAccessibleWidget::text(t);
    }
};

class BarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
  public:
    explicit BarAccessible(ColorBar* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return bar()->value_text();
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return bar()->get(); }
    // As keys that end there: the cursor moves, and the page hears of it as of a click.
    void setCurrentValue(const QVariant& value) override {
        bar()->step_to(qRound(value.toDouble()));
    }
    QVariant maximumValue() const override { return bar()->maximum(); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

  private:
    ColorBar* bar() const { return static_cast<ColorBar*>(widget()); }
};

QAccessibleInterface* selector_interface(const QString& /*class_name*/, QObject* object) {
    if (auto* area = qobject_cast<ColorArea*>(object))
        return new AreaAccessible(area);
    if (auto* bar = qobject_cast<ColorBar*>(object))
        return new BarAccessible(bar);
    return nullptr;
}

}  // namespace

void install_accessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(selector_interface);
        return true;
    }();
    (void)installed;
}

void announce_value(QWidget* widget, const QVariant& value) {
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(widget, value);
    QAccessible::updateAccessibility(&changed);
    if (value.typeId() == QMetaType::QString) {
        QAccessibleEvent described(widget, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&described);
    }
}

}  // namespace picker
