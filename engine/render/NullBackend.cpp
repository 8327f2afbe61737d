// The backend for headless runs: takes the frame plan and keeps the handle
// bookkeeping of uploads, but touches no GPU.
#include "engine/render/FramePlan.h"

namespace eng {

namespace {

class NullBackend final : public RenderBackend {
 public:
  NullBackend() {
    meshes.Bind(this, &UploadMesh, &Release);
    textures.Bind(this, &UploadTexture, &Release);
  }
  ~NullBackend() override {
    meshes.ReleaseAll();
    textures.ReleaseAll();
  }
  bool isNull() const override { return true; }
  void Draw(const FramePlan&) override {}
  bool ReadPixels(TextureData&) override { return false; }

 private:
  static uint32_t UploadMesh(void* ctx, const Mesh&, uint32_t existing, bool* ok) {
    *ok = true;
    return existing ? existing : ++static_cast<NullBackend*>(ctx)->next_;
  }
  static uint32_t UploadTexture(void* ctx, const TextureData&, uint32_t existing, bool* ok) {
    *ok = true;
    return existing ? existing : ++static_cast<NullBackend*>(ctx)->next_;
  }
  static void Release(void*, uint32_t) {}
  uint32_t next_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace eng
