#pragma once
// The interface language the code itself picks texts by (tips, "NO AMMO"),
// as a GameLanguage number (English 1 ... Portuguese 5). The start-up object
// publishes it on its World (see game/core/Queries.h); English without it.
namespace outbreak {

class ICurrentLanguage {
 public:
  virtual ~ICurrentLanguage() = default;
  virtual int CurrentGameLanguage() const = 0;
};

}  // namespace outbreak
