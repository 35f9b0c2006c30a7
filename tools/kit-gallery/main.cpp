// The widget kit on one window: hue bar and color square, brightness bar and color wheel,
// two spin boxes, a correction switch and what each area's get() reports.

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <memory>

#include "picker/color_area.h"
#include "picker/gradient_bar.h"
#include "picker/limit_var.h"
#include "picker/spinbox.h"

using namespace picker;

namespace {

// Every arg() call fills the lowest-numbered marker still left, so the order of the calls, not the
// text, decides which number lands where: name takes %1, the rgb parts %2 to %4, hsv %5 to %7 and
// hex %8.
QString describe(const QString& name, const Pick& pick) {
    return QStringLiteral("%1: rgb %2, %3, %4   hsv %5, %6, %7   %8")
        .arg(name)
        .arg(pick.rgb.r)
        .arg(pick.rgb.g)
        .arg(pick.rgb.b)
        .arg(pick.hsv.h)
        .arg(pick.hsv.s)
        .arg(pick.hsv.v)
        .arg(pick.hex);
}

// Moves content, created as a child of the gallery, into a new frame that owns it from then on.
// The caller still has to place the returned frame in a layout.
QFrame* framed(QWidget* parent, QWidget* content) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(2);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(2, 2, 2, 2);
    // Ties the frame to its content's size hint, so a grid cell larger than the content cannot
    // stretch the border away from it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    content->setParent(frame);
    layout->addWidget(content);
    return frame;
}

// Each area holds the current pick; bars, spin boxes and the switch push values into it, and
// show_picks() reads the result back through get(). hue_ and value_ carry the numbers shared with
// the spin boxes.
class Gallery : public QWidget {
  public:
    Gallery() {
        setWindowTitle("kit-gallery");
        // The order matters: the widget pointers have no value until make_widgets() has run, and
        // both later steps use them. The labels stay empty until show_picks() fills them.
        make_widgets();
        lay_out();
        wire();
        show_picks();
    }

  private:
    // Each widget of the kit, with the color it starts from.
    void make_widgets() {
        hue_bar_ = new GradientBar(this, 200);
        square_ = new ColorSquare(this, 200, 200, 200, {200, 60, 80});
        light_bar_ = new LightGradientBar(this, 30, 90);
        wheel_ = new ColorWheel(this, 200, 200, {30, 70, 90});
        // Same hue, saturation and brightness as the wheel's start color, so bar and wheel agree
        // before the first signal.
        light_bar_->set(30, 70, 90);

        hue_box_ = new Spinbox(this, 0, 360, 5, "spinbox", hue_);
        value_box_ = new Spinbox(this, 0, 100, 5, "spinbox", value_);
        hue_->set(200);
        value_->set(90);
        correction_ = new QCheckBox("correction 100 / 69 / 94", this);
        square_text_ = new QLabel(this);
        wheel_text_ = new QLabel(this);
    }

    // The bars above their areas, the spin boxes and the switch beneath, then the reports.
    void lay_out() {
        auto* grid = new QGridLayout(this);
        grid->addWidget(framed(this, hue_bar_), 0, 0, Qt::AlignTop);
        grid->addWidget(framed(this, square_), 1, 0, Qt::AlignTop);
        grid->addWidget(framed(this, light_bar_), 0, 1, Qt::AlignTop);
        grid->addWidget(framed(this, wheel_), 1, 1, Qt::AlignTop);
        auto* boxes = new QHBoxLayout;
        boxes->addWidget(new QLabel("hue", this));
        boxes->addWidget(hue_box_);
        boxes->addSpacing(20);
        boxes->addWidget(new QLabel("brightness", this));
        boxes->addWidget(value_box_);
        boxes->addSpacing(20);
        boxes->addWidget(correction_);
        boxes->addStretch();
        grid->addLayout(boxes, 2, 0, 1, 2);
        grid->addWidget(square_text_, 3, 0, 1, 2);
        grid->addWidget(wheel_text_, 4, 0, 1, 2);
        // Keeps the window at the grid's size hint: it cannot be resized by hand and follows the
        // report texts as they grow or shrink.
        grid->setSizeConstraint(QLayout::SetFixedSize);
    }

