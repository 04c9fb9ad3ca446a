/*
 * Concurrent first callers block until one of them has set libgcrypt up.
 */
#include "platform/remoting/Gcrypt.h"

#include <gcrypt.h>

#include <mutex>

void InitGcrypt() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
            return;
        gcry_check_version(nullptr);
        // Secure memory can only be switched off before initialisation is declared finished.
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}
