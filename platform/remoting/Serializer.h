#pragma once

// What records, arrays and messages need of a serializer: typed reads and writes of named values.
// `index` is -1 for record fields and top-level values, the item index for array items. Reads get
// the current value and leave it untouched when the message carries none. Object reads get the
// holder of the current object and may replace it with another, or empty it when the message
// marks the value absent.

#include "platform/remoting/TypeInfo.h"

class TROArray;
class TROBinaryMemoryStream;
class TROComplexType;

class TROSerializer {
public:
    virtual ~TROSerializer();

    // True when records must go level by level in declaration order, each level announcing
    // its class (SOAP); false for one pass over all fields in binary order.
    virtual bool IsStrictOrder() const = 0;
    virtual void AnnounceClass(const TROClassInfo& cls) = 0;
    // The element name of array item `index` of `array`.
    virtual QString ItemElementName(const TROArray& array, int index) const = 0;

    virtual void WriteInteger(const QString& name, std::int32_t value, int index) = 0;
    virtual void WriteInt64(const QString& name, std::int64_t value, int index) = 0;
    // Boolean (enumInfo null) and enumerations, as ordinals.
    virtual void WriteEnumerated(const QString& name, const TROEnumInfo* enumInfo, int ordinal,
                                 int index) = 0;
    virtual void WriteUTF8String(const QString& name, const QString& value, int index) = 0;
    virtual void WriteWideString(const QString& name, const QString& value, int index) = 0;
    virtual void WriteDateTime(const QString& name, double value, int index) = 0;
    virtual void WriteDouble(const QString& name, double value, int index) = 0;
    virtual void WriteCurrency(const QString& name, std::int64_t value, int index) = 0;
    virtual void WriteBinary(const QString& name, const TROBinaryMemoryStream* value,
                             int index) = 0;
    // A null `value` is written as absent.
    virtual void WriteStruct(const QString& name, const TROClassInfo& declared,
                             const TROComplexType* value, int index) = 0;
    virtual void WriteArray(const QString& name, const TROClassInfo& declared,
                            const TROArray* value, int index) = 0;

    virtual void ReadInteger(const QString& name, std::int32_t& value, int index) = 0;
    virtual void ReadInt64(const QString& name, std::int64_t& value, int index) = 0;
    virtual void ReadEnumerated(const QString& name, const TROEnumInfo* enumInfo, int& ordinal,
                                int index) = 0;
    virtual void ReadUTF8String(const QString& name, QString& value, int index) = 0;
    virtual void ReadWideString(const QString& name, QString& value, int index) = 0;
    virtual void ReadDateTime(const QString& name, double& value, int index) = 0;
    virtual void ReadDouble(const QString& name, double& value, int index) = 0;
    virtual void ReadCurrency(const QString& name, std::int64_t& value, int index) = 0;
    // Fills the stream in `value` (creating one when empty).
    virtual void ReadBinary(const QString& name, std::unique_ptr<TROPersistent>& value,
                            int index) = 0;
    // Replaces `value` by a new object of the class the message names (which must be registered
    // and derive from `declared`), or empties it when the message marks the value absent.
    virtual void ReadStruct(const QString& name, const TROClassInfo& declared,
                            std::unique_ptr<TROPersistent>& value, int index) = 0;
    // Replaces `value` by a new array of `declared`, sized to the count the message carries.
    virtual void ReadArray(const QString& name, const TROClassInfo& declared,
                           std::unique_ptr<TROPersistent>& value, int index) = 0;

    // Every item of `array`, whatever the order; binary order only (IsStrictOrder false): every
    // field of `record` in binary order. Records and arrays hand their whole content over here, so
    // a serializer may walk the class tables in one pass; the defaults go value by value through
    // the operations above. Writing creates absent object fields, as the getters do.
    virtual void ReadFields(TROComplexType& record);
    virtual void WriteFields(TROComplexType& record);
    virtual void ReadItems(TROArray& array);
    virtual void WriteItems(TROArray& array);
};

// Writes or reads a value held in a slot (record field, array cell, server-side argument) with the
// serializer operation of its type.
void WriteValue(TROSerializer& serializer, const QString& name, const TROType& type,
                const TROValue& value, int index);
void ReadValue(TROSerializer& serializer, const QString& name, const TROType& type, TROValue& value,
               int index);

// The class a Record or Array value `name` of `type` is declared with; raises when it has none.
const TROClassInfo& DeclaredClass(const TROType& type, const QString& name);

// The most levels of nested records and arrays a reader accepts.
constexpr int kMaxNestingDepth = 64;
