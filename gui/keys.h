#pragma once

// Codes of the keys that make no character, as they reach a KeyDown handler (a single character
// of that code). Keys with a character of their own (Backspace 8, Tab 9, and every printable key)
// arrive as that character. Modifier keys alone arrive as nothing.
namespace gui::keys {

inline constexpr char32_t kHome = 1;
inline constexpr char32_t kEnd = 4;
inline constexpr char32_t kInsert = 5;
inline constexpr char32_t kPageUp = 11;
inline constexpr char32_t kPageDown = 12;
inline constexpr char32_t kEnter = 13;  // Return and the keypad's Enter
inline constexpr char32_t kEscape = 27;
inline constexpr char32_t kLeft = 28;
inline constexpr char32_t kRight = 29;
inline constexpr char32_t kUp = 30;
inline constexpr char32_t kDown = 31;
inline constexpr char32_t kDelete = 127;
inline constexpr char32_t kF1 = 0xF704;     // F1 to F35 follow on: kF1 + n - 1
inline constexpr char32_t kOther = 0xF8FF;  // any other key without a character

}  // namespace gui::keys
