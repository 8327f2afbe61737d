#include <SDL.h>

#include "engine/audio/AudioDevice.h"
#include "engine/platform/LeakCheck.h"
#include "engine/audio/Mixer.h"
#include "engine/log/StderrCapture.h"

namespace eng::detail {

namespace {
void Callback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(user);
  int frames = len / static_cast<int>(2 * sizeof(float));
  mixer->Mix(reinterpret_cast<float*>(stream), frames);
}
}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer* mixer, int sampleRate, std::string* error) {
  // ALSA and friends print their probing of absent devices to stderr.
  int init = 0;
  RunQuietly("audio: ", [&] { init = OutsideLeakCheck([] { return SDL_InitSubSystem(SDL_INIT_AUDIO); }); });
  if (init != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Callback;
  want.userdata = mixer;
  // No changes allowed: SDL converts to whatever the hardware wants, so the
  // mixer's rate and layout stay as they are.
  SDL_AudioDeviceID id = 0;
  RunQuietly("audio: ",
             [&] { id = OutsideLeakCheck([&] { return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); }); });
  if (id == 0) {
    if (error) *error = SDL_GetError();
    RunQuietly("audio: ", [] { SDL_QuitSubSystem(SDL_INIT_AUDIO); });
    return nullptr;
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->id_ = id;
  d->mixer_ = mixer;
  SDL_PauseAudioDevice(id, 0);
  return d;
}

AudioDevice::~AudioDevice() {
  if (id_) {
    RunQuietly("audio: ", [this] {
      SDL_CloseAudioDevice(id_);  // waits for the callback to return
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    });
  }
}

void AudioDevice::SetPaused(bool paused) {
  if (id_) SDL_PauseAudioDevice(id_, paused ? 1 : 0);
}

}  // namespace eng::detail
