/*
 * Shows and sounds the player's hits and flashes the screen edges on damage. Both effects listen
 * for their event only while enabled: the event sets a kind or a strength, Update runs it down,
 * and Populate draws from what is left, or nothing. They run on unscaled time, so slow motion does
 * not hold them on screen. Disabling clears the state, so an old effect does not return when the
 * component is enabled again.
 */
#include "game/hud/HitFeedback.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList2D.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventStringEnum.h"

namespace outbreak {

namespace {

// Four ticks on the diagonals round an empty middle, white with a dark rim.
std::shared_ptr<const eng::TextureData> TicksTexture() {
  // Built on the first call and shared by later ones, so markers differ only in tint and size.
  static std::shared_ptr<const eng::TextureData> tex = [] {
    auto t = std::make_shared<eng::TextureData>();
    const int n = 96;
    t->width = t->height = n;
    t->rgba.assign(n * n * 4, 0);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Pixel centres mapped to -1..1, so column 0 lies at about -0.99 and column 95 at about
        // 0.99.
        const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
        // Distance across the nearer diagonal, and how far out along it.
        const float across = std::min(std::abs(u - v), std::abs(u + v)) / std::sqrt(2.f);
        const float along = std::sqrt(u * u + v * v);
        auto band = [&](float half, float from, float to) {
          // Two units span n pixels, so n * 0.5 turns a distance into pixels. Adding 0.5 puts half
          // coverage right on the border and makes the edge one pixel soft.
          const float a = eng::Clamp01((half - across) * n * 0.5f + 0.5f);
          const float b = eng::Clamp01((along - from) * n * 0.5f + 0.5f) * eng::Clamp01((to - along) * n * 0.5f + 0.5f);
          return a * b;
        };
        const float core = band(0.055f, 0.42f, 0.95f);
        const float rim = band(0.11f, 0.37f, 1.f);
        uint8_t* p = &t->rgba[(y * n + x) * 4];
        const float c = core;  // white inside, black round it
        // A half-covered core pixel is mid grey with alpha 0.7 from the rim, so a tick's edge
        // blends into the rim and not into the scene behind.
        const float a = std::max(core, rim * 0.7f);
        p[0] = p[1] = p[2] = static_cast<uint8_t>(c * 255.f + 0.5f);
        p[3] = static_cast<uint8_t>(a * 255.f + 0.5f);
      }
    return t;
  }();
  return tex;
}

std::shared_ptr<eng::AudioClip> ClipAt(const std::string& path) {
  return path.empty() ? nullptr : eng::Audio::Load(path);
}

}  // namespace

// ---- HitMarker ---------------------------------------------------------------

void HitMarker::Awake() {
  eng::Graphic::Awake();
  source_ = GetComponent<eng::AudioSource>();
}

void HitMarker::OnEnable() { Events().AddEventListener(EventStringEnum::OnHitMarker, this, &HitMarker::OnHit); }

void HitMarker::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnHitMarker, this, &HitMarker::OnHit);
  kind_ = Kind::None;
}

// A new hit restarts the marker, except that a plain hit is ignored in the first half of a kill's
// time, 0.225 s by default. The sound is decided separately, so that hit can still be heard.
void HitMarker::OnHit(bool killed, bool headHit) {
  // A kill's marker is not cut short by a pellet of the same shot.
  if (!(kind_ == Kind::Kill && !killed && age_ < killShowTime * 0.5f)) {
    kind_ = killed ? Kind::Kill : Kind::Hit;
    head_ = headHit;
    age_ = 0;
  }
  const auto& clip = killed ? killSound : hitSound;
  // No clip, as from an empty path, means no sound and no count; the marker has already been set.
  if (!clip) return;
  // One sound per frame, however many pellets struck.
  if (lastSound_ == clip.get() && soundFrame_ == eng::Time::frameCount()) return;
  // The clip is remembered along with the frame, so a kill's different clip still plays after a
  // hit in the same frame.
  lastSound_ = clip.get();
  soundFrame_ = eng::Time::frameCount();
  ++soundsPlayed_;
  if (source_) source_->PlayOneShot(clip, killed ? killVolume : hitVolume);
}

void HitMarker::Update() {
  if (kind_ == Kind::None) return;
  age_ += eng::Time::unscaledDeltaTime();
  if (age_ >= (kind_ == Kind::Kill ? killShowTime : showTime)) kind_ = Kind::None;
}

void HitMarker::Populate(const eng::UiDrawContext& ctx) {
  if (kind_ == Kind::None) return;
  const bool kill = kind_ == Kind::Kill;
  const float life = kill ? killShowTime : showTime;
  // A life of zero counts as fully faded, which avoids dividing by it.
  const float t = life > 0 ? eng::Clamp01(age_ / life) : 1.f;
  // Pops out a little, then fades over its second half.
  const float pop = 1.f + 0.25f * (1.f - eng::Clamp01(age_ / 0.06f));
  // The pop shrinks from 1.25 to 1 within 0.06 s: by default a fresh kill is 44 * 1.35 * 1.25 =
  // 74.25 units wide and settles at 59.4.
  const float s = size * (kill ? killScale : 1.f) * pop;
  const float fade = t < 0.5f ? 1.f : 1.f - (t - 0.5f) * 2.f;
  const eng::Vec2 c = ctx.rect.center();
  const eng::Rect2D all{0, 0, 1, 1};
  const auto tex = TicksTexture();
  // The same ticks, 1.18 times as large, go underneath in the head colour, so they show round the
  // marker drawn after them.
  if (head_) {
    eng::Color rim = headColor;
    rim.a *= fade * ctx.alpha;
    const float r = s * 1.18f;
    ctx.AddRect({c.x - r * 0.5f, c.y - r * 0.5f, r, r}, all, rim, tex);
  }
  eng::Color col = kill ? killColor : hitColor;
  col.a *= fade * ctx.alpha;
  ctx.AddRect({c.x - s * 0.5f, c.y - s * 0.5f, s, s}, all, col, tex);
}

