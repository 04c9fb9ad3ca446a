#pragma once

// The Installs sheet of the vehicle information page: the custom installation projects of the
// displayed vehicle, followed in the vehicle categories frame's tree.

#include "pages/installs/fInstallsBase.h"

struct TovCategoryNode;

class TInstallsInfoFrame : public TInstallsBase {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 24;

    explicit TInstallsInfoFrame(QWidget* parent);

    // The node chosen in the vehicle tree's "Custom Installs" branch: the root lists the
    // vehicle's projects, a project node shows that project.
    void ShowNode(const TovCategoryNode& node);
    // The displayed vehicle's folder in the installs folder; empty without one.
    QString VehicleFolder() const;
};
