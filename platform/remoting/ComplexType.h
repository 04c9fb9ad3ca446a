#pragma once

// The record base. A record class keeps each field in a member of the field's own type
// (TROFieldMember), declared in the order of its schema, so C++ lays the fields out as the schema
// orders them, inherited ones first. Its static field table gives each member's offset and kind;
// copying, reading and writing walk that table, so a generated record adds only its members, the
// table and typed accessors:
//
//   class ovVehicle : public TROComplexType {
//   public:
//       static const TROClassInfo ClassInfo;
//       ovVehicle() : TROComplexType(&ClassInfo) {}
//       std::int32_t GetVehicleID() const { return VehicleID_; }
//       void SetVehicleID(std::int32_t v) { VehicleID_ = v; }
//       ovVehicleMake* GetMake();                       // ObjectAt(2): created on first access
//       void SetMake(std::unique_ptr<ovVehicleMake> v); // SetObjectAt(2, ...)
//   protected:
//       explicit ovVehicle(const TROClassInfo* info) : TROComplexType(info) {}
//   private:
//       // {"VehicleID", {TROTypeKind::Integer}, offsetof(ovVehicle, VehicleID_)}, ...
//       static const TROFieldInfo kFieldTable[];
//       std::int32_t VehicleID_ = 0;
//       bool Publish_ = false;
//       std::unique_ptr<TROPersistent> Make_;
//   };

#include "platform/remoting/Persistent.h"
#include "platform/remoting/TypeInfo.h"

#include <QVariant>

class TROSerializer;

class TROComplexType : public TROPersistent {
public:
    ~TROComplexType() override;
    TROComplexType(const TROComplexType&) = delete;
    TROComplexType& operator=(const TROComplexType&) = delete;

    // Records read from a binary message are carved from the reader's blocks (RecordBlocks.h);
    // to their owners they are ordinary heap objects.
    static void* operator new(std::size_t size);
    static void operator delete(void* block) noexcept;

    const TROClassInfo* Info() const { return info_; }
    QString ClassName() const override;
    std::unique_ptr<TROPersistent> NewInstance() const override;

    // Level-wise deep copy: each inheritance level copies its own fields when `source` is of that
    // level's class or derives from it; a source that is no record raises EConvertError.
    void Assign(const TROPersistent* source) override;
    // Reads or writes the fields through `serializer`, in strict (declaration, per level) or
    // binary (all fields by name) order as the serializer asks.
    virtual void ReadComplex(TROSerializer& serializer);
    virtual void WriteComplex(TROSerializer& serializer);

    // Typed access to field `index` (position in the full field list). The whole-number accessors
    // reach every field held as one (Integer, Int64, Currency, Boolean, Enumeration), the float
    // ones Double and DateTime, the text ones String and WideString; another kind raises.
    QString StringAt(int index) const;
    void SetStringAt(int index, const QString& value);
    std::int32_t IntegerAt(int index) const;
    void SetIntegerAt(int index, std::int32_t value);
    std::int64_t Int64At(int index) const;
    void SetInt64At(int index, std::int64_t value);
    double DoubleAt(int index) const; // Double and DateTime
    void SetDoubleAt(int index, double value);
    bool BooleanAt(int index) const;
    void SetBooleanAt(int index, bool value);
    int EnumAt(int index) const;
    void SetEnumAt(int index, int ordinal);
    // Object fields. ObjectAt creates an empty object of the declared class on first access;
    // StoredObjectAt gives the stored reference itself (null when absent). SetObjectAt takes
    // ownership and frees the object it replaces.
    TROPersistent* ObjectAt(int index);
    TROPersistent* StoredObjectAt(int index) const;
    void SetObjectAt(int index, std::unique_ptr<TROPersistent> value);
    std::unique_ptr<TROPersistent> TakeObjectAt(int index);

    // A field's value as a variant (objects: none), for searches and diagnostics.
    QVariant FieldValue(int index) const;
    // Stores `value`, held as a TROValue holds a value of the field's kind; an object is taken
    // over as SetObjectAt does.
    void SetValueAt(int index, TROValue value);

protected:
    explicit TROComplexType(const TROClassInfo* info) : info_(info) {}

private:
    // The binary message walks the members itself; the other serializers go field by field.
    friend class TROStreamSerializer;
    friend class TROSerializer;

    const TROFieldInfo& FieldAt(int index) const;
    template <class T> T& Member(const TROFieldInfo& field) {
        return *reinterpret_cast<T*>(reinterpret_cast<char*>(this) + field.Offset);
    }
    template <class T> const T& Member(const TROFieldInfo& field) const {
        return *reinterpret_cast<const T*>(reinterpret_cast<const char*>(this) + field.Offset);
    }
    std::unique_ptr<TROPersistent>& ObjectMember(int index) const;
    std::int64_t WholeAt(int index) const;
    void SetWholeAt(int index, std::int64_t value);
    void CopyLevel(const TROComplexType& source, int level);
    void ReadField(TROSerializer& serializer, int index);
    void WriteField(TROSerializer& serializer, int index);

    const TROClassInfo* info_;
};

// The factory a class table names: `Create = &TROCreate<ovVehicle>`.
template <class T> std::unique_ptr<TROComplexType> TROCreate() {
    return std::unique_ptr<TROComplexType>(new T());
}
