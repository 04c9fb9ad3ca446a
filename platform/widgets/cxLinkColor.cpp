/*
 * Chooses between one fixed blue and the system's hot-light colour. The blue needs all the
 * conditions to hold, and an empty skin name satisfies the skin test.
 */
#include "platform/widgets/cxLinkColor.h"

#include "platform/widgets/cxGraphics.h"
#include "platform/widgets/cxLookAndFeels.h"
#include "platform/widgets/dxOffice11.h"

QColor GetHyperlinkColor(const TcxLookAndFeel& mainLook, const QString& mainSkinName) {
    const bool office2007Skin =
        mainSkinName.isEmpty() ||
        mainSkinName.contains(QLatin1String("office2007"), Qt::CaseInsensitive);
    if (AreVisualStylesAvailable() && mainLook.Kind() == lfOffice11 && dxOffice11Colors().themed &&
        office2007Skin)
        return QColor(0, 61, 178);
    return SysColor(clHotLight);
}