void HitMarker::Reflect(eng::ComponentRegistry& r) {
  r.Register<HitMarker>("HitMarker")
      .Field("showTime", &HitMarker::showTime)
      .Field("killShowTime", &HitMarker::killShowTime)
      .Field("size", &HitMarker::size)
      .Field("killScale", &HitMarker::killScale)
      .Field("hitColor", &HitMarker::hitColor)
      .Field("killColor", &HitMarker::killColor)
      .Field("headColor", &HitMarker::headColor)
      .Field("hitVolume", &HitMarker::hitVolume)
      .Field("killVolume", &HitMarker::killVolume)
      .Property<std::string>("hitSound", [](HitMarker& m, std::string p) { m.hitSound = ClipAt(p); })
      .Property<std::string>("killSound", [](HitMarker& m, std::string p) { m.killSound = ClipAt(p); });
}

// ---- HurtFlash ---------------------------------------------------------------

void HurtFlash::OnEnable() { Events().AddEventListener(EventStringEnum::OnPlayerDamaged, this, &HurtFlash::OnDamaged); }

void HurtFlash::OnDisable() {
  Events().RemoveEventListener(EventStringEnum::OnPlayerDamaged, this, &HurtFlash::OnDamaged);
  strength_ = peak_ = 0;
}

void HurtFlash::OnDamaged(float damage, eng::Vec3, bool) {
  // Written this way round, the test turns away NaN as well as zero and negative damage.
  if (!(damage > 0)) return;
  const float share = maxHitPoints > 0 ? damage / maxHitPoints : 1.f;
  // Four times the share reaches full strength at a quarter of health. By default 10 damage gives
  // 0.45 + 0.4 * 0.4 = 0.61, and 25 or more gives 0.85.
  const float s = minStrength + (maxStrength - minStrength) * eng::Clamp01(share * 4.f);
  // A weaker hit does not dim a glow in progress, but the fade starts over from the present
  // strength.
  peak_ = std::max(strength_, s);
  strength_ = peak_;
}

void HurtFlash::Update() {
  if (strength_ <= 0) return;
  const float dt = eng::Time::unscaledDeltaTime();
  // Falls by a share of the peak, not of what is left, so the fade is linear and lasts fadeTime
  // from any starting strength.
  strength_ = fadeTime > 0 ? std::max(0.f, strength_ - peak_ * dt / fadeTime) : 0.f;
}

void HurtFlash::Populate(const eng::UiDrawContext& ctx) {
  if (strength_ <= 0) return;
  const eng::Rect& r = ctx.rect;
  const float depth = std::max(1.f, edge * r.height);
  // Nested bands from each edge: the overlap makes the glow strongest at the
  // edge and nothing in the middle of the view.
  constexpr int kBands = 10;
  const eng::Rect2D all{0, 0, 1, 1};
  eng::Color c = flashColor;
  // The ten bands overlap at the very edge, so each gets the alpha that, blended ten times, adds
  // up to the wanted one: about 0.173 each for 0.85. This replaces flashColor's own alpha.
  c.a = 1.f - std::pow(1.f - eng::Clamp01(strength_ * ctx.alpha), 1.f / kBands);
  for (int i = 1; i <= kBands; ++i) {
    const float d = depth * static_cast<float>(i) / kBands;
    // Squaring pulls the inner borders outward: band 5 reaches a quarter of the depth, band 10 all
    // of it.
    const float dd = d * d / depth;  // bands crowd toward the edge
    ctx.AddRect({r.x, r.y, dd, r.height}, all, c, nullptr);
    ctx.AddRect({r.x + r.width - dd, r.y, dd, r.height}, all, c, nullptr);
    // The top and bottom strips leave out the width of the side strips, so a band does not cover
    // its corners twice.
    ctx.AddRect({r.x + dd, r.y, r.width - 2 * dd, dd}, all, c, nullptr);
    ctx.AddRect({r.x + dd, r.y + r.height - dd, r.width - 2 * dd, dd}, all, c, nullptr);
  }
}

// OnDamaged measures damage against maxHitPoints as set here; the class does not read the player's
// own maximum.
void HurtFlash::Reflect(eng::ComponentRegistry& r) {
  r.Register<HurtFlash>("HurtFlash")
      .Field("fadeTime", &HurtFlash::fadeTime)
      .Field("minStrength", &HurtFlash::minStrength)
      .Field("maxStrength", &HurtFlash::maxStrength)
      .Field("maxHitPoints", &HurtFlash::maxHitPoints)
      .Field("edge", &HurtFlash::edge)
      .Field("flashColor", &HurtFlash::flashColor);
}

}  // namespace outbreak
