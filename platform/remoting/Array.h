#pragma once

// The array base and the two kinds of wire arrays. Cells live in one buffer whose length is the
// capacity; cells 0 .. Count - 1 hold the items. A generated array derives from TROStringArray,
// TROIntegerArray or TRORecordArray and adds its table (ItemKind, ItemClass) and typed accessors:
//
//   class ovVehicleArray : public TRORecordArray {
//   public:
//       static const TROClassInfo ClassInfo;
//       ovVehicleArray() : TRORecordArray(&ClassInfo) {}
//       ovVehicle* Items(int i) const { return static_cast<ovVehicle*>(ItemAt(i)); }
//       void SetItems(int i, std::unique_ptr<ovVehicle> v) { SetItemAt(i, std::move(v)); }
//       int Add(std::unique_ptr<ovVehicle> v) { return AddItem(std::move(v)); }
//       ovVehicle* Add() { return static_cast<ovVehicle*>(AddNew()); }
//   };

#include "platform/remoting/ComplexType.h"

class TROArray : public TROComplexType {
public:
    explicit TROArray(const TROClassInfo* info);
    ~TROArray() override;

    void Assign(const TROPersistent* source) override;
    void ReadComplex(TROSerializer& serializer) override;
    void WriteComplex(TROSerializer& serializer) override;

    int Count() const { return count_; }
    int GetCount() const { return count_; }
    int Capacity() const { return static_cast<int>(cells_.size()); }
    // The item type: String, Integer or the declared item record class.
    TROType GetItemType() const;
    const TROClassInfo* GetItemClass() const { return Info()->ItemClass; }
    int GetItemSize() const { return 4; }

    virtual void Resize(int newCount);
    virtual void Delete(int index);
    virtual void Clear();
    // Index of the first item from `startIndex` whose field `fieldName` equals `value`, or -1.
    // Bit 0 of `options`: compare as texts ignoring case.
    virtual int FindItem(const QString& fieldName, const QVariant& value, int startIndex = 0,
                         int options = 0) const;
    virtual void Grow();

    // For readers: `count` items, every cell empty (no record), capacity `count`. Readers fill the
    // cells one by one, so memory follows what the message really carries.
    void ResizeForRead(int count);
    // The raw cell of item `index` (bounds-checked), for the serializers.
    TROValue& CellAt(int index);
    const TROValue& CellAt(int index) const;

protected:
    void CheckIndex(int index) const;
    int AppendCell(TROValue value);
    std::vector<TROValue>& Cells() { return cells_; }

private:
    // The binary message walks the value slots itself.
    friend class TROStreamSerializer;

    std::vector<TROValue> cells_;
    int count_ = 0;
};

class TROStringArray : public TROArray {
public:
    using TROArray::TROArray;
    QString Items(int index) const;
    void SetItems(int index, const QString& value);
    int Add(const QString& value);
};

class TROIntegerArray : public TROArray {
public:
    using TROArray::TROArray;
    std::int32_t Items(int index) const;
    void SetItems(int index, std::int32_t value);
    int Add(std::int32_t value);
};

class TRORecordArray : public TROArray {
public:
    using TROArray::TROArray;
    int FindItem(const QString& fieldName, const QVariant& value, int startIndex = 0,
                 int options = 0) const override;

    // The item at `index` (null when missing); bounds-checked.
    TROComplexType* ItemAt(int index) const;
    // Stores `item` (ownership passes to the array); the record it replaces is freed, storing the
    // record already in the cell does nothing.
    void SetItemAt(int index, std::unique_ptr<TROComplexType> item);
    int AddItem(std::unique_ptr<TROComplexType> item);
    // Appends a new empty record of the item class and returns it.
    TROComplexType* AddNew();
};
