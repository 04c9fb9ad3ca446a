/*
 * Owns the category frames of the navigation bar and passes their requests on to the main window.
 * CreateFrames gives each frame this object as its host; through that interface a frame reaches
 * the data module, images, actions and pages without knowing the window itself. The frames are
 * held in guarded pointers, so the accessors turn null by themselves when a frame is deleted
 * elsewhere.
 */
#include "shell/uNavigationBar.h"

#include "shell/fBase.h"
#include "shell/fCommunityCategories.h"
#include "shell/fDocumentCategories.h"
#include "shell/fInstallCategories.h"
#include "shell/fMain.h"
#include "shell/fProductCategories.h"
#include "shell/fSolverCategories.h"
#include "shell/fVehicleCategories.h"
#include "shell/fVehicleFavorites.h"
#include "shell/uPages.h"

TMainNavigation::TMainNavigation(TMainForm& window) : window_(window) {}

TMainNavigation::~TMainNavigation() {
    FreeFrames();
}

// Call it once, or again only after FreeFrames: the members are overwritten without freeing the
// frames they pointed to.
void TMainNavigation::CreateFrames() {
    vehicles_ = new TVehicleCategoriesFrame(*this);
    window_.SetNavigatorFrame(QStringLiteral("VehiclesGroup"), vehicles_);
    installs_ = new TInstallCategoriesFrame(*this);
    window_.SetNavigatorFrame(QStringLiteral("InstallsGroup"), installs_);
    community_ = new TCommunityCategoriesFrame(*this);
    window_.SetNavigatorFrame(QStringLiteral("CommunityGroup"), community_);
    solvers_ = new TSolverCategoriesFrame(*this);
    window_.SetNavigatorFrame(QStringLiteral("SolversGroup"), solvers_);
    favorites_ = new TVehicleFavoritesFrame(*this, window_.Prompter());
    window_.SetNavigatorFrame(QStringLiteral("FavoritesGroup"), favorites_);

    // Their groups are not part of this build; the frames keep their favourites all the same.
    products_ = new TProductCategoriesFrame(*this, &window_);
    // An explicit hide lasts when the window is shown later, and no group places this frame.
    products_->hide();
    documents_ = new TDocumentCategoriesFrame(*this, &window_);
    documents_->hide();
}

// Each pointer clears itself as its frame goes, so a second call deletes only nulls. The
// destructor counts on this when the frames were freed earlier.
void TMainNavigation::FreeFrames() {
    // The groups hold their frames through guarded pointers: freeing a frame empties its group.
    delete vehicles_;
    delete installs_;
    delete community_;
    delete solvers_;
    delete products_;
    delete documents_;
    delete favorites_;
}

TVehicleCategoriesFrame* TMainNavigation::VehicleCategories() const {
    return vehicles_;
}

TInstallCategoriesFrame* TMainNavigation::InstallCategories() const {
    return installs_;
}

TCommunityCategoriesFrame* TMainNavigation::CommunityCategories() const {
    return community_;
}

TSolverCategoriesFrame* TMainNavigation::SolverCategories() const {
    return solvers_;
}

TProductCategoriesFrame* TMainNavigation::ProductCategories() const {
    return products_;
}

TDocumentCategoriesFrame* TMainNavigation::DocumentCategories() const {
    return documents_;
}

TVehicleFavoritesFrame* TMainNavigation::VehicleFavorites() const {
    return favorites_;
}

IovErrorGuard& TMainNavigation::Errors() {
    return window_;
}

TApplicationData* TMainNavigation::Data() {
    return window_.DataModule();
}

TcxImageList* TMainNavigation::GetImages16() {
    return window_.GetImages16();
}

QAction* TMainNavigation::Action(const QString& name) {
    return window_.Action(name);
}

bool TMainNavigation::IsActiveNavigator(const TNavigatorBaseFrame* frame) {
    // The null test comes first: with no active frame in the window, a null argument would
    // otherwise compare equal and count as active.
    return frame && window_.GetActiveNavigatorFrame() == frame;
}

void TMainNavigation::ActivateNavigator(TNavigatorBaseFrame* frame) {
    window_.ActivateNavigatorFrame(frame);
}

TBasePage* TMainNavigation::ShowPage(const QString& className) {
    // A name without a row gives null here, whereas TPageTabs::OpenPage throws for a class it
    // cannot find.
    const TovPage* row = FindPageRow(className);
    return row ? window_.ShowPage(*row->PageClass) : nullptr;
}

TBasePage* TMainNavigation::FindPage(const QString& className) {
    const TovPage* row = FindPageRow(className);
    return row ? window_.FindPage(*row->PageClass) : nullptr;
}

TBasePage* TMainNavigation::GetActivePage() {
    return window_.GetActivePage();
}

void TMainNavigation::ClosePage(TBasePage* page) {
    // Null is accepted and ignored. The window closes by tab sheet, not by page.
    if (page)
        window_.ClosePage(page->TabSheet());
}
