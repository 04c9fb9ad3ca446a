#pragma once

// A serializer that only notes the names it is handed, in order ("class X" for a class
// announcement). It shows the field order a record produces for either message kind without
// depending on the byte layout of a concrete message. Nested values are noted, not entered.

#include "platform/remoting/ComplexType.h"
#include "platform/remoting/Serializer.h"

#include <QStringList>

class RecordingSerializer : public TROSerializer {
public:
    explicit RecordingSerializer(bool strict) : strict_(strict) {}

    QStringList Names;

    bool IsStrictOrder() const override { return strict_; }
    void AnnounceClass(const TROClassInfo& cls) override {
        Names << QStringLiteral("class ") + QString::fromUtf8(cls.Name);
    }
    QString ItemElementName(const TROArray&, int) const override { return QStringLiteral("item"); }

    void WriteInteger(const QString& n, std::int32_t, int) override { Names << n; }
    void WriteInt64(const QString& n, std::int64_t, int) override { Names << n; }
    void WriteEnumerated(const QString& n, const TROEnumInfo*, int, int) override { Names << n; }
    void WriteUTF8String(const QString& n, const QString&, int) override { Names << n; }
    void WriteWideString(const QString& n, const QString&, int) override { Names << n; }
    void WriteDateTime(const QString& n, double, int) override { Names << n; }
    void WriteDouble(const QString& n, double, int) override { Names << n; }
    void WriteCurrency(const QString& n, std::int64_t, int) override { Names << n; }
    void WriteBinary(const QString& n, const TROBinaryMemoryStream*, int) override { Names << n; }
    void WriteStruct(const QString& n, const TROClassInfo&, const TROComplexType*, int) override {
        Names << n;
    }
    void WriteArray(const QString& n, const TROClassInfo&, const TROArray*, int) override {
        Names << n;
    }

    void ReadInteger(const QString& n, std::int32_t&, int) override { Names << n; }
    void ReadInt64(const QString& n, std::int64_t&, int) override { Names << n; }
    void ReadEnumerated(const QString& n, const TROEnumInfo*, int&, int) override { Names << n; }
    void ReadUTF8String(const QString& n, QString&, int) override { Names << n; }
    void ReadWideString(const QString& n, QString&, int) override { Names << n; }
    void ReadDateTime(const QString& n, double&, int) override { Names << n; }
    void ReadDouble(const QString& n, double&, int) override { Names << n; }
    void ReadCurrency(const QString& n, std::int64_t&, int) override { Names << n; }
    void ReadBinary(const QString& n, std::unique_ptr<TROPersistent>&, int) override { Names << n; }
    void ReadStruct(const QString& n, const TROClassInfo&, std::unique_ptr<TROPersistent>&,
                    int) override {
        Names << n;
    }
    void ReadArray(const QString& n, const TROClassInfo&, std::unique_ptr<TROPersistent>&,
                   int) override {
        Names << n;
    }

private:
    bool strict_;
};

// The names a record hands to the serializer when it writes itself, in the given order.
inline QStringList WrittenNames(TROComplexType& record, bool strict) {
    RecordingSerializer serializer(strict);
    record.WriteComplex(serializer);
    return serializer.Names;
}

// The names a record asks the serializer for when it reads itself, in the given order.
inline QStringList ReadNames(TROComplexType& record, bool strict) {
    RecordingSerializer serializer(strict);
    record.ReadComplex(serializer);
    return serializer.Names;
}
