/*
 * Looks up rules classes by identifier and binds their objects to client tables and to deltas
 * being applied. A registration puts a factory into a mutex-guarded hash; setting a
 * BusinessRulesID finds that factory and calls it with the new owner. From then on the rules
 * object reads and writes through its owner: data-table rules through the table's current row,
 * business-processor rules through the change at the processor's index. Blob streams are filled
 * from the field first and write back through OnChange when the outermost update ends.
 */
#include "platform/remotedata/DARules.h"

#include <QHash>

#include <algorithm>
#include <mutex>

namespace {

// Mutex guards Entries, so code reaches the hash through Register, Find and Count, which take the
// lock.
template <class Factory> struct Registry {
    std::mutex Mutex;
    QHash<QString, Factory> Entries;
};

template <class Factory> Registry<Factory>& TheRegistry() {
    // Built on first use, so a registration made while another source file's statics are being
    // initialised still finds a constructed registry. Each Factory type has its own instance,
    // which keeps table and processor identifiers apart.
    static Registry<Factory> registry;
    return registry;
}

// Registration and lookup share this key, so " {ab} " and "{AB}" meet in the same entry.
QString RegistryKey(const QString& id) {
    return id.trimmed().toUpper();
}

template <class Factory> void Register(const QString& id, Factory factory) {
    auto& r = TheRegistry<Factory>();
    std::lock_guard lock(r.Mutex);
    r.Entries.insert(RegistryKey(id), factory);
}

template <class Factory> Factory Find(const QString& id) {
    auto& r = TheRegistry<Factory>();
    std::lock_guard lock(r.Mutex);
    // The pointer is copied out under the lock and BindRules calls it after the lock is released,
    // so a rules constructor can itself use the registry without deadlocking.
    return r.Entries.value(RegistryKey(id), nullptr);
}

template <class Factory> int Count() {
    auto& r = TheRegistry<Factory>();
    std::lock_guard lock(r.Mutex);
    return int(r.Entries.size());
}

// Setting a rules identifier: the same identifier changes nothing; otherwise the old rules object
// goes first, the identifier is kept trimmed and, when not empty, a rules object of the class
// registered under it is made for `owner`. True when a new object was made.
template <class Rules, class Factory, class Owner>
bool BindRules(QString& currentId, std::unique_ptr<Rules>& rules, const QString& id,
               Factory (*find)(const QString&), Owner& owner) {
    // An exact comparison with the trimmed identifier kept from last time: " {A} " after "{A}"
    // counts as different and makes a fresh object.
    if (id == currentId)
        return false;
    rules.reset();
    currentId = id.trimmed();
    if (currentId.isEmpty())
        return false;
    const Factory factory = find(currentId);
    if (!factory)
        throw EDAException(QStringLiteral("Invalid BusinessRulesID \"%1\"").arg(currentId));
    rules = factory(owner);
    return true;
}

} // namespace

void RegisterDataTableRules(const QString& id, TDADataTableRulesFactory factory) {
    Register(id, factory);
}
void RegisterBusinessProcessorRules(const QString& id, TDABusinessProcessorRulesFactory factory) {
    Register(id, factory);
}
TDADataTableRulesFactory FindDataTableRules(const QString& id) {
    return Find<TDADataTableRulesFactory>(id);
}
TDABusinessProcessorRulesFactory FindBusinessProcessorRules(const QString& id) {
    return Find<TDABusinessProcessorRulesFactory>(id);
}
int DataTableRulesCount() {
    return Count<TDADataTableRulesFactory>();
}
int BusinessProcessorRulesCount() {
    return Count<TDABusinessProcessorRulesFactory>();
}

void TDABlobStream::EndUpdate() {
    // An EndUpdate without a BeginUpdate is ignored, so the count cannot go below zero.
    if (updating_ == 0)
        return;
    // After two BeginUpdate calls the first EndUpdate goes from 2 to 1 silently and the second
    // reaches 0 and reports. Updating() is already false while the handler runs.
    if (--updating_ == 0 && OnChange)
        OnChange(Data());
}

// ---- data-table rules ----------------------------------------------------------------------

TDADataTableRules::~TDADataTableRules() = default;

void TDADataTableRules::CalculateFields(const TDAFieldList&, TDARowValues&) {}

TDAValue TDADataTableRules::ValueAt(int position) const {
    return table_.Value(position);
}

void TDADataTableRules::SetAt(int position, const TDAValue& value) {
    table_.SetValue(position, value);
}

TDABlobStream* TDADataTableRules::BlobAt(TDABlobStream& stream, int position) {
    // A refill in the middle of an update would overwrite what the caller has written so far.
    if (!stream.Updating())
        stream.SetData(ValueAt(position).Bytes());
    return &stream;
}

void TDADataTableRules::HookBlob(TDABlobStream& stream, int position) {
    // The handler keeps the position, not the row: the content goes to whichever row is current
    // when the update ends. It also holds `this`, so the stream must not report after the rules
    // object is gone.
    stream.OnChange = [this, position](const QByteArray& content) {
        SetAt(position, TDAValue::FromBytes(content));
    };
}

// The binding of a table to its rules lives beside the registry it looks the class up in.
void TDADataTable::SetBusinessRulesID(const QString& id) {
    // Rows loaded earlier have not been through the new rules object, so each is calculated again.
    // Clearing the identifier makes no object and leaves the calculated values as they are.
    if (BindRules(rulesId_, rules_, id, &FindDataTableRules, *this))
        for (Row& row : rows_)
            Calculate(row.Values);
}

