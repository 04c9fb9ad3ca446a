#pragma once

#include <QString>

// What the navigation bar's custom installs tree calls on the "Custom Installs" page once it has
// opened it. Folders end with "/". The page implements it; the shell finds the page by its class
// name "TInstallsPage".
class IovInstallsPageEntry {
public:
    virtual ~IovInstallsPageEntry() = default;
    // One project folder.
    virtual void ShowProject(const QString& folder) = 0;
    // The projects of one vehicle folder.
    virtual void ShowVehicleFolder(const QString& folder) = 0;
    // The vehicle folders of a model year.
    virtual void ShowYear(int year) = 0;
    // The vehicle folders whose names begin with no year.
    virtual void ShowOtherFolders() = 0;
};
