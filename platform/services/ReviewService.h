#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The ticket of a requested review flow, needed to launch it.
struct ReviewInfo {
  int id = 0;
};

// An operation of the review service, finished once `isDone`; routines wait on it.
struct ReviewRequestOperation {
  bool isDone = false;
  // Empty on success.
  std::string error;
  ReviewInfo result;
};
struct ReviewLaunchOperation {
  bool isDone = false;
};

// The store's in-app review service. A desktop build has no store: a request succeeds at once
// with a fresh ticket and a launch completes at once without showing anything. Both are written
// to the engine log and kept here.
class ReviewService {
 public:
  static ReviewService& Current();

  std::shared_ptr<ReviewRequestOperation> RequestReviewFlow();
  std::shared_ptr<ReviewLaunchOperation> LaunchReviewFlow(const ReviewInfo& info);

  // The error the next requests report; empty lets them succeed (the default).
  void SetRequestError(std::string error) { requestError_ = std::move(error); }

  int requestCount() const { return requestCount_; }
  // The tickets launched, in order.
  const std::vector<int>& launched() const { return launched_; }

 private:
  std::string requestError_;
  int requestCount_ = 0;
  int nextTicket_ = 1;
  std::vector<int> launched_;
};

// The game's client of the review service.
class ReviewManager {
 public:
  std::shared_ptr<ReviewRequestOperation> RequestReviewFlow() {
    return ReviewService::Current().RequestReviewFlow();
  }
  std::shared_ptr<ReviewLaunchOperation> LaunchReviewFlow(const ReviewInfo& info) {
    return ReviewService::Current().LaunchReviewFlow(info);
  }
};

}  // namespace engine
