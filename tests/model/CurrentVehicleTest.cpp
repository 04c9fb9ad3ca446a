// The displayed vehicle against the test server: what one display fetches and where the reply
// goes, message 10 once per change, the history and the recent list, a failed fetch, the lookup,
// favourites, captions, and the display and edit rules of attribute values.

#include "model/ovCurrentVehicle.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfHistory.h"
#include "foundation/ovMessages.h"
#include "model/ovCurrentVehicleHost.h"
#include "model/ovFavorites.h"
#include "model/ovManufacturers.h"
#include "model/ovPrompter.h"
#include "model/ovStructures.h"
#include "model/ovVehicleDisplayShell.h"
#include "services/vehicles/ovVehicles_Intf.h"
#include "tests/model/ModelTestSupport.h"

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Takes the place of the application data module: it hands the vehicle model its collaborators and
// records what the model sends to the recent list and to the prompter.
class TTestHost : public IovCurrentVehicleHost, public IovPrompter {
public:
    // Holds the session, the settings and the structures by reference, so all three must outlive
    // the host; Start and TearDown keep to that order.
    TTestHost(TovSessionManager& session, TkpfSettings& settings, TovStructures& structures)
        : session_(session), settings_(settings), structures_(structures) {
        Selected.SetVehicleID(-1);
        // The manufacturer list calls the server itself when a display needs the makers of the
        // products, so it needs the session manager before the first display.
        Makers.SetSessionManager(&session);
        // Puts the favourites below the tests' own settings key, so that loading and saving them
        // does not touch a user's list.
        Favorites.SetPath(kSettingsKey + QStringLiteral("Favorites\\"));
    }
    TovSessionManager& SessionManager() override { return session_; }
    TkpfSettings& Settings() override { return settings_; }
    TovMessageDispatcher& MessageDispatcher() override { return Hub; }
    TkpfHistory& History() override { return History_; }
    void AddRecentVehicle(const QString& caption, int vehicleId) override {
        // Records every call, repeats included; the history test counts on that.
        Recent.push_back({caption, vehicleId});
    }
    ovVehicle2& SelectedVehicle() override { return Selected; }
    TovStructures& Structures() override { return structures_; }
    TovVehicleFavoriteList& VehicleFavorites() override { return Favorites; }
    TovManufacturerList& Manufacturers() override { return Makers; }
    IovPrompter& Prompter() override { return *this; }
    // Answers OK at once without showing a window. Icon and text are kept so that a test can tell
    // a warning from a piece of information.
    TovModalResult ShowTaskDialog(const TovTaskDialog& dialog) override {
        Messages.push_back({dialog.MainIcon, dialog.Content});
        return ovmrOk;
    }

    std::vector<std::pair<TovDialogIcon, QString>> Messages;

    TovMessageDispatcher Hub;
    TkpfHistory History_;
    std::vector<std::pair<QString, int>> Recent;
    ovVehicle2 Selected;
    TovVehicleFavoriteList Favorites;
    TovManufacturerList Makers;

private:
    TovSessionManager& session_;
    TkpfSettings& settings_;
    TovStructures& structures_;
};

// The first vehicle of the demo catalogue that passes the test.
int DemoVehicle(const std::function<bool(const TCatalogueVehicle&)>& test) {
    // Takes the first match in catalogue order, so the result is the same on every run. When no
    // vehicle passes, the result is -1, the number for "no vehicle", and tests that depend on a
    // match check that it is above 0.
    for (const TCatalogueMake& make : DemoCatalogue().Makes())
        for (const TCatalogueVehicle* v : DemoCatalogue().BrowseRows(make.Id))
            if (test(*v))
                return v->Id;
    return -1;
}

// The company whose own values the tests expect to see after LogIn, and whose numbers the lookups
// use.
constexpr int kHarborLine = 1042;

// Builds the vehicle model on real structures and a real session but with a recording host and
// shell, so a test can compare what the server was asked with what the window was told.
class CurrentVehicleTest : public ModelServerTest {
protected:
    // The login has to come before Start, because loading the structures already calls the server.
    void SetUp() override {
        ModelServerTest::SetUp();
        LogIn();
        Start();
    }
    // Sets up the objects from the bottom: structures, host, then vehicle. The old ones are
    // released the other way round, since the vehicle refers to the host and the host to the
    // structures.
    void Start() {
        vehicle_.reset();
        host_.reset();
        structures_ = std::make_unique<TovStructures>(*manager_, *settings_, DataFolder(), nullptr);
        // Loaded here and not by the first display, so that the journal of a test holds what the
        // display itself asked for.
        structures_->LoadStructures();
        host_ = std::make_unique<TTestHost>(*manager_, *settings_, *structures_);
        vehicle_ = std::make_unique<TovCurrentVehicle>(*host_, shell_);
        receiver_.OnMessage = [this](int id, const std::any& data, TovMessageReceiver* sender) {
            ovVehicle2* vehicle = MessageData<ovVehicle2>(data);
            // A message without a vehicle is recorded as -2, which differs both from a real number
            // and from the -1 of "no vehicle". The history count is taken now, because it shows
            // whether the message came before the entry.
            Received.push_back(
                {id, vehicle ? vehicle->GetVehicleID() : -2, sender, host_->History().GetCount()});
        };
        host_->Hub.Register(&receiver_);
        // Must stay last: it takes the login and the load of the structures out of the counts.
        server_->ClearJournal();
    }
    // Releases the objects before the base class takes down the session they refer to. The host's
    // dispatcher goes here too, while the receiver registered with it is still alive.
    void TearDown() override {
        vehicle_.reset();
        host_.reset();
        structures_.reset();
        ModelServerTest::TearDown();
    }

    // A copy of what was true when a message arrived; the vehicle and the history go on changing
    // after that.
    struct TReceived {
        int Message;
        int VehicleId;
        TovMessageReceiver* Sender;
        int HistoryCount; // entries when the message arrived
    };