    // Each bar drives its area, each spin box its area and bar, the switch both corrections.
    void wire() {
        connect(hue_box_, &Spinbox::stepped, this, [this] { hue_changed(); });
        connect(value_box_, &Spinbox::stepped, this, [this] { value_changed(); });
        connect(hue_bar_, &ColorBar::released, this, [this] {
            square_->set_hue(hue_bar_->get());
            hue_->set(hue_bar_->get());
            show_picks();
        });
        connect(light_bar_, &ColorBar::released, this, [this] {
            // On the wheel, set_hue() is given the brightness, 0 to 100; hue and saturation come
            // from the point picked on it.
            wheel_->set_hue(light_bar_->get());
            value_->set(light_bar_->get());
            show_picks();
        });
        // The three signals share one member-pointer type, which lets a single loop connect them
        // all.
        for (auto signal : {&ColorArea::pressed, &ColorArea::dragged, &ColorArea::released}) {
            connect(square_, signal, this, [this] { show_picks(); });
            connect(wheel_, signal, this, [this] {
                const Hsv hsv = wheel_->get().hsv;
                // Recolors the bar for the picked hue and saturation, while passing its own get()
                // back in keeps the brightness where it was.
                light_bar_->set(hsv.h, hsv.s, light_bar_->get());
                show_picks();
            });
        }
        // Typed values count on Return or when the focus leaves, if the text changed.
        for (Spinbox* box : {hue_box_, value_box_}) {
            // box is captured by value because the loop variable is gone by the time the signal
            // arrives.
            auto typed = [this, box] {
                if (box->old_value() == box->get())
                    return;
                box == hue_box_ ? hue_changed() : value_changed();
            };
            connect(box, &Spinbox::return_pressed, this, typed);
            connect(box, &Spinbox::focus_lost, this, typed);
        }
        connect(correction_, &QCheckBox::toggled, this, [this](bool on) {
            // Red stays at 100 either way; switched off, all three are 100.
            const int g = on ? 69 : 100, b = on ? 94 : 100;
            square_->set_colorcorrection(100, g, b);
            wheel_->set_colorcorrection(100, g, b);
            show_picks();
        });
    }

    void hue_changed() {
        square_->set_hue(hue_->get());
        // The bar gets the hue at full saturation and brightness, whatever the square's pick is.
        hue_bar_->set(hue_->get(), 100, 100);
        show_picks();
    }
    void value_changed() {
        wheel_->set_hue(value_->get());
        // Read after set_hue(), so the bar is built from the wheel's updated pick.
        const Hsv hsv = wheel_->get().hsv;
        light_bar_->set(hsv.h, hsv.s, value_->get());
        show_picks();
    }
    void show_picks() {
        square_text_->setText(describe("square", square_->get()));
        wheel_text_->setText(describe("wheel", wheel_->get()));
    }

    // Initialized here, so both exist before the constructor body hands them to the spin boxes.
    // Their limits repeat those passed to the boxes and must change together with them.
    std::shared_ptr<LimitVar> hue_ = std::make_shared<LimitVar>(0, 360);
    std::shared_ptr<LimitVar> value_ = std::make_shared<LimitVar>(0, 100);
    GradientBar* hue_bar_;
    ColorSquare* square_;
    LightGradientBar* light_bar_;
    ColorWheel* wheel_;
    Spinbox* hue_box_;
    Spinbox* value_box_;
    QCheckBox* correction_;
    QLabel* square_text_;
    QLabel* wheel_text_;
};

// A dark theme, to look at the focus frame where #4D4D4D would hardly show.
void use_dark_theme(QApplication& app) {
    // Fusion draws from the palette, whereas a native style may ignore parts of it.
    app.setStyle(QStyleFactory::create("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, Qt::white);
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, Qt::white);
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, Qt::white);
    dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
    dark.setColor(QPalette::HighlightedText, Qt::black);
    app.setPalette(dark);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Applied before the gallery is built, so its widgets start out with the dark style and
    // palette.
    if (app.arguments().contains(QStringLiteral("--dark")))
        use_dark_theme(app);
    Gallery gallery;
    gallery.show();
    return app.exec();
}
