#pragma once
// The real program as a screen reader meets it: started so that it tells assistive technology
// about itself from its start, and found on the accessibility bus once it has registered.

#include <QStringList>
#include <optional>

#include "e2e/atspi_client.h"
#include "e2e/e2e_support.h"

namespace e2e {

// Starts program that way; gives it as a screen reader sees it, nothing when its window did not
// show or it did not register.
inline std::optional<atspi::Ref> start_accessible(Program& program, atspi::Client& client) {
    if (program.start({QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1")}).isEmpty())
        return std::nullopt;
    return client.application(QStringLiteral("CorviluxTest"));
}

}  // namespace e2e
