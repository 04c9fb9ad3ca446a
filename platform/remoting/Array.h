#pragma once

// The array base and the two kinds of wire arrays. The items lie in one buffer of cells typed by
// the item kind (a text, a 32-bit integer or an owned record reference) whose length is the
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
    int Capacity() const { return capacity_; }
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

protected:
    void CheckIndex(int index) const;
    // The cells, by item kind: texts (String), 32-bit integers (Integer), owned records (the
    // rest). Only the accessor of the array's own kind may be used.
    QString* TextCells() const { return static_cast<QString*>(cells_); }
    std::int32_t* IntegerCells() const { return static_cast<std::int32_t*>(cells_); }
    std::unique_ptr<TROPersistent>* RecordCells() const {
        return static_cast<std::unique_ptr<TROPersistent>*>(cells_);
    }
    // Appends an empty cell (growing the storage when it is full) and gives its index.
    int AppendCell();

private:
    // The binary message walks the cells itself.
    friend class TROStreamSerializer;
    friend class TROSerializer;

    enum class CellKind : std::uint8_t { Text, Integer, Record };
    CellKind Cells() const;
    // New storage of exactly `capacity` empty cells, the first items moved into it.
    void Reallocate(int capacity);
    void FreeCells(void* cells, int capacity) noexcept;

    void* cells_ = nullptr;
    int capacity_ = 0;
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
    // Takes the item at `index` out of its cell, leaving the cell empty; bounds-checked.
    std::unique_ptr<TROComplexType> TakeItemAt(int index);
};
