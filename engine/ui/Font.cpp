/*
 * Turns UTF-8 text into positioned glyphs and glyph bitmaps. Static setters edit one process-wide
 * settings record and raise its generation; the next request for the default font sees the change
 * and rebuilds the face chain. Layout picks a face per character, shapes runs in font units,
 * scales them to pixels, wraps them and sets baselines; it returns glyph ids with chain indices
 * but no pixels. Rasterise takes those same indices, so it must be called on the font that made
 * the layout, and packs bitmaps into an atlas shared by all fonts. The shared state takes no lock,
 * so callers must not run these calls concurrently.
 */
#include "engine/ui/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ot.h>
#include <hb.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/log/Log.h"
#include "engine/resources/Content.h"
#include "engine/ui/Utf8.h"

namespace eng {

namespace {

// ---- faces -----------------------------------------------------------------

FT_Library Library() {
  // The initialiser runs once, so a failed start is remembered as null, logged a single time, and
  // makes OpenFace and OpenForLanguage return null from then on.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      Log::Error("FreeType failed to start; texts draw placeholder boxes");
      l = nullptr;
    }
    return l;
  }();
  return lib;
}

// One opened face, shared by the fonts whose chains hold it. It owns both handles: FreeType
// answers character lookups and renders bitmaps, while HarfBuzz shapes from its own load of the
// same file and index.
struct FaceData {
  int id = 0;
  std::string path;
  int index = 0;
  std::string family;
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;
  float upem = 1000;
  float ascender = 0, descender = 0, lineGap = 0;  // font units
  // The pixel size last set on ft, or -1 before the first. Rasterise clamps sizes to at least 1,
  // so -1 never matches and the first use sets the size.
  int currentPx = -1;

  // Library() never shuts FreeType down, so faces that the static cache releases at exit still
  // have a live library behind them.
  ~FaceData() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
};

// Ids are never reused because the atlas keeps glyphs under them for the whole run. Rasterise
// reserves 0xFFFF for the placeholder box.
int gNextFaceId = 1;

// Opens a face once per path and index and hands out the same pointer afterwards. Chains rely on
// this to spot duplicates by comparing pointers. Failures are not cached, so a later call tries
// the file again.
std::shared_ptr<FaceData> OpenFace(const std::string& path, int index) {
  static std::map<std::pair<std::string, int>, std::shared_ptr<FaceData>> cache;
  auto key = std::make_pair(path, index);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  FT_Library lib = Library();
  if (!lib) return nullptr;
  auto f = std::make_shared<FaceData>();
  f->path = path;
  f->index = index;
  if (FT_New_Face(lib, path.c_str(), index, &f->ft) != 0) {
    // The destructor runs on this early return, and null keeps it from releasing a face that was
    // never opened.
    f->ft = nullptr;
    return nullptr;
  }
  if (!(f->ft->face_flags & FT_FACE_FLAG_SCALABLE)) {
    Log::Warning(Str("Font ", path, " is not scalable; skipped"));
    return nullptr;
  }
  f->family = f->ft->family_name ? f->ft->family_name : "";
  hb_blob_t* blob = hb_blob_create_from_file(path.c_str());
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(index));
  // The face holds its own reference to the blob, and the font below holds one to the face, so the
  // local references can be dropped at once.
  hb_blob_destroy(blob);
  f->hb = hb_font_create(face);
  // The floor of 1 keeps the later divisions by upem defined.
  f->upem = static_cast<float>(std::max(1u, hb_face_get_upem(face)));
  hb_face_destroy(face);
  // With the scale equal to upem, HarfBuzz reports positions in font units, so one font object
  // serves every pixel size. Layout multiplies by px / upem: an advance of 500 in a 1000-unit face
  // becomes 10 pixels at size 20.
  hb_font_set_scale(f->hb, static_cast<int>(f->upem), static_cast<int>(f->upem));
  hb_font_extents_t ext{};
  if (hb_font_get_h_extents(f->hb, &ext)) {
    f->ascender = static_cast<float>(ext.ascender);
    f->descender = static_cast<float>(ext.descender);
    f->lineGap = static_cast<float>(ext.line_gap);
  } else {
    // Without horizontal metrics the em is split 80/20, e.g. 800 and -200 for 1000 units. The
    // descender is negative below the baseline, and Layout subtracts it to get a line's height.
    f->ascender = f->upem * 0.8f;
    f->descender = -f->upem * 0.2f;
  }
  f->id = gNextFaceId++;
  cache[key] = f;
  return f;
}

