/*
 * Owns the SDL window, its OpenGL context and the open game controllers, and turns SDL events into
 * the engine's own input events. Creation brings up the SDL subsystems, then the window, then the
 * context, and a step that fails undoes the ones before it. On each poll the SDL queue is drained
 * and translated events go to the callback; after that a quit request and a change of pointer
 * capture are acted on. Pointer and touch positions are scaled from window points to drawable
 * pixels, so the scale must follow each change of window size.
 */
#include "engine/platform/Window.h"
#include "engine/platform/LeakCheck.h"

#include <SDL.h>

#include <cstdlib>
#include <map>

#include "engine/input/Input.h"
#include "engine/input/KeyBindings.h"
#include "engine/log/Log.h"
#include "engine/platform/Screen.h"

namespace eng {

namespace {

// One mask serves both start and shutdown, so SDL's reference count of each subsystem stays
// balanced.
constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER;

SDL_Window* Win(void* p) { return static_cast<SDL_Window*>(p); }

// Open controllers by joystick instance id, closed on disconnect.
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
  // Built on first use and shared by the whole process, not held by one Window.
  static std::map<SDL_JoystickID, SDL_GameController*> m;
  return m;
}

// A Sint16 goes down to -32768, which divides to just below -1; the clamp makes that exactly -1,
// while 32767 gives 1.
float AxisValue(Sint16 v) { return Clamp(v / 32767.f, -1.f, 1.f); }

// Flattens a message for a one-line report: "no display\r\n" becomes "no display" once both breaks
// are spaces and the trailing spaces are cut.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Leaves SDL running for whoever else uses it (audio); SDL_Quit only once
// nothing does, which also closes what SDL opened on the side (D-Bus).
void ShutDownSdl() {
  // This gives up one reference per subsystem; SDL_WasInit(0) then returns the mask of every
  // subsystem still running.
  SDL_QuitSubSystem(kSubsystems);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace

// Maps an SDL keycode to an engine key, or 0 when there is none. The switch comes first because
// keys such as Escape and Space (32) have codes below the printable range handled at the end.
int Window::KeyFromSdl(int32_t k) {
  switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Return;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    // Keypad digits and operators become the same characters as the main keys, so bindings can't
    // tell them apart; keypad Enter above keeps its own key.
    case SDLK_KP_0: return '0';
    case SDLK_KP_1: return '1';
    case SDLK_KP_2: return '2';
    case SDLK_KP_3: return '3';
    case SDLK_KP_4: return '4';
    case SDLK_KP_5: return '5';
    case SDLK_KP_6: return '6';
    case SDLK_KP_7: return '7';
    case SDLK_KP_8: return '8';
    case SDLK_KP_9: return '9';
    case SDLK_KP_PERIOD: return '.';
    case SDLK_KP_PLUS: return '+';
    case SDLK_KP_MINUS: return '-';
    case SDLK_KP_MULTIPLY: return '*';
    case SDLK_KP_DIVIDE: return '/';
    default: break;
  }
  // Needs the engine's F keys to be consecutive, as SDL's are: SDLK_F3 gives Key::F1 + 2.
  if (k >= SDLK_F1 && k <= SDLK_F12) return Key::F1 + (k - SDLK_F1);
  if (k > 32 && k < 127) {
    // Letter keys are lowercase throughout: 'Q' (81) becomes 'q' (113).
    if (k >= 'A' && k <= 'Z') return k - 'A' + 'a';
    return k;
  }
  return 0;
}

// Maps a physical key to the character the US layout has there, so a binding on 'w' stays in the
// same place on an AZERTY keyboard. Returns 0 for a key with no mapping.
int Window::KeyFromScancode(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + (sc - SDL_SCANCODE_A);
  // SDL orders the digit scancodes 1 to 9 and then 0, so 0 can't be part of this range and has its
  // own case.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    // SDL's keycodes for Return, Escape, Backspace, Tab and Space are plain characters such as
    // '\r', which the scancode conversion at the end would not produce.
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: break;
  }
  // The rest (arrows, F keys, modifiers, the keypad) mean the same on every layout.
  return KeyFromSdl(static_cast<int32_t>(SDL_SCANCODE_TO_KEYCODE(sc)));
}

