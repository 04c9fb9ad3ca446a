#pragma once

#include "shell/interfaces/ovCommunityCategories.h"
#include "shell/navigation/fCategoriesBase.h"

// The navigator of the "Community" group: the forum categories with their forums. Choosing one
// opens the community forums page on it.
class TCommunityCategoriesFrame final : public TCategoriesBaseFrame, public IovCommunityCategories {
    Q_OBJECT
    Q_INTERFACES(IovCommunityCategories)
public:
    explicit TCommunityCategoriesFrame(IovNavigatorHost& host, QWidget* parent = nullptr);

    // Fetches the forum categories the first time the tree is built.
    void GroupActivated() override;
    int GetFavoriteImageIndex(const TovCategoryFavorite& favorite) override;
    int GetFavoriteSelectedIndex(const TovCategoryFavorite& favorite) override;
    // "FC;" and a category's id, "F;" and a forum's.
    QString GetNodeKey(const QTreeWidgetItem* node) override;
    QTreeWidgetItem* FindNodeOfFavorite(const TovCategoryFavorite& favorite) override;
    void CategoryChosen(QTreeWidgetItem* node) override;
    void BuildTree() override;

    // IovCommunityCategories
    void SelectForum(TovForum& forum) override;
    void ShowCommunityGroup() override;
};
