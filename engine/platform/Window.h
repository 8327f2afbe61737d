#pragma once
// The game's window: SDL2 video, events and game controllers, with an OpenGL
// 3.3 core context. As an EngineSystem it pumps events at the start of every
// frame (PollInput) and hands each one, as an InputEvent, to the callback.
//
//   std::string error;
//   auto window = eng::Window::Create({.width = 1280, .height = 720}, &error);
//   if (!window) { /* no display: error says why, in one line */ }
//   window->SetEventCallback([&](const eng::InputEvent& e) { input.Feed(e); });
//   world.AddSystem(window.get());
//
// Positions are window pixels, origin top left. Touches arrive in the same
// pixels (not as mouse events), key repeats are dropped (text input still
// repeats), and controllers are opened when they connect.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputEvent.h"

namespace eng {

struct WindowOptions {
  std::string title = "Outbreak";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;  // desktop resolution, borderless
  bool vsync = true;
  bool resizable = true;
  bool hidden = false;
  // SDL falls back to an off-screen video driver when there is no display.
  // That counts as "no display" unless allowed here (or SDL_VIDEODRIVER names
  // it): the GL context then works, but nothing is shown.
  bool allowOffscreen = false;
};

class Window : public EngineSystem {
 public:
  using EventCallback = std::function<void(const InputEvent&)>;

  // Null when no window can be opened; *error then holds one line saying why
  // (no display, no OpenGL 3.3 core context ...).
  static std::unique_ptr<Window> Create(const WindowOptions& options, std::string* error = nullptr);

 private:
  static std::unique_ptr<Window> CreateUnchecked(const WindowOptions& options, std::string* error);

 public:
  ~Window() override;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void SetEventCallback(EventCallback cb) { callback_ = std::move(cb); }
  // Reads every pending event; returns how many were delivered.
  int PumpEvents();
  // Pumps events; a Quit event (the window closed) also asks the World to quit.
  void PollInput(World& world) override;

  void Swap();
  void SetVsync(bool on);
  // The driver swaps in step with the display (a frame cap is needed when not).
  bool vsyncActive() const;
  // Borderless at the desktop's resolution, or back to a window; false when the video driver refuses.
  bool SetFullscreen(bool on);
  bool fullscreen() const;
  // Captured pointer: hidden, confined, only relative motion is meaningful.
  void SetRelativeMouseMode(bool on);
  bool relativeMouseMode() const;
  void StartTextInput();
  void StopTextInput();
  void SetTitle(const std::string& title);

  int width() const { return width_; }
  int height() const { return height_; }
  // Pixels of the GL drawable; on a high-DPI display larger than the window's
  // size in points. Pointer and touch positions are delivered in these pixels.
  void DrawableSize(int& w, int& h) const;
  bool quitRequested() const { return quit_; }

  // For the GL renderer.
  void* glContext() const { return gl_; }
  void MakeCurrent();
  // Lives as long as the GL context does.
  std::weak_ptr<void> contextToken() const { return token_; }
  static void* GetProcAddress(const char* name);

  // Event translation, exposed for tests. Key: an SDL key code to our key
  // code (0 when we have no code for it). Mouse button: SDL's 1, 2, 3 ... to
  // our 0 left, 1 right, 2 middle, then 3, 4 ...
  static int KeyFromSdl(int32_t sdlKey);
  // A key by its place on the keyboard (an SDL scancode), named as on a US
  // layout: the key left of S is 'a' on QWERTY and AZERTY alike, so WASD
  // movement sits under the same fingers everywhere.
  static int KeyFromScancode(int scancode);
  // What the player's keyboard layout prints on the key at one of our key
  // codes' places ("Z" for 'w' on AZERTY), while a window is open; else
  // KeyBindings::KeyName's US name.
  static std::string KeyLabel(int key);
  static int MouseButtonFromSdl(int sdlButton);

 private:
  Window() = default;
  void Deliver(const InputEvent& e);

  void* window_ = nullptr;  // SDL_Window*
  void* gl_ = nullptr;      // SDL_GLContext
  std::shared_ptr<int> token_;
  EventCallback callback_;
  int width_ = 0, height_ = 0;
  float pixelsPerPointX_ = 1.f, pixelsPerPointY_ = 1.f;
  void UpdatePixelScale();
  bool quit_ = false;
  bool relativeAsked_ = false;  // the pointer capture last asked of SDL
};

}  // namespace eng
