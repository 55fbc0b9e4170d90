#pragma once

#include <gtest/gtest.h>

#include "tests/support/BackendEnvironment.h"

namespace test {

// A test with the whole BackendEnvironment as members, for the request layer and the stores:
//
//   struct MyTest : test::BackendTest {};
//   TEST_F(MyTest, X) {
//       backend.scriptOnce("passenger_v_1_2/user/login", fake::FakeAnswer::json({{"flag", 0}}));
//       ... start a request ...
//       ASSERT_TRUE(waitFor([&] { return done; }));
//   }
//
// Screens take ScreenTest, which adds the window and the outside services' doubles.
struct BackendTest : ::testing::Test, BackendEnvironment {};

}  // namespace test