// ---- business processor ----------------------------------------------------------------------

TDABusinessProcessor::TDABusinessProcessor(TDADelta& delta) : delta_(delta) {}

TDABusinessProcessor::~TDABusinessProcessor() = default;

void TDABusinessProcessor::SetCurrentIndex(int index) {
    // The number of changes is itself a valid index and means "past the last". With 3 changes, 7
    // becomes 3 and -1 becomes 0.
    current_ = std::clamp(index, 0, int(delta_.Changes.size()));
}

TDAChange& TDABusinessProcessor::CurrentChange() {
    // The index may stand past the last change, and Delta() lets callers shrink the list after the
    // index was set, so it is checked at each access.
    if (current_ < 0 || current_ >= int(delta_.Changes.size()))
        throw EDAException(QStringLiteral("The business processor has no current change"));
    return delta_.Changes[current_];
}

void TDABusinessProcessor::SetBusinessRulesID(const QString& id) {
    BindRules(rulesId_, rules_, id, &FindBusinessProcessorRules, *this);
}

TDABusinessProcessorRules::~TDABusinessProcessorRules() = default;

// Relies on the clamp in SetCurrentIndex: at the end a further Next stays there and Eof remains
// true.
void TDABusinessProcessorRules::Next() {
    processor_.SetCurrentIndex(processor_.CurrentIndex() + 1);
}

bool TDABusinessProcessorRules::Eof() {
    return processor_.CurrentIndex() >= int(processor_.Delta().Changes.size());
}

// Being [[noreturn]], it lets the overrides below that have a result type do without a return
// statement.
void TDABusinessProcessorRules::NotAvailable() const {
    throw EDAException(QStringLiteral("The operation is not available on a business processor"));
}

void TDABusinessProcessorRules::Open() {
    NotAvailable();
}
void TDABusinessProcessorRules::Close() {
    NotAvailable();
}
QString TDABusinessProcessorRules::Filter() {
    NotAvailable();
}
void TDABusinessProcessorRules::SetFilter(const QString&) {
    NotAvailable();
}
bool TDABusinessProcessorRules::Filtered() {
    NotAvailable();
}
void TDABusinessProcessorRules::SetFiltered(bool) {
    NotAvailable();
}
bool TDABusinessProcessorRules::Locate(const QString&, const TDAValue&) {
    NotAvailable();
}
TDABookmark TDABusinessProcessorRules::GetBookmark() {
    NotAvailable();
}
bool TDABusinessProcessorRules::BookmarkValid(TDABookmark) {
    NotAvailable();
}
void TDABusinessProcessorRules::GotoBookmark(TDABookmark) {
    NotAvailable();
}
void TDABusinessProcessorRules::Edit() {
    NotAvailable();
}
void TDABusinessProcessorRules::Post() {
    NotAvailable();
}
void TDABusinessProcessorRules::Cancel() {
    NotAvailable();
}

int TDABusinessProcessorRules::FieldIndex(const QString& name) const {
    return processor_.Delta().Fields.IndexOfField(name);
}

TDAValue TDABusinessProcessorRules::NewValue(const QString& name) const {
    // The name is resolved before the change is fetched, so an unknown field is reported even when
    // there is no current change.
    const int index = FieldIndex(name);
    const TDAChange& change = processor_.CurrentChange();
    // A change may carry fewer new values than there are fields, as a delete does; a missing cell
    // reads as null.
    return index < int(change.NewValues.size()) ? change.NewValues[index] : TDAValue();
}

TDAValue TDABusinessProcessorRules::OldValue(const QString& name) const {
    const int index = FieldIndex(name);
    const TDAChange& change = processor_.CurrentChange();
    // An insert has no old values, so its fields read as null here.
    return index < int(change.OldValues.size()) ? change.OldValues[index] : TDAValue();
}

void TDABusinessProcessorRules::SetNew(const QString& name, const TDAValue& value) {
    const int index = FieldIndex(name);
    const TDAField& field = processor_.Delta().Fields[index];
    TDAChange& change = processor_.CurrentChange();
    if (change.Kind == TDAChangeKind::Delete)
        throw EDAException(QStringLiteral("A deleted row has no new values"));
    // The list may be shorter than the field list; it is brought to full length first so that
    // `index` is a valid cell, and the added cells are null.
    change.NewValues.resize(processor_.Delta().Fields.Count());
    change.NewValues[index] = ConvertDAValue(value, field.DataType, field.Name);
}

TDABlobStream* TDABusinessProcessorRules::NewBlob(TDABlobStream& stream, const QString& name) {
    if (!stream.Updating())
        stream.SetData(NewValue(name).Bytes());
    return &stream;
}

std::unique_ptr<TROBinaryMemoryStream>
TDABusinessProcessorRules::OldBlob(const QString& name) const {
    // The caller owns this copy. It has no OnChange, so writing to it does not reach the delta.
    return std::make_unique<TROBinaryMemoryStream>(OldValue(name).Bytes());
}

void TDABusinessProcessorRules::HookBlob(TDABlobStream& stream, const QString& name) {
    // SetNew acts on the change current at the last EndUpdate, not at hooking time; if that change
    // is a delete, EndUpdate throws.
    stream.OnChange = [this, name](const QByteArray& content) {
        SetNew(name, TDAValue::FromBytes(content));
    };
}
