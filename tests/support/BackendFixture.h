#pragma once

#include <gtest/gtest.h>

#include "tests/support/BackendEnvironment.h"

namespace testsupport {

// A test fixture with the whole BackendEnvironment as members:
//
//   struct MyTest : testsupport::BackendFixture {};
//   TEST_F(MyTest, X) {
//       backend.scriptOnce("passenger_v_1_2/user/login", fake::FakeAnswer::json({{"flag", 0}}));
//       ... start a request ...
//       ASSERT_TRUE(waitFor([&] { return done; }));
//   }
struct BackendFixture : ::testing::Test, BackendEnvironment {};

}  // namespace testsupport
