#pragma once

// What displaying a vehicle asks of the main window and its pages. The shell implements it; tests
// record the calls.

#include <QString>

class TovVehicleFavorite;

class IovVehicleDisplayShell {
public:
    virtual ~IovVehicleDisplayShell() = default;
    // The attribute sheet of the open "Vehicle Information" page abandons its open edit; nothing
    // when the page is not open.
    virtual void CancelAttributeEditing() = 0;
    // The displayed vehicle's topics are about to be replaced by the next vehicle's: every view
    // that shows them, or a post of theirs, lets go of them first.
    virtual void ReleaseVehicleTopics() {}
    // The vehicle categories frame builds its tree for the new vehicle.
    virtual void BuildVehicleCategoryTree() = 0;
    // The navigation bar's "Vehicles" group becomes active and its category tree is rebuilt.
    virtual void ShowVehicleCategories() = 0;
    // The vehicle category tree is rebuilt (the blank-value filter changed).
    virtual void RefreshVehicleCategoryTree() = 0;
    // The "Add Favorite" dialog with the proposed name in its name box; false when cancelled,
    // else name holds the box's text.
    virtual bool AskFavoriteName(QString& name) = 0;
    // The favourites frame shows the new favourite.
    virtual void AddFavoriteNode(TovVehicleFavorite& favorite) = 0;
    // Opens or activates the "Document Preview" page on the file or address.
    virtual void ShowDocumentPreview(const QString& fileOrUrl) = 0;
};
