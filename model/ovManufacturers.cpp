/*
 * Fills manufacturer lists from the product service. LoadAll and LoadVisible replace the contents
 * with the answer, while Populate adds only manufacturers the list does not hold yet. All three
 * end in AppendFrom, which itself does not look for duplicates.
 */
#include "model/ovManufacturers.h"

#include "foundation/kpfBusyCursor.h"
#include "services/products/ovProducts_Intf.h"

#include <set>

namespace {

// A template, since the services answer with different array types; their records must all be
// readable as ovProductManufacturer.
template <class TArray> void AppendFrom(TovManufacturerList& list, const TArray* records) {
    ForEachRecord(records, [&](const ovProductManufacturer& record) {
        list.Append(std::make_unique<TovManufacturer>())->LoadFrom(record);
    });
}

} // namespace

void TovManufacturer::LoadFrom(const ovProductManufacturer& record) {
    ManufacturerID = record.GetManufacturerID();
    Manufacturer = record.GetManufacturer();
    Website = record.GetWebsite();
    Address1 = record.GetAddress1();
    Address2 = record.GetAddress2();
    City = record.GetCity();
    Region = record.GetRegion();
    Country = record.GetCountry();
    PostalCode = record.GetPostalCode();
    Phone = record.GetPhone();
    Fax = record.GetFax();
    Email = record.GetEmail();
    Deleted = record.GetDeleted();
}

void TovManufacturerList::LoadAll() {
    BusyCursorGuard busy;
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovProductManufacturerArray> manufacturers;
    const bool answered = NewServiceProxy<CoovProductServices>(session)->GetAllProductManufacturers(
        session.GetSessionId(), manufacturers);
    // Runs even when the answer was false, which leaves the list empty; an exception from the call
    // skips it and keeps the old entries.
    Clear();
    if (answered)
        AppendFrom(*this, manufacturers.get());
}

void TovManufacturerList::LoadVisible() {
    BusyCursorGuard busy;
    TovSessionManager& session = LinkedSession(session_);
    std::unique_ptr<ovProductManufacturer2Array> manufacturers;
    NewServiceProxy<CoovProductServices>(session)->GetVisibleProductManufacturers(
        session.GetSessionId(), manufacturers);
    Clear();
    AppendFrom(*this, manufacturers.get());
}

// Asks for each missing id once: with 4 already listed, the ids 4, 7, 7, 9 send only 7 and 9.
void TovManufacturerList::Populate(const ovIntegerArray& ids) {
    auto missing = std::make_unique<ovProductManufacturerArray>();
    std::set<int> asked;
    for (int i = 0; i < ids.Count(); ++i) {
        const int id = ids.Items(i);
        if (IndexOf(id) < 0 && asked.insert(id).second)
            missing->Add()->SetManufacturerID(id);
    }
    // With nothing missing, neither the session nor the service is touched.
    if (missing->Count() == 0)
        return;
    TovSessionManager& session = LinkedSession(session_);
    // The same array is request and answer: it goes out with ids only and is read again after the
    // call.
    NewServiceProxy<CoovProductServices>(session)->PopulateManufacturers(session.GetSessionId(),
                                                                         missing);
    AppendFrom(*this, missing.get());
}

// A linear search, which Populate repeats for every id it is given.
int TovManufacturerList::IndexOf(int manufacturerId) const {
    for (int i = 0; i < GetCount(); ++i)
        if (GetItems(i)->ManufacturerID == manufacturerId)
            return i;
    return -1;
}
