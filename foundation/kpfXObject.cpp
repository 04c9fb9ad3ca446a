#include "foundation/kpfXObject.h"

#include "foundation/kpfErrors.h"
#include "foundation/kpfFloatText.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

QString UpperAscii(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    return result;
}

// Names compared with ASCII letters folded to upper case; a name sorts before the longer names
// it begins.
bool NameBefore(const TXProperty& a, const TXProperty& b) {
    return UpperAscii(a.Name) < UpperAscii(b.Name);
}

const char* TypeName(TXKind kind) {
    switch (kind) {
    case TXKind::Boolean:
        return "Boolean";
    case TXKind::Float:
        return "Double";
    case TXKind::Int64:
        return "Int64";
    default:
        return "Integer";
    }
}

[[noreturn]] void CannotConvert(TXKind kind) {
    throw EConvertError(QStringLiteral("Could not convert variant of type (String) into type (%1)")
                            .arg(QLatin1String(TypeName(kind))));
}

// A number truncated toward zero; the text may carry a fraction. out of range of qint64 gives
// false in inRange.
qint64 TruncatedNumber(const QString& text, TXKind kind, bool& inRange) {
    inRange = true;
    bool ok = false;
    const qint64 whole = text.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    const double number = text.toDouble(&ok);
    if (!ok || std::isnan(number))
        CannotConvert(kind);
    const double truncated = std::trunc(number);
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) {
        inRange = false;
        return 0;
    }
    return static_cast<qint64>(truncated);
}

} // namespace

TXClass::TXClass(const char* className, const TXClass* parent, std::vector<TXProperty> properties)
    : className_(QString::fromLatin1(className)) {
    if (parent)
        properties_ = parent->Properties();
    for (auto& property : properties)
        properties_.push_back(std::move(property));
    std::stable_sort(properties_.begin(), properties_.end(), NameBefore);
}

QString XValueToText(const TXProperty& property, const QVariant& value) {
    switch (property.Kind) {
    case TXKind::Boolean:
        return value.toLongLong() != 0 ? QStringLiteral("-1") : QStringLiteral("0");
    case TXKind::Float:
        return FloatToTextGeneral(value.toDouble(), 15);
    case TXKind::String:
        return value.toString();
    case TXKind::Set: {
        const quint64 bits = static_cast<quint64>(value.toLongLong());
        QStringList names;
        for (size_t i = 0; i < property.SetMembers.size() && i < 64; ++i)
            if (bits & (quint64(1) << i))
                names << property.SetMembers[i];
        return names.join(QLatin1Char(','));
    }
    case TXKind::Integer:
    case TXKind::Int64:
    case TXKind::Enumeration:
        return QString::number(value.toLongLong());
    case TXKind::Object:
        break;
    }
    return QString();
}

QVariant TextToXValue(const TXProperty& property, const QString& text) {
    switch (property.Kind) {
    case TXKind::Boolean: {
        bool inRange = true;
        const qint64 number = TruncatedNumber(text, property.Kind, inRange);
        return QVariant(qint64(!inRange || number != 0 ? 1 : 0));
    }
    case TXKind::Integer:
    case TXKind::Enumeration: {
        bool inRange = true;
        const qint64 number = TruncatedNumber(text, property.Kind, inRange);
        if (!inRange || number < property.Min || number > property.Max)
            throw ERangeError();
        return QVariant(number);
    }
    case TXKind::Int64: {
        bool ok = false;
        const qint64 number = text.trimmed().toLongLong(&ok);
        if (!ok)
            CannotConvert(property.Kind);
        return QVariant(number);
    }
    case TXKind::Float: {
        const QString trimmed = text.trimmed();
        const QString upper = UpperAscii(trimmed);
        if (upper == QLatin1String("NAN"))
            return QVariant(std::nan(""));
        if (upper == QLatin1String("INF"))
            return QVariant(HUGE_VAL);
        if (upper == QLatin1String("-INF"))
            return QVariant(-HUGE_VAL);
        bool ok = false;
        const double number = trimmed.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            CannotConvert(property.Kind);
        return QVariant(number);
    }
    case TXKind::String:
        return QVariant(text);
    case TXKind::Set: {
        QString list = text.trimmed();
        if (list.startsWith(QLatin1Char('[')) && list.endsWith(QLatin1Char(']')))
            list = list.mid(1, list.size() - 2);
        quint64 bits = 0;
        for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QString name = part.trimmed();
            if (name.isEmpty())
                continue;
            const auto found = std::find_if(
                property.SetMembers.begin(), property.SetMembers.end(), [&](const QString& member) {
                    return member.compare(name, Qt::CaseInsensitive) == 0;
                });
            if (found == property.SetMembers.end() || found - property.SetMembers.begin() >= 64)
                throw EConvertError(QStringLiteral("Invalid property element: %1").arg(name));
            bits |= quint64(1) << (found - property.SetMembers.begin());
        }
        return QVariant(static_cast<qint64>(bits));
    }
    case TXKind::Object:
        break;
    }
    return QVariant();
}