    // A vehicle with a part for everything a display spreads: a trim for the caption, a document
    // that is not universal, products, topics and own values of the company. The search runs once,
    // and the number is kept for all later tests.
    static int RichVehicle() {
        static const int id = DemoVehicle([](const TCatalogueVehicle& v) {
            const TVehicleCatalogue& c = DemoCatalogue();
            const auto documents = c.VehicleDocuments(v.Id);
            const bool ownDocument = std::any_of(documents.begin(), documents.end(),
                                                 [](const auto* d) { return !d->Universal; });
            return !v.Trim.isEmpty() && ownDocument && !c.VehicleProducts(v.Id, true).empty() &&
                   !c.VehicleTopics(v.Id).empty() && !c.LocalValues(kHarborLine, v.Id).empty();
        });
        return id;
    }
    // A second vehicle to switch to. It has documents too, so that its display also has marks to
    // set.
    static int OtherVehicle(int notThis) {
        return DemoVehicle([notThis](const TCatalogueVehicle& v) {
            return v.Id != notThis && !DemoCatalogue().VehicleDocuments(v.Id).empty();
        });
    }

    // Looks in each category and returns null when no category lists the document. The walk has no
    // early end, so if several categories list it, the last one supplies the result.
    TovDocument* FindDocument(int documentId) const {
        TovDocument* found = nullptr;
        structures_->DocumentCategories().ForEachCategory([&](TovDocumentCategory& c) {
            const int index = c.Documents().IndexOf(documentId);
            if (index >= 0)
                found = c.Documents().GetItems(index);
        });
        return found;
    }

    // The server's shared or own value of the attribute for the vehicle; empty when it has none.
    QString ServerValue(int vehicleId, int attributeId, bool shared) {
        // Asks the server directly, past the vehicle model, so the answer shows what was stored
        // and not what the model believes. This is itself a GetVehicleValues14 call in the
        // journal, so a test that counts that operation has to do so first.
        ovVehicleRequest9 request;
        request.SetVehicleId(vehicleId);
        request.SetAttributeValues(true);
        request.SetLocalValues(true);
        request.SetAllAttributes(true);
        std::unique_ptr<ovVehicleResult12> reply;
        NewServiceProxy<CoovVehicleServices>(*manager_)->GetVehicleValues14(
            manager_->GetSessionId(), &request, reply);
        ovAttributeValueArray* values =
            shared ? reply->GetAttributeValues() : reply->GetLocalValues();
        // A missing value and an empty one both give an empty string, which suits the case where
        // an own value has been cleared.
        for (int i = 0; i < values->Count(); ++i)
            if (values->Items(i)->GetAttributeID() == attributeId)
                return values->Items(i)->GetValue();
        return QString();
    }

    // Each of these refers to ones declared before it: the host to the structures, the vehicle to
    // the host and the shell.
    std::unique_ptr<TovStructures> structures_;
    std::unique_ptr<TTestHost> host_;
    TShellRecorder shell_;
    std::unique_ptr<TovCurrentVehicle> vehicle_;
    TovMessageReceiver receiver_;
    std::vector<TReceived> Received;
};

