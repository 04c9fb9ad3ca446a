#pragma once

// The page "Vehicle Information": a header with the vehicle, the chosen category's path and the
// blank-values switch, the warnings strip, the live-chat invitation and six sheets that the page
// chooses by code (their tabs stay hidden) for the node chosen in the vehicle categories frame.

#include "pages/ovVehicleInfoContext.h"
#include "pages/uInfoDispatch.h"
#include "shell/fBase.h"
#include "shell/ovInfoPageEntry.h"
#include "shell/ovVehicleInfoEntry.h"

#include <QStringList>

#include <vector>

class QLabel;
class QStackedWidget;
class TAttributeInfoFrame;
class TCommunityInfoFrame;
class TDocumentsInfoFrame;
class TProductsInfoFrame;
class TcxCloseButton;
class TcxOfficeGizmo;
class TInstallsInfoFrame;
class TTabularInfoFrame;

class TInfoPage : public TBasePage, public IovVehicleInfoEntry, public IovInfoPageEntry {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 20;

    TInfoPage(QWidget* tabSheet, const TVehicleInfoContext& context);
    ~TInfoPage() override;

    // IovVehicleInfoEntry
    void ShowSelectedCategory() override;
    // IovInfoPageEntry
    void CancelAttributeEditing() override;
    void ReleaseVehicleTopics() override;

    // What the last ShowSelectedCategory did: the rule it ran (None when the choice repeated the
    // one shown or matched no rule).
    TInfoRule LastRule() const { return lastRule_; }
    int ActiveSheet() const;
    void SetActiveSheet(int sheet);
    const QStringList& Warnings() const { return warnings_; }

    TAttributeInfoFrame* AttributeInfoFrame() const { return attributeFrame_; }
    TTabularInfoFrame* TabularInfoFrame() const { return tabularFrame_; }
    TInstallsInfoFrame* InstallsInfoFrame() const { return installsFrame_; }
    TCommunityInfoFrame* CommunityInfoFrame() const { return communityFrame_; }
    TDocumentsInfoFrame* DocumentsInfoFrame() const { return documentsFrame_; }
    TProductsInfoFrame* ProductsInfoFrame() const { return productsFrame_; }
    TcxOfficeGizmo* HeaderPanel() const { return headerPanel_; }
    QWidget* TextPanel() const { return textPanel_; }
    QLabel* VehicleLabel() const { return vehicleLabel_; }
    QLabel* SectionLabel() const { return sectionLabel_; }
    QLabel* SuppressLabel() const { return suppressLabel_; }
    TcxOfficeGizmo* WarningsPanel() const { return warningsPanel_; }
    TcxOfficeGizmo* ChatterwellPanel() const { return chatPanel_; }

    // The header's layout, as the posted re-layout runs it.
    void RelayoutHeader();
    // The blank-values switch.
    void SuppressLabelClick();
    // The warnings window, shown modally; `beforeShow` lets a test look at it instead.
    void WarningsLabelClick();
    void CloseChatInvitation();

    // The page protocol.
    void PageActivated() override;
    void ApplyOptions() override;
    void LoadLayout() override;
    void SaveLayout() override;
    void ApplyLookAndFeel() override;
    void Print() override;
    bool CanPrint() override;
    void RefreshPage() override;
    bool CanRefresh() override { return true; }
    void Translate() override;
    bool CanTranslate() override;
    void Search() override;
    bool CanSearch() override;

    // Runs instead of the modal loop of the warnings window (tests).
    std::function<void(QWidget& form)> OnWarningsShown;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether the sheet is shown on the main window's active page.
    bool SheetShown(int sheet) const;
    // The displayed vehicle's id, which the documents and products sheets list for.
    int ShownVehicleId() const;
    void PostHeaderLayout();
    void PageControlChange();
    void Dispatch(const TovCategoryNode& node, TInfoRule rule);
    // The path of the node the sheet shows, in the header (hidden when empty).
    void ShowSectionPath(const QString& path);
    void UpdateSuppressText();

    TVehicleInfoContext context_;
    TcxOfficeGizmo* headerPanel_ = nullptr;
    TcxOfficeGizmo* infoImage_ = nullptr;
    QWidget* textPanel_ = nullptr;
    QLabel* vehicleLabel_ = nullptr;
    QLabel* sectionLabel_ = nullptr;
    QLabel* suppressLabel_ = nullptr;
    TcxOfficeGizmo* warningsPanel_ = nullptr;
    QLabel* warningsLabel_ = nullptr;
    TcxOfficeGizmo* chatPanel_ = nullptr;
    TcxCloseButton* chatClose_ = nullptr;
    QStackedWidget* pageControl_ = nullptr;
    TAttributeInfoFrame* attributeFrame_ = nullptr;
    TTabularInfoFrame* tabularFrame_ = nullptr;
    TInstallsInfoFrame* installsFrame_ = nullptr;
    TCommunityInfoFrame* communityFrame_ = nullptr;
    TDocumentsInfoFrame* documentsFrame_ = nullptr;
    TProductsInfoFrame* productsFrame_ = nullptr;

    QStringList warnings_;
    std::vector<const void*> shownSelection_;
    int shownVehicleId_ = 0;
    TInfoRule lastRule_ = TInfoRule::None;
    bool headerLayoutPosted_ = false;
};
