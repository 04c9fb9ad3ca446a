/*
 * Tags item views with a dynamic property and finds the tagged view again from itself or its
 * viewport.
 */
#include "platform/widgets/cxGridSite.h"

#include <QAbstractItemView>

namespace {

const char kGridViewMark[] = "selfixGridView";

} // namespace

void MarkAsGridView(QAbstractItemView& view) {
    view.setProperty(kGridViewMark, true);
}

QAbstractItemView* AsGridView(QWidget* widget) {
    auto* view = qobject_cast<QAbstractItemView*>(widget);
    if (!view && widget)
        view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    // Other children share that parent, so the viewport is compared explicitly.
    if (view && view->property(kGridViewMark).toBool() &&
        (view == widget || view->viewport() == widget))
        return view;
    return nullptr;
}
