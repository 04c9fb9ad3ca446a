// The decisions of the selection views as plain functions: the browse page's records of a make
// (one per chassis, the steering sides, the dates), the year filter's order, the history items of
// the Back, Forward and Go To menus, and the captions the menus show.

#include "foundation/kpfHistory.h"
#include "model/ovVehicleList.h"
#include "platform/widgets/cxGridFilter.h"
#include "services/common/ovCommon_Intf.h"
#include "shell/vehicles/uBrowseRows.h"
#include "shell/vehicles/uVehicleNavigation.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// A make built by hand, vehicle by vehicle, as the browse load builds it.
class TMadeMake {
public:
    // The make's name is given in mixed case with blanks around it, unlike the upper-case names
    // the records show.
    TMadeMake()
        : session_(NewSessionRef()), make_(session_, 1, QStringLiteral(" Aurelix "), true) {}

    // Walks down model, year, body type and trim, reusing a node that is found and appending one
    // that is not, then always adds a chassis. A name counts only when its node is created: a
    // second call with model 101 and another name would keep the first name. Returning the object
    // lets calls be chained.
    TMadeMake& Vehicle(int modelId, const char* model, int year, int bodyTypeId,
                       const char* bodyType, const char* trim, int vehicleId, bool rightHand,
                       const char* created = "7/16/2019", const char* updated = "4/8/2026") {
        TovModelList& models = make_.Models();
        // Models and body types are found by id, years by number and trims by their text. Append
        // takes over the new node and returns a pointer to it, so the next level can go on either
        // way.
        TovModel* m = models.FindModel(modelId);
        if (!m)
            m = models.Append(std::make_unique<TovModel>(session_, models.Key(), modelId,
                                                         QString::fromLatin1(model), true));
        TovYear* y = m->Years().FindYear(year);
        if (!y)
            y = m->Years().Append(std::make_unique<TovYear>(session_, m->Years().Key(), year));
        TovBodyType* b = y->BodyTypes().FindBodyType(bodyTypeId);
        if (!b)
            b = y->BodyTypes().Append(std::make_unique<TovBodyType>(
                session_, y->BodyTypes().Key(), bodyTypeId, QString::fromLatin1(bodyType)));
        TovTrim* t = b->Trims().FindTrim(QString::fromLatin1(trim));
        if (!t)
            t = b->Trims().Append(
                std::make_unique<TovTrim>(session_, b->Trims().Key(), QString::fromLatin1(trim)));
        // There is no lookup at this level, so two vehicles can share one trim: 100224 and 100225
        // differ only in their steering side.
        auto chassis = std::make_unique<TovChassis>();
        chassis->VehicleId = vehicleId;
        chassis->RightHandDrive = rightHand;
        // The dates stay text in month/day/year order. They are converted when the rows are made,
        // which lets a test pass in malformed ones.
        chassis->CreateDate = QString::fromLatin1(created);
        chassis->UpdateDate = QString::fromLatin1(updated);
        t->Chassis().Append(std::move(chassis));
        return *this;
    }
    TovMake& Make() { return make_; }

private:
    // Must stay declared before make_: members are initialised in declaration order, and make_ is
    // constructed from the session.
    TovSessionRef session_;
    TovMake make_;
};