// The name endings used both to pick a face inside a collection and to build the family name asked
// of fontconfig, so the two must stay in step. The final return covers values outside the enum.
const char* LanguageSuffix(FontLanguage l) {
  switch (l) {
    case FontLanguage::Japanese: return "JP";
    case FontLanguage::ChineseSimplified: return "SC";
    case FontLanguage::ChineseTraditional: return "TC";
    case FontLanguage::Korean: return "KR";
  }
  return "SC";
}

// Language tags for HarfBuzz, which let a font substitute the glyph forms of that language for the
// same character. Fontconfig gets its own spellings from FontconfigLanguage.
const char* LanguageTag(FontLanguage l) {
  switch (l) {
    case FontLanguage::Japanese: return "ja";
    case FontLanguage::ChineseSimplified: return "zh-Hans";
    case FontLanguage::ChineseTraditional: return "zh-Hant";
    case FontLanguage::Korean: return "ko";
  }
  return "zh-Hans";
}

// In a collection, the face whose family ends with the language's suffix
// ("Noto Sans CJK SC"), else the first.
std::shared_ptr<FaceData> OpenForLanguage(const std::string& path, FontLanguage lang) {
  FT_Library lib = Library();
  if (!lib) return nullptr;
  FT_Face probe = nullptr;
  // A negative index only asks FreeType how many faces the file holds; the probe can't be used for
  // drawing and is closed straight away.
  if (FT_New_Face(lib, path.c_str(), -1, &probe) != 0) return nullptr;
  long count = probe->num_faces;
  FT_Done_Face(probe);
  std::string suffix = std::string(" ") + LanguageSuffix(lang);
  // The count > 1 test skips the name search for a single-face file, which goes directly to index
  // 0.
  for (long i = 0; i < count && count > 1; ++i) {
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path.c_str(), i, &f) != 0) continue;
    std::string fam = f->family_name ? f->family_name : "";
    // The family name was copied into fam, so it outlives the face it came from.
    FT_Done_Face(f);
    // The size test comes first because the subtraction is unsigned and would wrap for a short
    // name. The suffix starts with a space, so "Noto Sans CJK SC" matches " SC" but a name merely
    // ending in "SC" does not.
    if (fam.size() >= suffix.size() && fam.compare(fam.size() - suffix.size(), suffix.size(), suffix) == 0)
      return OpenFace(path, static_cast<int>(i));
  }
  return OpenFace(path, 0);
}

// ---- settings and discovery ---------------------------------------------

// Fonts shipped with the content come first; the desktop's come through fontconfig.
std::vector<std::string> DefaultFolders() { return {Content::Root() + "/fonts"}; }

const char* FontconfigLanguage(FontLanguage l) {
  switch (l) {
    case FontLanguage::Japanese: return "ja";
    case FontLanguage::ChineseSimplified: return "zh-cn";
    case FontLanguage::ChineseTraditional: return "zh-tw";
    case FontLanguage::Korean: return "ko";
  }
  return "zh-cn";
}

// Process-wide settings. Each change must raise generation, or Font::Default keeps returning the
// chain built from the old values.
struct Settings {
  std::vector<std::string> files;
  std::vector<std::string> folders = DefaultFolders();
  bool systemFonts = true;
  std::vector<Font::FaceRequest> requests;  // empty: DesktopFaces
  FontLanguage language = FontLanguage::ChineseSimplified;
  int generation = 0;
};
Settings& GetSettings() {
  static Settings s;
  return s;
}

// The order is the order of preference. BuildDefaultChain treats the names starting with
// "NotoSans" as alternatives and keeps the first that opens, while the others are added in their
// own right.
const std::vector<std::string>& KnownNames() {
  // CJK first: it covers Latin with accents too; DejaVu catches symbols it lacks.
  static const std::vector<std::string> names = {"NotoSansCJK-Regular.ttc",   "NotoSansCJKsc-Regular.otf",
                                                 "NotoSansCJKjp-Regular.otf", "NotoSansCJKtc-Regular.otf",
                                                 "NotoSansSC-Regular.otf",    "DejaVuSans.ttf"};
  return names;
}

// Looks in a few usual places in every folder before walking any tree, so a direct hit in a later
// folder beats a deeply nested one in an earlier folder. Returns an empty string when nothing
// matches; the error_code overloads turn unreadable paths into misses instead of exceptions.
std::string FindFile(const std::string& name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const std::string& folder : Font::SearchFolders()) {
    for (const char* sub : {"", "opentype/noto", "truetype/dejavu", "truetype/noto"}) {
      fs::path p = fs::path(folder) / sub / name;
      if (fs::is_regular_file(p, ec)) return p.string();
    }
  }
  for (const std::string& folder : Font::SearchFolders()) {
    if (!fs::is_directory(folder, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      // Direct children have depth 0. Entries at depth 5 are still compared by name but not
      // entered, which bounds the walk to five directory levels below the folder.
      if (it.depth() > 4) it.disable_recursion_pending();
      if (it->path().filename() == name && it->is_regular_file(ec)) return it->path().string();
    }
  }
  return "";
}

