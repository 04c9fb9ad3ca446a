// Linked into every test program, so that each ends as EndApplication.h says, whether or not its
// own files include that header.

#include "tests/support/EndApplication.h"
