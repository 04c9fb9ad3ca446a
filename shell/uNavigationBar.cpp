#include "shell/uNavigationBar.h"

#include "foundation/kpfBusyCursor.h"
#include "platform/widgets/dxNavBar.h"
#include "shell/fCommunityCategories.h"
#include "shell/fDocumentCategories.h"
#include "shell/fInstallCategories.h"
#include "shell/fProductCategories.h"
#include "shell/fSolverCategories.h"
#include "shell/fVehicleCategories.h"

#include <QAction>
#include <QVBoxLayout>

namespace {

// The commands "Common Tasks" links to, in order.
constexpr const char* kTaskActions[] = {
    "SelectVehicleAction", "BrowseVehiclesAction", "InstallsAction",    "CommunityAction",
    "SolversAction",       "UpdatesAction",        "ChatterwellAction", "VehicleSupportAction",
};

constexpr int kVehiclesImage = 21;
constexpr int kInstallsImage = 47;
constexpr int kCommunityImage = 48;
constexpr int kSolversImage = 82;

} // namespace

TMainNavigation::TMainNavigation(IovNavigatorHost& host, QWidget& panel, TcxImageList* small,
                                 TcxImageList* large)
    : host_(host), panel_(panel) {
    auto* column = new QVBoxLayout(&panel_);
    column->setContentsMargins(0, 0, 0, 0);
    bar_ = new TdxNavBar(&panel_);
    bar_->SetImages(small, large);
    column->addWidget(bar_);
    connect(bar_, &TdxNavBar::ActiveGroupChanged, this, &TMainNavigation::GroupChanged);
}

TMainNavigation::~TMainNavigation() {
    FreeFrames();
}

TdxNavBarGroup* TMainNavigation::AddFrameGroup(const QString& caption, const QString& name,
                                               int image, TNavigatorBaseFrame* frame) {
    TdxNavBarGroup* group = bar_->AddGroup(caption, name);
    group->SetImageIndexes(image, image);
    group->SetShowLargeImages(true);
    group->SetFrame(frame);
    return group;
}

void TMainNavigation::CreateFrames(QObject& window) {
    TdxNavBarGroup* tasks =
        bar_->AddGroup(QStringLiteral("Common Tasks"), QStringLiteral("TasksGroup"));
    tasks->SetShowLargeImages(true);
    for (const char* name : kTaskActions)
        if (auto* action = window.findChild<QAction*>(QLatin1String(name)))
            tasks->AddItem(action);

    vehicles_ = new TVehicleCategoriesFrame(host_);
    AddFrameGroup(QStringLiteral("Vehicles"), QStringLiteral("VehiclesGroup"), kVehiclesImage,
                  vehicles_);
    installs_ = new TInstallCategoriesFrame(host_);
    AddFrameGroup(QStringLiteral("Custom Installs"), QStringLiteral("InstallsGroup"),
                  kInstallsImage, installs_);
    community_ = new TCommunityCategoriesFrame(host_);
    AddFrameGroup(QStringLiteral("Community"), QStringLiteral("CommunityGroup"), kCommunityImage,
                  community_);
    solvers_ = new TSolverCategoriesFrame(host_);
    AddFrameGroup(QStringLiteral("Problem Solvers"), QStringLiteral("SolversGroup"), kSolversImage,
                  solvers_);

    // Their groups are not part of this build; the frames keep their favourites all the same.
    products_ = new TProductCategoriesFrame(host_, &panel_);
    products_->hide();
    documents_ = new TDocumentCategoriesFrame(host_, &panel_);
    documents_->hide();

    bar_->SetActiveGroup(tasks);
}

void TMainNavigation::FreeFrames() {
    delete bar_;
    delete products_;
    delete documents_;
    vehicles_ = nullptr;
    installs_ = nullptr;
    community_ = nullptr;
    solvers_ = nullptr;
    products_ = nullptr;
    documents_ = nullptr;
}

TdxNavBarGroup* TMainNavigation::FindGroup(const QString& name) const {
    return bar_ ? bar_->FindGroup(name) : nullptr;
}

TNavigatorBaseFrame* TMainNavigation::FindNavigatorFrame(const TdxNavBarGroup* group) {
    if (!group || !group->Control())
        return nullptr;
    return group->Control()->findChild<TNavigatorBaseFrame*>();
}

TNavigatorBaseFrame* TMainNavigation::GetActiveNavigatorFrame() const {
    return bar_ ? FindNavigatorFrame(bar_->ActiveGroup()) : nullptr;
}

bool TMainNavigation::IsActive(const TNavigatorBaseFrame* frame) const {
    return frame && GetActiveNavigatorFrame() == frame;
}

void TMainNavigation::Activate(const TNavigatorBaseFrame* frame) {
    if (!bar_ || !frame)
        return;
    for (int i = 0; i < bar_->GroupCount(); ++i)
        if (FindNavigatorFrame(bar_->Group(i)) == frame)
            bar_->SetActiveGroup(bar_->Group(i));
}

template <class F> void TMainNavigation::ForEachFrame(F&& call) {
    if (!bar_)
        return;
    for (int i = 0; i < bar_->GroupCount(); ++i)
        if (TNavigatorBaseFrame* frame = FindNavigatorFrame(bar_->Group(i)))
            call(*frame);
}

void TMainNavigation::ApplyOptions() {
    ForEachFrame([](TNavigatorBaseFrame& frame) { frame.ApplyOptions(); });
}

void TMainNavigation::ApplyLookAndFeel() {
    ForEachFrame([](TNavigatorBaseFrame& frame) { frame.ApplyLookAndFeel(); });
}

void TMainNavigation::GroupChanged(TdxNavBarGroup* group) {
    TNavigatorBaseFrame* frame = FindNavigatorFrame(group);
    if (!frame)
        return;
    try {
        UpdateLockGuard lock;
        frame->GroupActivated();
    } catch (const std::exception& error) {
        if (OnError)
            OnError(error);
    }
}
