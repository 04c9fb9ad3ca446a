/*
 * Gives typed cells their conversion, hashing and message text, and keeps lists of fields and
 * parameters whose names are unique whatever their letter case. ConvertDAValue is the gate for
 * values: it returns the storage a type calls for or raises EDAException. TDAFieldList::Add passes
 * a field's default through it and TDAParam::SetValue a parameter's value, so NewRow can copy the
 * defaults as they are. A field's position is also the position of its cell in a row, so the order
 * of adding fixes the layout of the rows.
 */
#include "platform/remotedata/DAFields.h"

#include <QHashFunctions>

#include <cmath>
#include <limits>

bool IsValidDADataType(std::uint8_t code) {
    // A plain range check, which holds only while the codes run without gaps from String (1) to
    // Blob (7). A type added after Blob needs the upper end moved.
    return code >= std::uint8_t(TDADataType::String) && code <= std::uint8_t(TDADataType::Blob);
}

QString DADataTypeName(TDADataType type) {
    switch (type) {
    case TDADataType::String:
        return QStringLiteral("String");
    case TDADataType::Integer:
        return QStringLiteral("Integer");
    case TDADataType::AutoInc:
        return QStringLiteral("AutoInc");
    case TDADataType::LargeInt:
        return QStringLiteral("LargeInt");
    case TDADataType::DateTime:
        return QStringLiteral("DateTime");
    case TDADataType::Boolean:
        return QStringLiteral("Boolean");
    case TDADataType::Blob:
        return QStringLiteral("Blob");
    }
    return QStringLiteral("Unknown");
}

double TDAValue::Double() const {
    if (HoldsDouble())
        return std::get<double>(v_);
    // A whole number beyond 2^53 may be rounded here: 9007199254740993 comes back as
    // 9007199254740992.
    if (HoldsInt())
        return double(std::get<std::int64_t>(v_));
    return 0.0;
}

std::size_t TDAValue::Hash() const {
    // The index of the held alternative goes into the hash because equality compares it too: the
    // integer 1 and the double 1.0 are different keys. A null has index 0 and hashes to 0.
    const std::size_t kind = v_.index();
    std::size_t hash = 0;
    if (HoldsInt())
        hash = qHash(std::get<std::int64_t>(v_));
    else if (HoldsDouble())
        hash = qHash(std::get<double>(v_) == 0.0 ? 0.0 : std::get<double>(v_));
    else if (HoldsText())
        hash = qHash(std::get<QString>(v_));
    else if (HoldsBytes())
        hash = qHash(std::get<QByteArray>(v_));
    return hash ^ (kind * 0x9E3779B97F4A7C15ull);
}

std::size_t TDARowValuesHash::operator()(const TDARowValues& values) const {
    // Starting from the size keeps rows of nulls apart: an empty row gives 0, one null gives 1 *
    // 31 = 31, two nulls give 2 * 31 * 31 = 1922. The factor makes the order of the cells count.
    std::size_t hash = values.size();
    for (const TDAValue& value : values)
        hash = hash * 31 + value.Hash();
    return hash;
}

QString TDAValue::DebugText() const {
    if (IsNull())
        return QStringLiteral("null");
    if (HoldsInt())
        return QString::number(Int());
    // 17 significant digits tell any two different doubles apart, so 0.1 is shown as
    // 0.10000000000000001.
    if (HoldsDouble())
        return QString::number(Double(), 'g', 17);
    if (HoldsText())
        return QLatin1Char('\'') + Text() + QLatin1Char('\'');
    return QStringLiteral("<%1 bytes>").arg(Bytes().size());
}

namespace {

[[noreturn]] void DoesNotFit(const TDAValue& value, TDADataType type, const QString& fieldName) {
    throw EDAException(QStringLiteral("Value %1 does not fit field \"%2\" of type %3")
                           .arg(value.DebugText(), fieldName, DADataTypeName(type)));
}

// Gives the whole number a double holds, 3.0 as 3, and refuses 3.5, infinities and NaN. On false
// `out` is left untouched. The lower bound itself is accepted, since -2^63 is the smallest int64.
bool IntegralDouble(double d, std::int64_t& out) {
    // 2^63 is exactly representable; anything at or above it does not fit an int64.
    if (!std::isfinite(d) || d != std::floor(d) || d < -9223372036854775808.0 ||
        d >= 9223372036854775808.0)
        return false;
    // The range is checked first because casting a double outside int64 is undefined behaviour.
    out = static_cast<std::int64_t>(d);
    return true;
}

} // namespace

