#pragma once

// The cells and columns of the typed remote tables: the data types, a cell value that may be null,
// and the field description (name, type, size, the key, required, read-only and calculated marks,
// the default of a new row).

#include "platform/base/Exception.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

// Failures of the remote-data layer.
class EDAException : public Exception {
public:
    using Exception::Exception;
};

// The values are the type codes of the row stream (docs/wire-format.md).
enum class TDADataType : std::uint8_t {
    String = 1,
    Integer = 2,  // 32-bit signed
    AutoInc = 3,  // 32-bit signed, given by the server to new rows
    LargeInt = 4, // 64-bit signed
    DateTime = 5, // TDateTime
    Boolean = 6,
    Blob = 7, // bytes
};

bool IsValidDADataType(std::uint8_t code);
QString DADataTypeName(TDADataType type);

// One cell: null, or a value held as the type's storage: Integer, AutoInc, LargeInt and Boolean as
// int64 (Boolean 0 or 1), DateTime as double, String as text, Blob as bytes.
class TDAValue {
public:
    TDAValue() = default;
    static TDAValue FromInt(std::int64_t value) { return TDAValue(Storage(value)); }
    static TDAValue FromBool(bool value) { return FromInt(value ? 1 : 0); }
    static TDAValue FromDouble(double value) { return TDAValue(Storage(value)); }
    static TDAValue FromText(const QString& value) { return TDAValue(Storage(value)); }
    static TDAValue FromBytes(const QByteArray& value) { return TDAValue(Storage(value)); }

    bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool HoldsInt() const { return std::holds_alternative<std::int64_t>(v_); }
    bool HoldsDouble() const { return std::holds_alternative<double>(v_); }
    bool HoldsText() const { return std::holds_alternative<QString>(v_); }
    bool HoldsBytes() const { return std::holds_alternative<QByteArray>(v_); }

    // The value in the wanted storage; a null or a value of another storage gives 0 or empty.
    std::int64_t Int() const { return HoldsInt() ? std::get<std::int64_t>(v_) : 0; }
    double Double() const;
    QString Text() const { return HoldsText() ? std::get<QString>(v_) : QString(); }
    QByteArray Bytes() const { return HoldsBytes() ? std::get<QByteArray>(v_) : QByteArray(); }

    // For messages and tests: the value as written in a filter ("null", 12, 'text').
    QString DebugText() const;

    bool operator==(const TDAValue& other) const { return v_ == other.v_; }
    bool operator!=(const TDAValue& other) const { return !(*this == other); }
    // Equal values give equal hashes (0.0 and -0.0 among them), so that rows are found by their
    // values in a hash table.
    std::size_t Hash() const;

private:
    using Storage = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;
    explicit TDAValue(Storage v) : v_(std::move(v)) {}
    Storage v_;
};

using TDARowValues = std::vector<TDAValue>;

// For hash tables keyed by a tuple of cells (a row's key, a link's values).
struct TDARowValuesHash {
    std::size_t operator()(const TDARowValues& values) const;
};

// `value` in the storage of `type`: integers in range for the type (a Boolean takes 0 and 1),
// date-times from integers and doubles, texts and bytes as they are. Null stays null. Raises
// EDAException "Value %s does not fit field \"%s\" of type %s" otherwise.
TDAValue ConvertDAValue(const TDAValue& value, TDADataType type, const QString& fieldName);

// Field marks (the flag bits of the row stream).
enum TDAFieldFlag : std::uint8_t {
    kDAKey = 0x01,
    kDARequired = 0x02,
    kDAReadOnly = 0x04,
    kDACalculated = 0x08, // kept by the client only: never fetched nor sent back
};
inline constexpr std::uint8_t kDAAllFieldFlags = 0x0F;

struct TDAField {
    QString Name;
    TDADataType DataType = TDADataType::String;
    int Size = 0; // characters of a String field; 0 for the other types
    std::uint8_t Flags = 0;
    TDAValue Default; // of a new row

    bool InPrimaryKey() const { return Flags & kDAKey; }
    bool Required() const { return Flags & kDARequired; }
    bool ReadOnly() const { return Flags & kDAReadOnly; }
    bool Calculated() const { return Flags & kDACalculated; }
};

class TDAFieldList {
public:
    int Count() const { return static_cast<int>(fields_.size()); }
    const TDAField& operator[](int index) const { return fields_.at(index); }
    TDAField& operator[](int index) { return fields_.at(index); }
    auto begin() const { return fields_.begin(); }
    auto end() const { return fields_.end(); }

    // Raises "Field name \"%s\" is used twice" for a name already present (letter case ignored)
    // and "A field needs a name" for an empty one.
    TDAField& Add(TDAField field);
    // The position of the field (letter case ignored), or -1.
    int IndexOf(const QString& name) const;
    // The same; raises EDAException "Cannot find field %s" when there is none.
    int IndexOfField(const QString& name) const;
    // The values of a new row: the defaults.
    TDARowValues NewRow() const;

    bool operator==(const TDAFieldList& other) const;

private:
    std::vector<TDAField> fields_;
};

// A named, typed value sent with a fetch; null unless set.
struct TDAParam {
    QString Name;
    TDADataType DataType = TDADataType::Integer;
    TDAValue Value;

    // Stores `value` converted to the parameter's type (ConvertDAValue).
    void SetValue(const TDAValue& value);
    void Clear() { Value = TDAValue(); }
};

class TDAParamList {
public:
    int Count() const { return static_cast<int>(params_.size()); }
    TDAParam& operator[](int index) { return params_.at(index); }
    const TDAParam& operator[](int index) const { return params_.at(index); }
    auto begin() const { return params_.begin(); }
    auto end() const { return params_.end(); }
    TDAParam& Add(TDAParam param);
    TDAParam* Find(const QString& name);
    // Raises EDAException "Cannot find parameter %s".
    TDAParam& ParamByName(const QString& name);

private:
    std::vector<TDAParam> params_;
};
