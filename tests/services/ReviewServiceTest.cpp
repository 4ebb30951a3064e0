/*
 * Walks the two steps of asking for a store review: a request yields a ticket, and the launch
 * takes that ticket. The service counts requests and keeps the launched tickets for the current
 * run, and a test can set an error to make a request fail.
 */
#include "platform/services/ReviewService.h"

#include <gtest/gtest.h>

#include "platform/Log.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::ReviewService;
using ReviewServiceTest = testing_support::TestWorld;

TEST_F(ReviewServiceTest, ARequestSucceedsWithATicketThatTheLaunchTakes) {
  engine::ReviewManager client;
  auto request = client.RequestReviewFlow();
  // No frame is stepped in between: the request is already done when the call returns.
  ASSERT_TRUE(request->isDone);
  EXPECT_TRUE(request->error.empty());
  auto launch = client.LaunchReviewFlow(request->result);
  EXPECT_TRUE(launch->isDone);

  EXPECT_EQ(ReviewService::Current().requestCount(), 1);
  ASSERT_EQ(ReviewService::Current().launched().size(), 1u);
  EXPECT_EQ(ReviewService::Current().launched()[0], request->result.id);
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "review flow requested"));
  EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Info, "review flow launched"));
}

TEST_F(ReviewServiceTest, EachRequestGetsItsOwnTicket) {
  engine::ReviewManager client;
  // The order in which the two calls are made does not matter, as the ids need only differ.
  EXPECT_NE(client.RequestReviewFlow()->result.id, client.RequestReviewFlow()->result.id);
}

TEST_F(ReviewServiceTest, AnErrorIsReportedAndGivesNoTicket) {
  ReviewService::Current().SetRequestError("no store");
  auto request = engine::ReviewManager().RequestReviewFlow();
  EXPECT_TRUE(request->isDone);
  EXPECT_EQ(request->error, "no store");
  // An id of 0 marks the lack of a ticket, so callers should look at the error before launching.
  EXPECT_EQ(request->result.id, 0);
}

TEST_F(ReviewServiceTest, EveryRunStartsAfresh) {
  engine::ReviewManager().RequestReviewFlow();
  Boot();
  EXPECT_EQ(ReviewService::Current().requestCount(), 0);
}

}  // namespace
