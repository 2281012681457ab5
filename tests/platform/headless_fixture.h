// A test that starts from a freshly reset headless platform and leaves it reset for the next.
// Relies on the headless backend.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/headless.h"

template <uint32_t StartMs = 0>
class THeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override { HeadlessReset(StartMs); }
    void TearDown() override { HeadlessReset(); }
};
