#pragma once

#include <QDir>
#include <QString>
#include <QWidget>

// Saves the widget's picture as a PNG in the test program's output folder (gallery/), so that
// it can be looked at by eye; answers the file path.
inline QString SaveShot(QWidget* widget, const QString& name) {
    const QString folder = QStringLiteral(SELFIX_TEST_OUTPUT_DIR "/gallery");
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    widget->grab().save(path);
    return path;
}
