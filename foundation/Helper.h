#pragma once

namespace ZintGames {

class Helper {
 public:
  // The screen is taller than 1.8 times its width (phones with a notch and rounded corners).
  static bool IsIPhoneX();
};

}  // namespace ZintGames