TEST_P(CurrentVehicleTest, ADisplaySpreadsTheOneReplyOverTheContentModels) {
    const int id = RichVehicle();
    ASSERT_GT(id, 0);
    const TVehicleCatalogue& c = DemoCatalogue();
    const TCatalogueVehicle& expected = *c.FindVehicle(id);
    EXPECT_EQ(vehicle_->CurrentVehicleId(), -1);
    EXPECT_EQ(vehicle_->GetCurrentVehicle().GetVehicleID(), -1);

    vehicle_->DisplayVehicle(id);
    // Everything checked from here on, apart from the manufacturers, has to come out of this one
    // reply.
    EXPECT_EQ(Calls("GetVehicleValues14"), 1);
    EXPECT_EQ(vehicle_->CurrentVehicleId(), id);
    EXPECT_TRUE(vehicle_->VehicleValuesLoaded());
    ovVehicle2& current = vehicle_->GetCurrentVehicle();
    EXPECT_EQ(current.GetVehicleID(), id);
    EXPECT_EQ(current.GetYear(), expected.Year);
    EXPECT_EQ(current.GetTrim(), expected.Trim);
    EXPECT_EQ(host_->Selected.GetVehicleID(), id);
    // The make is an object within the vehicle, so this checks that the selected vehicle received
    // the nested parts and not just the plain fields.
    EXPECT_EQ(host_->Selected.GetMake()->GetMake(), current.GetMake()->GetMake());
    // The order counts: an open edit is cancelled and the views let go of the topics before the
    // tree is built again from the new contents.
    EXPECT_EQ(shell_.Calls,
              (std::vector<std::string>{"CancelAttributeEditing", "ReleaseVehicleTopics",
                                        "BuildVehicleCategoryTree", "ShowVehicleCategories"}));
    // Both counts back at 0 mean that each busy cursor and each update lock taken during the
    // display was given back.
    EXPECT_EQ(BusyCursorCount(), 0);
    EXPECT_EQ(UpdateLockCount(), 0);

    // Attribute values upper-cased, the company's own values beside them.
    const TovAttributeCategoryList& attributes = structures_->AttributeStructure().Categories();
    // The catalogue may hold values for attributes the structure does not list; those are passed
    // over.
    for (const auto& [attributeId, value] : c.LocalValues(kHarborLine, id))
        if (const TovAttribute* a = attributes.FindAttribute(attributeId)) {
            EXPECT_EQ(a->LocalValue(), value.toUpper()) << attributeId;
        }
    int withValue = 0;
    // Adds 1 for each attribute whose value is not empty, which shows that the shared values
    // arrived as well.
    attributes.ForEachAttribute([&](TovAttribute& a) { withValue += !a.Value().isEmpty(); });
    EXPECT_GT(withValue, 0);

    // The vehicle's documents marked in their categories.
    int marked = 0;
    // A document's VehicleId serves as its mark: it holds the displayed vehicle's number when the
    // document belongs to that vehicle, and -1 otherwise. Documents whose category is not in the
    // structure are skipped.
    for (const TCatalogueDocument* d : c.VehicleDocuments(id)) {
        TovDocumentCategory* category =
            structures_->DocumentCategories().FindCategory(d->CategoryId);
        if (!category)
            continue;
        EXPECT_TRUE(category->HasVehicleDocuments());
        const TovDocument* document = FindDocument(d->Id);
        ASSERT_NE(document, nullptr) << d->Id;
        EXPECT_EQ(document->VehicleId(), id);
        EXPECT_EQ(document->FileName(), d->FileName.toUpper());
        ++marked;
    }
    // Guards against a loop that skipped every document and so checked nothing.
    EXPECT_GT(marked, 0);

    // The vehicle's products: copies in reply order, and marked in their categories.
    const auto products = c.VehicleProducts(id, true);
    // Asserted, because the loop uses the position in one list to index the other.
    ASSERT_EQ(vehicle_->VehicleProducts().GetCount(), int(products.size()));
    for (int i = 0; i < vehicle_->VehicleProducts().GetCount(); ++i) {
        const TovProduct& copy = *vehicle_->VehicleProducts().GetItems(i);
        EXPECT_EQ(copy.ProductID, products[size_t(i)].value(QStringLiteral("ProductID")).toInt());
        // There are two objects for each product: the copy in the vehicle's list stays at -1,
        // while the one in the category, looked up below, carries the mark. Code that looks for
        // marks has to read the category's product.
        EXPECT_EQ(copy.VehicleId, -1) << "the copies carry no mark";
        TovProductCategory* category =
            structures_->ProductCategories().FindCategory(copy.CategoryID);
        ASSERT_NE(category, nullptr);
        EXPECT_TRUE(category->HasVehicleProducts());
        const int index = category->Products().IndexOf(copy.ProductID);
        ASSERT_GE(index, 0);
        EXPECT_EQ(category->Products().GetItems(index)->VehicleId, id);
    }

    // Their manufacturers, fetched in one call.
    EXPECT_EQ(Calls("PopulateManufacturers"), 1);
    std::set<int> makers;
    // Several products may share a maker, so the expected count is that of the different makers:
    // three products from two makers would give 2.
    for (const QJsonObject& p : products)
        makers.insert(p.value(QStringLiteral("ManufacturerID")).toInt());
    EXPECT_EQ(host_->Makers.GetCount(), int(makers.size()));
    for (int maker : makers)
        EXPECT_GE(host_->Makers.IndexOf(maker), 0) << maker;

    const auto topics = c.VehicleTopics(id);
    // The rich vehicle has at least one topic, so after this check item 0 can be read.
    ASSERT_EQ(vehicle_->GetVehicleTopics().GetCount(), int(topics.size()));
    EXPECT_EQ(vehicle_->GetVehicleTopics().GetItems(0)->Subject(),
              topics.front().value(QStringLiteral("Subject")).toString());
}

TEST_P(CurrentVehicleTest, MessageTenGoesOutOncePerChangeBeforeTheHistoryEntry) {
    const int first = RichVehicle();
    const int second = OtherVehicle(first);
    vehicle_->DisplayVehicle(first);
    ASSERT_EQ(Received.size(), 1u);
    EXPECT_EQ(Received[0].Message, ovmSelectedVehicleChanged);
    EXPECT_EQ(Received[0].VehicleId, first);
    // The change does not come from another receiver, so the sender is null.
    EXPECT_EQ(Received[0].Sender, nullptr);
    // The history was still empty when the message arrived, so a receiver that reads the history
    // at that point does not yet find the new vehicle in it.
    EXPECT_EQ(Received[0].HistoryCount, 0);
    ASSERT_EQ(host_->History().GetCount(), 1);
    EXPECT_EQ(host_->History().GetItem(0)->Data(), first);
    EXPECT_EQ(host_->History().GetItem(0)->Caption(),
              TovCurrentVehicle::FormatVehicleCaption(vehicle_->GetCurrentVehicle()));

    shell_.Calls.clear();
    // Displaying the current vehicle again just brings its categories to the front: no fetch, no
    // message and no history entry, so the earlier counts stay as they were.
    vehicle_->DisplayVehicle(first);
    EXPECT_EQ(Received.size(), 1u) << "the same vehicle again";
    EXPECT_EQ(host_->History().GetCount(), 1);
    EXPECT_EQ(Calls("GetVehicleValues14"), 1);
    EXPECT_EQ(shell_.Calls, (std::vector<std::string>{"ShowVehicleCategories"}));

    vehicle_->DisplayVehicle(second);
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[1].VehicleId, second);
    EXPECT_EQ(host_->History().GetCount(), 2);
    ASSERT_EQ(host_->Recent.size(), 2u);
    EXPECT_EQ(host_->Recent[1].second, second);
}

