#pragma once

#include "shell/ovNavigatorHost.h"

#include <QPointer>

class TCommunityCategoriesFrame;
class TDocumentCategoriesFrame;
class TInstallCategoriesFrame;
class TMainForm;
class TProductCategoriesFrame;
class TSolverCategoriesFrame;
class TVehicleCategoriesFrame;
class TVehicleFavoritesFrame;

// The category frames of the main window's navigation bar, and what they reach of the window.
// The window's bar has the groups; the frames are placed in "VehiclesGroup", "InstallsGroup",
// "CommunityGroup", "SolversGroup" and "FavoritesGroup". The document and product frames exist
// without a group in this build: they keep their favourites as they were, hidden, and nothing
// activates them.
class TMainNavigation final : public IovNavigatorHost {
public:
    explicit TMainNavigation(TMainForm& window);
    ~TMainNavigation() override;
    TMainNavigation(const TMainNavigation&) = delete;
    TMainNavigation& operator=(const TMainNavigation&) = delete;

    // Makes the frames and puts them into their groups.
    void CreateFrames();
    // Frees the frames while the data module still takes their settings and favourites.
    void FreeFrames();

    // Null before CreateFrames, after FreeFrames, and once the group holds another frame.
    TVehicleCategoriesFrame* VehicleCategories() const;
    TInstallCategoriesFrame* InstallCategories() const;
    TCommunityCategoriesFrame* CommunityCategories() const;
    TSolverCategoriesFrame* SolverCategories() const;
    TProductCategoriesFrame* ProductCategories() const;
    TDocumentCategoriesFrame* DocumentCategories() const;
    TVehicleFavoritesFrame* VehicleFavorites() const;

    // IovNavigatorHost
    TApplicationData* Data() override;
    TcxImageList* GetImages16() override;
    QAction* Action(const QString& name) override;
    bool IsActiveNavigator(const TNavigatorBaseFrame* frame) override;
    void ActivateNavigator(TNavigatorBaseFrame* frame) override;
    TBasePage* ShowPage(const QString& className) override;
    TBasePage* FindPage(const QString& className) override;
    TBasePage* GetActivePage() override;
    void ClosePage(TBasePage* page) override;
    IovErrorGuard& Errors() override;

private:
    TMainForm& window_;
    QPointer<TVehicleCategoriesFrame> vehicles_;
    QPointer<TInstallCategoriesFrame> installs_;
    QPointer<TCommunityCategoriesFrame> community_;
    QPointer<TSolverCategoriesFrame> solvers_;
    QPointer<TProductCategoriesFrame> products_;
    QPointer<TDocumentCategoriesFrame> documents_;
    QPointer<TVehicleFavoritesFrame> favorites_;
};
