/*
 * Builds the vehicle information page and keeps it in step with the node chosen in the category
 * trees. ShowSelectedCategory refreshes the header and warnings when the vehicle changes, asks
 * ChooseInfoRule how to show the node, and lets Dispatch load a frame and switch the stack to its
 * sheet. The switch signals PageControlChange, which notifies four of the frames and decides which
 * strips are visible. shownVehicleId_ and shownSelection_ remember what is on screen, so a
 * repeated choice loads nothing, and clearing shownSelection_ forces a reload. Header changes are
 * gathered into one posted RelayoutHeader.
 */
#include "pages/fInfo.h"

#include "pages/fCommunityInfo.h"

#include "foundation/controls/cxCloseButton.h"
#include "foundation/controls/cxOfficeGizmo.h"
#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfSettings.h"
#include "model/dmDataAbstract.h"
#include "model/ovCurrentVehicle.h"
#include "model/ovForumStructure.h"
#include "model/ovStructures.h"
#include "pages/fAttributeInfo.h"
#include "pages/fCommunityInfo.h"
#include "pages/fInfoListFrames.h"
#include "pages/fInstallsInfo.h"
#include "pages/fTabularInfo.h"
#include "pages/fWarnings.h"
#include "pages/uInfoSheets.h"
#include "services/vehicles/ovVehicles_Intf.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kInfoImage = 135;
constexpr int kWarningsImage = 43;
constexpr int kChatImage = 27;
// The constructor reads this key and CloseChatInvitation writes it, so a rename must keep both on
// the same text or a dismissed invitation comes back.
constexpr char kChatSetting[] = "ChatterwellLinkVisible";

// Each text names the present state and offers the opposite, so UpdateSuppressText has to run
// after every flip of the switch.
const QString kBlanksRemoved =
    QStringLiteral("Blank values in this vehicle were removed. To restore, click here.");
const QString kBlanksShown =
    QStringLiteral("This vehicle has blank values. To remove, click here.");

// The sheet is only a child of the stack here; it becomes a page with an index when the caller
// passes it to addWidget.
QWidget* NamedSheet(QStackedWidget* control, const char* name) {
    auto* sheet = new QWidget(control);
    sheet->setObjectName(QLatin1String(name));
    return sheet;
}

} // namespace