TEST_P(CurrentVehicleTest, AnotherVehicleTakesTheMarksAndTheMergedFlagsOfTheFirstAway) {
    const TVehicleCatalogue& c = DemoCatalogue();
    const int first = RichVehicle();
    std::set<int> firstDocuments;
    for (const TCatalogueDocument* d : c.VehicleDocuments(first))
        firstDocuments.insert(d->Id);
    // A vehicle that lacks one of the first one's documents.
    const int second = DemoVehicle([&](const TCatalogueVehicle& v) {
        // std::includes needs both ranges sorted, which a std::set guarantees. The vehicle has to
        // lack at least one document of the first, or no mark would have to be taken away and the
        // test would prove nothing.
        std::set<int> own;
        for (const TCatalogueDocument* d : c.VehicleDocuments(v.Id))
            own.insert(d->Id);
        return v.Id != first &&
               !std::includes(own.begin(), own.end(), firstDocuments.begin(), firstDocuments.end());
    });
    ASSERT_GT(second, 0);
    vehicle_->DisplayVehicle(first);
    vehicle_->DisplayVehicle(second);

    // What the catalogue gives for the second vehicle. The structures must match these sets
    // exactly, so a flag or mark left over from the first display fails.
    std::set<int> documents, documentCategories, products, productCategories;
    for (const TCatalogueDocument* d : c.VehicleDocuments(second)) {
        documents.insert(d->Id);
        documentCategories.insert(d->CategoryId);
    }
    for (const QJsonObject& p : c.VehicleProducts(second, true)) {
        products.insert(p.value(QStringLiteral("ProductID")).toInt());
        productCategories.insert(p.value(QStringLiteral("CategoryID")).toInt());
    }
    int unmarked = 0;
    structures_->DocumentCategories().ForEachCategory([&](TovDocumentCategory& category) {
        EXPECT_EQ(category.HasVehicleDocuments(),
                  documentCategories.count(category.CategoryId()) > 0)
            << category.CategoryId();
        for (const auto& d : category.Documents()) {
            // A document the second vehicle shares with the first must carry the second's number;
            // one it does not have must be back at -1.
            EXPECT_EQ(d->VehicleId(), documents.count(d->Id()) ? second : -1) << d->Id();
            unmarked += d->VehicleId() == -1;
        }
    });
    EXPECT_GT(unmarked, 0) << "documents of the first vehicle only";
    structures_->ProductCategories().ForEachCategory([&](TovProductCategory& category) {
        EXPECT_EQ(category.HasVehicleProducts(), productCategories.count(category.CategoryId()) > 0)
            << category.CategoryId();
        // Products follow the same rule as documents: the new number or -1, but not the first
        // vehicle's number.
        for (const auto& p : category.Products())
            EXPECT_EQ(p->VehicleId, products.count(p->ProductID) ? second : -1) << p->ProductID;
    });
    EXPECT_EQ(vehicle_->VehicleProducts().GetCount(), int(c.VehicleProducts(second, true).size()));
}

// A display whose fetch fails changes nothing: the vehicle shown before stays current and shown,
// with its values, topics and marks, so that an edit, a favourite or a print goes to the vehicle
// the user sees; the next display of the new vehicle fetches it.
TEST_P(CurrentVehicleTest, AFailedFetchLeavesTheVehicleShownBeforeCurrentAndUntouched) {
    const int first = RichVehicle();
    const int second = OtherVehicle(first);
    vehicle_->DisplayVehicle(first);
    const QString description = vehicle_->GetVehicleDescription();
    const TovAttributeCategoryList& attributes = structures_->AttributeStructure().Categories();
    // Joins the shared and the own value with a bar, so RED with an own BLUE gives "RED|BLUE". A
    // value that moved from one to the other would then show as well.
    const auto valuesShown = [&] {
        QStringList values;
        attributes.ForEachAttribute(
            [&](TovAttribute& a) { values << a.Value() + QLatin1Char('|') + a.LocalValue(); });
        return values;
    };
    const QStringList values = valuesShown();
    // Counts the products that carry the first vehicle's mark. A failed display that cleared the
    // marks too early would lower the number.
    const auto markedProducts = [&] {
        int marked = 0;
        structures_->ProductCategories().ForEachCategory([&](TovProductCategory& category) {
            for (const auto& p : category.Products())
                marked += p->VehicleId == first;
        });
        return marked;
    };
    const int marked = markedProducts();
    // If nothing were marked, an unchanged count would say nothing about the failure.
    ASSERT_GT(marked, 0);
    TovTopicSearchResults& topics = vehicle_->GetVehicleTopics();
    ASSERT_GT(topics.GetCount(), 0);
    // The bare pointer is kept on purpose: after each failure the list must still hold this same
    // object, since a list that was emptied and refilled would leave a view with a dangling topic.
    const TovTopic* topic = topics.GetItems(0);
    const QString subject = topic->Subject();
    shell_.Calls.clear();

    // Each fault spoils the fetch in another way: a reply that cannot be read, one that ends
    // early, and a connection that closes.
    for (const char* fault : {"garbage", "cut-short", "close-connection"}) {
        SCOPED_TRACE(fault);
        server_->Fault(QString::fromLatin1(fault));
        // The exception has to reach the caller, and the checks that follow show that the cursor
        // and the lock were released on the way out.
        EXPECT_THROW(vehicle_->DisplayVehicle(second), Exception);
        EXPECT_EQ(BusyCursorCount(), 0);
        EXPECT_EQ(UpdateLockCount(), 0);
        EXPECT_EQ(vehicle_->CurrentVehicleId(), first);
        EXPECT_TRUE(vehicle_->VehicleValuesLoaded());
        EXPECT_EQ(vehicle_->GetCurrentVehicle().GetVehicleID(), first);
        EXPECT_EQ(vehicle_->GetVehicleDescription(), description);
        EXPECT_EQ(valuesShown(), values);
        EXPECT_EQ(markedProducts(), marked);
        // The topics are those of the vehicle shown, alive (a view of them may still hold one).
        ASSERT_GT(topics.GetCount(), 0);
        EXPECT_EQ(topics.GetItems(0), topic);
        EXPECT_EQ(topic->Subject(), subject);
        EXPECT_TRUE(shell_.Calls.empty()) << "the window is left as it is";
        // The one message and the one history entry are those of the first display; the failures
        // add none.
        EXPECT_EQ(Received.size(), 1u);
        EXPECT_EQ(host_->History().GetCount(), 1);
        // Removed before the next round, so that each round meets its own fault and the display
        // after the loop meets none.
        server_->Control(QStringLiteral("clear-faults"));
    }

    vehicle_->DisplayVehicle(second);
    EXPECT_TRUE(vehicle_->VehicleValuesLoaded());
    EXPECT_EQ(vehicle_->CurrentVehicleId(), second);
    EXPECT_EQ(vehicle_->GetCurrentVehicle().GetVehicleID(), second);
    // One fetch for the first vehicle, three that failed and one that succeeded make 5. A failed
    // fetch is thus counted once and not repeated behind the caller's back.
    EXPECT_EQ(Calls("GetVehicleValues14"), 5);
    ASSERT_EQ(Received.size(), 2u);
    EXPECT_EQ(Received[1].VehicleId, second);
    EXPECT_EQ(host_->History().GetCount(), 2);
    // The recorder was cleared before the failures, so this is the full sequence of one normal
    // display.
    EXPECT_EQ(shell_.Calls,
              (std::vector<std::string>{"CancelAttributeEditing", "ReleaseVehicleTopics",
                                        "BuildVehicleCategoryTree", "ShowVehicleCategories"}));
}