TEST(BrowseRows, OneRecordPerChassisInTreeOrderWithTheShownNames) {
    TMadeMake made;
    made.Vehicle(101, "Falcon 3", 2018, 1, "Convertible", "touring", 100201, false)
        .Vehicle(101, "Falcon 3", 2021, 6, "Van", "", 100224, false)
        .Vehicle(101, "Falcon 3", 2021, 6, "Van", "", 100225, true)
        .Vehicle(102, "Umbra", 2016, 3, "Hatchback", "LIMITED", 100232, false);
    ASSERT_EQ(CountMakeVehicles(made.Make()), 4);
    const TBrowseRows rows = BrowseRows(made.Make());
    // Asserted, not merely expected, because the records are indexed directly from here on.
    ASSERT_EQ(rows.Records.size(), 4u);
    const TBrowseRecord& first = rows.Records[0];
    EXPECT_EQ(first.VehicleId, 100201);
    // Names are shown in upper case, 'Falcon 3' becoming 'FALCON 3', while the ids beside them
    // pass through unchanged.
    EXPECT_EQ(first.Model, QStringLiteral("FALCON 3"));
    EXPECT_EQ(first.ModelId, 101);
    EXPECT_EQ(first.Year, 2018);
    EXPECT_EQ(first.BodyType, QStringLiteral("CONVERTIBLE"));
    EXPECT_EQ(first.BodyTypeId, 1);
    EXPECT_EQ(first.TrimLevel, QStringLiteral("TOURING"));
    EXPECT_EQ(first.Chassis, QStringLiteral("LEFT HAND DRIVE"));
    EXPECT_EQ(first.Created.toDateTime().date(), QDate(2019, 7, 16));
    EXPECT_EQ(first.Updated.toDateTime().date(), QDate(2026, 4, 8));
    // A vehicle without trim level shows a single blank, which its preview line shows.
    EXPECT_EQ(rows.Records[1].TrimLevel, QStringLiteral(" "));
    EXPECT_EQ(rows.Records[2].Chassis, QStringLiteral("RIGHT HAND DRIVE"));
    EXPECT_EQ(rows.Records[3].VehicleId, 100232);
    for (const TBrowseRecord& record : rows.Records)
        EXPECT_EQ(record.Value(bfVehicleId).toInt(), record.VehicleId);
    // Vehicle 100225 is right hand drive and the other three are left hand drive, so both sides
    // occur.
    EXPECT_TRUE(rows.BothSides());
}

TEST(BrowseRows, TheChassisColumnIsForMakesWithBothSteeringSides) {
    struct Case {
        bool First;
        bool Second;
        bool Both;
    };
    // These are all four combinations of two vehicles. Both sides are reported exactly when the
    // flags differ, whichever comes first.
    for (const Case c : {Case{false, false, false}, Case{true, true, false},
                         Case{false, true, true}, Case{true, false, true}}) {
        TMadeMake made;
        // The two vehicles belong to different models, so the answer has to cover the whole make
        // and not one model at a time.
        made.Vehicle(101, "Falcon 3", 2018, 1, "Coupe", "BASE", 1, c.First)
            .Vehicle(102, "Umbra", 2019, 1, "Coupe", "BASE", 2, c.Second);
        EXPECT_EQ(BrowseRows(made.Make()).BothSides(), c.Both) << c.First << c.Second;
    }
}

TEST(BrowseRows, ABadDateLeavesItsCellEmptyAndTheMakeLoads) {
    TMadeMake made;
    // The first vehicle has an impossible month and day and an empty date, the second has plain
    // words and a real leap day, and the third takes the valid defaults.
    made.Vehicle(101, "Falcon 3", 2018, 1, "Coupe", "BASE", 1, false, "13/45/2019", "")
        .Vehicle(101, "Falcon 3", 2019, 1, "Coupe", "BASE", 2, false, "not a date", "2/29/2024")
        .Vehicle(101, "Falcon 3", 2020, 1, "Coupe", "BASE", 3, false);
    const TBrowseRows rows = BrowseRows(made.Make());
    ASSERT_EQ(rows.Records.size(), 3u);
    EXPECT_FALSE(rows.Records[0].Created.isValid());
    EXPECT_FALSE(rows.Records[0].Updated.isValid());
    // Each date is judged by itself: this record has an empty created cell and still shows its
    // updated date, 29 February 2024.
    EXPECT_FALSE(rows.Records[1].Created.isValid());
    EXPECT_EQ(rows.Records[1].Updated.toDateTime().date(), QDate(2024, 2, 29));
    EXPECT_EQ(rows.Records[2].Created.toDateTime().date(), QDate(2019, 7, 16));
}

TEST(BrowseRows, TheYearFilterListsTheNewestYearFirstBehindTheSpecialEntries) {
    TcxFilterValueList values;
    values.Add({fvkAll, {}, QStringLiteral("(All)"), rdrNone});
    values.Add({fvkBlanks, {}, QStringLiteral("(Blanks)"), rdrNone});
    // The years go in ascending, at positions 2 to 4. Reversing must turn round these three and
    // leave the special entries at 0 and 1.
    for (int year : {2016, 2018, 2021})
        values.AddValue(year, QString::number(year));
    ReverseYearFilterValues(values);
    ASSERT_EQ(values.Count(), 5);
    EXPECT_EQ(values.Item(0).Kind, fvkAll);
    EXPECT_EQ(values.Item(1).Kind, fvkBlanks);
    EXPECT_EQ(values.Item(2).DisplayText, QStringLiteral("2021"));
    EXPECT_EQ(values.Item(3).DisplayText, QStringLiteral("2018"));
    EXPECT_EQ(values.Item(4).DisplayText, QStringLiteral("2016"));
    // The entries keep the column's values, so that choosing one still filters.
    EXPECT_EQ(values.Item(2).Value, QVariant(2021));
}

