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

#define SELFIX_DISPATCH_SYMBOL "SelfixDispatch"
#define SELFIX_FREE_REPLY_SYMBOL "SelfixFreeReply"

#ifdef __cplusplus
}
#endif