TEST_P(CurrentVehicleTest, ALookupShowsTheCompanysVehicleOrWarnsThatThereIsNone) {
    vehicle_->DisplayVehicleByLookup(kHarborLine, 1042235);
    EXPECT_EQ(vehicle_->CurrentVehicleId(), 100235);
    EXPECT_TRUE(host_->Messages.empty());
    vehicle_->DisplayVehicleByLookup(kHarborLine, 999);
    // A lookup without a result warns the user and leaves the vehicle from the lookup before in
    // place.
    EXPECT_EQ(vehicle_->CurrentVehicleId(), 100235);
    ASSERT_EQ(host_->Messages.size(), 1u);
    EXPECT_EQ(host_->Messages[0].first, TovDialogIcon::Warning);
    EXPECT_EQ(host_->Messages[0].second, QStringLiteral("The specified vehicle was not found."));
}

TEST_P(CurrentVehicleTest, CaptionsByIdComeFromTheServiceAndAreEmptyForAnUnknownVehicle) {
    const int id = RichVehicle();
    const TCatalogueVehicle& v = *DemoCatalogue().FindVehicle(id);
    const QString caption = vehicle_->GetVehicleCaptionById(id);
    // Checks the two ends of the caption, the year and the trim, against the catalogue.
    EXPECT_TRUE(caption.startsWith(QString::number(v.Year) + QLatin1Char(' ')));
    EXPECT_TRUE(caption.endsWith(QLatin1Char(' ') + v.Trim));
    // An unknown number is no error here: the caption is empty and the vehicle null, so callers of
    // GetVehicle have to check for null.
    EXPECT_EQ(vehicle_->GetVehicleCaptionById(-5), QString());
    EXPECT_EQ(vehicle_->GetVehicle(-5), nullptr);
}

TEST_P(CurrentVehicleTest, AFavouriteIsAddedOnceUnderTheNameTheDialogGives) {
    vehicle_->AddVehicleToFavorites(100235, QStringLiteral("Bay 2 truck"));
    // The caption passed in is what the dialog proposes; the name the dialog returns is the one
    // that gets stored.
    ASSERT_EQ(shell_.Asked, (std::vector<QString>{QStringLiteral("Bay 2 truck")}));
    ASSERT_EQ(host_->Favorites.GetCount(), 1);
    EXPECT_EQ(host_->Favorites.GetItems(0)->VehicleId(), 100235);
    EXPECT_EQ(shell_.Nodes, (std::vector<QString>{QStringLiteral("Bay 2 truck")}));

    // The vehicle's number decides whether it is a favourite already, not the name: another
    // caption for 100235 is turned down, and the message gives the name in use.
    vehicle_->AddVehicleToFavorites(100235, QStringLiteral("Again"));
    EXPECT_EQ(host_->Favorites.GetCount(), 1);
    ASSERT_EQ(host_->Messages.size(), 1u);
    EXPECT_EQ(host_->Messages[0].first, TovDialogIcon::Information);
    EXPECT_EQ(
        host_->Messages[0].second,
        QStringLiteral("The selected vehicle is already in your favorites as\n'Bay 2 truck'"));

    // Names are compared without regard to case. "BAY 2 TRUCK" therefore clashes with "Bay 2
    // truck" and is stored as "BAY 2 TRUCK (2)".
    shell_.AnswerName = QStringLiteral("BAY 2 TRUCK");
    vehicle_->AddVehicleToFavorites(100263, QStringLiteral("Other"));
    ASSERT_EQ(host_->Favorites.GetCount(), 2);
    EXPECT_EQ(host_->Favorites.GetItems(1)->Name(), QStringLiteral("BAY 2 TRUCK (2)"));

    // When the dialog is cancelled, neither the list nor the tree gains an entry, so both stay at
    // 2.
    shell_.Accept = false;
    vehicle_->AddVehicleToFavorites(100344, QStringLiteral("Cancelled"));
    EXPECT_EQ(host_->Favorites.GetCount(), 2);
    EXPECT_EQ(shell_.Nodes.size(), 2u);
}

// ---- editing, against the server's rights ----

struct TEditCase {
    // Shown with a failure, to tell which row of the table it belongs to.
    const char* Name;
    const char* User;
    const char* Password;
    const char* Vehicle; // the attribute's values before the edit
    // The company's own value, which stands beside the shared one and does not replace it.
    const char* Local;
    const char* Typed;
    const char* Operation; // the call made, or nullptr for none
    const char* VehicleAfter;
    const char* LocalAfter;
};

