/*
 * Shows the product categories as a tree, limited to those with a manufacturer the user's rank
 * settings let through, and opens the products page on the one chosen. BuildTree gathers the
 * manufacturers by category in two tables, and AddCategories asks IsShown about each category
 * before making its node. Because the options affect what is shown, ApplyOptions rebuilds the
 * tree, restores the selection and refreshes the page without opening it. Nodes carry pointers to
 * the model's categories.
 */
#include "shell/navigation/fProductCategories.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "model/dmApplication.h"
#include "model/ovFavorites.h"
#include "model/ovItemMarks.h"
#include "model/ovManufacturerRank.h"
#include "model/ovProductStructure.h"
#include "model/ovStructures.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/interfaces/ovProductBrowseEntry.h"
#include "shell/navigation/ovNavigatorHost.h"
#include "shell/pagebase/fBase.h"

namespace {

constexpr int kHelpContext = 14;

} // namespace

TProductCategoriesFrame::TProductCategoriesFrame(IovNavigatorHost& host, QWidget* parent)
    : TCategoriesBaseFrame(host, QStringLiteral("ProductCategories"), parent) {
    setObjectName(QStringLiteral("ProductCategoriesFrame"));
    SetHelpContext(kHelpContext);
    LoadFavorites();
}

void TProductCategoriesFrame::GroupActivated() {
    ActivateTree([this] {
        if (TApplicationData* data = Host().Data())
            data->LoadStructures();
    });
}

void TProductCategoriesFrame::ApplyOptions() {
    TCategoriesBaseFrame::ApplyOptions();
    // Held until the method returns, so the rebuild and the new selection fall under one lock.
    UpdateLockGuard lock;
    const auto* selected = NodeObject<TovProductCategory>(CategoryTree()->SelectedNode());
    // The id is kept, not the node, because rebuilding replaces the nodes. -1 stands for no
    // selection.
    const int selectedId = selected ? selected->CategoryId() : -1;
    BuildTree();
    // The category may be filtered out under the new options; then no node is found and the old
    // selection is not restored.
    if (QTreeWidgetItem* node = FindNodeOfObject<TovProductCategory>(
            QString::number(selectedId),
            [](const TovProductCategory& category) { return category.CategoryId(); }))
        CategoryTree()->SelectNode(node);
    // Whatever is selected now is shown again; with nothing selected the call does nothing.
    ShowProductCategory(CategoryTree()->SelectedNode(), false);
}

// Turns the model's array into a table looked up by category id, so that the filter need not
// search the array for each category. Entries with the same id are joined: 4 with {1, 2} and 4
// with {3} give 4 with {1, 2, 3}.
TProductCategoriesFrame::TManufacturerIds
TProductCategoriesFrame::IdsByCategory(const ovIntegerIntegerArrayArray& array) {
    TManufacturerIds ids;
    for (int i = 0; i < array.Count(); ++i) {
        const ovIntegerIntegerArray* entry = array.Items(i);
        if (!entry)
            continue;
        QList<int>& manufacturers = ids[entry->GetId()];
        // The cast is needed to call GetItems on a const entry; the items are only read. An entry
        // without items leaves an empty list, which counts as no manufacturer.
        if (const ovIntegerArray* items = const_cast<ovIntegerIntegerArray*>(entry)->GetItems())
            for (int m = 0; m < items->Count(); ++m)
                manufacturers << items->Items(m);
    }
    return ids;
}

bool TProductCategoriesFrame::AnyManufacturerShown(const TManufacturerIds& ids,
                                                   int categoryId) const {
    // Needs application data to be there; BuildTree checks this before the filter runs.
    TkpfSettings& ranks = Host().Data()->GetRankSettings();
    // A category missing from the table gives an empty list, so the answer is false.
    for (const int manufacturer : ids.value(categoryId))
        if (ManufacturerShown(&ranks, manufacturer))
            return true;
    return false;
}

