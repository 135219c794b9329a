#include "util/Messages.h"

#include <algorithm>
#include <atomic>

#include "base/Utf.h"
#include "platform/Platform.h"

namespace msg {
namespace {

// Each area keeps its messages together, under its own heading; keys are
// "area.what". Japanese as a technical writer would put it for CAD users.
const std::vector<Entry> kCatalogue = {
    // ---- q362cli: usage and files ----

    // ---- table import: text files and the clipboard ----

    // ---- workbooks (.xlsx, .ods, a spreadsheet's clipboard) ----

    // ---- layout and drawing ----

    // ---- extract and the way back ----

    // ---- replacing a drawn table, splitting a long one ----

};

std::atomic<int> gLanguage{-1};

}  // namespace

Lang Language() {
  int lang = gLanguage.load(std::memory_order_relaxed);
  if (lang < 0) {
    lang = platform::UserLanguageIsJapanese() ? static_cast<int>(Lang::Ja) : static_cast<int>(Lang::En);
    gLanguage.store(lang, std::memory_order_relaxed);
  }
  return static_cast<Lang>(lang);
}

void SetLanguage(Lang lang) { gLanguage.store(static_cast<int>(lang), std::memory_order_relaxed); }

const std::vector<Entry>& Catalogue() { return kCatalogue; }

String Text(std::string_view key, std::initializer_list<std::u16string_view> args) {
  auto it = std::find_if(kCatalogue.begin(), kCatalogue.end(),
                         [&](const Entry& e) { return key == e.key; });
  if (it == kCatalogue.end()) return String(key.begin(), key.end());
  const std::u16string_view pattern = Language() == Lang::Ja ? it->ja : it->en;
  String out;
  out.reserve(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    // {n}: argument n (1 to 9); anything else is kept as it stands.
    if (pattern[i] == u'{' && i + 2 < pattern.size() && pattern[i + 1] >= u'1' &&
        pattern[i + 1] <= u'9' && pattern[i + 2] == u'}') {
      const size_t n = static_cast<size_t>(pattern[i + 1] - u'1');
      if (n < args.size()) out += *(args.begin() + n);
      i += 2;
      continue;
    }
    out += pattern[i];
  }
  return out;
}

std::string Utf8(std::string_view key, std::initializer_list<std::u16string_view> args) {
  return Utf16ToUtf8(Text(key, args));
}

}  // namespace msg
