#include <gtest/gtest.h>

#include <string>

#include "ZipWriter.h"
#include "workbook/Zip.h"

namespace {

using workbook::Zip;
using workbook::ZipError;

// An entry's inflated size as its header declares it is only a claim: the
// buffer grows with what the stream truly holds, and the entry must come out
// exactly as long as declared.
TEST(ZipRead, InflatesToExactlyTheDeclaredSize) {
  const std::string big(3 * (1 << 20) + 5, 'x');  // past the first buffer
  const std::string stream = ziptest::StoredDeflate(big);
  struct Case {
    const char* what;
    ziptest::Entry entry;
    ZipError want;
  } cases[] = {
      {"empty", {"e", "", true, 0, -1, ""}, ZipError::None},
      {"larger than the first buffer", {"e", big, true, 0, -1, ""}, ZipError::None},
      {"one byte more than declared", {"e", big, true, 0, std::int64_t(big.size()) - 1, ""},
       ZipError::Damaged},
      {"one byte less than declared", {"e", big, true, 0, std::int64_t(big.size()) + 1, ""},
       ZipError::Damaged},
      {"stream cut short", {"e", big, true, 0, -1, stream.substr(0, stream.size() / 2)},
       ZipError::Damaged},
      {"at the cap", {"e", "<a/>", true, 0, std::int64_t(workbook::kZipMaxEntryBytes), ""},
       ZipError::Damaged},
      {"past the cap", {"e", "<a/>", true, 0, std::int64_t(workbook::kZipMaxEntryBytes) + 1, ""},
       ZipError::EntryTooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = ziptest::Zip({c.entry});
    Zip zip;
    ASSERT_EQ(zip.Open(bytes), ZipError::None);
    std::string out;
    EXPECT_EQ(zip.Read("e", out), c.want);
    if (c.want == ZipError::None) {
      EXPECT_TRUE(out == c.entry.data);
    }
    // A small entry that claims a large size gets no large buffer.
    if (c.entry.data.size() < 100) {
      EXPECT_LE(out.capacity(), workbook::kZipFirstBuffer + 64);
    }
  }
}

}  // namespace
