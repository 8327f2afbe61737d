/*
 * Turns UTF-8 bytes into code points and back. Decode is the one reader: counting, offsets,
 * validation and repair all walk a string by calling it until the index reaches the end, so they
 * agree on how many characters damaged text holds. Append is the writing half, and Sanitize joins
 * the two.
 */
#include "engine/ui/Utf8.h"

namespace eng::utf8 {

// The caller must keep i below s.size(), since the first byte is read unchecked. Each path moves i
// forward, which is what ends the loops below.
uint32_t Decode(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = 0;
  // min is the smallest code point that needs this length. C0 80 decodes to 0, below 0x80, and is
  // rejected as overlong.
  uint32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + len > s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k < len; ++k) {
    uint8_t b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      // Skipping just the lead byte lets the next call start at the byte that broke the sequence:
      // E2 41 42 reads as U+FFFD, A, B.
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are malformed.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += len;
  return cp;
}

void Append(std::string& out, uint32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

size_t Count(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) Decode(s, i);
  return n;
}

size_t OffsetOf(std::string_view s, size_t charIndex) {
  size_t i = 0;
  for (size_t n = 0; n < charIndex && i < s.size(); ++n) Decode(s, i);
  return i;
}

std::string_view Truncate(std::string_view s, size_t maxChars) { return s.substr(0, OffsetOf(s, maxChars)); }

bool IsValid(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t start = i;
    uint32_t cp = Decode(s, i);
    // A real U+FFFD in the text takes three bytes, while a failed decode advances by one, so the
    // distance moved tells them apart.
    if (cp == kReplacement && !(i - start == 3 && s.substr(start, 3) == "\xEF\xBF\xBD")) return false;
  }
  return true;
}

std::string Sanitize(std::string_view s) {
  if (IsValid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) Append(out, Decode(s, i));
  return out;
}

}  // namespace eng::utf8
