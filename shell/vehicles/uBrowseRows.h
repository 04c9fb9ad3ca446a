#pragma once

// What the vehicle browse page shows of a make: one record per chassis (one vehicle) of the
// make's models, years, body types and trims, in tree order, and whether both steering sides
// occur among them.

#include <QString>
#include <QVariant>

#include <vector>

class TcxFilterValueList;
class TovMake;

enum TBrowseField {
    bfVehicleId,
    bfModel,
    bfModelId,
    bfYear,
    bfBodyType,
    bfBodyTypeId,
    bfTrimLevel,
    bfCreated,
    bfUpdated,
    bfChassis,
    bfCount
};

struct TBrowseRecord {
    int VehicleId = 0;
    QString Model;
    int ModelId = 0;
    int Year = 0;
    QString BodyType;
    int BodyTypeId = 0;
    // A single blank for a vehicle without trim level.
    QString TrimLevel;
    // Date-times; null when the tree holds no date or one that is not a date.
    QVariant Created;
    QVariant Updated;
    QString Chassis;

    QVariant Value(TBrowseField field) const;
};

struct TBrowseRows {
    std::vector<TBrowseRecord> Records;
    bool LeftHandDrive = false;
    bool RightHandDrive = false;
    // The Chassis column is shown only then.
    bool BothSides() const { return LeftHandDrive && RightHandDrive; }
};

// The number of chassis below the make's models.
int CountMakeVehicles(const TovMake& make);
TBrowseRows BrowseRows(const TovMake& make);
// A "m/d/yyyy" date of the tree as a date-time; null for an empty text and for one that is no
// date, so that one bad date leaves its cell empty instead of failing the whole make.
QVariant BrowseDate(const QString& text);
// The Year column's filter list with the years newest first: the special entries stay in front,
// the years follow in the reverse of the proposed order.
void ReverseYearFilterValues(TcxFilterValueList& values);