// A category is shown for its own manufacturers or for those of a category at any depth below it,
// so a parent stays as the way to a shown child. Example: with manufacturer 12 in the full table
// but not in the non-universal one, the category counts by itself only when universal is on and 12
// is shown.
bool TProductCategoriesFrame::IsShown(const TovProductCategory& category,
                                      const TManufacturerIds& nonUniversal,
                                      const TManufacturerIds& all, bool universal) const {
    if (AnyManufacturerShown(nonUniversal, category.CategoryId()) ||
        (universal && AnyManufacturerShown(all, category.CategoryId())))
        return true;
    // The first shown descendant settles it, and the rest of the branch is not searched.
    for (int i = 0; i < category.Categories().GetCount(); ++i)
        if (IsShown(*category.Categories().Items(i), nonUniversal, all, universal))
            return true;
    return false;
}

void TProductCategoriesFrame::AddCategories(QTreeWidgetItem* parent,
                                            const TovProductCategoryList& list,
                                            const TManufacturerIds& nonUniversal,
                                            const TManufacturerIds& all, bool universal) {
    for (int i = 0; i < list.GetCount(); ++i) {
        TovProductCategory* category = list.Items(i);
        // A category that fails has no shown descendant either, so dropping the whole branch loses
        // nothing.
        if (!IsShown(*category, nonUniversal, all, universal))
            continue;
        QTreeWidgetItem* node = AddNode(CategoryTree(), parent, category->Category(), kFolderImage,
                                        kOpenFolderImage, QVariant::fromValue(category));
        AddCategories(node, category->Categories(), nonUniversal, all, universal);
    }
}

void TProductCategoriesFrame::BuildTree() {
    TApplicationData* data = Host().Data();
    if (!data)
        return;
    FillTree([&] {
        // Both tables are built once per rebuild and passed down by reference. They have the same
        // type, so the compiler does not notice if they are swapped in a call.
        const TManufacturerIds nonUniversal =
            IdsByCategory(data->GetCategoryNonUniversalManufacturers());
        const TManufacturerIds all = IdsByCategory(data->GetCategoryManufacturers());
        AddCategories(nullptr, data->GetStructures().ProductRoot().Categories(), nonUniversal, all,
                      data->GetShowUniversalProducts());
    });
}

int TProductCategoriesFrame::GetFavoriteImageIndex(const TovCategoryFavorite&) {
    return kFolderImage;
}

int TProductCategoriesFrame::GetFavoriteSelectedIndex(const TovCategoryFavorite&) {
    return kOpenFolderImage;
}

QString TProductCategoriesFrame::GetNodeKey(const QTreeWidgetItem* node) {
    const auto* category = NodeObject<TovProductCategory>(node);
    // Category 9 gives "P;9", the form FindNodeOfFavorite takes apart; the two must keep the same
    // prefix.
    return category ? QStringLiteral("P;") + QString::number(category->CategoryId()) : QString();
}

QTreeWidgetItem* TProductCategoriesFrame::FindNodeOfFavorite(const TovCategoryFavorite& favorite) {
    QString kind;
    QString id;
    ParseFavoriteData(favorite.Key(), kind, id);
    if (kind != QLatin1String("P"))
        return nullptr;
    return FindNodeOfObject<TovProductCategory>(
        id, [](const TovProductCategory& category) { return category.CategoryId(); });
}

void TProductCategoriesFrame::CategoryChosen(QTreeWidgetItem* node) {
    ShowProductCategory(node, true);
}

// Serves both a user's choice and a change of options. The products are loaded first in either
// case, so the page gets a category that is ready to list.
void TProductCategoriesFrame::ShowProductCategory(QTreeWidgetItem* node, bool openPage) {
    TovProductCategory* category = NodeObject<TovProductCategory>(node);
    if (!category)
        return;
    TovProductList& products = category->Products();
    LoadKeepingVehicleMarks(
        products, [](const TovProduct& product) { return product.VehicleId; },
        [&products] { products.Load(); });
    const QString page = QStringLiteral("TProductsPage");
    // ShowPage is used for a choice in the tree. After a change of options FindPage is used
    // instead, so the user is not taken to the products page. With no such page the cast gives
    // null and nothing is shown.
    auto* entry = dynamic_cast<IovProductBrowseEntry*>(openPage ? Host().ShowPage(page)
                                                                : Host().FindPage(page));
    if (entry)
        entry->ShowCategory(*category, -1);
}
