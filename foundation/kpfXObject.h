#pragma once

#include "foundation/kpfXmlNode.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

// XML persistence of object trees, driven by each class's table of persistent properties.
//
// A class declares its table once:
//
//     const TXClass& TovDocumentCategory::StaticXClass() {
//         static const TXClass cls("TovDocumentCategory", &TXObject::StaticXClass(),
//             {XField<&TovDocumentCategory::categories_>("Categories"),
//              XField<&TovDocumentCategory::category_>("Category"),
//              XField<&TovDocumentCategory::hasDocuments_>("HasDocuments")});
//         return cls;
//     }
//     const TXClass& TovDocumentCategory::XClass() const { return StaticXClass(); }
//
// The persistent properties of an object are those of its class and its ancestors. An object is
// written as an element named after its class without the first letter ("ovDocumentCategory"),
// its values as attributes named exactly like the properties, and its nested objects as child
// elements carrying the property's name in the attribute "Name". Properties are walked in order of
// their names compared without regard to ASCII case, a name before the longer names it begins.

class TXObject;
class TXmlReader;

enum class TXKind {
    Integer,     // any integer type up to 32 bits and the character types, range-checked
    Int64,       // 64-bit integers
    Boolean,     // written as -1 or 0
    Enumeration, // the ordinal, range-checked against the first and last value
    Float,       // double, also date-times (days since 1899-12-30)
    String,      // text
    Set,         // a bit set written as the names of its members, separated by commas
    Object,      // a nested TXObject (a list included)
};

struct TXProperty {
    QString Name;
    TXKind Kind = TXKind::Integer;
    // Integer and Enumeration: the range a value read must lie in.
    qint64 Min = 0;
    qint64 Max = 0;
    // Set: the member names, bit 0 first.
    std::vector<QString> SetMembers;
    // Values travel as qint64 (integers, Boolean, Enumeration, Set), double or QString.
    QVariant (*Get)(const TXObject&) = nullptr;
    // Null for a property that cannot be written; loading skips it.
    void (*Set)(TXObject&, const QVariant&) = nullptr;
    // The same from an attribute's text without the variant in between, where the kind has it;
    // it converts as TextToXValue does.
    void (*SetText)(TXObject&, QStringView) = nullptr;
    // Object: the nested object, or null for an empty reference.
    TXObject* (*Nested)(const TXObject&) = nullptr;
};

// The persistent properties of one class, inherited ones included, in walking order.
class TXClass {
public:
    TXClass(const char* className, const TXClass* parent, std::vector<TXProperty> properties);

    const QString& ClassName() const { return className_; }
    // The class name without its first letter.
    QString ElementName() const { return className_.mid(1); }
    const std::vector<TXProperty>& Properties() const { return properties_; }
    // Some property is a nested object.
    bool HasObjects() const { return hasObjects_; }

private:
    QString className_;
    std::vector<TXProperty> properties_;
    bool hasObjects_ = false;
};

// The base of every persistable node. Both operations return false when the operation of a nested
// object or item returned false; conversion errors (EConvertError, ERangeError) propagate and
// leave the object partly loaded.
class TXObject {
public:
    TXObject() = default;
    virtual ~TXObject();
    TXObject(const TXObject&) = delete;
    TXObject& operator=(const TXObject&) = delete;

    static const TXClass& StaticXClass();
    virtual const TXClass& XClass() const;

    // Sets the properties from element; properties without an attribute or child keep their value.
    virtual bool LoadFromXML(const TXmlNode& element);
    // The same, from the element the reader has just started, read as it goes: the reader is left
    // at that element's end. A class that reads itself in its own way overrides both forms.
    virtual bool LoadFromXML(TXmlReader& reader);
    // Writes this object as a new last child of parent; element receives it, or null when nothing
    // was written (an object without values or nested objects writes nothing).
    virtual bool SaveToXML(TXmlNode& parent, TXmlNode*& element) const;

protected:
    // Sets the properties that are values from the attributes of the element the reader has just
    // started.
    void LoadXValues(const TXmlReader& reader);
};

// A node that also holds an ordered list of items it owns. Items are written as the children of
// the list's element and read back as items of the list's item class, whatever their elements
// are named.
class TXList : public TXObject {
public:
    static const TXClass& StaticXClass();
    const TXClass& XClass() const override;

