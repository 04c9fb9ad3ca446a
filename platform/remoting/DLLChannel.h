#pragma once

// The in-process channel: the service is a shared library loaded with dlopen that exports the
// entry points of DLLEntry.h.

#include "platform/remoting/Channel.h"

class TRODLLChannel : public TROTransportChannel {
public:
    TRODLLChannel();
    ~TRODLLChannel() override;

    const QString& DLLName() const { return dllName_; }
    // A different name unloads the library loaded before; the new one loads on the next call.
    void SetDLLName(const QString& name);

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString& contentType) override;

private:
    void Load();
    void Unload();

    QString dllName_;
    void* handle_ = nullptr;
    void* dispatch_ = nullptr;
    void* free_ = nullptr;
};
