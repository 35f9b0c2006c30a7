/*
 * Writes lines to the standard streams; each overload ends in put_line(), the QString ones by way
 * of UTF-8.
 */
#include "common/diag.h"

#include <cstdio>

namespace common {

namespace {
void put_line(std::FILE* stream, std::string_view text) {
    // Written by length, as a string_view need not end in a NUL.
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}
}  // namespace

void diag_line(std::string_view text) {
    put_line(stdout, text);
}
void diag_line(const QString& text) {
    diag_line(text.toUtf8().toStdString());
}
void error_line(std::string_view text) {
    put_line(stderr, text);
}
void error_line(const QString& text) {
    error_line(text.toUtf8().toStdString());
}

}  // namespace common