// The user's rights choose the operation: an editor writes the shared value, a local user the
// company's own. The typed text is compared without regard to case, so "red" against RED makes no
// call. A local user who types RED over an own BLUE removes the own value.
const TEditCase kEditCases[] = {
    {"an editor changes the shared value", kAdmin, kAdminPassword, "RED", "", "blue",
     "SetAttributeValue", "BLUE", ""},
    {"an editor typing the same value changes nothing", kAdmin, kAdminPassword, "RED", "", "red",
     nullptr, "RED", ""},
    {"a local user keeps an own value", kInstaller, kInstallerPassword, "RED", "", "blue",
     "SetLocalAttributeValue", "RED", "BLUE"},
    {"a local user typing the vehicle value back clears the own value", kInstaller,
     kInstallerPassword, "RED", "BLUE", "red", "SetLocalAttributeValue", "RED", ""},
    {"a local user typing the vehicle value without an own value changes nothing", kInstaller,
     kInstallerPassword, "RED", "", "Red", nullptr, "RED", ""},
    {"a local user typing the own value changes nothing", kInstaller, kInstallerPassword, "RED",
     "BLUE", "blue", nullptr, "RED", "BLUE"},
};

TEST_P(CurrentVehicleTest, AnEditReachesTheServerAsTheUsersRightsAllow) {
    const int rich = RichVehicle();
    // Takes a vehicle that starts without own values of the company, and leaves out the two
    // vehicles that other tests rely on.
    const int id = DemoVehicle([rich](const TCatalogueVehicle& v) {
        return v.Id != rich && v.Id != 100235 &&
               DemoCatalogue().LocalValues(kHarborLine, v.Id).empty();
    });
    TovAttribute* attribute = nullptr;
    // Keeps the first attribute of the walk. The pointer stays good through the loop below because
    // the structures are not loaded again.
    structures_->AttributeStructure().Categories().ForEachAttribute([&](TovAttribute& a) {
        if (!attribute)
            attribute = &a;
    });
    ASSERT_NE(attribute, nullptr);
    for (const TEditCase& c : kEditCases) {
        SCOPED_TRACE(c.Name);
        // A new login for each row, because the rights belong to the session.
        ASSERT_TRUE(manager_->Login(QString::fromLatin1(kAppId), QString::fromLatin1(c.User),
                                    QString::fromLatin1(c.Password)));
        vehicle_->DisplayVehicle(id);
        // Set in the model alone, after the display, so each row starts from known values whatever
        // the server holds. The journal is cleared afterwards, so just the edit is counted.
        attribute->SetValue(QString::fromLatin1(c.Vehicle));
        attribute->SetLocalValue(QString::fromLatin1(c.Local));
        server_->ClearJournal();
        vehicle_->UpdateAttributeValue(*attribute, QString::fromLatin1(c.Typed));
        EXPECT_EQ(attribute->Value(), QString::fromLatin1(c.VehicleAfter));
        EXPECT_EQ(attribute->LocalValue(), QString::fromLatin1(c.LocalAfter));
        // Counted before ServerValue is called, as that adds a call of its own to the journal.
        const int shared = Calls("SetAttributeValue"), local = Calls("SetLocalAttributeValue");
        if (!c.Operation) {
            EXPECT_EQ(shared + local, 0);
            // Without a call the server has nothing new, so there is nothing to compare with.
            continue;
        }
        EXPECT_EQ(shared + local, 1);
        EXPECT_EQ(Calls(c.Operation), 1);
        // What the server now holds for the vehicle.
        const bool isShared = QLatin1String(c.Operation) == QLatin1String("SetAttributeValue");
        const QString held = ServerValue(id, attribute->AttributeId(), isShared);
        const QString expected = QString::fromLatin1(isShared ? c.VehicleAfter : c.LocalAfter);
        // The case is evened out, so the check does not depend on whether the typed "blue" was
        // stored as typed or in capitals.
        EXPECT_EQ(held.toUpper(), expected);
    }
}

// Nobody is logged in (a reconnect whose login dialog was cancelled): the display and the edit
// log in through the session manager first, and go by the rights of that session.
TEST_P(CurrentVehicleTest, TheRightsAreThoseOfTheSessionTheCallLogsInFor) {
    const int id = RichVehicle();
    ASSERT_GT(id, 0);
    // Plays the part of the login dialog: the session manager calls it when a session is needed,
    // and it logs in unless that has been done already.
    manager_->OnSessionNeeded = [this](TovSessionManager& session) {
        if (!session.LoggedIn())
            LogIn();
    };
    manager_->Reset();
    // The point of the test: at this moment the rights say no. Code that read them before the
    // login took place would leave out the own values, and further down would drop the edit.
    ASSERT_FALSE(manager_->LoginResult()->GetCanLocal());

    vehicle_->DisplayVehicle(id);
    ASSERT_TRUE(manager_->LoggedIn());
    ASSERT_TRUE(manager_->LoginResult()->GetCanLocal());
    const TovAttributeCategoryList& attributes = structures_->AttributeStructure().Categories();
    int locals = 0;
    for (const auto& [attributeId, value] : DemoCatalogue().LocalValues(kHarborLine, id))
        if (const TovAttribute* a = attributes.FindAttribute(attributeId)) {
            EXPECT_EQ(a->LocalValue(), value.toUpper()) << attributeId;
            ++locals;
        }
    EXPECT_GT(locals, 0) << "the display asked for the company's own values";

    TovAttribute* attribute = nullptr;
    structures_->AttributeStructure().Categories().ForEachAttribute([&](TovAttribute& a) {
        // Needs an attribute without an own value, so that typing "blue" over RED is certain to be
        // a change.
        if (!attribute && a.LocalValue().isEmpty())
            attribute = &a;
    });
    ASSERT_NE(attribute, nullptr);
    attribute->SetValue(QStringLiteral("RED"));
    // Ends the session a second time, so the edit also has to log in before it looks at the
    // rights.
    manager_->Reset();
    server_->ClearJournal();
    vehicle_->UpdateAttributeValue(*attribute, QStringLiteral("blue"));
    EXPECT_EQ(Calls("SetLocalAttributeValue"), 1) << "the edit is not dropped";
    EXPECT_EQ(attribute->LocalValue(), QStringLiteral("BLUE"));
}

