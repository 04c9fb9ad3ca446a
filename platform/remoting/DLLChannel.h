#pragma once

// The in-process channel: the service is a shared library loaded with dlopen that exports the
// entry points of DLLEntry.h. Loading a library runs its code in the program, so only a regular
// file owned by the user or by root, which nobody else may write, is loaded.
//
// A library that runs threads of its own (it exports SelfixShutdown) stays loaded once a channel
// loaded it, whatever becomes of the channel, until StopServiceLibraries stops it: unloaded or
// left to the program's end with its threads running, it would crash the program as it ends.

#include "platform/remoting/Channel.h"

class TRODLLChannel : public TROTransportChannel {
public:
    TRODLLChannel();
    ~TRODLLChannel() override;

    const QString& DLLName() const { return dllName_; }
    // A different name unloads the library loaded before; the new one loads on the next call. A
    // relative name is taken against the working folder now, not when the library loads.
    void SetDLLName(const QString& name);
    // The file the name stands for, as an absolute path.
    const QString& LibraryPath() const { return path_; }

protected:
    QByteArray IntDispatch(const QByteArray& request, const QString& contentType) override;

private:
    void Load();
    void Unload();

    QString dllName_;
    QString path_;
    void* handle_ = nullptr;
    void* dispatch_ = nullptr;
    void* free_ = nullptr;
};

// Takes over one reference of a loaded service library (a handle from dlopen) that this process
// opened by other means than a channel, so that StopServiceLibraries stops it too; a library
// without SelfixShutdown, or one kept already, is released at once.
void KeepServiceLibrary(void* handle);

// Stops, for good, every kept service library: when this returns, none of their threads runs.
// A program calls it after its last remote call and before main returns.
void StopServiceLibraries();
