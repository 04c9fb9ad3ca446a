/*
 * Displaying a vehicle happens in two halves: FetchVehicleValues makes the remote calls while the
 * shown vehicle stays as it is, then SpreadVehicleValues writes the reply into the shared
 * structures and the members. DisplayVehicle joins the two, clearing the former vehicle's marks in
 * between and announcing and recording the new vehicle afterwards. currentVehicleId_ has to be set
 * before the spreading, because merging stamps it on products and documents, and valuesLoaded_
 * turns true only when the spreading has finished. Edits follow the same caution: the server
 * accepts a value before the attribute takes it. The host and the shell are held by reference and
 * must outlive the object.
 */
#include "model/ovCurrentVehicle.h"

#include "foundation/kpfBusyCursor.h"
#include "foundation/kpfHistory.h"
#include "foundation/kpfSettings.h"
#include "foundation/ovMessages.h"
#include "model/ovCurrentVehicleHost.h"
#include "model/ovFavorites.h"
#include "model/ovManufacturers.h"
#include "model/ovPrompter.h"
#include "model/ovServiceCalls.h"
#include "model/ovStructures.h"
#include "model/ovVehicleDisplayShell.h"
#include "platform/base/Exception.h"
#include "services/vehicles/ovVehicles_Intf.h"

namespace {

std::shared_ptr<IovVehicleServices> Vehicles(TovSessionManager& session) {
    return NewServiceProxy<CoovVehicleServices>(session);
}

// "year make model body type", the trim level after a blank when there is one.
QString CaptionOf(ovVehicle& vehicle) {
    // The year fills %1 first; the three texts then go in through one arg call, which replaces %2
    // to %4 in a single pass, so a percent sign inside a make or model is not taken for a
    // placeholder. A 2004 vehicle gives "2004 Make Model Sedan".
    QString caption = QStringLiteral("%1 %2 %3 %4")
                          .arg(vehicle.GetYear())
                          .arg(vehicle.GetMake()->GetMake(), vehicle.GetModel()->GetModel(),
                               vehicle.GetBodyType()->GetBodyType());
    if (!vehicle.GetTrim().isEmpty())
        caption += QLatin1Char(' ') + vehicle.GetTrim();
    return caption;
}

// The server answered a value change with False: it kept nothing, and the caller must not either.
const QString kValueNotSaved = QStringLiteral("The server did not save the new value.");

// The title of the program's message boxes.
const QString kTitle = QStringLiteral("Selfix Guide");

} // namespace

TovCurrentVehicle::TovCurrentVehicle(IovCurrentVehicleHost& host, IovVehicleDisplayShell& shell)
    : host_(host), shell_(shell), currentVehicle_(std::make_unique<ovVehicle2>()),
      vehicleTopics_(std::make_unique<TovTopicSearchResults>()),
      categoryManufacturers_(std::make_unique<ovIntegerIntegerArrayArray>()),
      categoryNonUniversalManufacturers_(std::make_unique<ovIntegerIntegerArrayArray>()) {
    // The id -1 marks the empty record as no vehicle, matching the initial currentVehicleId_.
    currentVehicle_->SetVehicleID(-1);
    vehicleTopics_->SetSessionManager(&host_.SessionManager());
}

// Defined here because the header only forward-declares types held by unique_ptr, and deleting
// them needs their full definitions.
TovCurrentVehicle::~TovCurrentVehicle() = default;

TovStructures& TovCurrentVehicle::Structures() const {
    return host_.Structures();
}

// ---- display ----

