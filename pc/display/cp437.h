// Code page 437, the PC's character set, to and from UTF-8: the text screen as text, and typed
// characters as the key codes a PC keyboard gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// The character a code shows on the screen: the control range as its pictures (1 a smiling face,
// 0x1A an arrow ...), 0x7F a house, the upper half as letters, box and block characters. Code 0
// shows nothing and is a space here.
[[nodiscard]] char32_t cp437_to_unicode(std::uint8_t code);

// The code of a Unicode character that code page 437 holds; space and the printable ASCII
// characters are themselves. The pictures of the control range are not typed characters and give
// nothing, and neither does a character the code page lacks.
[[nodiscard]] std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// Appends a character as UTF-8.
void append_utf8(std::string& out, char32_t ch);

// The characters of UTF-8 text that code page 437 holds, as their codes; others are left out,
// and so are malformed sequences.
[[nodiscard]] std::vector<std::uint8_t> utf8_to_cp437(std::string_view text);

}  // namespace pc
