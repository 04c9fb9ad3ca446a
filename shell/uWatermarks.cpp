#include "shell/uWatermarks.h"

#include "shell/uImageLists.h"

#include <QHash>
#include <QIcon>
#include <QPainter>

namespace {

struct WatermarkRow {
    int Index;
    const char* IconName;
};

// One row per watermark number the pages use; each issue that brings a grid adds its rows.
constexpr WatermarkRow kWatermarks[] = {
    {2, "folder-documents"},       // document lists
    {7, "package-x-generic"},      // product lists
    {9, "accessories-calculator"}, // problem solvers list
    {10, "view-list-tree"},        // vehicles of a make
    {11, "system-users"},          // forums of a category
    {13, "mail-message"},          // topics of a forum
    {14, "folder-pictures"},       // custom installs vehicle folders
    {15, "car"},                   // attribute sheet
    {16, "network-connect"},       // call log
    {18, "applications-office"},   // manufacturers list
};

constexpr int kWatermarkSize = 128;
// The picture shows through the rows, so it must not compete with their text.
constexpr qreal kWatermarkOpacity = 0.18;

} // namespace

const char* WatermarkIconName(int index) {
    for (const WatermarkRow& row : kWatermarks)
        if (row.Index == index)
            return row.IconName;
    return "";
}

QImage WatermarkPicture(int index) {
    static QHash<int, QImage> pictures;
    if (const auto found = pictures.constFind(index); found != pictures.constEnd())
        return *found;
    QImage picture;
    if (const char* name = WatermarkIconName(index); *name != '\0') {
        UseDefaultIconTheme();
        const QImage icon = QIcon::fromTheme(QString::fromLatin1(name))
                                .pixmap(kWatermarkSize, kWatermarkSize)
                                .toImage();
        if (!icon.isNull()) {
            picture = QImage(icon.size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setOpacity(kWatermarkOpacity);
            painter.drawImage(0, 0, icon);
        }
    }
    pictures.insert(index, picture);
    return picture;
}