// Runs KeyFromScancode backwards to find the physical key, then asks SDL what the current layout
// has there: on AZERTY, 'w' is labelled Z. Without video, or without a name from SDL, the name
// comes from KeyBindings.
std::string Window::KeyLabel(int key) {
  // Printable keys only: the others are named the same on every layout.
  if (key > 32 && key < 127 && SDL_WasInit(SDL_INIT_VIDEO)) {
    // This range holds the letters, digits and main punctuation keys. A code that none of them
    // yields, such as '*' from the keypad, ends the loop and takes the fallback.
    for (int sc = SDL_SCANCODE_A; sc <= SDL_SCANCODE_SLASH; ++sc) {
      if (KeyFromScancode(sc) != key) continue;
      SDL_Keycode k = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
      const char* name = k != SDLK_UNKNOWN ? SDL_GetKeyName(k) : nullptr;
      // The text belongs to SDL and may change on a later call; the return copies it into a
      // string.
      if (name && *name) return name;
      break;
    }
  }
  return KeyBindings::KeyName(key);
}

// SDL numbers middle 2 and right 3, while the engine has right as 1 and middle as 2. Further
// buttons move down by one, so 4 becomes 3.
int Window::MouseButtonFromSdl(int b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return b > 0 ? b - 1 : 0;
  }
}

// Returns nullptr on failure, with the reason in error when the caller passed one.
std::unique_ptr<Window> Window::Create(const WindowOptions& opts, std::string* error) {
  return OutsideLeakCheck([&] { return CreateUnchecked(opts, error); });
}

