/*
 * Shows the forum categories and their forums as a two-level tree and opens the forums page on the
 * one chosen. Activating the group loads the categories from the model, and BuildTree turns them
 * into nodes that carry pointers to the model's objects. Choosing a node, making its favorite key
 * and finding it again all go through that pointer. The object's type tells a category from a
 * forum.
 */
#include "shell/navigation/fCommunityCategories.h"

#include "model/dmApplication.h"
#include "model/ovFavorites.h"
#include "model/ovForumStructure.h"
#include "shell/interfaces/ovForumsPageEntry.h"
#include "shell/navigation/ovNavigatorHost.h"
#include "shell/pagebase/fBase.h"

namespace {

constexpr int kHelpContext = 16;
constexpr int kLockedImage = 69;

} // namespace

TCommunityCategoriesFrame::TCommunityCategoriesFrame(IovNavigatorHost& host, QWidget* parent)
    : TCategoriesBaseFrame(host, QStringLiteral("CommunityCategories"), parent) {
    setObjectName(QStringLiteral("CommunityCategoriesFrame"));
    SetHelpContext(kHelpContext);
    LoadFavorites();
}

void TCommunityCategoriesFrame::GroupActivated() {
    ActivateTree([this] {
        if (TApplicationData* data = Host().Data())
            data->GetForumStructure().Categories().Load();
    });
}

void TCommunityCategoriesFrame::BuildTree() {
    TApplicationData* data = Host().Data();
    // Without application data the tree is left as it is.
    if (!data)
        return;
    FillTree([this, data] {
        TovForumCategoryList& categories = data->GetForumStructure().Categories();
        for (int i = 0; i < categories.GetCount(); ++i) {
            TovForumCategory* category = categories.GetItems(i);
            // The node holds a plain pointer to the model's category, so it must not be used after
            // the model drops that object. The pointer's type is what NodeObject later asks for.
            QTreeWidgetItem* node =
                AddNode(CategoryTree(), nullptr, category->Category, kFolderImage, kOpenFolderImage,
                        QVariant::fromValue(category));
            for (int f = 0; f < category->Forums().GetCount(); ++f) {
                TovForum* forum = category->Forums().GetItems(f);
                // A locked forum keeps its lock image when selected, where others change to the
                // open folder.
                AddNode(CategoryTree(), node, forum->Forum(),
                        forum->Locked ? kLockedImage : kFolderImage,
                        forum->Locked ? kLockedImage : kOpenFolderImage,
                        QVariant::fromValue(forum));
            }
        }
    });
}

// Favorites get the folder image whatever they point to, even a locked forum.
int TCommunityCategoriesFrame::GetFavoriteImageIndex(const TovCategoryFavorite&) {
    return kFolderImage;
}

int TCommunityCategoriesFrame::GetFavoriteSelectedIndex(const TovCategoryFavorite&) {
    return kOpenFolderImage;
}

// The prefix keeps the two id ranges apart: category 7 gives "FC;7" and forum 7 gives "F;7".
// FindNodeOfFavorite reads the same prefixes, so the two must change together, and changed
// prefixes would no longer match favorites already stored.
QString TCommunityCategoriesFrame::GetNodeKey(const QTreeWidgetItem* node) {
    if (const auto* category = NodeObject<TovForumCategory>(node))
        return QStringLiteral("FC;") + QString::number(category->CategoryId);
    if (const auto* forum = NodeObject<TovForum>(node))
        return QStringLiteral("F;") + QString::number(forum->ForumId());
    return {};
}

QTreeWidgetItem*
TCommunityCategoriesFrame::FindNodeOfFavorite(const TovCategoryFavorite& favorite) {
    QString kind;
    QString id;
    ParseFavoriteData(favorite.Key(), kind, id);
    if (kind == QLatin1String("FC"))
        return FindNodeOfObject<TovForumCategory>(
            id, [](const TovForumCategory& category) { return category.CategoryId; });
    if (kind == QLatin1String("F"))
        return FindNodeOfObject<TovForum>(id,
                                          [](const TovForum& forum) { return forum.ForumId(); });
    // A key of another kind has no node in this tree.
    return nullptr;
}

void TCommunityCategoriesFrame::CategoryChosen(QTreeWidgetItem* node) {
    auto* category = NodeObject<TovForumCategory>(node);
    auto* forum = NodeObject<TovForum>(node);
    if (!category && !forum)
        return;
    // The page is asked for by class name and used through its interface, so this code needs no
    // page header. The cast gives null when no page came back or it lacks the interface.
    auto* page = dynamic_cast<IovForumsPageEntry*>(Host().ShowPage(QStringLiteral("TForumsPage")));
    if (!page)
        return;
    // One of the two is set by now, so without a category there is a forum.
    if (category)
        page->ShowForumCategory(*category);
    else
        page->ShowForum(*forum);
}

void TCommunityCategoriesFrame::SelectForum(TovForum& forum) {
    // Wrapped as a TovForum pointer, the same type BuildTree stores in the nodes, so that the two
    // values can match.
    SelectCategory(QVariant::fromValue(&forum), true);
}

void TCommunityCategoriesFrame::ShowCommunityGroup() {
    Host().ActivateNavigator(this);
}
