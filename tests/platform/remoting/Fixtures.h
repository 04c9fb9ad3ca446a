/*
 * Gives the runtime tests a set of records, arrays and exceptions, each tied to its static
 * ClassInfo by the constructor that passes it down to the base. Plain fields are read and written
 * straight in their members, while object fields are held as TROPersistent pointers and reached by
 * their place in the field table or through a cast. Three vehicle classes form a lineage for tests
 * of derived classes, and the other records stand apart from it. RegisterFixtures has to run
 * before a test reads a class by its name.
 */
#pragma once

// Small hand-written wire classes, shaped like generated ones, for the runtime tests: each field
// in a member of its kind's type, the field table giving where it lies.

#include "platform/remoting/Array.h"
#include "platform/remoting/Exceptions.h"

enum class tColor { clRed, clGreen, clBlue };
extern const TROEnumInfo tColor_EnumInfo;

class tVehicleMake : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tVehicleMake() : TROComplexType(&ClassInfo) {}
    std::int32_t MakeID() const { return MakeID_; }
    void SetMakeID(std::int32_t v) { MakeID_ = v; }
    QString Make() const { return Make_; }
    void SetMake(const QString& v) { Make_ = v; }

private:
    static const TROFieldInfo kFieldTable[];
    std::int32_t MakeID_ = 0;
    QString Make_;
};

class tStringArray : public TROStringArray {
public:
    static const TROClassInfo ClassInfo;
    tStringArray() : TROStringArray(&ClassInfo) {}
};

class tIntegerArray : public TROIntegerArray {
public:
    static const TROClassInfo ClassInfo;
    tIntegerArray() : TROIntegerArray(&ClassInfo) {}
};

// Field names whose ordinal sort differs from the case-insensitive one.
class tProduct : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tProduct() : TROComplexType(&ClassInfo) {}
    double MSRPPrice() const { return MSRPPrice_; }
    void SetMSRPPrice(double v) { MSRPPrice_ = v; }
    QString Manufacturer() const { return Manufacturer_; }
    void SetManufacturer(const QString& v) { Manufacturer_ = v; }
    std::int64_t MAPPrice() const { return MAPPrice_; }
    void SetMAPPrice(std::int64_t v) { MAPPrice_ = v; }
    std::int32_t ManufacturerID() const { return ManufacturerID_; }
    void SetManufacturerID(std::int32_t v) { ManufacturerID_ = v; }
    TROBinaryMemoryStream* GetPicture() {
        // The member is used directly when it is set, and otherwise the call goes through
        // ObjectAt. The 4 is the field's place counted from zero: MSRPPrice 0, Manufacturer 1,
        // MAPPrice 2, ManufacturerID 3, Picture 4.
        return static_cast<TROBinaryMemoryStream*>(Picture_ ? Picture_.get() : ObjectAt(4));
    }
    tStringArray* GetTags();
    // The member is a single byte, so the enum is cast on the way in and out: clBlue is kept as 2.
    tColor Color() const { return tColor(Color_); }
    void SetColor(tColor v) { Color_ = static_cast<std::uint8_t>(v); }
    double Updated() const { return Updated_; }
    void SetUpdated(double v) { Updated_ = v; }
    std::int64_t Big() const { return Big_; }
    void SetBig(std::int64_t v) { Big_ = v; }
    QString Wide() const { return Wide_; }
    void SetWide(const QString& v) { Wide_ = v; }
    tIntegerArray* GetCounts();

private:
    static const TROFieldInfo kFieldTable[];
    // Ordinally MAPPrice and MSRPPrice come before Manufacturer, since capital letters sort before
    // small ones. Ignoring case, Manufacturer comes first, as N is before P.
    double MSRPPrice_ = 0;
    QString Manufacturer_;
    std::int64_t MAPPrice_ = 0;
    std::int32_t ManufacturerID_ = 0;
    std::unique_ptr<TROPersistent> Picture_;
    std::unique_ptr<TROPersistent> Tags_;
    std::uint8_t Color_ = 0;
    double Updated_ = 0;
    std::int64_t Big_ = 0;
    QString Wide_;
    std::unique_ptr<TROPersistent> Counts_;
};

class tVehicle : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tVehicle() : TROComplexType(&ClassInfo) {}
    std::int32_t VehicleID() const { return VehicleID_; }
    void SetVehicleID(std::int32_t v) { VehicleID_ = v; }
    bool Publish() const { return Publish_; }
    void SetPublish(bool v) { Publish_ = v; }
    tVehicleMake* GetMake();
    tVehicleMake* MakeOrNull() const;
    // Takes ownership of the record. The 2 is the place of Make counted from zero, after VehicleID
    // and Publish, so it must change if a field is put before it.
    void SetMake(std::unique_ptr<tVehicleMake> v) { SetObjectAt(2, std::move(v)); }
    QString Trim() const { return Trim_; }
    void SetTrim(const QString& v) { Trim_ = v; }
    std::int32_t Year() const { return Year_; }
    void SetYear(std::int32_t v) { Year_ = v; }

protected:
    // Lets a derived class pass its own ClassInfo through to TROComplexType, so that the object is
    // described by its real class and not as a tVehicle.
    explicit tVehicle(const TROClassInfo* info) : TROComplexType(info) {}

