/*
 * Checks how Format fills its placeholders and how a LogCapture collects messages by level while
 * it is alive.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"

using namespace eng;

TEST(Format, PositionalAndSequentialPlaceholders) {
  EXPECT_EQ(Format("trying {0}  need {1} , given {2}.", "A", 1, true), "trying A  need 1 , given True.");
  EXPECT_EQ(Format("{} and {}", "x", 2.5), "x and 2.5");
  EXPECT_EQ(Format("{1}{0}", "a", "b"), "ba");
  // Missing arguments and odd braces stay as they are.
  EXPECT_EQ(Format("{3} {x} {", "a"), "{3} {x} {");
}

TEST(Log, CaptureSeesLevelsAndCounts) {
  LogCapture cap;
  // The error count is global and may already be above zero from other tests, so only its increase
  // is compared.
  int before = Log::ErrorCount();
  Log::Info("hello");
  Log::Error("Dont have Emeny object to spwan!");
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Emeny"));
  EXPECT_FALSE(cap.Contains(LogLevel::Info, "Emeny"));
  EXPECT_EQ(cap.Count(LogLevel::Info), 1);
  EXPECT_EQ(Log::ErrorCount(), before + 1);
}
