/*
 * Shows the document categories as a tree of any depth and opens the documents page on the one
 * chosen. Activating the group loads the structures, and BuildTree then walks them from the
 * document root, leaving out branches without documents. Nodes carry pointers to the model's
 * categories, from which the favorite keys and the chosen category are read. A category's
 * documents are loaded when it is chosen, not when the tree is built.
 */
#include "shell/navigation/fDocumentCategories.h"

#include "model/dmApplication.h"
#include "model/ovDocumentStructure.h"
#include "model/ovFavorites.h"
#include "model/ovItemMarks.h"
#include "model/ovStructures.h"
#include "shell/interfaces/ovDocumentBrowseEntry.h"
#include "shell/navigation/ovNavigatorHost.h"
#include "shell/pagebase/fBase.h"

namespace {

constexpr int kHelpContext = 13;

} // namespace

TDocumentCategoriesFrame::TDocumentCategoriesFrame(IovNavigatorHost& host, QWidget* parent)
    : TCategoriesBaseFrame(host, QStringLiteral("DocumentCategories"), parent) {
    setObjectName(QStringLiteral("DocumentCategoriesFrame"));
    SetHelpContext(kHelpContext);
    LoadFavorites();
}

void TDocumentCategoriesFrame::GroupActivated() {
    ActivateTree([this] {
        if (TApplicationData* data = Host().Data())
            data->LoadStructures();
    });
}

void TDocumentCategoriesFrame::AddCategories(QTreeWidgetItem* parent,
                                             const TovDocumentCategoryList& list) {
    for (int i = 0; i < list.GetCount(); ++i) {
        TovDocumentCategory* category = list.Items(i);
        // Skipping a category skips its whole branch, as the recursion below is not reached for
        // it.
        if (!category->ContainsDocuments())
            continue;
        QTreeWidgetItem* node = AddNode(CategoryTree(), parent, category->Category(), kFolderImage,
                                        kOpenFolderImage, QVariant::fromValue(category));
        // The new node becomes the parent of the next level; a category without subcategories ends
        // the recursion.
        AddCategories(node, category->Categories());
    }
}

void TDocumentCategoriesFrame::BuildTree() {
    TApplicationData* data = Host().Data();
    if (!data)
        return;
    // The root gets no node itself: with a null parent its direct categories become the top level.
    FillTree([&] { AddCategories(nullptr, data->GetStructures().DocumentRoot().Categories()); });
}

int TDocumentCategoriesFrame::GetFavoriteImageIndex(const TovCategoryFavorite&) {
    return kFolderImage;
}

int TDocumentCategoriesFrame::GetFavoriteSelectedIndex(const TovCategoryFavorite&) {
    return kOpenFolderImage;
}

QString TDocumentCategoriesFrame::GetNodeKey(const QTreeWidgetItem* node) {
    const auto* category = NodeObject<TovDocumentCategory>(node);
    // Category 5 gives "D;5". A node without a category gives an empty key.
    return category ? QStringLiteral("D;") + QString::number(category->CategoryId()) : QString();
}

QTreeWidgetItem* TDocumentCategoriesFrame::FindNodeOfFavorite(const TovCategoryFavorite& favorite) {
    QString kind;
    QString id;
    ParseFavoriteData(favorite.Key(), kind, id);
    // Keys of other kinds are turned away before the id is looked at, since the same number may
    // belong to something else there.
    if (kind != QLatin1String("D"))
        return nullptr;
    return FindNodeOfObject<TovDocumentCategory>(
        id, [](const TovDocumentCategory& category) { return category.CategoryId(); });
}

void TDocumentCategoriesFrame::CategoryChosen(QTreeWidgetItem* node) {
    TovDocumentCategory* category = NodeObject<TovDocumentCategory>(node);
    if (!category)
        return;
    // A reference to the category's own list, so what is loaded here is what the page finds in the
    // category.
    TovDocumentList& documents = category->Documents();
    // The load runs through this helper, which is given each document's vehicle id so that vehicle
    // marks can be carried over a load that refills the list.
    LoadKeepingVehicleMarks(
        documents, [](const TovDocument& document) { return document.VehicleId(); },
        [&documents] { documents.Load(false, false); });
    // Comes after the load so that the page is shown a category whose documents have been fetched.
    if (auto* page = dynamic_cast<IovDocumentBrowseEntry*>(
            Host().ShowPage(QStringLiteral("TDocumentsPage"))))
        page->ShowCategory(*category, -1);
}
