#pragma once

// The displayed vehicle: the one vehicle whose information every page shows. Displaying a vehicle
// asks the vehicle service for everything the pages need of it in one call and spreads the reply
// over the shared content models (attribute values, documents, products, forum topics, the
// per-category manufacturers); it then tells every page through message 10 of the hub, records
// the vehicle in the history and the recent list and brings the navigation bar to the vehicle
// groups. The data module holds one and hands its operations on.

#include "model/ovDimensionUnits.h"
#include "model/ovForumStructure.h"
#include "model/ovOwnedList.h"
#include "model/ovProductStructure.h"

#include <QString>

#include <memory>

class IovCurrentVehicleHost;
class IovVehicleDisplayShell;
class TovAttribute;
class TovAttributeIndex;
class TovAttributeType;
class TovStructures;
class ovAttributeValueArray;
class ovDocument6Array;
class ovForumTopicArray;
class ovIntegerIntegerArrayArray;
class ovProduct6Array;
class ovVehicle;
class ovVehicle2;
class ovVehicleResult12;

class TovCurrentVehicle {
public:
    TovCurrentVehicle(IovCurrentVehicleHost& host, IovVehicleDisplayShell& shell);
    ~TovCurrentVehicle();
    TovCurrentVehicle(const TovCurrentVehicle&) = delete;
    TovCurrentVehicle& operator=(const TovCurrentVehicle&) = delete;

    // -1 while no vehicle is displayed.
    int CurrentVehicleId() const { return currentVehicleId_; }
    bool VehicleValuesLoaded() const { return valuesLoaded_; }
    ovVehicle2& GetCurrentVehicle() const { return *currentVehicle_; }
    // Copies of the displayed vehicle's products, in reply order.
    const TovOwnedList<TovProduct>& VehicleProducts() const { return vehicleProducts_; }
    TovTopicSearchResults& GetVehicleTopics() const { return *vehicleTopics_; }
    ovIntegerIntegerArrayArray& GetVehicleCategoryManufacturers() const {
        return *categoryManufacturers_;
    }
    ovIntegerIntegerArrayArray& GetVehicleCategoryNonUniversalManufacturers() const {
        return *categoryNonUniversalManufacturers_;
    }

    // Makes the vehicle current; the same vehicle again only brings the vehicle groups back,
    // unless its values could not be loaded the last time, when it is displayed anew. The new
    // vehicle's values arrive before anything changes: a failure leaves the vehicle shown before
    // current and shown, untouched.
    void DisplayVehicle(int vehicleId);
    // The vehicle another company keeps under its own number; a warning when there is none.
    void DisplayVehicleByLookup(int companyId, int correlatedId);
    // The one remote call of a display, and the spreading of its reply; nothing while the values
    // are loaded.
    void LoadVehicleValues(int vehicleId);
    // The history entry (none when the current entry is the same vehicle) and the recent list;
    // the index of the new history entry, -1 when none was added.
    int AddHistory(int vehicleId, const QString& caption);

    // The vehicle service's record of the vehicle; null when it has none.
    std::unique_ptr<ovVehicle> GetVehicle(int vehicleId);
    QString GetVehicleCaptionById(int vehicleId);
    // "year make model body type", then the trim level when the vehicle has one.
    static QString FormatVehicleCaption(ovVehicle& vehicle);
    // The current vehicle as "year make model body type trim", with " (RIGHT HAND DRIVE)".
    QString GetVehicleDescription() const;

    TovAttributeType* FindAttributeType(int attributeTypeId) const;
    QString GetAttributeDisplayValue(const TovAttribute& attribute) const;
    // Stores an edited value on the server (users who may edit) or as the company's own value
    // (users who may keep local values). The attribute takes the value only once the server has
    // kept it: a refusal or a failed call raises and leaves the attribute as it was.
    void UpdateAttributeValue(TovAttribute& attribute, const QString& value);
    // Each raises when the server answers False.
    void SetAttributeValue(int vehicleId, int attributeId, const QString& value);
    void SetLocalAttributeValue(int vehicleId, int attributeId, const QString& value);

    bool HideBlankValues() const { return hideBlankValues_; }
    void SetHideBlankValues(bool hide);

    void AddVehicleToFavorites(int vehicleId, const QString& proposedName);
    void ShowDocumentPreview(const QString& fileOrUrl);
    static bool TopicMatchesText(const TovTopic& topic, const TovThread* thread,
                                 const QString& text);

    // The steps of a display, each on its own.
    void ClearProductMarks();
    void ClearDocumentMarks();
    void MergeVehicleProducts(ovProduct6Array* products);
    void MergeVehicleDocuments(ovDocument6Array* documents);
    void LoadVehicleTopics(ovForumTopicArray* topics);
    static void StripTopicPrefix(ovForumTopicArray* topics, const QString& prefix);
    void FormatAttributeUnits(ovAttributeValueArray* values);
    void FormatAttributeUnits(ovAttributeValueArray* values, const TovAttributeIndex& index);

private:
    TovStructures& Structures() const;
    // What a display fetches before it changes anything: the structures (once per run), the
    // vehicle's values and the manufacturers its products name.
    std::unique_ptr<ovVehicleResult12> FetchVehicleValues(int vehicleId);
    // Spreads the reply over the content models; makes no call.
    void SpreadVehicleValues(ovVehicleResult12& reply);

    IovCurrentVehicleHost& host_;
    IovVehicleDisplayShell& shell_;
    int currentVehicleId_ = -1;
    bool valuesLoaded_ = false;
    bool hideBlankValues_ = true;
    std::unique_ptr<ovVehicle2> currentVehicle_;
    TovOwnedList<TovProduct> vehicleProducts_;
    std::unique_ptr<TovTopicSearchResults> vehicleTopics_;
    std::unique_ptr<ovIntegerIntegerArrayArray> categoryManufacturers_;
    std::unique_ptr<ovIntegerIntegerArrayArray> categoryNonUniversalManufacturers_;
};
