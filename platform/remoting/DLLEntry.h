#pragma once

// The C interface of an in-process service library (see docs/wire-format.md).

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Handles one request message (the same bytes as an HTTP request body) and returns the reply in
// a buffer the library allocated, to be released with SelfixFreeReply. Returns 0 on success; any
// other value means no reply was produced (*reply may then hold a UTF-8 error text, or be null).
typedef int (*SelfixDispatchFunc)(const unsigned char* request, size_t requestSize,
                                  unsigned char** reply, size_t* replySize);
typedef void (*SelfixFreeReplyFunc)(unsigned char* reply);
// Optional: stops every thread the library runs and joins it, for good (later calls fail and
// start none). A library that runs threads of its own exports it; the program calls it through
// StopServiceLibraries before main returns, since a thread left running while the program ends
// reads what the ending frees.
typedef void (*SelfixShutdownFunc)(void);

#define SELFIX_DISPATCH_SYMBOL "SelfixDispatch"
#define SELFIX_FREE_REPLY_SYMBOL "SelfixFreeReply"
#define SELFIX_SHUTDOWN_SYMBOL "SelfixShutdown"

#ifdef __cplusplus
}
#endif