TEST_P(CurrentVehicleTest, DimensionValuesReachTheStructureWithTheirUnit) {
    // Adds an attribute of a length type by hand, so that the test does not depend on the demo
    // structure having one.
    TovAttribute* length = structures_->AttributeRoot().Attributes().AddItem();
    length->SetAttributeId(90001);
    length->SetAttributeTypeId(41);
    // Sends two values through FormatAttributeUnits in the chosen unit system and returns the
    // first. The second belongs to no attribute and must come back as it was.
    const auto format = [&](bool metric, const QString& text) {
        settings_->WriteBool(QStringLiteral("Metric"), metric);
        ovAttributeValueArray values;
        auto value = std::make_unique<ovAttributeValue>();
        value->SetAttributeID(90001);
        value->SetValue(text);
        values.Add(std::move(value));
        auto other = std::make_unique<ovAttributeValue>();
        other->SetAttributeID(-7); // no such attribute: left alone
        other->SetValue(text);
        values.Add(std::move(other));
        vehicle_->FormatAttributeUnits(&values);
        EXPECT_EQ(values.Items(1)->GetValue(), text);
        return values.Items(0)->GetValue();
    };
    EXPECT_EQ(format(false, QStringLiteral("10 X 20")), QStringLiteral("10 X 20 (inches)"));
    // Each number is converted by itself at 25.4 mm to the inch: 10 gives 254 and 20 gives 508.
    // The blank value below gets no unit.
    EXPECT_EQ(format(true, QStringLiteral("10 X 20")), QStringLiteral("254 X 508 (mm)"));
    EXPECT_EQ(format(true, QStringLiteral("  ")), QStringLiteral("  "));
}

// ---- rules without the server ----

TEST(DimensionUnits, TheTableGivesEachLengthTypeItsUnits) {
    const std::vector<TUnitOption> table = UnitOptions();
    struct Case {
        int Type;
        const char* Value;
        bool Metric;
        const char* Shown;
    };
    const Case cases[] = {
        {41, "10 X 20", false, "10 X 20 (inches)"},
        {41, "10 X 20", true, "254 X 508 (mm)"},
        {41, "5X7\"", false, "5 X 7 (inches)"},
        {41, "7.1\"", true, "180.34 (mm)"},
        {41, "10x20", true, "254x508 (mm)"},
        {41, "approx 10", true, "approx 10"},
        {41, "approx 10", false, "approx 10 (inches)"},
        {41, "inf", true, "inf"},
        {42, "2.5", true, "7.62 (dm)"},
        {42, "10", false, "10 (feet)"},
    };
    // Type 41 goes from inches to mm, so 7.1 gives 180.34; type 42 goes from feet to dm, so 2.5
    // times 3.048 gives 7.62. An inch mark is dropped. Text that is not a number, "inf" included,
    // is left alone in metric, while "approx 10" still gets its unit in inches.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        const TUnitOption* option = FindUnitOption(table, c.Type);
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(FormatDimensionValue(QString::fromLatin1(c.Value), *option, c.Metric),
                  QString::fromLatin1(c.Shown));
    }
    // A type that is not a length has no entry, so the result is null and callers must check it
    // before formatting.
    EXPECT_EQ(FindUnitOption(table, 5), nullptr);
}

TEST_P(CurrentVehicleTest, AttributeValuesShowAsTheirTypeWants) {
    struct Case {
        int Type;
        const char* Default;
        const char* Vehicle;
        const char* Local;
        const char* Shown;
    };
    // Types of the demo data: 1 text, 2 Boolean (default "NO"), 3 Locale, 7 Image.
    const Case cases[] = {
        {1, "", " 12v ", "", "12V"},
        {1, "", "a", " b ", "B"},
        {2, "", "no", "", ""},
        {2, "", "YES", "NO", ""},
        {3, "", "No", "", ""},
        {2, "", "yes", "", "YES"},
        {7, "", "x.jpg", "", "Click to view image"},
        {1, " def ", "", "", "def"},
        {2, "", "", "", "NO"},
        {999, "", "no", "", "NO"},
    };
    // The own value comes before the shared one, trimmed and in capitals. NO shows as blank for
    // types 2 and 3, but not for the unknown type 999. Without either value the attribute's
    // default is used, trimmed but not capitalised, then the type's, which is why an empty Boolean
    // shows NO.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Vehicle) + "/" + c.Local);
        TovAttribute attribute;
        attribute.SetAttributeTypeId(c.Type);
        attribute.SetDefaultValue(QString::fromLatin1(c.Default));
        attribute.SetValue(QString::fromLatin1(c.Vehicle));
        attribute.SetLocalValue(QString::fromLatin1(c.Local));
        EXPECT_EQ(vehicle_->GetAttributeDisplayValue(attribute), QString::fromLatin1(c.Shown));
    }
    EXPECT_NE(vehicle_->FindAttributeType(2), nullptr);
    EXPECT_EQ(vehicle_->FindAttributeType(999), nullptr);
}

TEST_P(CurrentVehicleTest, HidingBlankValuesRebuildsTheTreeOnlyWhenItChanges) {
    EXPECT_TRUE(vehicle_->HideBlankValues());
    // The filter is on from the start, so setting it again is no change and must not cost a
    // rebuild of the tree.
    vehicle_->SetHideBlankValues(true);
    EXPECT_TRUE(shell_.Calls.empty());
    vehicle_->SetHideBlankValues(false);
    EXPECT_FALSE(vehicle_->HideBlankValues());
    EXPECT_EQ(shell_.Calls, (std::vector<std::string>{"RefreshVehicleCategoryTree"}));
}

