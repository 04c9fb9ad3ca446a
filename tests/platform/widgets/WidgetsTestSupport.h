#pragma once

#include "tests/support/TestApplication.h"
#include "tests/support/TestScreenshot.h"

#include <QString>
#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
