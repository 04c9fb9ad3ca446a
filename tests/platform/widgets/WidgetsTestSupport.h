#pragma once

#include "tests/support/TestApplication.h"

#include <QString>
#include <ostream>

class QWidget;

// Readable QString values in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

// Saves the widget's picture as a PNG under the test output folder (gallery/); answers the path.
QString SaveShot(QWidget* widget, const QString& name);
