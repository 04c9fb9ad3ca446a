#pragma once

#include <memory>

class TRegistryStore;

// The program's registry file for the life of the object: read at once, so that what had to be
// done to it (a damaged or too large file set aside, an unreadable one left alone) is told before
// anything else shows; what a later read meets is told as the event loop comes to it. The store
// stays loaded meanwhile, so the file is read again only when it changed.
class TRegistryNotices {
public:
    TRegistryNotices();
    ~TRegistryNotices();
    TRegistryNotices(const TRegistryNotices&) = delete;
    TRegistryNotices& operator=(const TRegistryNotices&) = delete;

private:
    std::shared_ptr<TRegistryStore> store_;
};