void TovCurrentVehicle::DisplayVehicle(int vehicleId) {
    BusyCursorGuard busy;
    UpdateLockGuard locked;
    // A vehicle whose values did not arrive is displayed anew, so that it does not stay on the
    // pages with its values cleared.
    if (vehicleId != currentVehicleId_ || !valuesLoaded_) {
        // Nothing changes before the new vehicle's values have arrived: an edit, a favourite or a
        // print after a failure still goes to the vehicle the user sees.
        std::unique_ptr<ovVehicleResult12> reply = FetchVehicleValues(vehicleId);
        // From here on the old vehicle is being taken down. Editing is cancelled while
        // currentVehicleId_ still names the vehicle the edit belongs to, since
        // UpdateAttributeValue saves under that id.
        shell_.CancelAttributeEditing();
        shell_.ReleaseVehicleTopics();
        // Cleared before the id changes: if a later step throws, the next call for the same id
        // still enters this branch instead of taking the half-filled vehicle as displayed.
        valuesLoaded_ = false;
        currentVehicleId_ = vehicleId;
        shell_.BuildVehicleCategoryTree();
        // The marks of the former vehicle go before the spreading sets new ones. The merges only
        // ever add marks, so without this step products and documents of both vehicles would
        // appear to belong to the new one.
        ClearProductMarks();
        ClearDocumentMarks();
        SpreadVehicleValues(*reply);
        // The host's selected vehicle receives its own copy of the details, and the message
        // carries a pointer to that object, not to currentVehicle_. A receiver has to take an
        // ovVehicle2* out of the std::any.
        ovVehicle2& selected = host_.SelectedVehicle();
        selected.Assign(currentVehicle_.get());
        host_.MessageDispatcher().Broadcast(ovmSelectedVehicleChanged, std::any(&selected),
                                            nullptr);
        // Recorded only after the values are in place, because the caption is built from
        // currentVehicle_, which the spreading has just filled.
        AddHistory(vehicleId, CaptionOf(*currentVehicle_));
    }
    shell_.ShowVehicleCategories();
}

void TovCurrentVehicle::DisplayVehicleByLookup(int companyId, int correlatedId) {
    TovSessionManager& session = host_.SessionManager();
    // Starting from -1 means that an id the service leaves untouched counts as not found, just
    // like a negative answer.
    std::int32_t vehicleId = -1;
    Vehicles(session)->GetCompanyVehicleId(session.GetSessionId(), companyId,
                                           QString::number(correlatedId), vehicleId);
    if (vehicleId < 0) {
        host_.Prompter().ShowTaskDialog(
            MessageDialog(TovDialogIcon::Warning, kTitle,
                          QStringLiteral("The specified vehicle was not found.")));
        return;
    }
    DisplayVehicle(vehicleId);
}

void TovCurrentVehicle::LoadVehicleValues(int vehicleId) {
    // The flag is not tied to an id: once values are loaded the method returns whatever vehicleId
    // is passed. DisplayVehicle does not come through here; it calls the fetch and the spreading
    // itself.
    if (valuesLoaded_)
        return;
    BusyCursorGuard busy;
    std::unique_ptr<ovVehicleResult12> reply = FetchVehicleValues(vehicleId);
    SpreadVehicleValues(*reply);
}

std::unique_ptr<ovVehicleResult12> TovCurrentVehicle::FetchVehicleValues(int vehicleId) {
    BusyCursorGuard busy;
    // The reply spreads over the structures: they load first, once per run.
    Structures().LoadStructures();
    TovSessionManager& session = host_.SessionManager();
    // Asking for the session may log in first: the rights are those of the session it gives.
    const QString sessionId = session.GetSessionId();

    ovVehicleRequest9 request;
    request.SetVehicleId(vehicleId);
    request.SetVehicleDetails(true);
    request.SetForumTopics(true);
    request.SetProducts(true);
    request.SetUniversalProducts(true);
    request.SetSizedProducts(true);
    request.SetAttributeValues(true);
    request.SetDocuments(true);
    request.SetLocalValues(session.LoginResult()->GetCanLocal());
    request.SetAllAttributes(true);

    std::unique_ptr<ovVehicleResult12> reply;
    Vehicles(session)->GetVehicleValues14(sessionId, &request, reply);
    // An empty result stands in for a missing one, so the spreading can take a reference. The
    // vehicle is then displayed with what an empty result holds.
    if (!reply)
        reply = std::make_unique<ovVehicleResult12>();
    // The manufacturers the products name, each missing one asked for once: the list only grows,
    // so a later failure leaves nothing half done.
    if (ovProduct6Array* products = reply->GetProducts()) {
        ovIntegerArray manufacturers;
        for (int i = 0; i < products->Count(); ++i)
            if (const ovProduct6* record = products->Items(i))
                manufacturers.Add(record->GetManufacturerID());
        // No request is made when the reply names no products.
        if (manufacturers.Count() > 0)
            host_.Manufacturers().Populate(manufacturers);
    }
    return reply;
}

