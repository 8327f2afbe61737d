#pragma once
// The way back from a match: to the menu scene, or the same match again.
// Created on first use; it asks the running world's scene manager.
namespace outbreak {

class LoadingScenesManager {
 public:
  static constexpr const char* s_StartScene = "Start";  // the front-end
  static constexpr const char* s_MenuScene = "Menu";
  static constexpr const char* s_LoadingScene = "Loading";

  static LoadingScenesManager& GetInstance();

  LoadingScenesManager(const LoadingScenesManager&) = delete;
  LoadingScenesManager& operator=(const LoadingScenesManager&) = delete;

  // Replaces the current scene by "Start" at the end of this frame. False
  // (logged, nothing changes) without a scene manager or a "Start" scene.
  bool LoadStartScene();
  // Loads the current scene again at the end of this frame; false (logged)
  // when it can't be.
  bool ReloadNowScene();

 private:
  LoadingScenesManager() = default;
};

}  // namespace outbreak
