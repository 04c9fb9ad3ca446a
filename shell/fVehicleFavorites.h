#pragma once

#include "shell/fCategoriesBase.h"

#include <array>
#include <exception>
#include <functional>

class IovPrompter;
class QAction;
class TLinkRow;
class TovVehicleFavorite;
class TovVehicleFavoriteList;

// The navigator of the "Favorite Vehicles" group: the user's favourite vehicles under one root
// node "Favorites", with the commands to display, rename, restore the description of, delete and
// clear them. The favourites are the data module's list; what the frame changes stays in memory
// until the module saves the list at shut-down. It keeps no category favourites of its own.
class TVehicleFavoritesFrame final : public TCategoriesBaseFrame {
    Q_OBJECT
public:
    // The commands of the "Manage Favorites" panel, in its order.
    enum TCommand { fcDisplay, fcRename, fcRestore, fcDelete, fcClear, fcCount };

    // The questions before a favourite is deleted or the list cleared go to `prompter`.
    TVehicleFavoritesFrame(IovNavigatorHost& host, IovPrompter& prompter,
                           QWidget* parent = nullptr);

    void GroupActivated() override;
    void ApplyLookAndFeel() override;
    // The root node and one node per favourite in list order, all expanded, the root selected.
    void BuildTree() override;
    // A node for a favourite just added to the list, under the root, selected.
    void AddFavoriteNode(TovVehicleFavorite& favorite);

    QAction* Action(TCommand command) const { return actions_[size_t(command)]; }
    TLinkRow* Link(TCommand command) const { return links_[size_t(command)]; }
    QWidget* ActionPanel() const { return actionPanel_; }
    // The root node; null before the tree is built.
    QTreeWidgetItem* RootNode() const;
    // The favourite a node stands for; null for the root and for no node.
    static TovVehicleFavorite* VehicleFavoriteOfNode(const QTreeWidgetItem* node);
    // Enables the commands for the selection and the list.
    void UpdateActions();

private:
    void CreateActionPanel();
    TovVehicleFavoriteList* Favorites() const;
    TovVehicleFavorite* SelectedFavorite() const;
    QTreeWidgetItem* NewFavoriteNode(TovVehicleFavorite& favorite);
    // Runs a command's work through the application's error handler.
    void Run(const std::function<void()>& work);
    // Whether the user says Yes to the question.
    bool Confirm(const QString& question);

    void DisplayActionExecute();
    void RenameActionExecute();
    void RestoreActionExecute();
    void DeleteActionExecute();
    void ClearActionExecute();
    void CategoryTreeEdited(QTreeWidgetItem* node);
    void CategoryTreeDblClick();

    IovPrompter& prompter_;
    std::array<QAction*, fcCount> actions_{};
    std::array<TLinkRow*, fcCount> links_{};
    QWidget* actionPanel_ = nullptr;
    // Set while the frame itself writes node texts, which are no edits of the user.
    bool settingText_ = false;
};
