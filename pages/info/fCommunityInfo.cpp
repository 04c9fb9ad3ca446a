/*
 * Adds to the topics frame a button that starts a topic about the displayed vehicle, and a grid
 * layout of its own. The frame owns one forum object and points it at the forum for the vehicle's
 * age on each click, before the base frame starts the topic in it. The constructor hooks into the
 * base frame through callbacks, so sheet changes and grid resizes arrive here and decide about the
 * button panel and the watermark.
 */
#include "pages/info/fCommunityInfo.h"

#include "model/ovCurrentVehicle.h"
#include "model/ovForumStructure.h"
#include "pages/forums/fForumPost.h"
#include "platform/widgets/cxImageList.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/pagebase/ovGridLayouts.h"

#include <QDate>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kVehicleTopicsStore = QStringLiteral("VehicleTopics");
constexpr int kNewTopicImage = 73;

} // namespace

TCommunityInfoFrame::TCommunityInfoFrame(QWidget* owner)
    : TForumTopicsFrame(owner), ownForum_(std::make_unique<TovForum>()) {
    setObjectName(QStringLiteral("CommunityInfoFrame"));
    searchPanel_ = new QWidget(this);
    searchPanel_->setObjectName(QStringLiteral("SearchPanel"));
    auto* row = new QHBoxLayout(searchPanel_);
    row->setContentsMargins(4, 4, 4, 4);
    newTopicButton_ = new QToolButton(searchPanel_);
    newTopicButton_->setObjectName(QStringLiteral("NewTopicButton"));
    newTopicButton_->setText(QStringLiteral("New Topic"));
    newTopicButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    newTopicButton_->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(newTopicButton_);
    row->addStretch(1);
    FrameLayout()->insertWidget(0, searchPanel_);
    connect(newTopicButton_, &QToolButton::clicked, this, [this] { NewTopicButtonClick(); });
    OnPageControlChange = [this] { CommunityPageControlChange(); };
    OnTopicsGridResize = [this] { TopicsGridResize(); };
    IsShownTab = [this] { return isVisible(); };
}

// Clear has to run in this body: ownForum_ is destroyed right after it, but the base frame with
// its posts only later.
TCommunityInfoFrame::~TCommunityInfoFrame() {
    // The posts may show topics of the own forum, which goes with the frame.
    Clear();
}

// The limit itself counts as older: in 2024 a 2021 vehicle goes to the new vehicles (2021 > 2020),
// a 2020 one to the older cars.
void TCommunityInfoFrame::ChooseForumForYear(TovForum& forum, int vehicleYear, int currentYear) {
    if (vehicleYear > currentYear - 4) {
        forum.SetForumId(kNewVehiclesForumId);
        forum.SetForum(QStringLiteral("New Vehicles"));
    } else {
        forum.SetForumId(kOlderCarsForumId);
        forum.SetForum(QStringLiteral("Older Cars"));
    }
}

void TCommunityInfoFrame::NewTopicButtonClick() {
    const TForumContext& context = Context();
    // Without a vehicle context the year is 0, which selects the older cars forum.
    const int vehicleYear = context.Vehicle ? context.Vehicle->GetCurrentVehicle().GetYear() : 0;
    ChooseForumForYear(*ownForum_, vehicleYear, QDate::currentDate().year());
    // Set before StartNewTopic, so the post frame already knows that the subject is to name the
    // vehicle when the topic starts.
    ForumPostFrame()->SetVehicleSubject(true);
    StartNewTopic(*ownForum_);
}

void TCommunityInfoFrame::CommunityPageControlChange() {
    // The button belongs to the topic list, so its panel is hidden while a post is shown and comes
    // back with the list.
    searchPanel_->setVisible(!PostSheetActive());
    UpdateWatermark();
}

void TCommunityInfoFrame::TopicsGridResize() {
    // IsShownTab is a public callback that the page may replace or empty; an empty one counts as
    // shown. A resize behind a post is skipped, since the sheet change updates the watermark
    // anyway.
    if (!PostSheetActive() && (!IsShownTab || IsShownTab()))
        UpdateWatermark();
}

void TCommunityInfoFrame::ApplyOptions() {
    TForumTopicsFrame::ApplyOptions();
    ApplyAdvancedGrids();
    // Without an image list the button keeps its text alone.
    if (TcxImageList* images = Context().Images16)
        newTopicButton_->setIcon(images->Pixmap(kNewTopicImage, true));
}

void TCommunityInfoFrame::LoadLayout() {
    TForumTopicsFrame::LoadLayout();
    // Runs after the base frame's layout and reads the store that SaveLayout writes, so both must
    // use the same name. Without a grid services host this step is left out.
    if (IovGridServicesHost* host = Context().GridServices)
        TovGridLayouts(*host).LoadGridView(*TopicsView(), *FindGridStore(kVehicleTopicsStore));
}

void TCommunityInfoFrame::SaveLayout() {
    TForumTopicsFrame::SaveLayout();
    if (IovGridServicesHost* host = Context().GridServices)
        TovGridLayouts(*host).SaveGridView(*TopicsView(), *FindGridStore(kVehicleTopicsStore));
}