// Each failure path copies SDL_GetError() before shutting SDL down, since the teardown can change
// that text.
std::unique_ptr<Window> Window::CreateUnchecked(const WindowOptions& opts, std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (error) *error = OneLine(why);
    return nullptr;
  };
  // Touches come as touches; the input module maps the mouse itself.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Sharp on high-DPI displays: the GL drawable gets the display's pixels.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  // Alt+Tab away from a fullscreen game leaves it on screen rather than minimised.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // With neither X nor Wayland named there is nothing to open; asking SDL
  // anyway only makes its backends print their own complaints.
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    // A variable set to an empty value counts as not set.
    return v && *v;
  };
  // Naming a driver or allowing offscreen skips this exit, because SDL may then start without a
  // display.
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER") && !opts.allowOffscreen)
    return fail("no display could be opened (DISPLAY is not set)");
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    std::string why = Str("no display could be opened (", SDL_GetError(), ")");
    ShutDownSdl();
    return fail(why);
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string drv = driver ? driver : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  bool offscreen = drv == "offscreen" || drv == "dummy" || drv == "evdev";
  // A driver that shows nothing counts as failure unless the caller allows it or SDL_VIDEODRIVER
  // names exactly that one. With "dummy" in use, SDL_VIDEODRIVER=dummy goes on, but an unset
  // variable fails here.
  if (offscreen && !opts.allowOffscreen && !(asked && drv == asked)) {
    ShutDownSdl();
    const char* display = std::getenv("DISPLAY");
    return fail(display && *display ? Str("no display could be opened (", display, " is not reachable)")
                                    : std::string("no display could be opened (DISPLAY is not set)"));
  }
  // These must be set before the window is created, as SDL chooses the pixel format then. The
  // colour and depth sizes are minimums.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  // Desktop fullscreen keeps the display's current mode, so the width and height below don't
  // change the resolution.
  if (opts.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (opts.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= opts.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // Smaller requests are raised: 0 x 0 asks for 64 x 64.
  int w = std::max(opts.width, 64), h = std::max(opts.height, 64);
  SDL_Window* win = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!win) {
    std::string why = Str("the window could not be created (", SDL_GetError(), ")");
    ShutDownSdl();
    return fail(why);
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(win);
  if (!ctx) {
    std::string why = Str("no OpenGL 3.3 core context (", SDL_GetError(), ")");
    SDL_DestroyWindow(win);
    ShutDownSdl();
    return fail(why);
  }
  // From here the object owns both handles and its destructor cleans up; the failure paths above
  // had to do so by hand.
  std::unique_ptr<Window> out(new Window());
  out->window_ = win;
  out->gl_ = ctx;
  out->token_ = std::make_shared<int>(1);
  // The swap interval belongs to the current context, so this comes before SetVsync.
  SDL_GL_MakeCurrent(win, ctx);
  out->SetVsync(opts.vsync);
  // SDL may give another size than was asked for, so it is read back. This size is in window
  // points, while Screen gets the drawable size in pixels.
  SDL_GetWindowSize(win, &out->width_, &out->height_);
  int dw = 0, dh = 0;
  out->DrawableSize(dw, dh);
  Screen::SetSize(dw, dh);
  out->UpdatePixelScale();
  float ddpi = 0;
  // Screen keeps the DPI it had when SDL can't tell or reports 0.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(win), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi);
  // Controllers plugged in before start-up arrive as added events on the first pump.
  return out;
}

// Controllers and pointer capture are released while SDL still runs, the context goes before its
// window, and SDL itself goes last.
Window::~Window() {
  for (auto& [id, c] : Controllers()) SDL_GameControllerClose(c);
  Controllers().clear();
  if (SDL_GetRelativeMouseMode()) SDL_SetRelativeMouseMode(SDL_FALSE);
  token_.reset();
  if (gl_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
  if (window_) SDL_DestroyWindow(Win(window_));
  ShutDownSdl();
}

void Window::Swap() { SDL_GL_SwapWindow(Win(window_)); }

// Only a refused request to turn vsync on is logged.
void Window::SetVsync(bool on) {
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) Log::Warning(Str("Vsync not available: ", SDL_GetError()));
}

// Asks SDL for the interval in force, so it can differ from what SetVsync was given.
bool Window::vsyncActive() const { return SDL_GL_GetSwapInterval() != 0; }

// True also when the window is already in that mode; false when SDL refused the switch.
bool Window::SetFullscreen(bool on) {
  if (on == fullscreen()) return true;
  // The size events that follow resize the view.
  if (SDL_SetWindowFullscreen(Win(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) return true;
  Log::Warning(Str("Can't switch fullscreen ", on ? "on" : "off", ": ", SDL_GetError()));
  return false;
}

bool Window::fullscreen() const {
  // The desktop flag contains the plain SDL_WINDOW_FULLSCREEN bit, so all its bits are compared;
  // testing for nonzero would accept the plain mode too.
  return (SDL_GetWindowFlags(Win(window_)) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Needs width_ and height_ to be current. A window 1280 points wide with a 2560 pixel drawable
// gives 2; a size of 0 gives 1 instead of a division by zero.
void Window::UpdatePixelScale() {
  int dw = 0, dh = 0;
  DrawableSize(dw, dh);
  pixelsPerPointX_ = width_ > 0 && dw > 0 ? static_cast<float>(dw) / width_ : 1.f;
  pixelsPerPointY_ = height_ > 0 && dh > 0 ? static_cast<float>(dh) / height_ : 1.f;
}

void Window::SetRelativeMouseMode(bool on) {
  if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0)
    Log::Warning(Str("Relative mouse mode not available: ", SDL_GetError()));
}

bool Window::relativeMouseMode() const { return SDL_GetRelativeMouseMode() == SDL_TRUE; }
void Window::StartTextInput() { SDL_StartTextInput(); }
void Window::StopTextInput() { SDL_StopTextInput(); }
void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(Win(window_), title.c_str()); }
void Window::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(Win(window_), &w, &h); }
void Window::MakeCurrent() { SDL_GL_MakeCurrent(Win(window_), static_cast<SDL_GLContext>(gl_)); }
void* Window::GetProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void Window::PollInput(World& world) {
  // Events go first, so a quit or a change of capture they cause takes effect in this same poll.
  PumpEvents();
  if (quit_) world.RequestQuit();
  // The game asks for a captured pointer through Input; asked again only on a
  // change, so a platform without relative mode warns once.
  if (Input::cursorLocked() != relativeAsked_) {
    relativeAsked_ = Input::cursorLocked();
    SetRelativeMouseMode(relativeAsked_);
  }
}

void Window::Deliver(const InputEvent& e) {
  if (callback_) callback_(e);
}

// Returns how many events went to Deliver, which counts them even when no callback is set. An
// event is sent unless its case clears send; the bookkeeping for quit, size and controllers is
// done here either way.
int Window::PumpEvents() {
  int delivered = 0;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    InputEvent e;
    bool send = true;
    switch (ev.type) {
      case SDL_QUIT:
        quit_ = true;
        e.type = InputEventType::Quit;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        e.type = ev.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp;
        e.key = KeyFromScancode(ev.key.keysym.scancode);
        // Drops unmapped keys and auto-repeat, so a held key gives one KeyDown and later one
        // KeyUp.
        send = e.key != 0 && !(ev.type == SDL_KEYDOWN && ev.key.repeat);
        break;
      case SDL_TEXTINPUT:
        e.type = InputEventType::TextInput;
        e.text = ev.text.text;
        break;
      case SDL_MOUSEMOTION:
        // SDL can imitate a mouse from touches. The finger events below already report those, so
        // letting these through would count a touch twice.
        if (ev.motion.which == SDL_TOUCH_MOUSEID) {
          send = false;
          break;
        }
        e.type = InputEventType::MouseMove;
        // At a scale of 2, a pointer at x 100 is reported at 200.
        e.x = ev.motion.x * pixelsPerPointX_;
        e.y = ev.motion.y * pixelsPerPointY_;
        e.dx = ev.motion.xrel * pixelsPerPointX_;
        e.dy = ev.motion.yrel * pixelsPerPointY_;
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (ev.button.which == SDL_TOUCH_MOUSEID) {
          send = false;
          break;
        }
        e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp;
        e.button = MouseButtonFromSdl(ev.button.button);
        e.x = ev.button.x * pixelsPerPointX_;
        e.y = ev.button.y * pixelsPerPointY_;
        break;
      case SDL_MOUSEWHEEL: {
        if (ev.wheel.which == SDL_TOUCH_MOUSEID) {
          send = false;
          break;
        }
        // SDL marks the wheel as flipped under natural scrolling; -1 turns the values back to the
        // usual sign.
        float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        e.type = InputEventType::MouseWheel;
        e.dx = ev.wheel.preciseX * flip;
        e.dy = ev.wheel.preciseY * flip;
        int mx = 0, my = 0;
        // The position is taken from SDL's mouse state, since the wheel deltas carry none.
        SDL_GetMouseState(&mx, &my);
        e.x = mx * pixelsPerPointX_;
        e.y = my * pixelsPerPointY_;
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        e.type = ev.type == SDL_FINGERDOWN ? InputEventType::TouchDown
                 : ev.type == SDL_FINGERUP ? InputEventType::TouchUp
                                           : InputEventType::TouchMove;
        e.fingerId = static_cast<int64_t>(ev.tfinger.fingerId);
        // SDL reports fingers normalised to the window.
        e.x = ev.tfinger.x * width_ * pixelsPerPointX_;
        // Halfway down a window 720 points high at scale 2 is 0.5 * 720 * 2 = 720 pixels.
        e.y = ev.tfinger.y * height_ * pixelsPerPointY_;
        e.dx = ev.tfinger.dx * width_ * pixelsPerPointX_;
        e.dy = ev.tfinger.dy * height_ * pixelsPerPointY_;
        break;
      case SDL_CONTROLLERDEVICEADDED:
        send = false;
        if (SDL_IsGameController(ev.cdevice.which)) {
          if (SDL_GameController* c = SDL_GameControllerOpen(ev.cdevice.which)) {
            // An added event carries a device index, but a removed event carries the instance id,
            // so the map is keyed by the id.
            SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // A controller may be announced more than once. SDL counts opens of the same device,
            // so closing the extra one leaves the first handle usable.
            if (Controllers().count(id))
              SDL_GameControllerClose(c);
            else {
              Controllers()[id] = c;
              Log::Info(Str("Controller connected: ", SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
            }
          }
        }
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        send = false;
        auto it = Controllers().find(ev.cdevice.which);
        // A device that was never opened here leaves send false, so the game hears no disconnect
        // for it.
        if (it != Controllers().end()) {
          SDL_GameControllerClose(it->second);
          Controllers().erase(it);
          Log::Info("Controller disconnected");
          e.type = InputEventType::ControllerDisconnected;
          send = true;
        }
        break;
      }
      case SDL_CONTROLLERAXISMOTION:
        e.type = InputEventType::ControllerAxis;
        e.axis = ev.caxis.axis;
        e.value = AxisValue(ev.caxis.value);
        send = ev.caxis.axis < SDL_CONTROLLER_AXIS_MAX;
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::ControllerButtonDown
                                                     : InputEventType::ControllerButtonUp;
        e.button = ev.cbutton.button;
        // Buttons after DPAD_RIGHT in SDL's order, such as paddles, are not passed on.
        send = ev.cbutton.button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
        break;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          // SDL sends this for every change of size, including those made by calls such as
          // SetFullscreen; SDL_WINDOWEVENT_RESIZED would miss those.
          case SDL_WINDOWEVENT_SIZE_CHANGED: {
            SDL_GetWindowSize(Win(window_), &width_, &height_);
            int dw = 0, dh = 0;
            DrawableSize(dw, dh);
            Screen::SetSize(dw, dh);
            // Comes after the new width_ and height_ are read, so pointer events later in the
            // queue are scaled correctly.
            UpdatePixelScale();
            e.type = InputEventType::WindowResized;
            e.x = static_cast<float>(dw);
            e.y = static_cast<float>(dh);
            break;
          }
          case SDL_WINDOWEVENT_FOCUS_LOST: e.type = InputEventType::FocusLost; break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: e.type = InputEventType::FocusGained; break;
          default: send = false;
        }
        break;
      default: send = false;
    }
    if (send) {
      Deliver(e);
      ++delivered;
    }
  }
  return delivered;
}

}  // namespace eng