// ---- glyph atlas ------------------------------------------------------------

struct Atlas {
  // Edge of a square page in pixels; at 4 bytes each, a page takes 4 MB.
  static constexpr int kSize = 1024;
  std::vector<std::shared_ptr<TextureData>> pages;
  // Shelf packing state for the last page: x and y are the next free corner, and row is the height
  // of the tallest glyph on the current shelf. Earlier pages are never returned to.
  int x = 0, y = 0, row = 0;
  // Finished images by the key built in Rasterise. Nothing is evicted, so the pages grow with the
  // number of distinct face, size and glyph combinations.
  std::unordered_map<uint64_t, Font::GlyphImage> glyphs;

  // Copies a coverage bitmap into the current page and returns where it went. An empty bitmap
  // takes no room and returns with a null texture.
  Font::GlyphImage Add(int w, int h, const uint8_t* gray, int pitch, Vec2 offset) {
    Font::GlyphImage img;
    img.offset = offset;
    img.size = {static_cast<float>(w), static_cast<float>(h)};
    if (w <= 0 || h <= 0) return img;
    // 1022 is the largest side that fits with a free texel on both sides: 1 + 1022 + 1 = 1024. The
    // copy below therefore can't leave the page.
    w = std::min(w, kSize - 2);
    h = std::min(h, kSize - 2);
    // Starts a new shelf when the glyph and its gap don't fit: at x = 1000 a 30-wide glyph needs
    // 1031, so x returns to 1, and y = 1 with a 20-high shelf becomes 22.
    if (pages.empty() || x + w + 1 > kSize) {
      x = 1;
      y += row + 1;
      row = 0;
    }
    if (pages.empty() || y + h + 1 > kSize) {
      auto page = std::make_shared<TextureData>();
      page->width = page->height = kSize;
      page->rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
      // Texels are white with zero alpha, and glyphs write alpha only. Filtering at a glyph's edge
      // then blends coverage without pulling in a dark colour.
      for (size_t i = 0; i < page->rgba.size(); i += 4) page->rgba[i] = page->rgba[i + 1] = page->rgba[i + 2] = 255;
      pages.push_back(page);
      if (pages.size() == 16) Log::Warning("UI glyph atlas has grown to 16 pages (64 MB)");
      x = y = 1;
      row = 0;
    }
    TextureData& page = *pages.back();
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) page.rgba[(static_cast<size_t>(y + r) * kSize + x + c) * 4 + 3] = gray[r * pitch + c];
    // Earlier glyph images already share this page, so its version rises with every write to show
    // that the pixels changed.
    ++page.version;
    img.texture = pages.back();
    img.uv = {static_cast<float>(x) / kSize, static_cast<float>(y) / kSize, static_cast<float>(w) / kSize,
              static_cast<float>(h) / kSize};
    // The extra texel separates neighbours, so sampling at one glyph's edge doesn't pick up the
    // next.
    x += w + 1;
    row = std::max(row, h);
    return img;
  }
};
Atlas& GetAtlas() {
  static Atlas atlas;
  return atlas;
}

// ---- text rules -------------------------------------------------------------

