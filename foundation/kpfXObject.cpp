/*
 * Turns trees of TXObject into XML and back, driven by property tables rather than per-class code.
 * TXClass merges a class's own properties with its parent's into one sorted table, which saving
 * and both loading routes walk. Values pass through XValueToText and TextToXValue or their
 * per-kind helpers, while nested objects and list items recurse through the virtual SaveToXML and
 * LoadFromXML. Loading works either from a finished node tree or from a forward-only reader, and
 * both follow the same matching rules. With the reader, an element's attributes must be taken
 * before its children, and each load must stop at its own element's end, because the caller's loop
 * continues from there.
 */
#include "foundation/kpfXObject.h"

#include "foundation/kpfErrors.h"
#include "foundation/kpfFloatText.h"
#include "foundation/kpfTextCase.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// Names compared with ASCII letters folded to upper case; a name sorts before the longer names
// it begins.
bool NameBefore(const TXProperty& a, const TXProperty& b) {
    return UpperCaseAscii(a.Name) < UpperCaseAscii(b.Name);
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
qint64 TruncatedNumber(QStringView text, TXKind kind, bool& inRange) {
    inRange = true;
    bool ok = false;
    // Whole numbers are parsed as integers first because a double holds only 53 bits exactly:
    // 9007199254740993 would come back as 9007199254740992. Texts such as "2.7" or "1e3" fail here
    // and take the route through double, giving 2 and 1000.
    const qint64 whole = text.trimmed().toLongLong(&ok);
    if (ok)
        return whole;
    const double number = text.toDouble(&ok);
    if (!ok || std::isnan(number))
        CannotConvert(kind);
    const double truncated = std::trunc(number);
    // Both bounds are powers of two that a double holds exactly. The upper test is >= because 2^63
    // itself is one more than the largest qint64, and casting a value outside the range would be
    // undefined. Infinity also ends up here.
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) {
        inRange = false;
        return 0;
    }
    return static_cast<qint64>(truncated);
}

// Requires a property that is null in neither Set nor SetText at once; the loaders test Set first.
// Properties declared with XEnum and XSet have no SetText, so they go through the variant.
void SetFromText(TXObject& object, const TXProperty& property, QStringView text) {
    if (property.SetText)
        property.SetText(object, text);
    else
        property.Set(object, TextToXValue(property, text));
}

} // namespace

TXClass::TXClass(const char* className, const TXClass* parent, std::vector<TXProperty> properties)
    : className_(QString::fromLatin1(className)) {
    // The parent's table already includes its own ancestors, so one copy brings in the whole
    // chain.
    if (parent)
        properties_ = parent->Properties();
    for (auto& property : properties)
        properties_.push_back(std::move(property));
    // Stable, so names that differ only in ASCII case keep the ancestor's property ahead of the
    // descendant's.
    std::stable_sort(properties_.begin(), properties_.end(), NameBefore);
    hasObjects_ = std::any_of(properties_.begin(), properties_.end(),
                              [](const TXProperty& p) { return p.Kind == TXKind::Object; });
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
        // Stops at 64 because shifting a quint64 by 64 or more is undefined. With members A, B, C
        // the value 5 (binary 101) gives "A,C"; bits without a member name are dropped, and 0
        // gives an empty text.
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

// The fraction is cut off before the range is tested, so with a maximum of 255 the text "255.9" is
// accepted as 255, while "256" raises ERangeError. A number too large even for qint64 raises the
// same error.
qint64 TextToXInteger(QStringView text, qint64 min, qint64 max, TXKind kind) {
    bool inRange = true;
    const qint64 number = TruncatedNumber(text, kind, inRange);
    if (!inRange || number < min || number > max)
        throw ERangeError();
    return number;
}

bool TextToXBoolean(QStringView text) {
    bool inRange = true;
    const qint64 number = TruncatedNumber(text, TXKind::Boolean, inRange);
    // A number beyond qint64 is certainly not zero, so it counts as true. Truncation comes first,
    // which makes "0.5" false; a word such as "True" is no number and raises EConvertError.
    return !inRange || number != 0;
}

// Stricter than TextToXInteger: a fraction is refused, and a number too large for qint64 fails the
// parse, so both raise EConvertError.
qint64 TextToXInt64(QStringView text) {
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok)
        CannotConvert(TXKind::Int64);
    return number;
}

double TextToXFloat(QStringView text) {
    const QStringView trimmed = text.trimmed();
    // The longest special spelling, "-INF", has four characters, so longer texts skip the
    // upper-case copy.
    if (trimmed.size() <= 4) {
        const QString upper = UpperCaseAscii(trimmed.toString());
        if (upper == QLatin1String("NAN"))
            return std::nan("");
        if (upper == QLatin1String("INF"))
            return HUGE_VAL;
        if (upper == QLatin1String("-INF"))
            return -HUGE_VAL;
    }
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    // Infinity and NaN are accepted only in the spellings handled above; any other text that
    // parses to a non-finite value is refused here.
    if (!ok || !std::isfinite(number))
        CannotConvert(TXKind::Float);
    return number;
}

