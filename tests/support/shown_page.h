#pragma once
// Which page the main window shows: the page on top of its stack, told by its type.

#include "app/configuration_page.h"
#include "app/help_page.h"
#include "app/main_window.h"
#include "app/page_stack.h"
#include "colorpage/color_check_page.h"

inline app::PageKind shown_page(const app::LEDColorTest* window) {
    const QWidget* shown = window->findChild<app::PageStack*>()->currentWidget();
    if (qobject_cast<const colorpage::ColorCheckPage*>(shown))
        return app::PageKind::ColorCheckPage;
    if (qobject_cast<const app::HelpPage*>(shown))
        return app::PageKind::HelpPage;
    return app::PageKind::ConfigurationPage;
}