void TovCurrentVehicle::SpreadVehicleValues(ovVehicleResult12& reply) {
    const TovAttributeIndex& index = Structures().AttributeIndex();
    // The attributes are shared between vehicles, so the old values go first; otherwise an
    // attribute absent from this reply would keep the former vehicle's value.
    index.ClearValues();
    // The details come before the topics, because LoadVehicleTopics builds its prefixes from the
    // make, model and year in currentVehicle_.
    currentVehicle_->Assign(reply.GetVehicleDetails());
    MergeVehicleProducts(reply.GetProducts());
    LoadVehicleTopics(reply.GetForumTopics());
    // The units are written into the reply's own records, so this must run before ApplyValues
    // hands them to the attributes. It may run only once per reply: with imperial units a second
    // pass would turn "10 (inches)" into "10 (inches) (inches)".
    FormatAttributeUnits(reply.GetAttributeValues(), index);
    // The last argument separates the two sets: false for the shared values, true for the
    // company's local values, which GetAttributeDisplayValue prefers.
    TovAttributeCategoryList::ApplyValues(index, reply.GetAttributeValues(), false);
    TovAttributeCategoryList::ApplyValues(index, reply.GetLocalValues(), true);
    MergeVehicleDocuments(reply.GetDocuments());
    categoryManufacturers_->Assign(reply.GetProductCategoryManufacturers());
    categoryNonUniversalManufacturers_->Assign(reply.GetProductCategoryNonUniversalManufacturers());
    // Set last, so an exception in any step above leaves the values marked as not loaded.
    valuesLoaded_ = true;
}

int TovCurrentVehicle::AddHistory(int vehicleId, const QString& caption) {
    TkpfHistory& history = host_.History();
    int added = -1;
    // The count is tested first because an empty history has no current entry to compare with.
    // Only the current entry matters: going from vehicle 5 to 7 and back to 5 through new displays
    // adds a second entry for 5.
    if (history.GetCount() == 0 ||
        history.GetItem(history.GetCurrentIndex())->Data() != vehicleId) {
        THistoryItem* item = history.Add();
        item->SetCaption(caption);
        item->SetData(vehicleId);
        added = history.GetCurrentIndex();
    }
    // The recent list is updated even when the history gained no entry.
    host_.AddRecentVehicle(caption, vehicleId);
    return added;
}

// ---- the spreading of a reply ----

void TovCurrentVehicle::ClearProductMarks() {
    // Products stay in the shared structure from one vehicle to the next; only their link to a
    // vehicle is undone, with -1 meaning that they belong to none.
    Structures().ProductCategories().ForEachCategory([](TovProductCategory& category) {
        category.SetHasVehicleProducts(false);
        for (const auto& product : category.Products())
            product->SetVehicleId(-1);
    });
}

void TovCurrentVehicle::ClearDocumentMarks() {
    Structures().DocumentCategories().ForEachCategory([](TovDocumentCategory& category) {
        category.SetHasVehicleDocuments(false);
        for (const auto& document : category.Documents())
            document->SetVehicleId(-1);
    });
}