private:
    static const TROFieldInfo kFieldTable[];
    std::int32_t VehicleID_ = 0;
    bool Publish_ = false;
    std::unique_ptr<TROPersistent> Make_;
    QString Trim_;
    std::int32_t Year_ = 0;
};

// Adds one field to the five of tVehicle. Its field table is its own, and the inherited members
// stay private to the base.
class tVehicle2 : public tVehicle {
public:
    static const TROClassInfo ClassInfo;
    tVehicle2() : tVehicle(&ClassInfo) {}
    bool RightHandDrive() const { return RightHandDrive_; }
    void SetRightHandDrive(bool v) { RightHandDrive_ = v; }

protected:
    explicit tVehicle2(const TROClassInfo* info) : tVehicle(info) {}

private:
    static const TROFieldInfo kFieldTable[];
    bool RightHandDrive_ = false;
};

// End of the lineage: it has no constructor taking a class info, so a further descendant would
// need one added here.
class tVehicle3 : public tVehicle2 {
public:
    static const TROClassInfo ClassInfo;
    tVehicle3() : tVehicle2(&ClassInfo) {}
    bool DefaultTrimLevel() const { return DefaultTrimLevel_; }
    void SetDefaultTrimLevel(bool v) { DefaultTrimLevel_ = v; }

private:
    static const TROFieldInfo kFieldTable[];
    bool DefaultTrimLevel_ = false;
};

// Unrelated to the vehicle lineage.
class tOther : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tOther() : TROComplexType(&ClassInfo) {}
    // Shares its name and type with the field of tVehicle, so only the class lineage tells the two
    // records apart.
    std::int32_t VehicleID() const { return VehicleID_; }

private:
    static const TROFieldInfo kFieldTable[];
    std::int32_t VehicleID_ = 0;
};

// A record that nests itself, for depth limits.
class tNode : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tNode() : TROComplexType(&ClassInfo) {}
    std::int32_t Value() const { return Value_; }
    tNode* GetChild();

private:
    static const TROFieldInfo kFieldTable[];
    std::int32_t Value_ = 0;
    std::unique_ptr<TROPersistent> Child_;
};

class tVehicleArray : public TRORecordArray {
public:
    static const TROClassInfo ClassInfo;
    tVehicleArray() : TRORecordArray(&ClassInfo) {}
    // The cast is unchecked and relies on the array holding tVehicle or its descendants. An item
    // can be null, so callers that may meet one must test for it.
    tVehicle* Items(int i) const { return static_cast<tVehicle*>(ItemAt(i)); }
    // Ownership of the record passes to the array. A null pointer is accepted too and takes up a
    // place of its own.
    int Add(std::unique_ptr<tVehicle> v) { return AddItem(std::move(v)); }
    tVehicle* Add() { return static_cast<tVehicle*>(AddNew()); }
};

// Has no typed accessors; tests count its items through the TROArray base.
class tVehicle2Array : public TRORecordArray {
public:
    static const TROClassInfo ClassInfo;
    tVehicle2Array() : TRORecordArray(&ClassInfo) {}
};

class tInvalidSession : public EROException {
public:
    static const TROExceptionClassInfo ClassInfo;
    using EROException::EROException;
    QString ClassName() const override { return QStringLiteral("tInvalidSession"); }
    // A throw copies by the static type of its operand, so each exception class needs its own
    // override. Inherited from the base, this would throw a plain EROException and handlers for
    // tInvalidSession would not match.
    [[noreturn]] void Raise() const override { throw *this; }
    // Overridden for the same reason as Raise: the copy must be of the full class.
    std::unique_ptr<EROException> Clone() const override {
        return std::make_unique<tInvalidSession>(*this);
    }
};

// The fields of tBulkException.
class tBulkFields : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tBulkFields() : TROComplexType(&ClassInfo) {}
    std::int32_t Code() const { return Code_; }
    tStringArray* GetErrors();

private:
    static const TROFieldInfo kFieldTable[];
    std::int32_t Code_ = 0;
    std::unique_ptr<TROPersistent> Errors_;
};

// An exception with fields of its own.
class tBulkException : public EROException {
public:
    static const TROExceptionClassInfo ClassInfo;
    // Hands the class info of tBulkFields to the base, which is what the casts of Fields() below
    // depend on.
    explicit tBulkException(QString message)
        : EROException(std::move(message), &tBulkFields::ClassInfo) {}
    QString ClassName() const override { return QStringLiteral("tBulkException"); }
    [[noreturn]] void Raise() const override { throw *this; }
    std::unique_ptr<EROException> Clone() const override {
        return std::make_unique<tBulkException>(*this);
    }
    std::int32_t Code() const { return static_cast<tBulkFields*>(Fields())->Code(); }
    // Writes by place, as tBulkFields has no setter: Code is its first field and so has index 0.
    void SetCode(std::int32_t v) { Fields()->SetIntegerAt(0, v); }
    tStringArray* GetErrors() { return static_cast<tBulkFields*>(Fields())->GetErrors(); }
};

// Registers every fixture class (idempotent).
void RegisterFixtures();
