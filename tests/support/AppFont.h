#pragma once

#include <QApplication>
#include <QFont>

// Sets the application's font to a point size for the life of the object, as a user's desktop
// setting would (9 pt the default, 11 and 13.5 pt the larger ones the layouts must hold at), and
// gives the previous font back afterwards.
class TAppFontSize {
public:
    explicit TAppFontSize(double points) : previous_(QApplication::font()) {
        QFont font = previous_;
        font.setPointSizeF(points);
        QApplication::setFont(font);
    }
    ~TAppFontSize() { QApplication::setFont(previous_); }
    TAppFontSize(const TAppFontSize&) = delete;
    TAppFontSize& operator=(const TAppFontSize&) = delete;

private:
    QFont previous_;
};

// The font sizes every dialog, page and control is tried at.
inline constexpr double kFontSizes[] = {9, 11, 13.5};
