#pragma once
// Diagnostic lines on standard output and failure lines on standard error. Both are flushed
// at once: another program (or a test) reads them through a pipe while the tool runs.

#include <QByteArray>
#include <QString>
#include <string_view>

namespace common {

// Writes text and a line feed to standard output (UTF-8) and flushes.
void diag_line(std::string_view text);
void diag_line(const QString& text);

// Writes text and a line feed to standard error and flushes.
void error_line(std::string_view text);
void error_line(const QString& text);

}  // namespace common