bool IsSpace(uint32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool IsCjk(uint32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Characters a line may not start with (closing marks, small kana) or end with (opening marks).
bool NoLineStart(uint32_t c) {
  // The loop also visits the literal's terminating zero; the test on k keeps that from matching a
  // character 0. The same holds for NoLineEnd.
  static const char32_t kList[] = U"、。，．：；？！ー」』）】〕〉》…‥々ぁぃぅぇぉっゃゅょァィゥェォッャュョ,.!?:;)]}%";
  for (char32_t k : kList)
    if (k && k == c) return true;
  return false;
}
bool NoLineEnd(uint32_t c) {
  static const char32_t kList[] = U"「『（【〔〈《([{";
  for (char32_t k : kList)
    if (k && k == c) return true;
  return false;
}
// The order of the tests is the rule. A break falls after a space, never before one, so spaces
// stay at the end of the line they follow. Closing and opening marks then veto a break before CJK
// text allows it: "中文" may split, "中。" may not. Latin text splits only after '-' or '/', so "a-b"
// can break before the b.
bool CanBreakBetween(uint32_t a, uint32_t b) {
  if (IsSpace(a)) return true;
  if (IsSpace(b)) return false;
  if (NoLineStart(b) || NoLineEnd(a)) return false;
  if (IsCjk(a) || IsCjk(b)) return true;
  return a == '-' || a == '/';
}

// One kept character of the paragraph. Entries are added in text order, so offsets rise strictly,
// which the binary search in cpAt depends on.
struct Cp {
  uint32_t cp;
  uint32_t offset;  // in the paragraph
  uint32_t len;     // bytes
  int face;
};

// A glyph before line breaking. Its offset is in pixels with y up, as HarfBuzz gives it, and
// emitLine flips it.
struct ShapedGlyph {
  TextGlyph g;
  Vec2 offset{0};
  bool breakAfter = false;
  bool space = false;
};

}  // namespace

struct Font::Impl {
  std::vector<std::shared_ptr<FaceData>> faces;
  FontLanguage language = FontLanguage::ChineseSimplified;
};

// ---- settings -------------------------------------------------------------

void Font::SetFontFiles(std::vector<std::string> files) {
  GetSettings().files = std::move(files);
  ++GetSettings().generation;
}

void Font::SetLanguage(FontLanguage language) {
  // Setting the current language again leaves the chain alone; the other setters force a rebuild
  // even when the value is the same.
  if (GetSettings().language == language) return;
  GetSettings().language = language;
  ++GetSettings().generation;
}

void Font::SetSearchFolders(std::vector<std::string> folders) {
  GetSettings().folders = std::move(folders);
  ++GetSettings().generation;
}

void Font::ResetSettings() {
  GetSettings().files.clear();
  GetSettings().folders = DefaultFolders();
  GetSettings().systemFonts = true;
  GetSettings().requests.clear();
  GetSettings().language = FontLanguage::ChineseSimplified;
  ++GetSettings().generation;
}

std::vector<std::string> Font::SearchFolders() { return GetSettings().folders; }

std::vector<std::string> Font::KnownFontFiles() { return KnownNames(); }

void Font::SetDesktopFaceRequests(std::vector<FaceRequest> requests) {
  GetSettings().requests = std::move(requests);
  ++GetSettings().generation;
}

void Font::SetUseSystemFonts(bool on) {
  GetSettings().systemFonts = on;
  ++GetSettings().generation;
}

std::vector<Font::FaceRequest> Font::DesktopFaces(FontLanguage language) {
  // The CJK face first: it has Latin with accents too and keeps the look of
  // mixed text even; DejaVu catches the symbols it lacks.
  return {{std::string("Noto Sans CJK ") + LanguageSuffix(language), FontconfigLanguage(language)},
          {"DejaVu Sans", "en"}};
}

// Asks fontconfig for the nearest regular, upright, scalable face. Fontconfig normally answers
// with some face even when the family is missing, so a filled file proves nothing about the
// request; exact does.
Font::FaceMatch Font::MatchFace(const FaceRequest& request) {
  FaceMatch m;
  // Initialisation is tried once, and after a failure each call returns an empty match.
  static bool ready = FcInit() == FcTrue;
  if (!ready) return m;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
  if (FcLangSet* langs = FcLangSetCreate()) {
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(request.language.c_str()));
    FcPatternAddLangSet(pat, FC_LANG, langs);
    // The pattern stores its own copy of the language set, so the local one can go.
    FcLangSetDestroy(langs);
  }
  FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitutions must run before the match: they apply the configured aliases and fill in
  // the properties left open.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!found) return m;
  FcChar8* file = nullptr;
  FcChar8* family = nullptr;
  int index = 0;
  if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) m.file = reinterpret_cast<char*>(file);
  if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch && family)
    m.family = reinterpret_cast<char*>(family);
  if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.index = index;
  // Any family name of the face may be the one asked for ("Noto Sans CJK SC" is also "Noto Sans CJK JP" ...).
  for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (family && request.family == reinterpret_cast<char*>(family)) m.exact = true;
  // The file and family strings belong to this pattern; they were copied into m above and the raw
  // pointers end here.
  FcPatternDestroy(found);
  return m;
}

