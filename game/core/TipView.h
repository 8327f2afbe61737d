#pragma once
// The floating tip's text and timing, as GameUtility::CreateDoMoveTips sets
// them on the tip template's component (the windows' Tips).
#include <string>

namespace outbreak {

class ITipView {
 public:
  virtual ~ITipView() = default;
  virtual void ShowTips(const std::string& content, float waittingTime) = 0;
};

}  // namespace outbreak
