#pragma once

// The root of every object a wire value can hold: records, arrays and byte streams. It gives the
// class name and the deep copy whose failure is the conversion error "Cannot assign a %s to a %s".

#include <QByteArray>
#include <QString>

#include <memory>

class TROPersistent {
public:
    virtual ~TROPersistent();

    virtual QString ClassName() const = 0;
    // Deep copy from `source`; raises EConvertError when the two cannot be copied.
    virtual void Assign(const TROPersistent* source);
    // A new empty object of the same class.
    virtual std::unique_ptr<TROPersistent> NewInstance() const = 0;

protected:
    [[noreturn]] void AssignError(const TROPersistent* source) const;
};

// The byte stream of a Binary field or parameter.
class TROBinaryMemoryStream : public TROPersistent {
public:
    TROBinaryMemoryStream() = default;
    explicit TROBinaryMemoryStream(QByteArray data) : data_(std::move(data)) {}

    QString ClassName() const override { return QStringLiteral("TROBinaryMemoryStream"); }
    void Assign(const TROPersistent* source) override;
    std::unique_ptr<TROPersistent> NewInstance() const override;

    const QByteArray& Data() const { return data_; }
    void SetData(const QByteArray& data) { data_ = data; }
    qsizetype Size() const { return data_.size(); }
    void Clear() { data_.clear(); }

private:
    QByteArray data_;
};