namespace {
// Each missing face is named once per run, not at every rebuild of the chain.
bool FirstMiss(const std::string& family) {
  static std::vector<std::string> named;
  if (std::find(named.begin(), named.end(), family) != named.end()) return false;
  named.push_back(family);
  return true;
}

// Collects faces in order of preference: configured files, shipped files, then the desktop's.
// haveCjk limits the last two groups to one CJK face between them, while configured files don't
// count, so a CJK face still follows them. An empty result is valid and makes Layout produce
// boxes.
std::vector<std::shared_ptr<FaceData>> BuildDefaultChain() {
  const Settings& s = GetSettings();
  std::vector<std::shared_ptr<FaceData>> chain;
  // Ignores null and faces already in the chain. Pointer comparison is enough because OpenFace
  // returns one object per path and index.
  auto add = [&](std::shared_ptr<FaceData> f) {
    if (!f) return;
    for (auto& c : chain)
      if (c == f) return;
    chain.push_back(std::move(f));
  };
  for (const std::string& file : s.files) {
    auto f = OpenForLanguage(file, s.language);
    if (!f) Log::Error(Str("Font file \"", file, "\" can't be opened"));
    add(f);
  }
  // Fonts shipped in the content folder (or set as search folders).
  bool haveCjk = false;
  for (const std::string& name : KnownNames()) {
    bool isCjk = name.rfind("NotoSans", 0) == 0;
    if (isCjk && haveCjk) continue;
    std::string path = FindFile(name);
    if (path.empty()) continue;
    auto f = OpenForLanguage(path, s.language);
    if (!f) {
      Log::Error(Str("Font file \"", path, "\" can't be opened"));
      continue;
    }
    // Set only after the file opened, so a broken CJK file leaves the next name its turn.
    haveCjk = haveCjk || isCjk;
    add(f);
  }
  // The desktop's faces by family and language. A missing one is named once;
  // fontconfig's nearest face for that language stands in, and characters no
  // face has draw as boxes, so the gap shows.
  if (s.systemFonts) {
    // Either branch gives a temporary list, which the loop keeps alive until it ends.
    for (const Font::FaceRequest& want : s.requests.empty() ? Font::DesktopFaces(s.language) : s.requests) {
      bool cjk = want.language != "en";
      if (cjk && haveCjk) continue;
      Font::FaceMatch m = Font::MatchFace(want);
      // FirstMiss records the name as it tests it, so it must come second; otherwise an installed
      // face would be noted as missing.
      if (!m.exact && FirstMiss(want.family))
        Log::Warning(Str("Font face \"", want.family, "\" (", want.language, ") is not installed; ",
                         m.file.empty() ? std::string("nothing stands in") : Str("using \"", m.family, "\" instead"),
                         cjk ? " (install fonts-noto-cjk)" : " (install fonts-dejavu-core)"));
      if (m.file.empty()) continue;
      auto f = m.exact && cjk ? OpenForLanguage(m.file, s.language) : OpenFace(m.file, m.index);
      if (!f) {
        Log::Warning(Str("Font file \"", m.file, "\" can't be opened"));
        continue;
      }
      haveCjk = haveCjk || cjk;
      add(f);
    }
  }
  if (chain.empty()) {
    std::string names, folders;
    for (auto& n : KnownNames()) names += (names.empty() ? "" : ", ") + n;
    for (auto& d : Font::SearchFolders()) folders += (folders.empty() ? "" : ", ") + d;
    Log::Error(Str("No UI font found (looked for ", names, " in ", folders,
                   s.systemFonts ? " and through fontconfig" : "",
                   "); install fonts-noto-cjk and fonts-dejavu-core. Texts draw placeholder boxes"));
  } else {
    std::string list;
    for (auto& f : chain) list += (list.empty() ? "" : ", ") + f->family + " (" + f->path + ")";
    Log::Info(Str("UI fonts: ", list));
  }
  return chain;
}
}  // namespace

// Rebuilds only when the generation differs from the one last built; -1 forces the first build.
// Fonts handed out earlier keep their old chain, so callers that want new settings must ask again.
std::shared_ptr<Font> Font::Default() {
  static std::shared_ptr<Font> font;
  static int generation = -1;
  if (!font || generation != GetSettings().generation) {
    generation = GetSettings().generation;
    auto impl = std::make_shared<Impl>();
    impl->faces = BuildDefaultChain();
    impl->language = GetSettings().language;
    font = std::make_shared<Font>(impl);
  }
  return font;
}

// Takes the chain and language from the default font at the time of the call; later settings
// changes don't reach the returned font. If the file can't be opened, the result is simply the
// default chain.
std::shared_ptr<Font> Font::Load(const std::string& path, int faceIndex) {
  auto impl = std::make_shared<Impl>();
  auto base = Default();
  impl->language = base->impl_->language;
  if (auto f = OpenFace(path, faceIndex)) {
    impl->faces.push_back(f);
  } else {
    Log::Error(Str("Font file \"", path, "\" (face ", faceIndex, ") can't be opened; using the default fonts"));
  }
  // The loaded face may also be in the default chain; comparing with the front keeps it from
  // appearing twice.
  for (auto& f : base->impl_->faces)
    if (impl->faces.empty() || f != impl->faces.front()) impl->faces.push_back(f);
  return std::make_shared<Font>(impl);
}

