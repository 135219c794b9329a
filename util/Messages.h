// The messages the user reads (q362cli, q362x and the window's warnings), in
// Japanese or English by the user's interface language. Every message lives
// in one catalogue (Messages.cpp) under a short key, in both languages.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/Types.h"

namespace msg {

enum class Lang { En, Ja };

// The language messages are given in: the user's, decided on first use.
Lang Language();
// Sets the language from now on (tests, and a command-line override).
void SetLanguage(Lang lang);

// The message `key` in the current language, with {1}, {2}, ... replaced by
// the arguments in order. An unknown key gives the key itself, so a missing
// entry shows up instead of vanishing (the catalogue test finds it first).
String Text(std::string_view key, std::initializer_list<std::u16string_view> args = {});
// The same as UTF-8 bytes, for standard error and files.
std::string Utf8(std::string_view key, std::initializer_list<std::u16string_view> args = {});

// One catalogue entry, for the test that checks both languages are there.
struct Entry {
  const char* key;
  const char16_t* ja;
  const char16_t* en;
};
const std::vector<Entry>& Catalogue();

}  // namespace msg