// The order of construction matters: the frames must exist before the stack's signal is connected,
// and before UpdateSuppressText and ApplyLookAndFeel, which call into them.
TInfoPage::TInfoPage(QWidget* tabSheet, const TVehicleInfoContext& context)
    : TBasePage(tabSheet), context_(context) {
    setObjectName(QStringLiteral("InfoPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    headerPanel_ = new TcxOfficeGizmo(this);
    headerPanel_->setObjectName(QStringLiteral("HeaderPanel"));
    headerPanel_->SetBorders(bBottom);
    // A starting height only; RelayoutHeader replaces it with one computed from the wrapped
    // labels.
    headerPanel_->setFixedHeight(59);
    auto* headerRow = new QHBoxLayout(headerPanel_);
    headerRow->setContentsMargins(0, 0, 0, 1);
    headerRow->setSpacing(0);
    infoImage_ = new TcxOfficeGizmo(headerPanel_);
    infoImage_->setObjectName(QStringLiteral("InfoImage"));
    infoImage_->SetShowBorder(false);
    infoImage_->SetTransparent(true);
    infoImage_->SetImages(context_.Images32);
    infoImage_->SetImageIndex(kInfoImage);
    infoImage_->SetImageAlignment(iaLeft);
    infoImage_->setFixedWidth(48);
    headerRow->addWidget(infoImage_);
    textPanel_ = new QWidget(headerPanel_);
    textPanel_->setObjectName(QStringLiteral("TextPanel"));
    // The panel has no Qt layout, so its resizes are watched in eventFilter to place the labels
    // again.
    textPanel_->installEventFilter(this);
    headerRow->addWidget(textPanel_, 1);
    // Creates a label without a position. Word wrap makes its height depend on the panel's width,
    // which is why RelayoutHeader measures and places each one by hand.
    const auto label = [this](const char* name) {
        auto* result = new QLabel(textPanel_);
        result->setObjectName(QLatin1String(name));
        // The vehicle and the category names come from the server: words, never markup.
        result->setTextFormat(Qt::PlainText);
        result->setWordWrap(true);
        return result;
    };
    vehicleLabel_ = label("VehicleLabel");
    sectionLabel_ = label("SectionLabel");
    suppressLabel_ = label("SuppressLabel");
    suppressLabel_->setCursor(Qt::PointingHandCursor);
    suppressLabel_->installEventFilter(this);
    // Hidden until a node is chosen, so the header layout reserves no room for an empty path.
    sectionLabel_->hide();
    layout->addWidget(headerPanel_);

    warningsPanel_ = new TcxOfficeGizmo(this);
    warningsPanel_->setObjectName(QStringLiteral("WarningsPanel"));
    warningsPanel_->SetKind(gkVGradient);
    warningsPanel_->SetImages(context_.Images16);
    warningsPanel_->SetImageIndex(kWarningsImage);
    warningsPanel_->SetImageAlignment(iaLeft);
    warningsPanel_->setMinimumHeight(28);
    auto* warningsRow = new QHBoxLayout(warningsPanel_);
    warningsRow->setContentsMargins(8, 2, 8, 2);
    warningsLabel_ = new QLabel(
        QStringLiteral("      Click here to view warnings for this vehicle"), warningsPanel_);
    warningsLabel_->setObjectName(QStringLiteral("WarningsLabel"));
    warningsLabel_->setCursor(Qt::PointingHandCursor);
    warningsLabel_->installEventFilter(this);
    warningsRow->addWidget(warningsLabel_, 1);
    layout->addWidget(warningsPanel_);

    chatPanel_ = new TcxOfficeGizmo(this);
    chatPanel_->setObjectName(QStringLiteral("ChatterwellPanel"));
    chatPanel_->SetImages(context_.Images16);
    chatPanel_->SetImageIndex(kChatImage);
    chatPanel_->SetImageAlignment(iaLeft);
    chatPanel_->SetShowCaption(true);
    chatPanel_->SetCaptionOffset(28);
    chatPanel_->SetColor(palette().color(QPalette::ToolTipBase));
    chatPanel_->SetPaintColor(true);
    chatPanel_->SetCaption(
        QStringLiteral("Not finding the information you are looking for? Click here to chat live "
                       "with MECP certified installers."));
    chatPanel_->setCursor(Qt::PointingHandCursor);
    chatPanel_->setMinimumHeight(26);
    auto* chatRow = new QHBoxLayout(chatPanel_);
    chatRow->setContentsMargins(0, 0, 4, 0);
    chatRow->addStretch(1);
    chatClose_ = new TcxCloseButton(chatPanel_);
    chatClose_->setObjectName(QStringLiteral("cxCloseButton1"));
    chatRow->addWidget(chatClose_, 0, Qt::AlignVCenter);
    connect(chatClose_, &TcxCloseButton::OnClick, this, [this] { CloseChatInvitation(); });
    // RunChat is optional: without it a click on the strip does nothing.
    connect(chatPanel_, &TcxOfficeGizmo::OnClick, this, [this] {
        if (context_.RunChat)
            Guarded(context_.Errors, context_.RunChat);
    });
    layout->addWidget(chatPanel_);

    // The sheets are addressed by index through the is... constants, so the order of the addWidget
    // calls below must match the values of those constants.
    pageControl_ = new QStackedWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    auto* attributesSheet = NamedSheet(pageControl_, "AttributesSheet");
    auto* attributesLayout = new QVBoxLayout(attributesSheet);
    attributesLayout->setContentsMargins(0, 0, 0, 0);
    attributeFrame_ = new TAttributeInfoFrame(attributesSheet, context_);
    attributesLayout->addWidget(attributeFrame_);
    pageControl_->addWidget(attributesSheet);
    auto* documentsSheet = NamedSheet(pageControl_, "DocumentsSheet");
    auto* documentsLayout = new QVBoxLayout(documentsSheet);
    documentsLayout->setContentsMargins(0, 0, 0, 0);
    documentsFrame_ = new TDocumentsInfoFrame(documentsSheet, context_.ListServices);
    // Lets the frame ask at any moment whether its sheet is on screen, which depends on both the
    // stack and the active page of the main window.
    documentsFrame_->IsSheetShown = [this] { return SheetShown(isDocuments); };
    documentsLayout->addWidget(documentsFrame_);
    pageControl_->addWidget(documentsSheet);
    auto* productsSheet = NamedSheet(pageControl_, "ProductsSheet");
    auto* productsLayout = new QVBoxLayout(productsSheet);
    productsLayout->setContentsMargins(0, 0, 0, 0);
    productsFrame_ = new TProductsInfoFrame(productsSheet, context_.ListServices);
    productsFrame_->IsSheetShown = [this] { return SheetShown(isProducts); };
    productsLayout->addWidget(productsFrame_);
    pageControl_->addWidget(productsSheet);
    auto* installsSheet = NamedSheet(pageControl_, "InstallsSheet");
    auto* installsLayout = new QVBoxLayout(installsSheet);
    installsLayout->setContentsMargins(0, 0, 0, 0);
    // It follows the vehicle categories frame's projects.
    installsFrame_ = new TInstallsInfoFrame(installsSheet);
    installsLayout->addWidget(installsFrame_);
    pageControl_->addWidget(installsSheet);
    auto* communitySheet = NamedSheet(pageControl_, "CommunitySheet");
    auto* communityLayout = new QVBoxLayout(communitySheet);
    communityLayout->setContentsMargins(0, 0, 0, 0);
    communityFrame_ = new TCommunityInfoFrame(communitySheet);
    communityFrame_->IsShownTab = [this] { return SheetShown(isCommunity); };
    communityLayout->addWidget(communityFrame_);
    pageControl_->addWidget(communitySheet);
    auto* tabularSheet = NamedSheet(pageControl_, "TabularSheet");
    auto* tabularLayout = new QVBoxLayout(tabularSheet);
    tabularLayout->setContentsMargins(0, 0, 0, 0);
    tabularFrame_ = new TTabularInfoFrame(tabularSheet, context_);
    tabularLayout->addWidget(tabularFrame_);
    pageControl_->addWidget(tabularSheet);
    // Connected only after all sheets are in: adding the first widget to an empty stack makes it
    // current and emits currentChanged, which would run PageControlChange on a half-built page.
    connect(pageControl_, &QStackedWidget::currentChanged, this, [this] { PageControlChange(); });
    layout->addWidget(pageControl_, 1);

    pageControl_->setCurrentIndex(isAttributes);
    warningsPanel_->show();
    // The invitation needs a settings store, no earlier dismissal (a missing key counts as true)
    // and a ChatVisible callback that agrees. This is decided once, here; CloseChatInvitation can
    // only hide it.
    chatPanel_->setVisible(context_.Settings &&
                           context_.Settings->ReadBool(QLatin1String(kChatSetting), true) &&
                           context_.ChatVisible && context_.ChatVisible());
    UpdateSuppressText();
    ApplyLookAndFeel();
}

// The widgets are children of the page, directly or through their panels, so Qt deletes them and
// nothing is freed by hand.
TInfoPage::~TInfoPage() = default;

int TInfoPage::ActiveSheet() const {
    return pageControl_->currentIndex();
}

// Choosing the index that is already current emits no signal, so PageControlChange runs only when
// the sheet really changes.
void TInfoPage::SetActiveSheet(int sheet) {
    pageControl_->setCurrentIndex(sheet);
}

// ---- choosing a node ----

void TInfoPage::ShowSelectedCategory() {
    BusyCursorGuard busy;
    // Reset first, so that a repeated choice, an empty selection or a failed load reports None
    // instead of the rule of an earlier call.
    lastRule_ = TInfoRule::None;
    const int vehicleId = context_.Vehicle->GetCurrentVehicle().GetVehicleID();
    if (vehicleId != shownVehicleId_) {
        vehicleLabel_->setText(context_.Vehicle->GetVehicleDescription());
        PostHeaderLayout();
        warnings_ = CollectWarnings(context_.Structures->AttributeStructure().Categories());
        warningsPanel_->setVisible(!warnings_.isEmpty() && ActiveSheet() != isInstalls);
        // Stored after the label and warnings are done, so an exception while collecting them
        // makes the next call try again.
        shownVehicleId_ = vehicleId;
        // A new vehicle makes the loaded content stale even if the same tree nodes stay selected,
        // so the comparison below must fail.
        shownSelection_.clear();
    }
    IovVehicleCategoryTrees* trees = context_.CategoryTrees;
    // The category tree wins over the common installs tree, which is asked only when the first has
    // no selected node. Without any trees the node stays empty.
    std::optional<TovCategoryNode> node;
    if (trees) {
        node = trees->SelectedNode(TovCategoryTreeKind::CategoryTree);
        if (!node)
            node = trees->SelectedNode(TovCategoryTreeKind::CommonInstallsTree);
    }
    // With nothing selected only the path is cleared. The sheet and shownSelection_ stay, so
    // choosing the same node again restores its path without loading.
    if (!node) {
        ShowSectionPath(QString());
        return;
    }
    // A node can only have come from trees, so the pointer is not null from here on. The whole
    // selection of the node's tree is compared, not just the one node.
    if (!SameSelection(shownSelection_, trees->SelectedNodes(node->Tree))) {
        TDataAbstractData& data = *context_.DataAbstract;
        const TInfoRule rule = ChooseInfoRule(*node, data.HorizontalCategoryTable(),
                                              data.CommonInstallCategoryTable());
        // What the node shows loads first: a failure leaves the sheet, its path and the
        // remembered selection as they were.
        Dispatch(*node, rule);
        // A node that matches no rule is remembered too, though Dispatch leaves the sheet
        // unchanged for it.
        shownSelection_ = SelectionIds(trees->SelectedNodes(node->Tree));
    }
    ShowSectionPath(NodePathText(*node));
}

// An empty path hides the label, which also takes it out of the height computed by RelayoutHeader.
void TInfoPage::ShowSectionPath(const QString& path) {
    sectionLabel_->setText(path);
    sectionLabel_->setVisible(!path.isEmpty());
    PostHeaderLayout();
}

// Loading before SetActiveSheet also means that the frame already holds the new content when the
// switch triggers PageControlChange and its PageActivated.
void TInfoPage::Dispatch(const TovCategoryNode& node, TInfoRule rule) {
    TDataAbstractData& data = *context_.DataAbstract;
    // Each rule loads what it shows before it shows its sheet.
    switch (rule) {
    case TInfoRule::Tabular:
        // ShowTabular receives no node, so the table has to stand on the node's row before the
        // call. The common install case below works the same way.
        data.HorizontalCategoryTable().GotoBookmark(node.Data.Bookmark);
        tabularFrame_->ShowTabular();
        SetActiveSheet(isTabular);
        break;
    case TInfoRule::CommonInstall:
        data.CommonInstallCategoryTable().GotoBookmark(node.Data.Bookmark);
        attributeFrame_->ShowCommonInstall();
        SetActiveSheet(isAttributes);
        break;
    case TInfoRule::AttributeCategory:
        attributeFrame_->ShowCategory(node);
        SetActiveSheet(isAttributes);
        break;
    case TInfoRule::CustomInstalls:
        installsFrame_->ShowNode(node);
        SetActiveSheet(isInstalls);
        break;
    case TInfoRule::DocumentCategory:
        // The category pointer is dereferenced directly, so this rule must be chosen only for
        // nodes that carry a document category. The product and topic cases rest on the same
        // condition.
        documentsFrame_->ShowCategory(*node.Data.DocumentCategory(), ShownVehicleId());
        SetActiveSheet(isDocuments);
        break;
    case TInfoRule::ProductCategory:
        productsFrame_->ShowCategory(*node.Data.ProductCategory(), ShownVehicleId());
        SetActiveSheet(isProducts);
        break;
    case TInfoRule::Community:
        if (!context_.Vehicle)
            return;
        communityFrame_->ShowTopicList(&context_.Vehicle->GetVehicleTopics(), QString());
        SetActiveSheet(isCommunity);
        break;
    case TInfoRule::Topic: {
        TovTopic& topic = *node.Data.Topic();
        // Threads are fetched on first use. A count of zero stands for not loaded, so a topic that
        // really has none is asked for again each time it is shown.
        if (topic.Threads().GetCount() == 0)
            topic.Threads().Load();
        communityFrame_->ShowSingleTopic(topic);
        SetActiveSheet(isCommunity);
        break;
    }
    case TInfoRule::None:
        break;
    }
    // Reached only when the case ran to its end; an exception or an early return leaves the None
    // set by ShowSelectedCategory.
    lastRule_ = rule;
}

void TInfoPage::CancelAttributeEditing() {
    attributeFrame_->CancelEditing();
}

// The community frame was given the vehicle's own topic objects by address, so this has to be
// called while they still exist, before the vehicle drops or replaces them.
void TInfoPage::ReleaseVehicleTopics() {
    communityFrame_->Clear();
    // A topic chosen again is shown anew, from the next vehicle's topics.
    shownSelection_.clear();
}

// ---- sheets ----

void TInfoPage::PageControlChange() {
    const int sheet = ActiveSheet();
    if (sheet == isAttributes)
        attributeFrame_->PageActivated();
    else if (sheet == isDocuments)
        documentsFrame_->PageActivated();
    else if (sheet == isProducts)
        productsFrame_->PageActivated();
    else if (sheet == isCommunity)
        communityFrame_->PageActivated();
    // The installs sheet uses the full height, without warnings strip or header. On the other
    // sheets the strip appears only if the vehicle has warnings.
    warningsPanel_->setVisible(!warnings_.isEmpty() && sheet != isInstalls);
    headerPanel_->setVisible(sheet != isInstalls);
}

// ---- header ----

void TInfoPage::PostHeaderLayout() {
    if (headerLayoutPosted_)
        return;
    headerLayoutPosted_ = true;
    QTimer::singleShot(0, this, [this] { RelayoutHeader(); });
}

void TInfoPage::RelayoutHeader() {
    // Cleared before the work, so a change caused by this layout can post another. Setting the
    // header's height may resize the text panel and do so; the next pass finds the same height and
    // the chain ends.
    headerLayoutPosted_ = false;
    std::vector<QLabel*> labels;
    std::vector<int> heights;
    // Heights are measured a little narrower than the panel: 400 pixels wide gives 388. A panel of
    // 5 would give -7, which the lower limit of 1 below catches.
    const int width = textPanel_->width() - 12;
    for (QLabel* label : {vehicleLabel_, sectionLabel_, suppressLabel_})
        if (!label->isHidden()) {
            labels.push_back(label);
            heights.push_back(label->heightForWidth(std::max(width, 1)));
        }
    const std::optional<THeaderLayout> layout = LayoutHeader(textPanel_->width(), heights);
    // Without a result the labels and the header keep their previous geometry.
    if (!layout)
        return;
    for (size_t i = 0; i < labels.size(); ++i)
        labels[i]->setGeometry(0, layout->LabelTops[i], layout->LabelWidth, heights[i]);
    headerPanel_->setFixedHeight(layout->HeaderHeight);
}

void TInfoPage::resizeEvent(QResizeEvent* event) {
    TBasePage::resizeEvent(event);
    PostHeaderLayout();
}

// Resizes of the text panel are only observed and passed on, while a left click on one of the two
// link labels is consumed. Other buttons fall through to the base class.
bool TInfoPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textPanel_ && event->type() == QEvent::Resize)
        PostHeaderLayout();
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == suppressLabel_) {
            Guarded(context_.Errors, [this] { SuppressLabelClick(); });
            return true;
        }
        if (watched == warningsLabel_) {
            Guarded(context_.Errors, [this] { WarningsLabelClick(); });
            return true;
        }
    }
    return TBasePage::eventFilter(watched, event);
}