int Font::faceCount() const { return static_cast<int>(impl_->faces.size()); }
std::string Font::faceFamily(int i) const {
  return i >= 0 && i < faceCount() ? impl_->faces[i]->family : std::string("placeholder");
}
std::string Font::facePath(int i) const { return i >= 0 && i < faceCount() ? impl_->faces[i]->path : std::string(); }

// Glyph index 0 is the font's missing-glyph entry, so any other value means the character is
// covered. An empty chain covers nothing.
bool Font::HasCharacter(uint32_t cp) const {
  for (auto& f : impl_->faces)
    if (FT_Get_Char_Index(f->ft, cp) != 0) return true;
  return false;
}

// ---- layout -----------------------------------------------------------------

TextLayout Font::Layout(std::string_view text, const TextSettings& s) const {
  TextLayout out;
  // The same bound as Rasterise, so bitmaps always match the layout.
  const int px = std::clamp(s.pixelSize, 1, 256);
  out.pixelSize = px;
  const auto& faces = impl_->faces;
  if (!faces.empty()) {
    // The first face sets the metrics for the whole block, even where fallback faces draw. With
    // upem 1000, ascender 880, descender -120 and no gap, size 20 gives 17.6, -2.4 and a line
    // height of 20.
    const FaceData& p = *faces.front();
    out.ascender = p.ascender * px / p.upem;
    out.descender = p.descender * px / p.upem;
    out.lineHeight = (p.ascender - p.descender + p.lineGap) * px / p.upem;
  } else {
    out.ascender = 0.8f * px;
    out.descender = -0.2f * px;
    out.lineHeight = 1.2f * px;
  }
  const float boxAdvance = 0.6f * px;

  auto faceFor = [&](uint32_t cp) {
    for (size_t i = 0; i < faces.size(); ++i)
      if (FT_Get_Char_Index(faces[i]->ft, cp) != 0) return static_cast<int>(i);
    return -1;
  };

  hb_buffer_t* buf = hb_buffer_create();
  hb_language_t lang = hb_language_from_string(LanguageTag(impl_->language), -1);

  std::vector<ShapedGlyph> para;
  std::vector<Cp> cps;
  size_t pos = 0;
  bool lastParagraph = false;
  // Runs at least once and once more after a final '\n', so empty text gives one empty line and
  // "a\n" gives two lines.
  while (!lastParagraph) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) {
      nl = text.size();
      lastParagraph = true;
    }
    // Tabs shape as spaces (same byte length, so offsets hold).
    std::string pbuf(text.substr(pos, nl - pos));
    std::replace(pbuf.begin(), pbuf.end(), '\t', ' ');
    std::string_view ptext = pbuf;
    // Offsets in cps and in HarfBuzz clusters count from the paragraph; adding base makes them
    // offsets into the whole text.
    const uint32_t base = static_cast<uint32_t>(pos);

    // Characters and the face that draws each; spaces and marks stay with the
    // run before them when that face has them, so runs don't split needlessly.
    cps.clear();
    for (size_t i = 0; i < ptext.size();) {
      uint32_t off = static_cast<uint32_t>(i);
      uint32_t cp = utf8::Decode(ptext, i);
      // Dropped characters, such as the '\r' of a "\r\n" pair, leave a gap in the offsets. The run
      // loop stops at that gap, so their bytes are never shaped.
      if (cp < 0x20 || cp == 0x7F) continue;
      int face = -1;
      if (!cps.empty() && cps.back().face >= 0 && (IsSpace(cp) || (cp >= 0x300 && cp <= 0x36F)) &&
          FT_Get_Char_Index(faces[cps.back().face]->ft, cp) != 0)
        face = cps.back().face;
      else
        face = faceFor(cp);
      cps.push_back({cp, off, static_cast<uint32_t>(i) - off, face});
    }

    para.clear();
    for (size_t r = 0; r < cps.size();) {
      size_t e = r + 1;
      // A run is contiguous text of one face (dropped control characters split it).
      while (e < cps.size() && cps[e].face == cps[r].face && cps[e].offset == cps[e - 1].offset + cps[e - 1].len) ++e;
      int face = cps[r].face;
      // Characters without a face skip shaping and get one glyph each; spaces among them advance
      // but draw no box.
      if (face < 0) {
        for (size_t k = r; k < e; ++k) {
          ShapedGlyph sg;
          sg.g.face = -1;
          sg.g.cluster = base + cps[k].offset;
          sg.space = IsSpace(cps[k].cp);
          sg.g.advance = sg.space ? 0.3f * px : boxAdvance;
          sg.g.box = !sg.space;
          para.push_back(sg);
        }
      } else {
        const FaceData& f = *faces[face];
        uint32_t runStart = cps[r].offset;
        uint32_t runEnd = cps[e - 1].offset + cps[e - 1].len;
        hb_buffer_clear_contents(buf);
        // The whole paragraph is passed with the run as a range, so shaping sees the text on both
        // sides and clusters come back as paragraph offsets.
        hb_buffer_add_utf8(buf, ptext.data(), static_cast<int>(ptext.size()), runStart,
                           static_cast<int>(runEnd - runStart));
        // Clearing the buffer also clears its language, so it is set for each run. The guess that
        // follows fills in script and direction but leaves a language already set.
        hb_buffer_set_language(buf, lang);
        hb_buffer_guess_segment_properties(buf);
        hb_shape(f.hb, buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* gp = hb_buffer_get_glyph_positions(buf, &n);
        float k = px / f.upem;
        for (unsigned g = 0; g < n; ++g) {
          ShapedGlyph sg;
          sg.g.face = face;
          sg.g.glyphId = info[g].codepoint;
          sg.g.cluster = base + info[g].cluster;
          sg.g.advance = gp[g].x_advance * k;
          sg.offset = {gp[g].x_offset * k, gp[g].y_offset * k};
          para.push_back(sg);
        }
      }
      r = e;
    }

    // Break opportunities between clusters, from the characters on each side.
    auto cpAt = [&](uint32_t cluster) -> size_t {
      auto it = std::lower_bound(cps.begin(), cps.end(), cluster - base,
                                 [](const Cp& c, uint32_t v) { return c.offset < v; });
      return static_cast<size_t>(it - cps.begin());
    };
    for (size_t g = 0; g < para.size(); ++g) {
      size_t ci = cpAt(para[g].g.cluster);
      if (ci < cps.size() && cps[ci].offset == para[g].g.cluster - base) para[g].space = IsSpace(cps[ci].cp);
      // Breaks are considered only where the cluster changes, so a letter and its combined mark
      // are not offered for splitting.
      if (g + 1 < para.size() && para[g + 1].g.cluster != para[g].g.cluster) {
        size_t ni = cpAt(para[g + 1].g.cluster);
        // Uses the character just before the next cluster, not the first of this one: after an
        // "fi" ligature the left side is the i.
        if (ni > 0 && ni <= cps.size() && ni < cps.size())
          para[g].breakAfter = CanBreakBetween(cps[ni - 1].cp, cps[ni].cp);
      }
    }

    // Greedy lines.
    auto emitLine = [&](size_t from, size_t to, uint32_t byteStart, uint32_t byteEnd) {
      TextLine line;
      line.firstGlyph = static_cast<int>(out.glyphs.size());
      line.byteStart = byteStart;
      line.byteEnd = byteEnd;
      // x advances over every glyph, while visible stops at the last non-space: advances 10, 10
      // and a trailing space of 5 give a width of 20.
      float x = 0, visible = 0;
      for (size_t g = from; g < to; ++g) {
        TextGlyph tg = para[g].g;
        tg.pen = {x + para[g].offset.x, -para[g].offset.y};  // baseline set below
        tg.line = static_cast<int>(out.lines.size());
        x += tg.advance;
        if (!para[g].space) visible = x;
        out.glyphs.push_back(tg);
      }
      line.glyphCount = static_cast<int>(to - from);
      line.width = visible;
      out.lines.push_back(line);
    };
    const uint32_t paraEnd = base + static_cast<uint32_t>(ptext.size()) + (lastParagraph ? 0 : 1);
    size_t start = 0;
    float x = 0;
    long lastBreak = -1;
    for (size_t g = 0; g < para.size(); ++g) {
      float adv = para[g].g.advance;
      // Requiring g > start puts at least one glyph on each line, so even a width of 0 ends.
      // Spaces never trigger a wrap and may hang past the edge; 0.01 absorbs rounding.
      if (s.wrap && g > start && !para[g].space && x + adv > s.maxWidth + 0.01f) {
        // Cuts after the last break opportunity, or right before g when the line has none. With
        // advances of 10 and a width of 50, "abc def" overflows at the e: the cut falls before the
        // d, leaving "abc " with width 30.
        size_t cut = lastBreak >= static_cast<long>(start) ? static_cast<size_t>(lastBreak) + 1 : g;
        emitLine(start, cut, para[start].g.cluster, para[cut].g.cluster);
        start = cut;
        x = 0;
        // Glyphs between the cut and g move to the new line, so their advances are counted again.
        // lastBreak was the latest opportunity, so none lies among them and it can be cleared.
        for (size_t k = start; k < g; ++k) x += para[k].g.advance;
        lastBreak = -1;
      }
      x += adv;
      if (para[g].breakAfter) lastBreak = static_cast<long>(g);
    }
    // Emits what is left, including an empty line for an empty paragraph, and ends it past the
    // '\n' when there is one.
    emitLine(start, para.size(), para.empty() ? base : para[start].g.cluster, paraEnd);
    pos = nl + 1;
  }
  hb_buffer_destroy(buf);

  // Baselines, and lines dropped when they run out of height.
  const float step = out.lineHeight * s.lineSpacing;
  size_t keep = out.lines.size();
  for (size_t i = 0; i < out.lines.size(); ++i) {
    float baseline = out.ascender + step * static_cast<float>(i);
    // A line stays only if its descender fits, give or take half a pixel. With ascender 16,
    // descender -4, step 20 and height 50, the bottoms are 20, 40 and 60, so two lines are kept.
    if (baseline - out.descender > s.maxHeight + 0.5f) {
      keep = i;
      out.truncated = true;
      break;
    }
    out.lines[i].baseline = baseline;
  }
  if (keep < out.lines.size()) {
    // Glyphs are stored in line order, so everything from the first dropped line's first glyph
    // onward can be cut off in one resize.
    int firstDropped = keep > 0 ? out.lines[keep].firstGlyph : 0;
    out.glyphs.resize(static_cast<size_t>(firstDropped));
    out.lines.resize(keep);
  }
  // Runs after the cut because each glyph's line index must still be valid. The totals below
  // likewise cover only kept lines.
  for (auto& g : out.glyphs) g.pen.y += out.lines[static_cast<size_t>(g.line)].baseline;
  for (auto& g : out.glyphs)
    if (g.box) ++out.missingGlyphs;
  for (auto& l : out.lines) out.width = std::max(out.width, l.width);
  out.height = out.lines.empty() ? 0.f : out.ascender - out.descender + step * static_cast<float>(out.lines.size() - 1);
  return out;
}

