#pragma once

// The record base. A record holds one value slot per field of its class's full field list
// (inherited fields first); copying, reading, writing and freeing walk the class tables, so a
// generated record adds only its table and typed accessors:
//
//   class ovVehicle : public TROComplexType {
//   public:
//       static const TROClassInfo ClassInfo;
//       ovVehicle() : TROComplexType(&ClassInfo) {}
//       std::int32_t VehicleID() const { return IntegerAt(0); }
//       void SetVehicleID(std::int32_t v) { SetIntegerAt(0, v); }
//       ovVehicleMake* GetMake() { return static_cast<ovVehicleMake*>(ObjectAt(2)); }
//       void SetMake(std::unique_ptr<ovVehicleMake> v) { SetObjectAt(2, std::move(v)); }
//   protected:
//       explicit ovVehicle(const TROClassInfo* info) : TROComplexType(info) {}
//   };

#include "platform/remoting/Persistent.h"
#include "platform/remoting/TypeInfo.h"

#include <QVariant>

class TROSerializer;

class TROComplexType : public TROPersistent {
public:
    explicit TROComplexType(const TROClassInfo* info);
    ~TROComplexType() override;
    TROComplexType(const TROComplexType&) = delete;
    TROComplexType& operator=(const TROComplexType&) = delete;

    // A record made by its class's factory (TROCreate) holds its value slots in the same heap
    // block as itself; one made any other way allocates them apart.
    struct SlotSpace {
        const TROClassInfo& Info;
    };
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, SlotSpace space);
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, SlotSpace space) noexcept;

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

    // Typed access to the value slot of field `index` (position in the full field list).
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
    TROValue& SlotAt(int index);
    const TROValue& SlotAt(int index) const;

private:
    // The binary message walks the value slots itself; the other serializers go field by field.
    friend class TROStreamSerializer;
    friend class TROSerializer;

    void CopyLevel(const TROComplexType& source, int level);
    void ReadField(TROSerializer& serializer, int index);
    void WriteField(TROSerializer& serializer, int index);

    const TROClassInfo* info_;
    TROValue* slots_ = nullptr;
    int slotCount_ = 0;
    bool slotsApart_ = false;
};

// The factory a class table names: `Create = &TROCreate<ovVehicle>`.
template <class T> std::unique_ptr<TROComplexType> TROCreate() {
    return std::unique_ptr<TROComplexType>(new (TROComplexType::SlotSpace{T::ClassInfo}) T());
}