void TovCurrentVehicle::MergeVehicleProducts(ovProduct6Array* products) {
    // Cleared before the null test, so a reply without products also empties the list of the
    // former vehicle.
    vehicleProducts_.Clear();
    if (!products)
        return;
    TovProductCategoryList& categories = Structures().ProductCategories();
    for (int i = 0; i < products->Count(); ++i) {
        ovProduct6* record = products->Items(i);
        if (!record)
            continue;
        // A product whose category the structure does not know is left out of both the shared list
        // and vehicleProducts_.
        TovProductCategory* category = categories.FindCategory(record->GetCategoryID());
        if (!category)
            continue;
        TovProductList& list = category->Products();
        const int index = list.IndexOf(record->GetProductID());
        // A product already in the category keeps its data and is only marked; an unknown one is
        // added and filled from the record. The list owns the object in both cases, so the pointer
        // is not to be deleted here.
        TovProduct* product = index >= 0 ? list.GetItems(index) : list.Add();
        if (index < 0)
            product->LoadFrom(*record);
        product->SetVehicleId(currentVehicleId_);
        // The displayed vehicle's list owns separate objects, filled straight from the record.
        // Changes to a shared product therefore do not reach this copy.
        auto copy = std::make_unique<TovProduct>();
        copy->LoadFrom(*record);
        vehicleProducts_.Append(std::move(copy));
        category->SetHasVehicleProducts(true);
    }
}

// Works as MergeVehicleProducts does, but keeps no separate list: the vehicle's documents are
// found only by their marks in the shared categories.
void TovCurrentVehicle::MergeVehicleDocuments(ovDocument6Array* documents) {
    if (!documents)
        return;
    TovDocumentCategoryList& categories = Structures().DocumentCategories();
    for (int i = 0; i < documents->Count(); ++i) {
        const ovDocument6* record = documents->Items(i);
        if (!record)
            continue;
        TovDocumentCategory* category = categories.FindCategory(record->GetCategoryID());
        if (!category)
            continue;
        TovDocumentList& list = category->Documents();
        const int index = list.IndexOf(record->GetDocumentID());
        TovDocument* document = index >= 0 ? list.GetItems(index) : list.Add();
        if (index < 0)
            document->LoadFrom(*record);
        document->SetVehicleId(currentVehicleId_);
        category->SetHasVehicleDocuments(true);
    }
}

void TovCurrentVehicle::LoadVehicleTopics(ovForumTopicArray* topics) {
    ovVehicle2& vehicle = *currentVehicle_;
    const QString make = vehicle.GetMake()->GetMake();
    const QString model = vehicle.GetModel()->GetModel();
    // Subjects may name the vehicle with the year last or first, as in "[Make Model 2004]" or
    // "[2004 Make Model]", so both forms are tried. The list is loaded afterwards, from the
    // shortened subjects.
    StripTopicPrefix(topics, QStringLiteral("[%1 %2 %3]").arg(make, model).arg(vehicle.GetYear()));
    StripTopicPrefix(topics, QStringLiteral("[%1 %2 %3]").arg(vehicle.GetYear()).arg(make, model));
    vehicleTopics_->LoadFrom(topics);
}

void TovCurrentVehicle::StripTopicPrefix(ovForumTopicArray* topics, const QString& prefix) {
    if (!topics)
        return;
    for (int i = 0; i < topics->Count(); ++i) {
        ovForumTopic* topic = topics->Items(i);
        if (!topic)
            continue;
        const QString subject = topic->GetSubject();
        // One more character than the prefix is removed, for the separator behind it: "[2004 Make
        // Model] Brakes" has a prefix of 17 characters, and mid(18) leaves "Brakes". The size test
        // keeps a subject that would otherwise become empty. The subject is changed in the
        // caller's array.
        if (subject.startsWith(prefix, Qt::CaseInsensitive) && subject.size() > prefix.size() + 1)
            topic->SetSubject(subject.mid(prefix.size() + 1));
    }
}

void TovCurrentVehicle::FormatAttributeUnits(ovAttributeValueArray* values) {
    // Builds an index for this one call; a display passes the index it already has to the other
    // overload.
    FormatAttributeUnits(values, TovAttributeIndex(Structures().AttributeStructure().Categories()));
}

