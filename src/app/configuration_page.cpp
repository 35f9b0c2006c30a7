#include "app/configuration_page.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "common/defaults.h"
#include "common/guard.h"
#include "common/text.h"
#include "pages/failure_box.h"
#include "pages/page_layout.h"
#include "pages/plain_text.h"
#include "picker/limit_var.h"
#include "picker/spinbox.h"
#include "picker/wheel_focus.h"
#include "settings/config_file.h"
#include "settings/readers.h"

namespace app {

const QStringList& color_view_entries() {
    static const QStringList entries{
        QString::fromUtf8("Farbton, Sättigung, Helligkei"),
        QStringLiteral("Farbrad und Helligkeit"),
    };
    return entries;
}

const QStringList& start_page_entries() {
    static const QStringList entries{
        QStringLiteral("Konfiguration"),
        QStringLiteral("LED Farbauswahl"),
    };
    return entries;
}

namespace {

// The names of found ports that are not among the fixed entries.
QStringList names_past_the_fixed(const QList<FoundPort>& found) {
    QStringList names;
    for (const FoundPort& port : found) {
        if (!fixed_port_entries().contains(port.name))
            names.append(port.name);
    }
    return names;
}

// Caption at the left edge, control at the right edge, each 10 pixels clear on every side;
// under the control, when given, a note on it. The caption names the control for assistive
// technology: its buddy, which a screen reader finds only among the caption's siblings, and
// its accessible name.
QFrame* caption_section(QWidget* parent, QLabel* caption, QWidget* control,
                        QWidget* note = nullptr) {
    QFrame* frame = pages::ridge(parent);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(20);
    row->addWidget(caption);
    row->addStretch(1);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(control, 0, Qt::AlignRight);
    if (note)
        column->addWidget(note, 0, Qt::AlignRight);
    row->addLayout(column);
    caption->setBuddy(control);
    control->setAccessibleName(caption->text());
    return frame;
}

// The entry at index of a list the settings always name one of.
ComboStart list_entry(const QStringList& entries, int index) {
    return {index, entries.at(index)};
}

QComboBox* editable_combo(const QStringList& entries, const ComboStart& start) {
    auto* box = new QComboBox;
    box->setEditable(true);
    // Whatever is typed stays as typed: no entry is added on Return and nothing is completed,
    // so a name that starts like an entry is stored as the user wrote it.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    picker::wheel_only_with_focus(box);
    box->addItems(entries);
    box->setCurrentIndex(start.index);
    if (start.index < 0)
        box->setEditText(start.text);
    return box;
}

}  // namespace

ConfigurationPage::ConfigurationPage(QWidget* parent, pages::Controller* controller,
                                     PortLister lister)
    : QFrame(parent), controller_(controller), lister_(std::move(lister)) {
    const settings::ConfigFile& config = controller_->config();
    QFrame* title_section = build_title();
    QFrame* port_section = build_port_section(config);
    QFrame* view_section = build_view_section(config);
    QFrame* page_section = build_start_page_section(config);
    QFrame* count_section = build_count_section(config);
    QPushButton* first_button = nullptr;
    QFrame* button_row = build_button_row(first_button);

    // Tab goes down the sections, then along the buttons from right to left.
    QWidget::setTabOrder(combo, comboview);
    QWidget::setTabOrder(comboview, combopage);
    QWidget::setTabOrder(combopage, s_ledmaxcount);
    QWidget::setTabOrder(s_ledmaxcount, first_button);

    // The sections stand in rows 1, 2, 5, 6 and 7, the buttons in row 8; the empty rows take
    // no room. Each section keeps 10 pixels left and right, 4 above and 10 below, and all
    // share the width of the widest. The last row and column take what is left over, so the
    // page's contents stay at its top left when the window is larger.
    QGridLayout* grid = pages::grid_of(this);
    const std::pair<int, QFrame*> sections[] = {
        {1, title_section}, {2, port_section},  {5, view_section},
        {6, page_section},  {7, count_section},
    };
    for (const auto& [row, section] : sections)
        pages::place(grid, section, row, 0, QMargins(10, 4, 10, 10), {}, 1, 2);
    pages::place(grid, button_row, 8, 0, QMargins(10, 20, 10, 30), Qt::AlignHCenter, 1, 2);
    grid->setRowStretch(9, 1);
    grid->setColumnStretch(2, 1);
}

QFrame* ConfigurationPage::build_title() {
    QFrame* section = pages::ridge(this);
    auto* title = new QLabel(QStringLiteral("Konfiguration"), section);
    title->setFont(common::LARGE_FONT());
    title->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout(section);
    row->setContentsMargins(50, 10, 50, 10);
    row->addWidget(title);
    return section;
}

QFrame* ConfigurationPage::build_port_section(const settings::ConfigFile& config) {
    // The box, and under it what the system says of the port in it. The ports of the machine
    // are listed once the page has been painted (looking for them takes longer than building
    // all pages): until then the box holds the fixed entries, and a stored port that is none
    // of them shows as its name.
    const QStringList ports = port_entries({});
    combo = editable_combo(ports, port_start(ports, settings::port_name(config)));
    // Room for a device name such as /dev/ttyUSB0 before the found ports are in the list.
    combo->setMinimumContentsLength(14);
    port_info = new QLabel;
    // What the system says of a device comes from the device itself: shown as written.
    port_info->setTextFormat(Qt::PlainText);
    port_info->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    port_info->setWordWrap(true);
    port_info->setMaximumWidth(360);
    QFrame* section =
        caption_section(this, new QLabel(QStringLiteral("ARDUINO Port:")), combo, port_info);
    show_ports(ports_);
    common::connect_guarded(combo, &QComboBox::currentTextChanged, this,
                            [this] { update_port_info(); });
    return section;
}

QFrame* ConfigurationPage::build_view_section(const settings::ConfigFile& config) {
    comboview = editable_combo(color_view_entries(),
                               list_entry(color_view_entries(), int(settings::color_view(config))));
    return caption_section(
        this, new QLabel(QString::fromUtf8("Farbauswahlansicht (Neustart notwendig):")), comboview);
}

QFrame* ConfigurationPage::build_start_page_section(const settings::ConfigFile& config) {
    combopage = editable_combo(start_page_entries(),
                               list_entry(start_page_entries(), int(settings::start_page(config))));
    return caption_section(this, new QLabel(QStringLiteral("Startseite:")), combopage);
}

QFrame* ConfigurationPage::build_count_section(const settings::ConfigFile& config) {
    // The variable holds a whole number, the spin box shows the stored value in the form it
    // was stored (a text stays a text).
    s_ledmaxcount = new picker::Spinbox(nullptr, common::LED_COUNT_MIN, common::LED_COUNT_MAX, 5,
                                        QLatin1String(common::SPINBOX_NAME));
    s_ledmaxcount->variable()->set(settings::strip_leds(config));
    s_ledmaxcount->delete_text();
    s_ledmaxcount->insert(0, settings::max_led_count_text(config));
    auto* caption = new QLabel(common::_(QStringLiteral("Maximale LED Anzahl")));
    for (QWidget* w : {static_cast<QWidget*>(caption), static_cast<QWidget*>(s_ledmaxcount)})
        w->setToolTip(common::_(
            QString::fromUtf8("Die Zahl der LEDs am Streifen: So lange, wie der ARDUINO\n"
                              "für sie braucht, wartet das Programm nach jedem Befehl.")));
    return caption_section(this, caption, s_ledmaxcount);
}

QFrame* ConfigurationPage::build_button_row(QPushButton*& first_in_tab_order) {
    // Made from the right edge leftwards; the row reads the other way round.
    auto* row = new QFrame(this);
    auto* to_color_page = new QPushButton(QStringLiteral("Zur LED Farbauswahlseite"), row);
    auto* quit = new QPushButton(QStringLiteral("Beenden"), row);
    auto* save = new QPushButton(common::_(QStringLiteral("Konfiguration Speichern")), row);
    auto* help = new QPushButton(common::_(QStringLiteral("Hilfe")), row);
    auto* buttons = new QHBoxLayout(row);
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->setSpacing(20);
    for (QPushButton* button : {help, save, quit, to_color_page})
        buttons->addWidget(button);
    QWidget::setTabOrder(to_color_page, quit);
    QWidget::setTabOrder(quit, save);
    QWidget::setTabOrder(save, help);
    first_in_tab_order = to_color_page;

    pages::Controller* controller = controller_;
    common::connect_guarded(to_color_page, &QPushButton::clicked, this, [controller](bool) {
        controller->show_frame(pages::PageKind::ColorCheckPage);
    });
    common::connect_guarded(quit, &QPushButton::clicked, this, [this, controller](bool) {
        pages::saving(this, [controller] { controller->cancel(); });
    });
    common::connect_guarded(save, &QPushButton::clicked, this,
                            [this](bool) { pages::saving(this, [this] { save_config(); }); });
    common::connect_guarded(help, &QPushButton::clicked, this, [controller](bool) {
        controller->show_frame(pages::PageKind::HelpPage);
    });
    return row;
}

void ConfigurationPage::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // Each showing lists the ports anew (a board plugged in meanwhile), once it is painted.
    ports_due_ = true;
}

