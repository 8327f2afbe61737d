/*
 * Writes and reads PNG files through libpng, with TextureData as the in-memory form. Both
 * functions check their input, create the libpng structs, and set a jump point to which OnPngError
 * returns control when libpng fails. Each exit after that destroys the structs, while the file
 * closes through its smart pointer. Failures return false with a text for the caller, if one was
 * asked for.
 */
#include "engine/render/Png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace eng {

namespace {
struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}
// libpng reports through these instead of printing; the message is kept for
// the caller's error text.
struct PngMessages {
  std::string last;
};
// libpng requires that an error handler does not return. The message is copied first, then the
// jump lands in the setjmp branch of the running save or load.
void OnPngError(png_structp png, png_const_charp msg) {
  if (auto* m = static_cast<PngMessages*>(png_get_error_ptr(png))) m->last = msg ? msg : "";
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}
}  // namespace

bool SavePng(const std::string& path, const TextureData& image, std::string* error) {
  // Widening to size_t before multiplying keeps large dimensions from overflowing int.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4) {
    SetError(error, "the picture is empty or its pixels are missing");
    return false;
  }
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    SetError(error, "can't open the file for writing");
    return false;
  }
  PngMessages msgs;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &msgs, &OnPngError, &OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    // Also reached when only the info struct failed, so the png struct still has to be freed; the
    // destroy call accepts null for either.
    png_destroy_write_struct(&png, &info);
    SetError(error, "out of memory");
    return false;
  }
  // Created before setjmp because a longjmp does not run destructors of objects made after it.
  std::vector<png_bytep> rows(image.height);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    SetError(error, "write failed: " + msgs.last);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A low zlib level, trading some file size for faster saving.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    rows[y] = const_cast<png_bytep>(image.rgba.data() + static_cast<size_t>(y) * image.width * 4);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Output is buffered, so a full disk may show up only when the last bytes are flushed.
  if (std::fflush(f.get()) != 0) {
    SetError(error, "write failed");
    return false;
  }
  return true;
}

bool LoadPng(const std::string& path, TextureData& image, std::string* error) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    SetError(error, "can't open the file");
    return false;
  }
  unsigned char sig[8];
  if (std::fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) {
    SetError(error, "not a PNG file");
    return false;
  }
  PngMessages msgs;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &msgs, &OnPngError, &OnPngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "out of memory");
    return false;
  }
  TextureData out;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "damaged PNG data: " + msgs.last);
    return false;
  }
  png_init_io(png, f.get());
  // The signature check already consumed these 8 bytes, and libpng has to know not to expect them
  // again.
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  // The limit also bounds the allocation below: 16384 x 16384 x 4 bytes is 1 GiB.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) {
    png_destroy_read_struct(&png, &info, nullptr);
    SetError(error, "unsupported picture size");
    return false;
  }
  int type = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
  // From here to png_read_update_info the source format is turned into four 8-bit channels: deep
  // samples are cut, palettes and small greys expanded, transparency entries become alpha, missing
  // alpha is filled with 255 and grey is spread to RGB.
  if (depth == 16) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (type == PNG_COLOR_TYPE_RGB || type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_PALETTE)
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Must follow the conversions and precede reading, so that libpng's row layout matches the four
  // bytes per pixel allocated here.
  png_read_update_info(png, info);
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  rows.resize(h);
  // Rows point straight into the pixel buffer, which must not be resized until reading ends.
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.rgba.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // Counting on from the caller's version marks the pixels as changed. The caller's image is
  // replaced only here, so a failed load leaves it as it was.
  out.version = image.version + 1;
  image = std::move(out);
  return true;
}

}  // namespace eng