void TovCurrentVehicle::FormatAttributeUnits(ovAttributeValueArray* values,
                                             const TovAttributeIndex& index) {
    if (!values)
        return;
    // Read once for the whole array, so the values of one reply share a unit system. Without the
    // setting the imperial form applies.
    const bool metric = host_.Settings().ReadBool(QStringLiteral("Metric"), false);
    const std::vector<TUnitOption> options = UnitOptions();
    for (int i = 0; i < values->Count(); ++i) {
        ovAttributeValue* value = values->Items(i);
        if (!value || value->GetValue().trimmed().isEmpty())
            continue;
        const TovAttribute* attribute = index.Find(value->GetAttributeID());
        // An attribute missing from the index gets type -1, which matches no row of the unit
        // table, so its value stays as it came.
        const TUnitOption* option =
            FindUnitOption(options, attribute ? attribute->AttributeTypeId() : -1);
        if (option)
            value->SetValue(FormatDimensionValue(value->GetValue(), *option, metric));
    }
}

// ---- vehicles and captions ----

std::unique_ptr<ovVehicle> TovCurrentVehicle::GetVehicle(int vehicleId) {
    BusyCursorGuard busy;
    TovSessionManager& session = host_.SessionManager();
    std::unique_ptr<ovVehicle> vehicle;
    Vehicles(session)->GetVehicle(session.GetSessionId(), vehicleId, vehicle);
    return vehicle;
}

QString TovCurrentVehicle::GetVehicleCaptionById(int vehicleId) {
    const std::unique_ptr<ovVehicle> vehicle = GetVehicle(vehicleId);
    return vehicle ? FormatVehicleCaption(*vehicle) : QString();
}

QString TovCurrentVehicle::FormatVehicleCaption(ovVehicle& vehicle) {
    return CaptionOf(vehicle);
}

QString TovCurrentVehicle::GetVehicleDescription() const {
    ovVehicle2& vehicle = *currentVehicle_;
    // An empty trim level leaves a blank at the end, which trimmed removes before the drive note
    // is appended.
    QString description = QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(vehicle.GetYear())
                              .arg(vehicle.GetMake()->GetMake(), vehicle.GetModel()->GetModel(),
                                   vehicle.GetBodyType()->GetBodyType(), vehicle.GetTrim())
                              .trimmed();
    if (vehicle.GetRightHandDrive())
        description += QStringLiteral(" (RIGHT HAND DRIVE)");
    return description;
}

// ---- attributes ----

TovAttributeType* TovCurrentVehicle::FindAttributeType(int attributeTypeId) const {
    const TovAttributeTypeList& types = Structures().AttributeStructure().AttributeTypes();
    const int index = types.IndexOf(attributeTypeId);
    return index >= 0 ? types.Items(index) : nullptr;
}

