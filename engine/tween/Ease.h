#pragma once
// Easing curves shared by tweens and animation keyframes: each maps a linear
// progress t in [0, 1] to an eased one (0 -> 0, 1 -> 1; Back and Elastic
// overshoot in between).
#include <optional>
#include <string_view>

namespace eng {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

float EaseValue(Ease ease, float t);
// "OutQuad" -> Ease::OutQuad; nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace eng
