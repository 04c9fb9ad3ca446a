#pragma once

// Business rules of the typed tables. A rules class gives typed access to the fields of one table
// and is attached to a table by the identifier (a braced GUID) it was registered under:
//
// - data-table rules (TDADataTableRules) act on the current row of a client table; the table
//   creates one when its BusinessRulesID is set and owns it;
// - business-processor rules (TDABusinessProcessorRules) act on the current change of a delta being
//   applied (the new and the old values of each field, found by name).
//
// A generated table interface (ICommonInstallCategories, IDocuments2, ...) extends
// IDAStronglyTypedDataTable with four accessors per field; both rules bases serve the operations
// of IDAStronglyTypedDataTable, so code written against a table interface works on a client row
// and on a server change alike.

#include "platform/remotedata/DADataTable.h"
#include "platform/remoting/Persistent.h"

#include <functional>
#include <memory>

// The table operations every typed table interface offers.
class IDAStronglyTypedDataTable {
public:
    static constexpr const char* InterfaceId = "{4D4063AA-DFD0-4B4D-8CC2-FCE3BE1D2F87}";
    virtual ~IDAStronglyTypedDataTable() = default;

    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() = 0;
    virtual bool Active() = 0;
    virtual bool IsEmpty() = 0;
    virtual int RecordCount() = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual QString Filter() = 0;
    virtual void SetFilter(const QString& text) = 0;
    virtual bool Filtered() = 0;
    virtual void SetFiltered(bool on) = 0;
    virtual bool Locate(const QString& fieldName, const TDAValue& value) = 0;
    virtual TDABookmark GetBookmark() = 0;
    virtual bool BookmarkValid(TDABookmark bookmark) = 0;
    virtual void GotoBookmark(TDABookmark bookmark) = 0;
    // The typed writes need a row being edited: Edit, then Post (or Cancel).
    virtual void Edit() = 0;
    virtual void Post() = 0;
    virtual void Cancel() = 0;
};

// The stream a rules object hands out for a Blob field. A caller that changes it brackets the
// change with BeginUpdate and EndUpdate; the last EndUpdate reports the whole content as the
// field's new value. While it is being updated the rules object does not refill it.
class TDABlobStream : public TROBinaryMemoryStream {
public:
    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    bool Updating() const { return updating_ > 0; }
    std::function<void(const QByteArray& content)> OnChange;

private:
    int updating_ = 0;
};

class TDADataTableRules : public virtual IDAStronglyTypedDataTable {
public:
    explicit TDADataTableRules(TDADataTable& table) : table_(table) {}
    ~TDADataTableRules() override;
    TDADataTableRules(const TDADataTableRules&) = delete;
    TDADataTableRules& operator=(const TDADataTableRules&) = delete;

    TDADataTable& Table() const { return table_; }
    // Computes the calculated fields of one row (`values` in field order); the table calls it for
    // every row it loads and for every row posted. Base: nothing.
    virtual void CalculateFields(const TDAFieldList& fields, TDARowValues& values);

    void First() override { table_.First(); }
    void Next() override { table_.Next(); }
    bool Eof() override { return table_.Eof(); }
    bool Active() override { return table_.Active(); }
    bool IsEmpty() override { return table_.IsEmpty(); }
    int RecordCount() override { return table_.RecordCount(); }
    void Open() override { table_.Open(); }
    void Close() override { table_.Close(); }
    QString Filter() override { return table_.Filter(); }
    void SetFilter(const QString& text) override { table_.SetFilter(text); }
    bool Filtered() override { return table_.Filtered(); }
    void SetFiltered(bool on) override { table_.SetFiltered(on); }
    bool Locate(const QString& fieldName, const TDAValue& value) override {
        return table_.Locate(fieldName, value);
    }
    TDABookmark GetBookmark() override { return table_.GetBookmark(); }
    bool BookmarkValid(TDABookmark bookmark) override { return table_.BookmarkValid(bookmark); }
    void GotoBookmark(TDABookmark bookmark) override { table_.GotoBookmark(bookmark); }
    void Edit() override { table_.Edit(); }
    void Post() override { table_.Post(); }
    void Cancel() override { table_.Cancel(); }

protected:
    // The field at `position` of the current row (the generated accessors take fields by
    // position). A null reads as 0, false or empty.
    std::int32_t IntegerAt(int position) const { return std::int32_t(ValueAt(position).Int()); }
    std::int64_t Int64At(int position) const { return ValueAt(position).Int(); }
    QString StringAt(int position) const { return ValueAt(position).Text(); }
    double DateTimeAt(int position) const { return ValueAt(position).Double(); }
    bool BooleanAt(int position) const { return ValueAt(position).Int() != 0; }
    bool IsNullAt(int position) const { return ValueAt(position).IsNull(); }
    void SetIntegerAt(int position, std::int64_t value) {
        SetAt(position, TDAValue::FromInt(value));
    }
    void SetStringAt(int position, const QString& value) {
        SetAt(position, TDAValue::FromText(value));
    }
    void SetDateTimeAt(int position, double value) { SetAt(position, TDAValue::FromDouble(value)); }
    void SetBooleanAt(int position, bool value) { SetAt(position, TDAValue::FromBool(value)); }
    // True stores null; false leaves the value as it is.
    void SetNullAt(int position, bool isNull) {
        if (isNull)
            SetAt(position, TDAValue());
    }
    // `stream` refilled from the field unless a caller is updating it.
    TDABlobStream* BlobAt(TDABlobStream& stream, int position);
    // Makes `stream` report its changes as the field's value in the current row (which must be
    // in edit).
    void HookBlob(TDABlobStream& stream, int position);

private:
    TDAValue ValueAt(int position) const;
    void SetAt(int position, const TDAValue& value);

