#pragma once

#include "platform/widgets/dxNavBar.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <functional>

class IovNavigatorHost;
class QAction;
class QWidget;
class TcxImageList;
class TCommunityCategoriesFrame;
class TDocumentCategoriesFrame;
class TInstallCategoriesFrame;
class TNavigatorBaseFrame;
class TProductCategoriesFrame;
class TSolverCategoriesFrame;
class TVehicleCategoriesFrame;

// The main window's navigation bar with its groups and the category frames they host: "Common
// Tasks" (links to the window's commands), "Vehicles", "Custom Installs", "Community" and
// "Problem Solvers". The document and product frames exist without a group in this build: they
// keep their favourites as they were, and nothing activates them.
class TMainNavigation : public QObject {
    Q_OBJECT
public:
    // The bar fills `panel`, with the window's 16- and 24-pixel images.
    TMainNavigation(IovNavigatorHost& host, QWidget& panel, TcxImageList* small,
                    TcxImageList* large);
    ~TMainNavigation() override;

    // The groups and their frames; the commands of "Common Tasks" are those of `window` by
    // name, those it has. "Common Tasks" becomes the active group.
    void CreateFrames(QObject& window);
    // Frees the bar and the frames (their settings and favourites go where they are kept).
    void FreeFrames();

    TdxNavBar* Bar() const { return bar_; }
    TdxNavBarGroup* FindGroup(const QString& name) const;
    // The first navigation frame among the group control's children, depth first.
    static TNavigatorBaseFrame* FindNavigatorFrame(const TdxNavBarGroup* group);
    TNavigatorBaseFrame* GetActiveNavigatorFrame() const;
    bool IsActive(const TNavigatorBaseFrame* frame) const;
    void Activate(const TNavigatorBaseFrame* frame);
    // The frame of every group that has one, in group order.
    void ApplyOptions();
    void ApplyLookAndFeel();

    TVehicleCategoriesFrame* VehicleCategories() const { return vehicles_; }
    TInstallCategoriesFrame* InstallCategories() const { return installs_; }
    TCommunityCategoriesFrame* CommunityCategories() const { return community_; }
    TSolverCategoriesFrame* SolverCategories() const { return solvers_; }
    TProductCategoriesFrame* ProductCategories() const { return products_; }
    TDocumentCategoriesFrame* DocumentCategories() const { return documents_; }

    // What a frame's hook raised; the window shows it.
    std::function<void(const std::exception& error)> OnError;

private:
    void GroupChanged(TdxNavBarGroup* group);
    TdxNavBarGroup* AddFrameGroup(const QString& caption, const QString& name, int image,
                                  TNavigatorBaseFrame* frame);
    template <class F> void ForEachFrame(F&& call);

    IovNavigatorHost& host_;
    QWidget& panel_;
    QPointer<TdxNavBar> bar_;
    TVehicleCategoriesFrame* vehicles_ = nullptr;
    TInstallCategoriesFrame* installs_ = nullptr;
    TCommunityCategoriesFrame* community_ = nullptr;
    TSolverCategoriesFrame* solvers_ = nullptr;
    TProductCategoriesFrame* products_ = nullptr;
    TDocumentCategoriesFrame* documents_ = nullptr;
};
