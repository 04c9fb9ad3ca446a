#pragma once

// Small hand-written wire classes, shaped like generated ones, for the runtime tests.

#include "platform/remoting/Array.h"
#include "platform/remoting/Exceptions.h"

enum class tColor { clRed, clGreen, clBlue };
extern const TROEnumInfo tColor_EnumInfo;

class tVehicleMake : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tVehicleMake() : TROComplexType(&ClassInfo) {}
    std::int32_t MakeID() const { return IntegerAt(0); }
    void SetMakeID(std::int32_t v) { SetIntegerAt(0, v); }
    QString Make() const { return StringAt(1); }
    void SetMake(const QString& v) { SetStringAt(1, v); }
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
    double MSRPPrice() const { return DoubleAt(0); }
    void SetMSRPPrice(double v) { SetDoubleAt(0, v); }
    QString Manufacturer() const { return StringAt(1); }
    void SetManufacturer(const QString& v) { SetStringAt(1, v); }
    std::int64_t MAPPrice() const { return Int64At(2); }
    void SetMAPPrice(std::int64_t v) { SetInt64At(2, v); }
    std::int32_t ManufacturerID() const { return IntegerAt(3); }
    void SetManufacturerID(std::int32_t v) { SetIntegerAt(3, v); }
    TROBinaryMemoryStream* GetPicture() { return static_cast<TROBinaryMemoryStream*>(ObjectAt(4)); }
    tStringArray* GetTags() { return static_cast<tStringArray*>(ObjectAt(5)); }
    tColor Color() const { return tColor(EnumAt(6)); }
    void SetColor(tColor v) { SetEnumAt(6, int(v)); }
    double Updated() const { return DoubleAt(7); }
    void SetUpdated(double v) { SetDoubleAt(7, v); }
    std::int64_t Big() const { return Int64At(8); }
    void SetBig(std::int64_t v) { SetInt64At(8, v); }
    QString Wide() const { return StringAt(9); }
    void SetWide(const QString& v) { SetStringAt(9, v); }
    tIntegerArray* GetCounts() { return static_cast<tIntegerArray*>(ObjectAt(10)); }
};

class tVehicle : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tVehicle() : TROComplexType(&ClassInfo) {}
    std::int32_t VehicleID() const { return IntegerAt(0); }
    void SetVehicleID(std::int32_t v) { SetIntegerAt(0, v); }
    bool Publish() const { return BooleanAt(1); }
    void SetPublish(bool v) { SetBooleanAt(1, v); }
    tVehicleMake* GetMake() { return static_cast<tVehicleMake*>(ObjectAt(2)); }
    tVehicleMake* MakeOrNull() const { return static_cast<tVehicleMake*>(StoredObjectAt(2)); }
    void SetMake(std::unique_ptr<tVehicleMake> v) { SetObjectAt(2, std::move(v)); }
    QString Trim() const { return StringAt(3); }
    void SetTrim(const QString& v) { SetStringAt(3, v); }
    std::int32_t Year() const { return IntegerAt(4); }
    void SetYear(std::int32_t v) { SetIntegerAt(4, v); }

protected:
    explicit tVehicle(const TROClassInfo* info) : TROComplexType(info) {}
};

class tVehicle2 : public tVehicle {
public:
    static const TROClassInfo ClassInfo;
    tVehicle2() : tVehicle(&ClassInfo) {}
    bool RightHandDrive() const { return BooleanAt(5); }
    void SetRightHandDrive(bool v) { SetBooleanAt(5, v); }

protected:
    explicit tVehicle2(const TROClassInfo* info) : tVehicle(info) {}
};

class tVehicle3 : public tVehicle2 {
public:
    static const TROClassInfo ClassInfo;
    tVehicle3() : tVehicle2(&ClassInfo) {}
    bool DefaultTrimLevel() const { return BooleanAt(6); }
    void SetDefaultTrimLevel(bool v) { SetBooleanAt(6, v); }
};

// Unrelated to the vehicle lineage.
class tOther : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tOther() : TROComplexType(&ClassInfo) {}
};

// A record that nests itself, for depth limits.
class tNode : public TROComplexType {
public:
    static const TROClassInfo ClassInfo;
    tNode() : TROComplexType(&ClassInfo) {}
    tNode* GetChild() { return static_cast<tNode*>(ObjectAt(1)); }
};

class tVehicleArray : public TRORecordArray {
public:
    static const TROClassInfo ClassInfo;
    tVehicleArray() : TRORecordArray(&ClassInfo) {}
    tVehicle* Items(int i) const { return static_cast<tVehicle*>(ItemAt(i)); }
    int Add(std::unique_ptr<tVehicle> v) { return AddItem(std::move(v)); }
    tVehicle* Add() { return static_cast<tVehicle*>(AddNew()); }
};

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
    [[noreturn]] void Raise() const override { throw *this; }
    std::unique_ptr<EROException> Clone() const override {
        return std::make_unique<tInvalidSession>(*this);
    }
};

// An exception with fields of its own.
class tBulkException : public EROException {
public:
    static const TROExceptionClassInfo ClassInfo;
    static const TROClassInfo FieldsInfo;
    explicit tBulkException(QString message) : EROException(std::move(message), &FieldsInfo) {}
    QString ClassName() const override { return QStringLiteral("tBulkException"); }
    [[noreturn]] void Raise() const override { throw *this; }
    std::unique_ptr<EROException> Clone() const override {
        return std::make_unique<tBulkException>(*this);
    }
    std::int32_t Code() const { return Fields()->IntegerAt(0); }
    void SetCode(std::int32_t v) { Fields()->SetIntegerAt(0, v); }
    tStringArray* GetErrors() { return static_cast<tStringArray*>(Fields()->ObjectAt(1)); }
};

// Registers every fixture class (idempotent).
void RegisterFixtures();
