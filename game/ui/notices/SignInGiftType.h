#pragma once
// What a reward notice, a daily reward or an offer hands out.
namespace outbreak {

enum class SignInGiftType : int {
  Coin = 0,
  Grenade = 1,
  MedicalBag = 2,
  Gun = 3,
  Character = 4,
  Movie = 5,
  Ticket = 6
};

}  // namespace outbreak
