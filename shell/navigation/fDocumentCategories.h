#pragma once

#include "shell/navigation/fCategoriesBase.h"

class TovDocumentCategoryList;

// The navigator of the document library: the document categories that hold documents somewhere
// below them. Choosing one shows it, with the documents of every vehicle, on the document browse
// page.
class TDocumentCategoriesFrame final : public TCategoriesBaseFrame {
    Q_OBJECT
public:
    explicit TDocumentCategoriesFrame(IovNavigatorHost& host, QWidget* parent = nullptr);

    // Loads the structures the first time the tree is built.
    void GroupActivated() override;
    int GetFavoriteImageIndex(const TovCategoryFavorite& favorite) override;
    int GetFavoriteSelectedIndex(const TovCategoryFavorite& favorite) override;
    // "D;" and the category's id.
    QString GetNodeKey(const QTreeWidgetItem* node) override;
    QTreeWidgetItem* FindNodeOfFavorite(const TovCategoryFavorite& favorite) override;
    // Fetches the category's documents when they are not loaded yet and shows it on the page.
    void CategoryChosen(QTreeWidgetItem* node) override;
    void BuildTree() override;

private:
    void AddCategories(QTreeWidgetItem* parent, const TovDocumentCategoryList& list);
};