TXObject::~TXObject() = default;

const TXClass& TXObject::StaticXClass() {
    static const TXClass cls("TXObject", nullptr, {});
    return cls;
}

const TXClass& TXObject::XClass() const {
    return StaticXClass();
}

bool TXObject::SaveToXML(TXmlNode& parent, TXmlNode*& element) const {
    element = nullptr;
    const TXClass& cls = XClass();
    auto ensureElement = [&] {
        if (!element)
            element = &parent.AddChild(cls.ElementName());
    };
    for (const TXProperty& property : cls.Properties()) {
        if (property.Kind == TXKind::Object) {
            const TXObject* nested = property.Nested ? property.Nested(*this) : nullptr;
            if (!nested)
                continue;
            ensureElement();
            TXmlNode* child = nullptr;
            if (!nested->SaveToXML(*element, child))
                return false;
            if (child)
                child->AddAttribute(QStringLiteral("Name"), property.Name);
        } else if (property.Get) {
            ensureElement();
            element->AddAttribute(property.Name, XValueToText(property, property.Get(*this)));
        }
    }
    return true;
}

bool TXObject::LoadFromXML(const TXmlNode& element) {
    const QString nameAttribute = QStringLiteral("Name");
    for (const TXProperty& property : XClass().Properties()) {
        if (property.Kind == TXKind::Object) {
            TXObject* nested = property.Nested ? property.Nested(*this) : nullptr;
            if (!nested)
                continue;
            for (int i = 0; i < element.ChildCount(); ++i) {
                const TXmlNode& child = element.Child(i);
                if (child.HasAttribute(nameAttribute) &&
                    child.Attribute(nameAttribute) == property.Name) {
                    if (!nested->LoadFromXML(child))
                        return false;
                    break;
                }
            }
        } else if (property.Set && element.HasAttribute(property.Name)) {
            property.Set(*this, TextToXValue(property, element.Attribute(property.Name)));
        }
    }
    return true;
}

const TXClass& TXList::StaticXClass() {
    static const TXClass cls("TXList", &TXObject::StaticXClass(), {});
    return cls;
}

const TXClass& TXList::XClass() const {
    return StaticXClass();
}

bool TXList::SaveToXML(TXmlNode& parent, TXmlNode*& element) const {
    if (!TXObject::SaveToXML(parent, element))
        return false;
    if (GetCount() < 1)
        return true;
    if (!element)
        element = &parent.AddChild(XClass().ElementName());
    for (int i = 0; i < GetCount(); ++i) {
        TXmlNode* child = nullptr;
        if (!GetItems(i)->SaveToXML(*element, child))
            return false;
    }
    return true;
}

bool TXList::LoadFromXML(const TXmlNode& element) {
    if (!TXObject::LoadFromXML(element))
        return false;
    Clear();
    for (int i = 0; i < element.ChildCount(); ++i)
        if (!Add()->LoadFromXML(element.Child(i)))
            return false;
    return true;
}
