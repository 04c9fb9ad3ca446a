#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A band of fixed width in a gradient from one colour at the top to another at the bottom, with
// a picture of the icon theme centred near its top: the picture beside the update wizard's
// sheets and the banners of the About box.
class TPictureBand : public QWidget {
public:
    struct TLook {
        QColor Top;
        QColor Bottom;
        QString IconName;
        int IconSize = 64;
        int IconTop = 24;
        int Width = 132;
    };

    TPictureBand(TLook look, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TLook look_;
};