// ---- rasterising --------------------------------------------------------

Font::GlyphImage Font::Rasterise(int face, uint32_t glyphId, int pixelSize) const {
  Atlas& atlas = GetAtlas();
  const int px = std::clamp(pixelSize, 1, 256);
  // The key uses the face's process-wide id because the atlas is shared and the same chain index
  // means different faces in different fonts. An index outside the chain draws the placeholder.
  int faceId = face >= 0 && face < faceCount() ? impl_->faces[face]->id : 0xFFFF;
  // The glyph id takes the low 32 bits, the size the 12 bits above, which hold the maximum of 256,
  // and the face id the rest.
  uint64_t key = (static_cast<uint64_t>(faceId) << 44) | (static_cast<uint64_t>(px) << 32) | glyphId;
  if (auto it = atlas.glyphs.find(key); it != atlas.glyphs.end()) return it->second;

  GlyphImage img;
  if (faceId == 0xFFFF) {
    // The placeholder box: an outline about the size of a capital letter.
    int w = std::max(3, static_cast<int>(std::lround(0.5f * px)));
    int h = std::max(4, static_cast<int>(std::lround(0.7f * px)));
    int t = std::max(1, px / 14);
    std::vector<uint8_t> box(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (x < t || y < t || x >= w - t || y >= h - t) box[static_cast<size_t>(y) * w + x] = 255;
    img = atlas.Add(w, h, box.data(), w, {0.05f * px, -static_cast<float>(h)});
  } else {
    FaceData& f = *impl_->faces[face];
    // The FreeType face is shared and holds one size at a time, so currentPx must change together
    // with every size call on it.
    if (f.currentPx != px) {
      FT_Set_Pixel_Sizes(f.ft, 0, static_cast<FT_UInt>(px));
      f.currentPx = px;
    }
    // Light hinting adjusts shapes vertically, so glyphs stay close to the unhinted advances
    // Layout used.
    if (FT_Load_Glyph(f.ft, glyphId, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(f.ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      // This bitmap lives in the face's glyph slot and is overwritten by the next load, so Add has
      // to copy it now.
      const FT_Bitmap& bm = f.ft->glyph->bitmap;
      Vec2 offset(static_cast<float>(f.ft->glyph->bitmap_left), -static_cast<float>(f.ft->glyph->bitmap_top));
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.width > 0 && bm.rows > 0)
        img = atlas.Add(static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.buffer, bm.pitch, offset);
      else
        img.offset = offset;
    }
  }
  // Blank and failed glyphs are stored as well, so they aren't loaded again on each draw.
  atlas.glyphs[key] = img;
  return img;
}

}  // namespace eng
