/*
 * Operations are returned already done, so a routine waiting on isDone can go on at its first
 * check.
 */
#include "platform/services/ReviewService.h"

#include "platform/Log.h"
#include "platform/PerEngine.h"

namespace engine {

ReviewService& ReviewService::Current() {
  return PerEngine<ReviewService>();
}

std::shared_ptr<ReviewRequestOperation> ReviewService::RequestReviewFlow() {
  ++requestCount_;
  auto op = std::make_shared<ReviewRequestOperation>();
  op->isDone = true;
  // A failed request is counted and done too, but uses up no ticket and leaves result.id at 0,
  // while issued tickets start at 1.
  if (!requestError_.empty()) {
    op->error = requestError_;
    Log::Info("In-app review: request failed: " + requestError_);
    return op;
  }
  op->result.id = nextTicket_++;
  Log::Info("In-app review: review flow requested, ticket " + std::to_string(op->result.id));
  return op;
}

std::shared_ptr<ReviewLaunchOperation> ReviewService::LaunchReviewFlow(const ReviewInfo& info) {
  // The id is recorded as given, even when it repeats an earlier one.
  launched_.push_back(info.id);
  auto op = std::make_shared<ReviewLaunchOperation>();
  op->isDone = true;
  Log::Info("In-app review: review flow launched and completed, ticket " + std::to_string(info.id));
  return op;
}

}  // namespace engine
