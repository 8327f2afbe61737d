// Audio, animation and tweens: one device block of the mixer with a match's
// worth of voices, synthesising the longest clips, a frame of many animators
// and a frame of many tweens.
#include <benchmark/benchmark.h>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

using namespace eng;

namespace {

// 1024 stereo frames at 48 kHz (what SDL asks for every 21 ms) with 3D voices.
void BM_MixBlock(benchmark::State& state) {
  Mixer m(48000, 128);
  auto shot = AudioClip::Synth("Shot_Rifle");
  auto music = AudioClip::Synth("Map1");
  VoiceParams loop;
  loop.loop = true;
  loop.gain = {0.4f, 0.9f};
  m.Start(music, 1, loop, false);
  for (int i = 1; i < state.range(0); ++i) m.Start(i % 2 ? shot : music, 2, loop, false);
  std::vector<float> out(2048);
  for (auto _ : state) {
    m.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(16)->Arg(64);

void BM_SynthClip(benchmark::State& state) {
  const char* names[] = {"Shot_Rifle", "Explosion", "Map4"};
  const char* name = names[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(AudioClip::Synth(name, SynthPresets::Get(name)));
  state.SetLabel(name);
}
BENCHMARK(BM_SynthClip)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// A frame of a match's zombies and weapons: each with an animator in a
// cross-fade and a 3D source following its position.
void BM_AnimatorAndSourceFrame(benchmark::State& state) {
  World w;
  w.AddOwnedSystem(std::make_unique<AnimatorSystem>());
  w.AddOwnedSystem(std::make_unique<AudioSystem>());
  w.CreateObject("Camera")->AddComponent<AudioListener>();
  auto controller = AnimatorController::HeldItem("Gun");
  auto groan = AudioClip::Synth("Zombie_Groan1");
  std::vector<Animator*> anims;
  for (int i = 0; i < state.range(0); ++i) {
    GameObject* g = w.CreateObject("Unit");
    w.CreateObject("Gun", g);
    g->transform()->SetPosition({float(i % 10), 0, float(i / 10)});
    auto* a = g->AddComponent<Animator>();
    a->SetController(controller);
    anims.push_back(a);
    auto* s = g->AddComponent<AudioSource>();
    s->clip = groan;
    s->loop = true;
    s->spatialBlend = 1;
    s->Play();
  }
  long frame = 0;
  for (auto _ : state) {
    if (++frame % 8 == 0)
      for (Animator* a : anims) a->SetTrigger("Fire");
    w.Step(1 / 60.f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorAndSourceFrame)->Arg(50)->Arg(200);

// A frame of UI tweens: moves, scales and fades in sequences.
void BM_TweenFrame(benchmark::State& state) {
  World w;
  w.AddOwnedSystem(std::make_unique<TweenSystem>());
  std::vector<float> alpha(state.range(0), 1.f);
  for (int i = 0; i < state.range(0); ++i) {
    Transform* t = w.CreateObject("Tip")->transform();
    Sequence s = Sequence::Create();
    s.Append(Tween::Move(t, {0, 3, 0}, 0.5f))
        .Join(Tween::Scale(t, 1.2f, 0.25f))
        .Append(Tween::To([&alpha, i] { return alpha[i]; }, [&alpha, i](float v) { alpha[i] = v; }, 0.f, 0.5f));
    s.SetLoops(-1, LoopType::Yoyo);
  }
  for (auto _ : state) w.Step(1 / 60.f);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(100)->Arg(1000);

}  // namespace