    virtual TXObject* Add() = 0;
    virtual TXObject* GetItems(int index) const = 0;
    virtual int GetCount() const = 0;
    virtual void Clear() = 0;

    bool LoadFromXML(const TXmlNode& element) override;
    bool LoadFromXML(TXmlReader& reader) override;
    bool SaveToXML(TXmlNode& parent, TXmlNode*& element) const override;
};

// A list owning items of one class. The typed AddItem and Items sit beside the virtual
// operations so that the item class may still be incomplete where the list class is declared (a
// category holding a list of categories).
template <class TItem> class TXListOf : public TXList {
public:
    TXObject* Add() override { return AddItem(); }
    TXObject* GetItems(int index) const override { return Items(index); }
    int GetCount() const override { return static_cast<int>(items_.size()); }
    void Clear() override { items_.clear(); }

    TItem* AddItem() {
        items_.push_back(std::make_unique<TItem>());
        return items_.back().get();
    }
    // Raises the list-index error (EListError) for an index outside 0 .. count - 1.
    TItem* Items(int index) const {
        if (index < 0 || index >= GetCount())
            throw EListError::IndexOutOfBounds(index);
        return items_[static_cast<size_t>(index)].get();
    }

private:
    std::vector<std::unique_ptr<TItem>> items_;
};

// The conversions of TextToXValue for one kind each; Integer takes the range a value must lie in.
qint64 TextToXInteger(QStringView text, qint64 min, qint64 max, TXKind kind = TXKind::Integer);
bool TextToXBoolean(QStringView text);
qint64 TextToXInt64(QStringView text);
double TextToXFloat(QStringView text);

// Text conversions of property values, as written to and read from attributes. TextToXValue
// raises EConvertError for a text of the wrong form and ERangeError for a number out of range.
QString XValueToText(const TXProperty& property, const QVariant& value);
QVariant TextToXValue(const TXProperty& property, QStringView text);

// An object read from the first element inside the root of an XML document, as
// TXmlDocument::FromXml and LoadFromXML of the root's first child would read it, without building
// the tree. The whole document is checked as FromXml checks it (EXmlError), unless the object's
// load returned false. NoObject: the root holds no element and nothing was read.
enum class TXDocumentLoad { NoObject, Loaded, Failed };
TXDocumentLoad LoadXObjectDocument(TXObject& object, const QByteArray& bytes);

// ---- Declaring properties ------------------------------------------------------------------

namespace xprop_detail {
template <class M> struct Member;
template <class C, class V> struct Member<V C::*> {
    using Class = C;
    using Value = V;
};
template <class M> struct Method;
template <class C, class R> struct Method<R (C::*)() const> {
    using Class = C;
    using Result = std::remove_cvref_t<R>;
};
template <class T> struct IsUniquePtr : std::false_type {};
template <class T> struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};
template <class T> inline constexpr bool kUnsupported = false;
} // namespace xprop_detail