void ConfigurationPage::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (!ports_due_)
        return;
    ports_due_ = false;
    QTimer::singleShot(0, this, common::guarded([this] { refresh_ports(); }));
}

void ConfigurationPage::refresh_ports() {
    ports_ = lister_();
    show_ports(ports_);
}

void ConfigurationPage::show_ports(const QList<FoundPort>& found) {
    const QStringList entries = port_entries(names_past_the_fixed(found));
    const QString text = combo->currentText();
    {
        // The text stays what it was: an entry's index is what is stored, and the fixed
        // entries keep theirs.
        const QSignalBlocker quiet(combo);
        QStringList current;
        for (int i = 0; i < combo->count(); ++i)
            current.append(combo->itemText(i));
        if (current != entries) {
            combo->clear();
            combo->addItems(entries);
            const int index = int(entries.indexOf(listed_port_name(text)));
            combo->setCurrentIndex(index);
            if (index < 0)
                combo->setEditText(text);
        }
        // An editable box shows its current entry's text again whenever that entry's data
        // changes, over a text typed there: the text it showed comes back after the tooltips.
        const QString shown = combo->currentText();
        for (int i = 0; i < combo->count(); ++i) {
            QString tip;
            for (const FoundPort& port : found) {
                if (port.name == combo->itemText(i))
                    tip = port_description(port);
            }
            const QString tip_shown = pages::tooltip_text(tip);
            combo->setItemData(i, tip_shown.isEmpty() ? QVariant() : QVariant(tip_shown),
                               Qt::ToolTipRole);
        }
        if (combo->currentText() != shown)
            combo->setEditText(shown);
    }
    update_port_info();
}

void ConfigurationPage::update_port_info() {
    const QString text = combo->currentText();
    QString info;
    for (const FoundPort& port : ports_) {
        if (port.name == text)
            info = port_description(port);
    }
    port_info->setText(info);
    // One line while it fits in the width the page can give, else wrapped within it.
    port_info->setMinimumWidth(
        std::min(port_info->maximumWidth(), port_info->fontMetrics().horizontalAdvance(info) + 2));
    port_info->setVisible(!info.isEmpty());
    combo->setToolTip(pages::tooltip_text(info));
}

int ConfigurationPage::text_index(const QComboBox* box) {
    return box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void ConfigurationPage::save_config() {
    settings::ConfigFile& config = controller_->config();
    // The position as the exit takes it, so the next start opens the window where it stood.
    const QPoint position = controller_->stored_position();
    config.pos_x = position.x();
    config.pos_y = position.y();
    config.serportnumber = text_index(combo);
    config.serportname = combo->currentText().toStdString();
    config.maxLEDcount = s_ledmaxcount->get().toStdString();
    config.colorview = text_index(comboview);
    config.startpage = text_index(combopage);
    config.save();
}

}  // namespace app
