#pragma once

#include "shell/navigation/fCategoriesBase.h"

#include <QHash>

class TovProductCategory;
class TovProductCategoryList;
class ovIntegerIntegerArrayArray;

// The navigator of the product catalogue: the product categories that hold products of
// manufacturers the user shows (universal products only while the option says so). Choosing one
// shows it, with the products of every vehicle, on the product browse page.
class TProductCategoriesFrame final : public TCategoriesBaseFrame {
    Q_OBJECT
public:
    explicit TProductCategoriesFrame(IovNavigatorHost& host, QWidget* parent = nullptr);

    // Loads the structures the first time the tree is built.
    void GroupActivated() override;
    // The tree again, under the options now in force, on the same category.
    void ApplyOptions() override;
    int GetFavoriteImageIndex(const TovCategoryFavorite& favorite) override;
    int GetFavoriteSelectedIndex(const TovCategoryFavorite& favorite) override;
    // "P;" and the category's id.
    QString GetNodeKey(const QTreeWidgetItem* node) override;
    QTreeWidgetItem* FindNodeOfFavorite(const TovCategoryFavorite& favorite) override;
    void CategoryChosen(QTreeWidgetItem* node) override;
    void BuildTree() override;

    // Fetches the category's products when they are not loaded yet, then shows it on the
    // product browse page: opened with `openPage`, else only when it is open already.
    void ShowProductCategory(QTreeWidgetItem* node, bool openPage);

private:
    using TManufacturerIds = QHash<int, QList<int>>;
    static TManufacturerIds IdsByCategory(const ovIntegerIntegerArrayArray& array);
    bool AnyManufacturerShown(const TManufacturerIds& ids, int categoryId) const;
    bool IsShown(const TovProductCategory& category, const TManufacturerIds& nonUniversal,
                 const TManufacturerIds& all, bool universal) const;
    void AddCategories(QTreeWidgetItem* parent, const TovProductCategoryList& list,
                       const TManufacturerIds& nonUniversal, const TManufacturerIds& all,
                       bool universal);
};