// A data member as a persistent property: bool, integers, char types, double, QString, or a
// std::unique_ptr to a TXObject (a nested object). Enumerations and sets use XEnum and XSet.
template <auto Field> TXProperty XField(const char* name) {
    using C = typename xprop_detail::Member<decltype(Field)>::Class;
    using V = typename xprop_detail::Member<decltype(Field)>::Value;
    TXProperty p;
    p.Name = QString::fromLatin1(name);
    if constexpr (xprop_detail::IsUniquePtr<V>::value) {
        p.Kind = TXKind::Object;
        p.Nested = [](const TXObject& o) -> TXObject* {
            return (static_cast<const C&>(o).*Field).get();
        };
    } else if constexpr (std::is_same_v<V, bool>) {
        p.Kind = TXKind::Boolean;
        p.Get = [](const TXObject& o) {
            return QVariant(qint64(static_cast<const C&>(o).*Field ? 1 : 0));
        };
        p.Set = [](TXObject& o, const QVariant& v) {
            static_cast<C&>(o).*Field = v.toLongLong() != 0;
        };
        p.SetText = [](TXObject& o, QStringView t) {
            static_cast<C&>(o).*Field = TextToXBoolean(t);
        };
    } else if constexpr (std::is_same_v<V, QString>) {
        p.Kind = TXKind::String;
        p.Get = [](const TXObject& o) { return QVariant(static_cast<const C&>(o).*Field); };
        p.Set = [](TXObject& o, const QVariant& v) { static_cast<C&>(o).*Field = v.toString(); };
        p.SetText = [](TXObject& o, QStringView t) { static_cast<C&>(o).*Field = t.toString(); };
    } else if constexpr (std::is_floating_point_v<V>) {
        p.Kind = TXKind::Float;
        p.Get = [](const TXObject& o) { return QVariant(double(static_cast<const C&>(o).*Field)); };
        p.Set = [](TXObject& o, const QVariant& v) { static_cast<C&>(o).*Field = V(v.toDouble()); };
        p.SetText = [](TXObject& o, QStringView t) {
            static_cast<C&>(o).*Field = V(TextToXFloat(t));
        };
    } else if constexpr (std::is_integral_v<V>) {
        if constexpr (sizeof(V) == 8) {
            p.Kind = TXKind::Int64;
            p.SetText = [](TXObject& o, QStringView t) {
                static_cast<C&>(o).*Field = V(TextToXInt64(t));
            };
        } else {
            p.Kind = TXKind::Integer;
            p.Min = qint64(std::numeric_limits<V>::min());
            p.Max = qint64(std::numeric_limits<V>::max());
            p.SetText = [](TXObject& o, QStringView t) {
                static_cast<C&>(o).*Field =
                    V(TextToXInteger(t, qint64(std::numeric_limits<V>::min()),
                                     qint64(std::numeric_limits<V>::max())));
            };
        }
        p.Get = [](const TXObject& o) { return QVariant(qint64(static_cast<const C&>(o).*Field)); };
        p.Set = [](TXObject& o, const QVariant& v) {
            static_cast<C&>(o).*Field = V(v.toLongLong());
        };
    } else {
        static_assert(xprop_detail::kUnsupported<V>,
                      "declare enumerations with XEnum, sets with XSet");
    }
    return p;
}

// An enumeration member; a value read must lie between first and last.
template <auto Field>
TXProperty XEnum(const char* name, typename xprop_detail::Member<decltype(Field)>::Value first,
                 typename xprop_detail::Member<decltype(Field)>::Value last) {
    using C = typename xprop_detail::Member<decltype(Field)>::Class;
    using V = typename xprop_detail::Member<decltype(Field)>::Value;
    static_assert(std::is_enum_v<V>);
    TXProperty p;
    p.Name = QString::fromLatin1(name);
    p.Kind = TXKind::Enumeration;
    p.Min = qint64(first);
    p.Max = qint64(last);
    p.Get = [](const TXObject& o) { return QVariant(qint64(static_cast<const C&>(o).*Field)); };
    p.Set = [](TXObject& o, const QVariant& v) { static_cast<C&>(o).*Field = V(v.toLongLong()); };
    return p;
}

// An unsigned integer member used as a set: bit i is the member named members[i].
template <auto Field>
TXProperty XSet(const char* name, std::initializer_list<const char*> members) {
    using C = typename xprop_detail::Member<decltype(Field)>::Class;
    using V = typename xprop_detail::Member<decltype(Field)>::Value;
    static_assert(std::is_unsigned_v<V>);
    TXProperty p;
    p.Name = QString::fromLatin1(name);
    p.Kind = TXKind::Set;
    for (const char* member : members)
        p.SetMembers.push_back(QString::fromLatin1(member));
    p.Get = [](const TXObject& o) { return QVariant(qint64(static_cast<const C&>(o).*Field)); };
    p.Set = [](TXObject& o, const QVariant& v) { static_cast<C&>(o).*Field = V(v.toLongLong()); };
    return p;
}

// A value computed by a const member function: written, never read back.
template <auto Getter> TXProperty XReadOnly(const char* name, TXKind kind) {
    TXProperty p;
    p.Name = QString::fromLatin1(name);
    p.Kind = kind;
    p.Get = [](const TXObject& o) -> QVariant {
        using C = typename xprop_detail::Method<decltype(Getter)>::Class;
        using R = typename xprop_detail::Method<decltype(Getter)>::Result;
        const R value = (static_cast<const C&>(o).*Getter)();
        if constexpr (std::is_same_v<R, QString>)
            return QVariant(value);
        else if constexpr (std::is_floating_point_v<R>)
            return QVariant(double(value));
        else
            return QVariant(qint64(value));
    };
    return p;
}
