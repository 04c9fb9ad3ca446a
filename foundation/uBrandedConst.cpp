/*
 * Supplies two category id lists, each created empty on first use.
 */
#include "foundation/uBrandedConst.h"

const QList<int>& BrandedCategoryIds() {
    static const QList<int> ids;
    return ids;
}

const QList<int>& BrandedAttributeCategoryIds() {
    static const QList<int> ids;
    return ids;
}