QString TovCurrentVehicle::GetAttributeDisplayValue(const TovAttribute& attribute) const {
    // The order is local value, shared value, the attribute's default, then the type's default. A
    // value of blanks alone counts as empty and lets the next source through.
    QString text = attribute.LocalValue().trimmed();
    if (text.isEmpty())
        text = attribute.Value().trimmed();
    const TovAttributeType* type = FindAttributeType(attribute.AttributeTypeId());
    if (text.isEmpty()) {
        text = attribute.DefaultValue().trimmed();
        if (text.isEmpty() && type)
            text = type->DefaultValue().trimmed();
        // Defaults leave here, before the rules by type name: a default "No" of a Boolean is
        // shown, while a stored "No" gives an empty text below.
        return text;
    }
    if (!type)
        return text;
    const QString& name = type->AttributeType();
    if (name.compare(QLatin1String("Image"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Click to view image");
    if ((name.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0 ||
         name.compare(QLatin1String("Locale"), Qt::CaseInsensitive) == 0) &&
        text.compare(QLatin1String("No"), Qt::CaseInsensitive) == 0)
        return QString();
    return text;
}

void TovCurrentVehicle::UpdateAttributeValue(TovAttribute& attribute, const QString& value) {
    TovSessionManager& session = host_.SessionManager();
    // The rights are those of the session the save goes out in, which asking for it may start.
    session.GetSessionId();
    const ovLoginResult19& rights = *session.LoginResult();
    // Letter case is ignored, so changing "yes" to "YES" counts as no change and is not sent.
    const auto differs = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) != 0;
    };
    // Users who may edit write the shared value. When it equals the shared value already, the
    // branch below still runs for those who may also keep local values, so they can drop a local
    // value.
    if (rights.GetCanEdit() && differs(value, attribute.Value())) {
        SetAttributeValue(currentVehicleId_, attribute.AttributeId(), value);
        attribute.SetValue(value);
    } else if (rights.GetCanLocal() && differs(value, attribute.LocalValue()) &&
               (differs(value, attribute.Value()) || !attribute.LocalValue().isEmpty())) {
        // A local value equal to the shared one is stored as empty. With shared "10" and local
        // "12", entering "10" clears the local value, and entering "11" replaces it. With no local
        // value, entering "10" does nothing.
        const QString local = differs(value, attribute.Value()) ? value : QString();
        SetLocalAttributeValue(currentVehicleId_, attribute.AttributeId(), local);
        attribute.SetLocalValue(local);
    }
}

void TovCurrentVehicle::SetAttributeValue(int vehicleId, int attributeId, const QString& value) {
    BusyCursorGuard busy;
    TovSessionManager& session = host_.SessionManager();
    if (!Vehicles(session)->SetAttributeValue(session.GetSessionId(), vehicleId, attributeId,
                                              value))
        throw Exception(kValueNotSaved);
}

void TovCurrentVehicle::SetLocalAttributeValue(int vehicleId, int attributeId,
                                               const QString& value) {
    BusyCursorGuard busy;
    TovSessionManager& session = host_.SessionManager();
    if (!Vehicles(session)->SetLocalAttributeValue(session.GetSessionId(), vehicleId, attributeId,
                                                   value))
        throw Exception(kValueNotSaved);
}

void TovCurrentVehicle::SetHideBlankValues(bool hide) {
    // An unchanged setting returns early and spares the tree a refresh.
    if (hide == hideBlankValues_)
        return;
    hideBlankValues_ = hide;
    shell_.RefreshVehicleCategoryTree();
}

// ---- favourites, preview, topics ----

void TovCurrentVehicle::AddVehicleToFavorites(int vehicleId, const QString& proposedName) {
    TovVehicleFavoriteList& favorites = host_.VehicleFavorites();
    // Duplicates are judged by vehicle id, not by name; the message quotes the name under which
    // the vehicle was saved.
    const int index = favorites.IndexOf(vehicleId);
    if (index >= 0) {
        host_.Prompter().ShowTaskDialog(
            MessageDialog(TovDialogIcon::Information, kTitle,
                          QStringLiteral("The selected vehicle is already in your favorites as") +
                              QLatin1Char('\n') + QLatin1Char('\'') +
                              favorites.GetItems(index)->Name() + QLatin1Char('\'')));
        return;
    }
    QString name = proposedName;
    // The name is asked for before anything is added, so a refusal leaves nothing to undo. The
    // shell may change name, which is why a copy of the proposal is passed.
    if (!shell_.AskFavoriteName(name))
        return;
    TovVehicleFavorite* favorite = favorites.Add();
    favorite->SetVehicleId(vehicleId);
    favorite->SetName(name);
    shell_.AddFavoriteNode(*favorite);
}

void TovCurrentVehicle::ShowDocumentPreview(const QString& fileOrUrl) {
    shell_.ShowDocumentPreview(fileOrUrl);
}

bool TovCurrentVehicle::TopicMatchesText(const TovTopic& topic, const TovThread* thread,
                                         const QString& text) {
    // An empty text matches every topic, since each string contains it. Without a thread the
    // topic's subject alone decides.
    if (topic.Subject().contains(text, Qt::CaseInsensitive))
        return true;
    return thread && (thread->Subject.contains(text, Qt::CaseInsensitive) ||
                      thread->Body.contains(text, Qt::CaseInsensitive));
}