QVariant TextToXValue(const TXProperty& property, QStringView text) {
    switch (property.Kind) {
    case TXKind::Boolean:
        return QVariant(qint64(TextToXBoolean(text) ? 1 : 0));
    case TXKind::Integer:
    case TXKind::Enumeration:
        return QVariant(TextToXInteger(text, property.Min, property.Max, property.Kind));
    case TXKind::Int64:
        return QVariant(TextToXInt64(text));
    case TXKind::Float:
        return QVariant(TextToXFloat(text));
    case TXKind::String:
        return QVariant(text.toString());
    case TXKind::Set: {
        QString list = text.trimmed().toString();
        // The list may stand in brackets: "[A,C]" is read like "A,C".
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
            // One unknown name rejects the whole value instead of being skipped. The index limit
            // keeps the shift below defined; a repeated name just sets the same bit again.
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
    // Built on the first call, so a derived class can pass its parent's table to its own
    // constructor whatever the order of static initialization.
    static const TXClass cls("TXObject", nullptr, {});
    return cls;
}

const TXClass& TXObject::XClass() const {
    return StaticXClass();
}

bool TXObject::SaveToXML(TXmlNode& parent, TXmlNode*& element) const {
    element = nullptr;
    const TXClass& cls = XClass();
    // The element is created only once there is something to put in it, which is how an object
    // with nothing to write leaves element null.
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
            // A nested object that wrote nothing has no element to name. Otherwise the name added
            // here is what loading uses to find the property again.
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
            // Loading fills objects that already exist and creates none, so a null reference stays
            // null even if the XML has a child for it.
            TXObject* nested = property.Nested ? property.Nested(*this) : nullptr;
            if (!nested)
                continue;
            for (int i = 0; i < element.ChildCount(); ++i) {
                const TXmlNode& child = element.Child(i);
                if (child.HasAttribute(nameAttribute) &&
                    child.Attribute(nameAttribute) == property.Name) {
                    if (!nested->LoadFromXML(child))
                        return false;
                    // Only the first child with this name is read; later duplicates are ignored.
                    break;
                }
            }
        } else if (property.Set && element.HasAttribute(property.Name)) {
            SetFromText(*this, property, element.Attribute(property.Name));
        }
    }
    return true;
}

void TXObject::LoadXValues(const TXmlReader& reader) {
    const QXmlStreamAttributes& attributes = reader.Attributes();
    // Files written by SaveToXML hold the attributes in property order, so the search for the
    // next property starts after the attribute the last one found.
    qsizetype next = 0;
    for (const TXProperty& property : XClass().Properties()) {
        if (property.Kind == TXKind::Object || !property.Set)
            continue;
        for (qsizetype step = 0; step < attributes.size(); ++step) {
            // The search wraps round, so any attribute order works. For properties A, B, C and
            // attributes A, C: A is found at 0 and next becomes 1, B misses after a full round and
            // leaves next alone, and C is found at 1 on the first step.
            const qsizetype at = (next + step) % attributes.size();
            if (attributes[at].qualifiedName() == property.Name) {
                SetFromText(*this, property, attributes[at].value());
                next = at + 1;
                break;
            }
        }
    }
}

bool TXObject::LoadFromXML(TXmlReader& reader) {
    // Must come before the first Next, which moves the reader off this element and its attributes.
    LoadXValues(reader);
    const TXClass& cls = XClass();
    const std::vector<TXProperty>& properties = cls.Properties();
    // The nested objects already read: only the first child of each name counts.
    std::vector<const TXProperty*> loaded;
    while (reader.Next()) {
        if (!reader.AtStart())
            return true; // this element's end
        TXObject* nested = nullptr;
        if (cls.HasObjects()) {
            // As the tree form: the first child named like a nested object's property.
            const QStringView name = reader.Attribute(u"Name");
            for (size_t i = 0; !name.isNull() && i < properties.size(); ++i) {
                const TXProperty& property = properties[i];
                if (property.Kind == TXKind::Object && property.Name == name &&
                    std::find(loaded.begin(), loaded.end(), &property) == loaded.end()) {
                    // Recorded even when the reference turns out to be null, so a second child of
                    // that name is skipped just as in the tree form.
                    loaded.push_back(&property);
                    nested = property.Nested ? property.Nested(*this) : nullptr;
                    break;
                }
            }
        }
        // Both branches consume the child up to its end, so the next end the loop meets is this
        // element's own.
        if (!nested)
            reader.SkipElement();
        else if (!nested->LoadFromXML(reader))
            return false;
    }
    return true;
}

TXDocumentLoad LoadXObjectDocument(TXObject& object, const QByteArray& bytes) {
    TXmlReader reader(bytes);
    TXDocumentLoad result = TXDocumentLoad::NoObject;
    // The first step enters the root, whose own name and attributes are not looked at.
    if (reader.Next()) {
        // Inside the root: its first element is the object, the rest is only checked.
        while (reader.Next() && reader.AtStart()) {
            if (result == TXDocumentLoad::NoObject) {
                // A false result returns at once, before Finish, so the rest of the document stays
                // unread.
                if (!object.LoadFromXML(reader))
                    return TXDocumentLoad::Failed;
                result = TXDocumentLoad::Loaded;
            } else {
                reader.SkipElement();
            }
        }
    }
    reader.Finish();
    return result;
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
    // The base class creates the element only for properties, so a list that has items but no
    // property values needs it made here.
    if (!element)
        element = &parent.AddChild(XClass().ElementName());
    for (int i = 0; i < GetCount(); ++i) {
        TXmlNode* child = nullptr;
        if (!GetItems(i)->SaveToXML(*element, child))
            return false;
    }
    return true;
}

bool TXList::LoadFromXML(TXmlReader& reader) {
    // A list with nested objects of its own reads its children both as items and as those
    // objects: that takes the tree.
    if (XClass().HasObjects()) {
        const std::unique_ptr<TXmlNode> element = reader.ReadTree();
        return LoadFromXML(static_cast<const TXmlNode&>(*element));
    }
    // Values are converted before Clear, so a conversion error in an attribute leaves the old
    // items in place.
    LoadXValues(reader);
    Clear();
    while (reader.Next()) {
        if (!reader.AtStart())
            return true;
        // The item joins the list before it is loaded, so a failed load leaves it there, partly
        // filled, after the items already read.
        if (!Add()->LoadFromXML(reader))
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