    TDADataTable& table_;
};

// A delta being applied, one change at a time, with the business-processor rules of its table.
class TDABusinessProcessor {
public:
    explicit TDABusinessProcessor(TDADelta& delta);
    ~TDABusinessProcessor();

    TDADelta& Delta() { return delta_; }
    int CurrentIndex() const { return current_; }
    void SetCurrentIndex(int index);
    // Raises EDAException "The business processor has no current change".
    TDAChange& CurrentChange();

    // The rules binding of a table, with the business-processor registry.
    const QString& BusinessRulesID() const { return rulesId_; }
    void SetBusinessRulesID(const QString& id);
    class TDABusinessProcessorRules* Rules() const {
        return rules_.get();
    }

private:
    TDADelta& delta_;
    int current_ = 0;
    QString rulesId_;
    std::unique_ptr<class TDABusinessProcessorRules> rules_;
};

class TDABusinessProcessorRules : public virtual IDAStronglyTypedDataTable {
public:
    explicit TDABusinessProcessorRules(TDABusinessProcessor& processor) : processor_(processor) {}
    ~TDABusinessProcessorRules() override;
    TDABusinessProcessorRules(const TDABusinessProcessorRules&) = delete;
    TDABusinessProcessorRules& operator=(const TDABusinessProcessorRules&) = delete;

    TDABusinessProcessor& BusinessProcessor() const { return processor_; }

    // The changes are the rows: navigation moves over them.
    void First() override { processor_.SetCurrentIndex(0); }
    void Next() override;
    bool Eof() override;
    bool Active() override { return true; }
    bool IsEmpty() override { return processor_.Delta().Changes.empty(); }
    int RecordCount() override { return int(processor_.Delta().Changes.size()); }
    // A delta is neither opened, closed, filtered, searched nor edited: these raise EDAException
    // "The operation is not available on a business processor".
    void Open() override;
    void Close() override;
    QString Filter() override;
    void SetFilter(const QString& text) override;
    bool Filtered() override;
    void SetFiltered(bool on) override;
    bool Locate(const QString& fieldName, const TDAValue& value) override;
    TDABookmark GetBookmark() override;
    bool BookmarkValid(TDABookmark bookmark) override;
    void GotoBookmark(TDABookmark bookmark) override;
    void Edit() override;
    void Post() override;
    void Cancel() override;

protected:
    // The field named `name` of the current change (new or old values); every accessor raises
    // EDAException "Cannot find field %s" for a name the delta does not have.
    TDAValue NewValue(const QString& name) const;
    TDAValue OldValue(const QString& name) const;
    std::int32_t NewInteger(const QString& name) const {
        return std::int32_t(NewValue(name).Int());
    }
    std::int32_t OldInteger(const QString& name) const {
        return std::int32_t(OldValue(name).Int());
    }
    std::int64_t NewInt64(const QString& name) const { return NewValue(name).Int(); }
    std::int64_t OldInt64(const QString& name) const { return OldValue(name).Int(); }
    QString NewString(const QString& name) const { return NewValue(name).Text(); }
    QString OldString(const QString& name) const { return OldValue(name).Text(); }
    double NewDateTime(const QString& name) const { return NewValue(name).Double(); }
    double OldDateTime(const QString& name) const { return OldValue(name).Double(); }
    bool NewBoolean(const QString& name) const { return NewValue(name).Int() != 0; }
    bool OldBoolean(const QString& name) const { return OldValue(name).Int() != 0; }
    bool NewIsNull(const QString& name) const { return NewValue(name).IsNull(); }
    bool OldIsNull(const QString& name) const { return OldValue(name).IsNull(); }
    void SetNew(const QString& name, const TDAValue& value);
    // True stores null as the new value; false does nothing.
    void SetNewNull(const QString& name, bool isNull) {
        if (isNull)
            SetNew(name, TDAValue());
    }
    // `stream` refilled from the new value unless a caller is updating it; its reported changes
    // become the new value. The old value comes as a new stream object.
    TDABlobStream* NewBlob(TDABlobStream& stream, const QString& name);
    std::unique_ptr<TROBinaryMemoryStream> OldBlob(const QString& name) const;
    // Makes `stream` report its changes as the new value of `name`.
    void HookBlob(TDABlobStream& stream, const QString& name);

private:
    int FieldIndex(const QString& name) const;
    [[noreturn]] void NotAvailable() const;

    TDABusinessProcessor& processor_;
};

// The two registries: identifier -> class. Registering an identifier present replaces its class;
// entries are never removed. Identifiers are compared trimmed and ignoring letter case.
using TDADataTableRulesFactory = std::unique_ptr<TDADataTableRules> (*)(TDADataTable& table);
using TDABusinessProcessorRulesFactory =
    std::unique_ptr<TDABusinessProcessorRules> (*)(TDABusinessProcessor& processor);

void RegisterDataTableRules(const QString& id, TDADataTableRulesFactory factory);
void RegisterBusinessProcessorRules(const QString& id, TDABusinessProcessorRulesFactory factory);
// Null when nothing is registered under the identifier.
TDADataTableRulesFactory FindDataTableRules(const QString& id);
TDABusinessProcessorRulesFactory FindBusinessProcessorRules(const QString& id);
int DataTableRulesCount();
int BusinessProcessorRulesCount();

template <class T> std::unique_ptr<TDADataTableRules> TDACreateDataTableRules(TDADataTable& t) {
    return std::make_unique<T>(t);
}
template <class T>
std::unique_ptr<TDABusinessProcessorRules>
TDACreateBusinessProcessorRules(TDABusinessProcessor& p) {
    return std::make_unique<T>(p);
}