void TInfoPage::UpdateSuppressText() {
    suppressLabel_->setText(attributeFrame_->HideBlankValues() ? kBlanksRemoved : kBlanksShown);
}

void TInfoPage::SuppressLabelClick() {
    // The frame's flag is the one that is read; the vehicle receives the same value so that both
    // agree before the node is loaded again.
    const bool hide = !attributeFrame_->HideBlankValues();
    attributeFrame_->SetHideBlankValues(hide);
    context_.Vehicle->SetHideBlankValues(hide);
    UpdateSuppressText();
    PostHeaderLayout();
    // The selection has not changed, so without this ShowSelectedCategory would skip the load and
    // the old rows would stay.
    shownSelection_.clear();
    ShowSelectedCategory();
}

void TInfoPage::WarningsLabelClick() {
    // The form lives on the stack, so a handler in OnWarningsShown may use it only during the
    // call.
    TWarningsForm form(this, context_.Images32);
    form.ShowWarnings(warnings_.join(QLatin1Char('\n')));
    if (OnWarningsShown)
        OnWarningsShown(form);
    else
        form.exec();
}

// Storing false keeps the invitation hidden when a later page is constructed with the same
// settings.
void TInfoPage::CloseChatInvitation() {
    chatPanel_->hide();
    if (context_.Settings)
        context_.Settings->WriteBool(QLatin1String(kChatSetting), false);
}

