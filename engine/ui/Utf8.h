#pragma once
// UTF-8 helpers for text fields and text layout. Character counts are code
// points; a malformed byte counts as one character (U+FFFD).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace eng::utf8 {

inline constexpr uint32_t kReplacement = 0xFFFD;

// The code point starting at s[i]; advances i past it (by one byte for a malformed sequence).
uint32_t Decode(std::string_view s, size_t& i);
void Append(std::string& out, uint32_t cp);
size_t Count(std::string_view s);
// Byte offset of the character with this index (s.size() past the end).
size_t OffsetOf(std::string_view s, size_t charIndex);
// The first maxChars characters.
std::string_view Truncate(std::string_view s, size_t maxChars);
bool IsValid(std::string_view s);
// Malformed sequences replaced by U+FFFD.
std::string Sanitize(std::string_view s);

}  // namespace eng::utf8