// Each case returns the converted value or breaks out of the switch to the one failure at the end.
// No text is parsed: the text "12" does not fit an Integer.
TDAValue ConvertDAValue(const TDAValue& value, TDADataType type, const QString& fieldName) {
    if (value.IsNull())
        return value;
    switch (type) {
    case TDADataType::String:
        if (value.HoldsText())
            return value;
        break;
    case TDADataType::Blob:
        if (value.HoldsBytes())
            return value;
        break;
    case TDADataType::DateTime:
        // Integers become doubles too, so 2 and 2.0 given to one column end up equal and with the
        // same hash.
        if ((value.HoldsDouble() || value.HoldsInt()) && std::isfinite(value.Double()))
            return TDAValue::FromDouble(value.Double());
        break;
    case TDADataType::Integer:
    case TDADataType::AutoInc:
    case TDADataType::LargeInt:
    case TDADataType::Boolean: {
        std::int64_t n = 0;
        // A double is taken if it is whole: 5.0 becomes 5, while 5.5 fails. LargeInt has no
        // further limit after this step.
        if (value.HoldsInt())
            n = value.Int();
        else if (!value.HoldsDouble() || !IntegralDouble(value.Double(), n))
            break;
        if (type == TDADataType::Boolean && n != 0 && n != 1)
            break;
        // 2147483648 fits a LargeInt but is refused for Integer and AutoInc, which travel as 32
        // bits in the row stream.
        if ((type == TDADataType::Integer || type == TDADataType::AutoInc) &&
            (n < std::numeric_limits<std::int32_t>::min() ||
             n > std::numeric_limits<std::int32_t>::max()))
            break;
        return TDAValue::FromInt(n);
    }
    }
    DoesNotFit(value, type, fieldName);
}

// The returned reference points into the vector, so a later Add may leave it dangling.
TDAField& TDAFieldList::Add(TDAField field) {
    if (field.Name.isEmpty())
        throw EDAException(QStringLiteral("A field needs a name"));
    if (IndexOf(field.Name) >= 0)
        throw EDAException(QStringLiteral("Field name \"%1\" is used twice").arg(field.Name));
    // Done before the field is stored, so a default that does not fit raises and leaves the list
    // as it was.
    field.Default = ConvertDAValue(field.Default, field.DataType, field.Name);
    fields_.push_back(std::move(field));
    return fields_.back();
}

int TDAFieldList::IndexOf(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (fields_[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TDAFieldList::IndexOfField(const QString& name) const {
    const int index = IndexOf(name);
    if (index < 0)
        throw EDAException(QStringLiteral("Cannot find field %1").arg(name));
    return index;
}

TDARowValues TDAFieldList::NewRow() const {
    TDARowValues row;
    row.reserve(fields_.size());
    for (const TDAField& f : fields_)
        row.push_back(f.Default);
    return row;
}

// Stricter than IndexOf: letter case and order count. Defaults are not compared, so lists that
// differ only in them are equal.
bool TDAFieldList::operator==(const TDAFieldList& other) const {
    if (Count() != other.Count())
        return false;
    for (int i = 0; i < Count(); ++i) {
        const TDAField& a = fields_[i];
        const TDAField& b = other.fields_[i];
        if (a.Name != b.Name || a.DataType != b.DataType || a.Size != b.Size || a.Flags != b.Flags)
            return false;
    }
    return true;
}

void TDAParam::SetValue(const TDAValue& value) {
    // If the conversion raises, the earlier value stays.
    Value = ConvertDAValue(value, DataType, Name);
}

TDAParam& TDAParamList::Add(TDAParam param) {
    if (Find(param.Name))
        throw EDAException(QStringLiteral("Parameter name \"%1\" is used twice").arg(param.Name));
    params_.push_back(std::move(param));
    return params_.back();
}

// The pointer is good until the next Add, which may move the parameters.
TDAParam* TDAParamList::Find(const QString& name) {
    for (TDAParam& p : params_)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

TDAParam& TDAParamList::ParamByName(const QString& name) {
    if (TDAParam* p = Find(name))
        return *p;
    throw EDAException(QStringLiteral("Cannot find parameter %1").arg(name));
}