// A history of `count` entries named "Vehicle 0" ..., the current one at `current`.
std::unique_ptr<TkpfHistory> History(int count, int current) {
    auto history = std::make_unique<TkpfHistory>();
    for (int i = 0; i < count; ++i) {
        THistoryItem* item = history->Add();
        item->SetCaption(QStringLiteral("Vehicle %1").arg(i));
        item->SetData(100200 + i);
    }
    // An empty history has no entry to make current, so the -1 of the empty case is never passed
    // on.
    if (count > 0)
        history->SetCurrentIndex(current);
    return history;
}

// Reduces the entries to their history positions, so that a whole menu, order included, can be
// compared with a plain list.
std::vector<int> Indexes(const std::vector<THistoryMenuEntry>& entries) {
    std::vector<int> indexes;
    for (const THistoryMenuEntry& entry : entries)
        indexes.push_back(entry.Index);
    return indexes;
}

TEST(HistoryMenus, BackAndForwardListTenEntriesAndGoToEightBeforeTheCurrentOne) {
    struct Case {
        int Count;
        int Current;
        std::vector<int> Back;
        std::vector<int> Forward;
        std::vector<int> GoTo;
    };
    // Back runs from current - 1 downwards and Forward from current + 1 upwards, ten entries at
    // most. Go To runs upwards from current - 8 to current + 10, cut off at the ends of the
    // history. With 15 entries and 9 current that is 1 to 14, as 19 would lie past the end; with 0
    // current it is 0 to 10.
    const Case cases[] = {
        {0, -1, {}, {}, {}},
        {1, 0, {}, {}, {0}},
        {15, 14, {13, 12, 11, 10, 9, 8, 7, 6, 5, 4}, {}, {6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {15, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {15, 1, {0}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {15,
         9,
         {8, 7, 6, 5, 4, 3, 2, 1, 0},
         {10, 11, 12, 13, 14},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Count << " entries, current " << c.Current);
        const auto history = History(c.Count, c.Current);
        EXPECT_EQ(Indexes(BackMenuEntries(*history)), c.Back);
        EXPECT_EQ(Indexes(ForwardMenuEntries(*history)), c.Forward);
        const std::vector<THistoryMenuEntry> goTo = GoToMenuEntries(*history);
        EXPECT_EQ(Indexes(goTo), c.GoTo);
        // The mark must sit on the current entry and on no other; in the empty case there is
        // nothing to go through.
        for (const THistoryMenuEntry& entry : goTo)
            EXPECT_EQ(entry.Current, entry.Index == c.Current);
    }
}

TEST(HistoryMenus, CaptionsShowTheirAmpersands) {
    TkpfHistory history;
    // The one entry is current as soon as it is added, so Go To lists it and front() has something
    // to return.
    history.Add()->SetCaption(QStringLiteral("2018 R&D MOTORS VAN"));
    EXPECT_EQ(GoToMenuEntries(history).front().Caption, QStringLiteral("2018 R&&D MOTORS VAN"));
    // Qt menus take a single ampersand as the mark of a shortcut key and do not draw it; a doubled
    // one shows as one.
    EXPECT_EQ(MenuCaption(QStringLiteral("Tom & Jerry")), QStringLiteral("Tom && Jerry"));
}

TEST(HistoryMenus, TheProposedFavoriteNameEndsWithTheTrimWhenThereIsOne) {
    ovVehicle2 vehicle;
    vehicle.SetYear(2018);
    vehicle.GetMake()->SetMake(QStringLiteral("AURELIX"));
    vehicle.GetModel()->SetModel(QStringLiteral("FALCON 3"));
    vehicle.GetBodyType()->SetBodyType(QStringLiteral("VAN"));
    // The parts are joined by single blanks in the order year, make, model, body type. Without a
    // trim the name ends at the body type, with no blank left behind.
    EXPECT_EQ(ProposedFavoriteName(vehicle), QStringLiteral("2018 AURELIX FALCON 3 VAN"));
    vehicle.SetTrim(QStringLiteral("LUXURY"));
    EXPECT_EQ(ProposedFavoriteName(vehicle), QStringLiteral("2018 AURELIX FALCON 3 VAN LUXURY"));
}

} // namespace