// ---- page protocol ----

void TInfoPage::PageActivated() {
    TBasePage::PageActivated();
    if (context_.ShowVehiclesGroup)
        context_.ShowVehiclesGroup();
    PageControlChange();
}

void TInfoPage::ApplyOptions() {
    attributeFrame_->ApplyOptions();
    documentsFrame_->ApplyOptions();
    productsFrame_->ApplyOptions();
    communityFrame_->ApplyOptions();
}

void TInfoPage::LoadLayout() {
    attributeFrame_->LoadLayout();
    documentsFrame_->LoadLayout();
    productsFrame_->LoadLayout();
    communityFrame_->LoadLayout();
}

void TInfoPage::SaveLayout() {
    attributeFrame_->SaveLayout();
    documentsFrame_->SaveLayout();
    productsFrame_->SaveLayout();
    communityFrame_->SaveLayout();
}

void TInfoPage::ApplyLookAndFeel() {
    TBasePage::ApplyLookAndFeel();
    // Read after the base class has run, so a font it sets is used. Sizes are derived from this
    // base on each call and do not add up: 10 points give 12 for the vehicle and 11 for the
    // section.
    const QFont base = font();
    QFont vehicle = base;
    vehicle.setBold(true);
    vehicle.setPointSizeF(base.pointSizeF() * 1.2);
    vehicleLabel_->setFont(vehicle);
    QFont section = base;
    section.setBold(true);
    section.setPointSizeF(base.pointSizeF() * 1.1);
    sectionLabel_->setFont(section);
    QFont warnings = base;
    warnings.setBold(true);
    warningsLabel_->setFont(warnings);
    QPalette red = warningsLabel_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warningsLabel_->setPalette(red);
    QPalette link = suppressLabel_->palette();
    link.setColor(QPalette::WindowText, context_.HyperlinkColor());
    suppressLabel_->setPalette(link);
    attributeFrame_->ApplyLookAndFeel();
    documentsFrame_->ApplyLookAndFeel();
    productsFrame_->ApplyLookAndFeel();
    installsFrame_->ApplyLookAndFeel();
    tabularFrame_->ApplyLookAndFeel();
    // New fonts change the wrapped heights, so the labels must be measured again.
    PostHeaderLayout();
}

