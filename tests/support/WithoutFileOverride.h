#pragma once

// For the life of the object the calling thread loses the rights to read and write past a file's
// mode (what root has through CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH), so that a test run as
// root meets a file of mode 000 as a user does. Nothing changes for a thread without them.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TWithoutFileOverride {
public:
    TWithoutFileOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~TWithoutFileOverride() {
        if (dropped_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    TWithoutFileOverride(const TWithoutFileOverride&) = delete;
    TWithoutFileOverride& operator=(const TWithoutFileOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};
