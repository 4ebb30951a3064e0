/*
 * Checks that three steps bring the engine's frame count to 3.
 */
#include "tests/support/TestWorld.h"
using SmokeTest = testing_support::TestWorld;
TEST_F(SmokeTest, Frames) { Step(3); EXPECT_EQ(engine->frameCount(), 3); }