void TInfoPage::Print() {
    if (ActiveSheet() == isDocuments)
        documentsFrame_->Print();
    else if (ActiveSheet() == isProducts)
        productsFrame_->Print();
    else if (ActiveSheet() == isTabular)
        tabularFrame_->Print();
    else if (ActiveSheet() == isAttributes || ActiveSheet() == isCommunity)
        attributeFrame_->Print();
}

// Picks the frame by the same sheets as Print, so the two must be changed together. The installs
// sheet has no branch in either and reports false.
bool TInfoPage::CanPrint() {
    if (ActiveSheet() == isDocuments)
        return documentsFrame_->CanPrint();
    if (ActiveSheet() == isProducts)
        return productsFrame_->CanPrint();
    if (ActiveSheet() == isTabular)
        return tabularFrame_->CanPrint();
    if (ActiveSheet() == isAttributes || ActiveSheet() == isCommunity)
        return attributeFrame_->CanPrint();
    return false;
}

void TInfoPage::RefreshPage() {
    TBasePage::RefreshPage();
    ShowSelectedCategory();
}

void TInfoPage::Translate() {
    if (ActiveSheet() == isAttributes)
        attributeFrame_->Translate();
    else
        TBasePage::Translate();
}

bool TInfoPage::CanTranslate() {
    return ActiveSheet() == isAttributes ? attributeFrame_->CanTranslate()
                                         : TBasePage::CanTranslate();
}

// The base class runs on every sheet; only attributes, documents and products add a search of
// their own, and CanSearch is false elsewhere.
void TInfoPage::Search() {
    TBasePage::Search();
    if (ActiveSheet() == isAttributes)
        attributeFrame_->Search();
    else if (ActiveSheet() == isDocuments)
        documentsFrame_->Search();
    else if (ActiveSheet() == isProducts)
        productsFrame_->Search();
}

bool TInfoPage::CanSearch() {
    if (ActiveSheet() == isDocuments)
        return documentsFrame_->CanSearch();
    if (ActiveSheet() == isProducts)
        return productsFrame_->CanSearch();
    return ActiveSheet() == isAttributes && attributeFrame_->CanSearch();
}

// Without an IsActivePage callback the page counts as active, and the current sheet alone decides.
bool TInfoPage::SheetShown(int sheet) const {
    return ActiveSheet() == sheet && (!context_.IsActivePage || context_.IsActivePage(this));
}

// Yields -1 when the context has no vehicle, so callers get an id in either case.
int TInfoPage::ShownVehicleId() const {
    return context_.Vehicle ? context_.Vehicle->CurrentVehicleId() : -1;
}
