#include "WidgetsTestSupport.h"

#include "tests/support/TestApplicationEnvironment.h"

#include <gtest/gtest.h>
