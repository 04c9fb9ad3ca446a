#pragma once

// Included by one source file of a widget test program: its fixtures own widgets as members, so
// the application object must exist before any fixture is built.

#include "tests/support/TestApplication.h"

#include <gtest/gtest.h>

namespace {
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TestApplication(); }
};
[[maybe_unused]] ::testing::Environment* const applicationEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
} // namespace
