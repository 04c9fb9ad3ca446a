#pragma once

#include <QString>
#include <ostream>

// Readable QString values (and lists of them) in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
