#pragma once
// Receives the health a level adds to every zombie and partner it spawns.
// Declared here, beside the damage model that implements it, so the match
// (above combat) can hand the bonus out without combat knowing the match.
namespace outbreak {

class IHealthBonus {
 public:
  virtual ~IHealthBonus() = default;
  virtual void UpdateAddHP(float add) = 0;
};

}  // namespace outbreak