TEST(VehicleCaptions, CaptionsAndDescriptionsOfAVehicle) {
    ovVehicle2 vehicle;
    vehicle.SetYear(2019);
    vehicle.GetMake()->SetMake(QStringLiteral("Aurelix"));
    vehicle.GetModel()->SetModel(QStringLiteral("Umbra"));
    vehicle.GetBodyType()->SetBodyType(QStringLiteral("Sedan"));
    // Without a trim the caption ends after the body type, with no blank left at the end.
    EXPECT_EQ(TovCurrentVehicle::FormatVehicleCaption(vehicle),
              QStringLiteral("2019 Aurelix Umbra Sedan"));
    vehicle.SetTrim(QStringLiteral("GT"));
    EXPECT_EQ(TovCurrentVehicle::FormatVehicleCaption(vehicle),
              QStringLiteral("2019 Aurelix Umbra Sedan GT"));
}

TEST_P(CurrentVehicleTest, TheDescriptionNamesARightHandDriveVehicle) {
    // Fills the model's own vehicle directly, since the description is made from its fields and
    // needs no display.
    ovVehicle2& current = vehicle_->GetCurrentVehicle();
    current.SetYear(2021);
    current.GetMake()->SetMake(QStringLiteral("Brevanti"));
    current.GetModel()->SetModel(QStringLiteral("Bolt"));
    current.GetBodyType()->SetBodyType(QStringLiteral("Coupe"));
    EXPECT_EQ(vehicle_->GetVehicleDescription(), QStringLiteral("2021 Brevanti Bolt Coupe"));
    current.SetRightHandDrive(true);
    EXPECT_EQ(vehicle_->GetVehicleDescription(),
              QStringLiteral("2021 Brevanti Bolt Coupe (RIGHT HAND DRIVE)"));
}

TEST_P(CurrentVehicleTest, TheHistoryTakesNoSecondEntryForTheCurrentVehicle) {
    // The result is the position of the new entry, or -1 when the vehicle is already the current
    // entry.
    EXPECT_EQ(vehicle_->AddHistory(7, QStringLiteral("Seven")), 0);
    EXPECT_EQ(vehicle_->AddHistory(7, QStringLiteral("Seven")), -1);
    EXPECT_EQ(vehicle_->AddHistory(8, QStringLiteral("Eight")), 1);
    // Going back makes entry 0, vehicle 7, the current one. Adding 9 then drops the forward entry
    // 8 and takes its place at position 1, so the count stays at 2.
    host_->History().Back();
    EXPECT_EQ(vehicle_->AddHistory(9, QStringLiteral("Nine")), 1) << "the forward entry goes";
    EXPECT_EQ(host_->History().GetCount(), 2);
    // Four calls to AddHistory were made, and the one the history turned down counts here too.
    EXPECT_EQ(host_->Recent.size(), 4u) << "every display reaches the recent list";
}

TEST(VehicleTopics, PrefixesOfTheVehicleNameAreStrippedFromSubjects) {
    ovForumTopicArray topics;
    for (const char* subject : {"[Aurelix Umbra 2019] Dash kit", "[aurelix umbra 2019]x",
                                "[Aurelix Umbra 2019]", "[Aurelix Umbra 2018] Dash", "Plain"}) {
        auto topic = std::make_unique<ovForumTopic>();
        topic->SetSubject(QString::fromLatin1(subject));
        topics.Add(std::move(topic));
    }
    // The match respects case, and the blank after the prefix goes with it. A subject made of the
    // prefix alone is kept whole, so no topic ends up without a subject.
    TovCurrentVehicle::StripTopicPrefix(&topics, QStringLiteral("[Aurelix Umbra 2019]"));
    EXPECT_EQ(topics.Items(0)->GetSubject(), QStringLiteral("Dash kit"));
    EXPECT_EQ(topics.Items(1)->GetSubject(), QStringLiteral("[aurelix umbra 2019]x"));
    EXPECT_EQ(topics.Items(2)->GetSubject(), QStringLiteral("[Aurelix Umbra 2019]"));
    EXPECT_EQ(topics.Items(3)->GetSubject(), QStringLiteral("[Aurelix Umbra 2018] Dash"));
    EXPECT_EQ(topics.Items(4)->GetSubject(), QStringLiteral("Plain"));
}

TEST(VehicleTopics, ATopicMatchesATextInItsSubjectOrInThePostGiven) {
    TovTopic topic;
    topic.SetSubject(QStringLiteral("Amp turn-on wire"));
    TovThread thread;
    thread.Subject = QStringLiteral("Re: wire");
    thread.Body = QStringLiteral("Behind the glove box");
    // The search ignores case. With a null thread just the topic's subject is searched, so
    // "glove", which stands in the body of the post, is found when the thread is given and not
    // before.
    EXPECT_TRUE(TovCurrentVehicle::TopicMatchesText(topic, nullptr, QStringLiteral("TURN-ON")));
    EXPECT_FALSE(TovCurrentVehicle::TopicMatchesText(topic, nullptr, QStringLiteral("glove")));
    EXPECT_TRUE(TovCurrentVehicle::TopicMatchesText(topic, &thread, QStringLiteral("GLOVE")));
    EXPECT_FALSE(TovCurrentVehicle::TopicMatchesText(topic, &thread, QStringLiteral("kick")));
}

// Runs the TEST_P tests against the in-process server and puts the server kind into their names. A
// further kind added to the values would run them all again.
INSTANTIATE_TEST_SUITE_P(Servers, CurrentVehicleTest, ::testing::Values(TServerKind::InProcess),
                         [](const auto& info) { return ServerKindName(info.param); });

} // namespace
