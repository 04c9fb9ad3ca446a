// The image list draws a deferred image once, at the list's size, when it is first asked for.

#include "platform/widgets/cxImageList.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QImage Filled(int size, QColor colour) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(ImageList, ADeferredImageIsDrawnOnceWhenFirstAskedForAndTakesTheListsSize) {
    TcxImageList list(16);
    int runs = 0;
    list.Add(Filled(32, Qt::red));
    const int deferred = list.AddDeferred([&runs] {
        ++runs;
        return Filled(24, Qt::blue);
    });
    EXPECT_EQ(deferred, 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(runs, 0);

    for (const bool enabled : {true, false, true}) {
        const QPixmap pixmap = list.Pixmap(deferred, enabled);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(16, 16));
    }
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(list.Pixmap(deferred, true).toImage().pixelColor(8, 8), QColor(Qt::blue));
    EXPECT_EQ(list.Pixmap(0, true).size(), QSize(16, 16));
    EXPECT_TRUE(list.Pixmap(2, true).isNull());
}

TEST(ImageList, ClearingDropsTheImagesNotDrawnYet) {
    TcxImageList list(16);
    int runs = 0;
    list.AddDeferred([&runs] {
        ++runs;
        return Filled(16, Qt::green);
    });
    QSignalSpy changed(&list, &TcxImageList::Changed);
    list.Clear();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Pixmap(0, true).isNull());
    EXPECT_EQ(runs, 0);

    // A renderer that draws nothing leaves a null image, not a crash.
    list.AddDeferred([] { return QImage(); });
    EXPECT_TRUE(list.Pixmap(0, false).isNull());
}

} // namespace
