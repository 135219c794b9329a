// The message catalogue: every entry in both languages, the same placeholders
// in both, and every key that the program asks for is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "cli/CommandTable.h"
#include "util/Messages.h"
#include "util/TextDecode.h"

namespace {

namespace fs = std::filesystem;

// Checks the message catalogue in three ways: entry by entry, through the keys that the command
// and exit code tables hold, and by scanning the source text for keys. Placeholders reduces a text
// to the set of its "{1}" to "{9}" marks, so the two languages can be compared without regard to
// order or repetition. Known is a linear, exact search that the table test and the source scan
// share. The scan reads the source tree at run time, from a root derived from Q362_FIXTURES, so it
// depends on that tree being present.
std::set<std::u16string> Placeholders(std::u16string_view text) {
  std::set<std::u16string> found;
  // Adding 2 to i, rather than subtracting it from the unsigned size, keeps texts shorter than
  // three characters from wrapping round.
  for (size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] == u'{' && text[i + 1] >= u'1' && text[i + 1] <= u'9' && text[i + 2] == u'}')
      found.insert(std::u16string(text.substr(i, 3)));
  }
  return found;
}

bool Known(std::string_view key) {
  for (const msg::Entry& e : msg::Catalogue()) {
    if (key == e.key) return true;
  }
  return false;
}

TEST(Messages, EveryEntryIsThereInBothLanguages) {
  std::set<std::string> keys;
  for (const msg::Entry& e : msg::Catalogue()) {
    const std::string key = e.key;
    EXPECT_TRUE(keys.insert(key).second) << "key twice: " << key;
    // A null text becomes an empty view, because a view must not be built from a null pointer; the
    // missing language then fails the next checks by name.
    const std::u16string_view ja = e.ja ? e.ja : u"", en = e.en ? e.en : u"";
    EXPECT_FALSE(ja.empty()) << key << ": no Japanese";
    EXPECT_FALSE(en.empty()) << key << ": no English";
    EXPECT_NE(ja, en) << key << ": the Japanese is the English";
    EXPECT_EQ(Placeholders(ja), Placeholders(en)) << key << ": placeholders differ";
    // Keys are "area.what": lower case, digits, '.', '-' and '_'.
    EXPECT_TRUE(std::regex_match(key, std::regex("[a-z0-9]+(\\.[a-z0-9_-]+)+"))) << key;
  }
}

TEST(Messages, TheCommandTableNamesOnlyKnownKeys) {
  std::vector<std::string> keys;
  for (const cli::CommandSpec& c : cli::Commands()) {
    keys.insert(keys.end(), {c.summaryKey, c.descriptionKey});
    for (const cli::OptionSpec& o : c.options) keys.push_back(o.helpKey);
  }
  for (const cli::ExitCodeSpec& e : cli::ExitCodes()) keys.push_back(e.key);
  for (const std::string& key : keys) EXPECT_TRUE(Known(key)) << key;
}

// Every literal key in the sources, in a call of msg::Text or msg::Utf8 or in
// a table of keys ("cli.opt.draw.new" beside its option), is in the catalogue.
TEST(Messages, EveryKeyTheSourcesUseIsThere) {
  const fs::path root = fs::path(Q362_FIXTURES) / ".." / "..";
  std::set<std::string> areas;
  for (const msg::Entry& e : msg::Catalogue()) {
    const std::string key = e.key;
    // The area is the part before the first dot: "cli.opt.draw.new" gives "cli".
    areas.insert(key.substr(0, key.find('.')));
  }
  const std::regex call(R"(msg::(?:Text|Utf8)\(\s*"([^"]+)\")");
  const std::regex literal(R"re("([a-z0-9]+)((?:\.[a-z0-9_-]+)+)")re");
  size_t files = 0;
  for (const char* dir : {"base", "platform", "util", "exchange", "workbook", "ui", "table", "app", "cli"}) {
    if (!fs::exists(root / dir)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / dir)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), {});
      const std::string name = entry.path().filename().string();
      for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
        EXPECT_TRUE(Known((*m)[1].str())) << name << ": " << (*m)[1].str();
      }
      if (name == "Messages.cpp") continue;  // the catalogue itself
      for (std::sregex_iterator m(text.begin(), text.end(), literal), end; m != end; ++m) {
        // A literal such as "name.ext" has the shape of a key too; it counts as one only if its
        // first part is an area of the catalogue.
        if (areas.count((*m)[1].str()) == 0) continue;
        const std::string key = (*m)[1].str() + (*m)[2].str();
        EXPECT_TRUE(Known(key)) << name << ": " << key;
      }
    }
  }
  // Missing directories are skipped above, so a wrong root would find no keys and pass; this count
  // makes that case fail.
  EXPECT_GT(files, 50u) << "the sources were not found under " << root.string();
}

}  // namespace
