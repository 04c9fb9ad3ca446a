#pragma once

#include <QList>

// The attribute categories a branded build restricts itself to. This build is not branded: both
// lists are empty, and an empty list means no restriction (every category is offered, all
// attributes are requested).
const QList<int>& BrandedCategoryIds();
const QList<int>& BrandedAttributeCategoryIds();
