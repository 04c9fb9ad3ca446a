#pragma once

#include "tests/support/AppFont.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>

// Saves the widget's picture as a PNG in the test program's output folder (gallery/), so that
// it can be looked at by eye; answers the file path.
inline QString SaveShot(QWidget* widget, const QString& name) {
    const QString folder = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/gallery");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}

// The path of a PNG of that name in the test program's screenshots folder (created).
inline QString ScreenshotPath(const QString& name) {
    const QString folder = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

// Runs `shoot` at each application font the screenshots are taken at (kFontSizes: 9, 11 and
// 13.5 points), and gives the application its font back afterwards.
inline void AtScreenshotFonts(const std::function<void(double points)>& shoot) {
    const QFont original = QApplication::font();
    for (const double points : kFontSizes) {
        QFont font = original;
        font.setPointSizeF(points);
        QApplication::setFont(font);
        shoot(points);
    }
    QApplication::setFont(original);
}
