/*
 * Flattens a make's tree of models, years, body types, trims and chassis into records for a grid.
 * BrowseRows walks the tree once, copying the names and ids of the upper levels into each chassis'
 * record, and Value then hands out a record's cells by field. Dates pass through BrowseDate on the
 * way, so a record holds either a date-time or a null. ReverseYearFilterValues works apart from
 * the records, on the filter list alone.
 */
#include "shell/vehicles/uBrowseRows.h"

#include "foundation/kpfStringFuncs.h"
#include "model/ovVehicleList.h"
#include "platform/base/DateTime.h"
#include "platform/base/Exception.h"
#include "platform/widgets/cxGridFilter.h"
#include "shell/vehicles/uVehicleChooser.h"

QVariant TBrowseRecord::Value(TBrowseField field) const {
    switch (field) {
    case bfVehicleId:
        return VehicleId;
    case bfModel:
        return Model;
    case bfModelId:
        return ModelId;
    case bfYear:
        return Year;
    case bfBodyType:
        return BodyType;
    case bfBodyTypeId:
        return BodyTypeId;
    case bfTrimLevel:
        return TrimLevel;
    case bfCreated:
        return Created;
    case bfUpdated:
        return Updated;
    case bfChassis:
        return Chassis;
    // Not a column but the number of them; it ends in the null value below.
    case bfCount:
        break;
    }
    return {};
}

// Trims with 3, 0 and 1 chassis add up to 4; a trim without chassis counts nothing, just as it
// yields no record in BrowseRows.
int CountMakeVehicles(const TovMake& make) {
    int count = 0;
    for (const auto& model : make.Models())
        for (const auto& year : model->Years())
            for (const auto& bodyType : year->BodyTypes())
                for (const auto& trim : bodyType->Trims())
                    count += trim->Chassis().GetCount();
    return count;
}

QVariant BrowseDate(const QString& text) {
    if (text.trimmed().isEmpty())
        return {};
    try {
        return DateTimeToQt(StrToDateUS(text.trimmed()));
    } catch (const Exception&) {
        return {};
    }
}

TBrowseRows BrowseRows(const TovMake& make) {
    TBrowseRows rows;
    // Counting first costs a second walk but spares the vector from moving its records as it
    // grows.
    rows.Records.reserve(size_t(CountMakeVehicles(make)));
    for (const auto& model : make.Models())
        for (const auto& year : model->Years())
            for (const auto& bodyType : year->BodyTypes())
                for (const auto& trim : bodyType->Trims())
                    for (const auto& chassis : trim->Chassis()) {
                        TBrowseRecord record;
                        record.VehicleId = chassis->VehicleId;
                        record.Model = ShownName(model->GetName());
                        record.ModelId = model->ModelID;
                        record.Year = year->Year;
                        record.BodyType = ShownName(bodyType->GetName());
                        record.BodyTypeId = bodyType->BodyTypeID;
                        const QString trimName = ShownName(trim->GetName());
                        record.TrimLevel = trimName.isEmpty() ? QStringLiteral(" ") : trimName;
                        record.Created = BrowseDate(chassis->CreateDate);
                        record.Updated = BrowseDate(chassis->UpdateDate);
                        // Each chassis sets the flag of its own side and none clears one, so both
                        // stay false for a make without vehicles.
                        record.Chassis = ChassisText(chassis->RightHandDrive);
                        (chassis->RightHandDrive ? rows.RightHandDrive : rows.LeftHandDrive) = true;
                        rows.Records.push_back(std::move(record));
                    }
    return rows;
}

void ReverseYearFilterValues(TcxFilterValueList& values) {
    // The years keep their values (numbers, as the column holds them), so that choosing one
    // still filters; only their order turns round.
    std::vector<TcxFilterValue> years;
    // Walking from the end does two things: a deletion shifts only entries already visited, and
    // the years are collected in reverse. A special entry followed by 2001, 2002, 2003 collects
    // 2003, 2002, 2001, which are then added behind the special entry.
    for (int i = values.Count() - 1; i >= 0; --i) {
        if (values.Item(i).Kind != fvkValue)
            continue;
        // Copied before the deletion, which takes the entry out of the list.
        years.push_back(values.Item(i));
        values.Delete(i);
    }
    for (const TcxFilterValue& year : years)
        values.Add(year);
}
