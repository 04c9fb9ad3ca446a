#pragma once

// The vehicle information page's Community tab: the displayed vehicle's topics, or one topic
// alone, with a "New Topic" button that writes a topic about the vehicle into the forum for its
// age. The vehicle information page places it on its Community sheet and fills it.

#include "pages/forums/fForumTopics.h"

#include <memory>

class QToolButton;
class TovForum;

class TCommunityInfoFrame : public TForumTopicsFrame {
    Q_OBJECT
public:
    static constexpr int kNewVehiclesForumId = 11;
    static constexpr int kOlderCarsForumId = 12;

    explicit TCommunityInfoFrame(QWidget* owner);
    ~TCommunityInfoFrame() override;

    void ApplyOptions() override;
    void LoadLayout() override;
    void SaveLayout() override;

    // Points the frame's own forum at the forum for a vehicle of that model year in the year
    // `currentYear` (newer than four years: "New Vehicles", else "Older Cars").
    static void ChooseForumForYear(TovForum& forum, int vehicleYear, int currentYear);

    void NewTopicButtonClick();
    void TopicsGridResize();

    TovForum& OwnForum() const { return *ownForum_; }
    QWidget* SearchPanel() const { return searchPanel_; }
    QToolButton* NewTopicButton() const { return newTopicButton_; }

    // Whether the vehicle information page shows this tab (the grid's watermark is repainted only
    // then); by default whenever the frame is visible.
    std::function<bool()> IsShownTab;

private:
    void CommunityPageControlChange();

    std::unique_ptr<TovForum> ownForum_;
    QWidget* searchPanel_ = nullptr;
    QToolButton* newTopicButton_ = nullptr;
};
