// The scanning kernels against plain loops, at every length around the
// vector widths and with the character that matters at every position.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/JwwLineReader.h"
#include "exchange/ScanKernels.h"

namespace {

// The widened units and the CR count as a unit-by-unit loop finds them.
bool PlainWiden(std::string_view b, std::u16string& out, unsigned& crs) {
  out.clear();
  crs = 0;
  for (const char c : b) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
    crs += c == '\r';
    out.push_back(static_cast<char16_t>(c));
  }
  return true;
}

TEST(ScanKernels, WidenAsciiMatchesAPlainLoopAtEveryLengthAndPosition) {
  // At each length 0..40, a line of digits with one special byte (a CR, a
  // byte above ASCII, or none) at each position, and one with CRs everywhere.
  for (size_t n = 0; n <= 40; ++n) {
    std::vector<std::string> lines;
    std::string base;
    for (size_t i = 0; i < n; ++i) base.push_back(static_cast<char>('0' + i % 10));
    lines.push_back(base);
    lines.push_back(std::string(n, '\r'));
    for (size_t at = 0; at < n; ++at) {
      for (const char c : {'\r', '\x82', '\x7F'}) {
        std::string s = base;
        s[at] = c;
        lines.push_back(s);
      }
    }
    for (const std::string& line : lines) {
      std::u16string want;
      unsigned wantCrs = 0;
      const bool ok = PlainWiden(line, want, wantCrs);
      std::u16string got(n, u'\xFFFF');
      unsigned crs = 99;
      ASSERT_EQ(scan::WidenAscii(line, got.data(), crs), ok) << n;
      if (!ok) continue;
      EXPECT_EQ(got, want) << n;
      EXPECT_EQ(crs, wantCrs) << n;
    }
  }
}

TEST(ScanKernels, SplitFindsEveryBreakAtEveryLengthAndPosition) {
  // A field break (space, tab, double quote, equals sign) at each position of
  // lines of every length up to 40, against splitting by hand.
  TJwwFields split;
  for (size_t n = 1; n <= 40; ++n) {
    for (size_t at = 0; at < n; ++at) {
      for (const char16_t brk : {u' ', u'\t', u'"', u'='}) {
        std::u16string line(n, u'7');
        line[at] = brk;
        std::vector<std::u16string> want;
        const std::u16string head = line.substr(0, at), rest = line.substr(at + 1);
        if (brk == u' ' || brk == u'\t') {
          if (!head.empty()) want.push_back(head);
          want.push_back(rest);  // the last field, empty after a trailing break
        } else if (brk == u'"') {
          want.push_back(head + rest);
        } else {
          want.push_back(line);
        }
        const Integer a = split.Split(line);
        ASSERT_EQ(static_cast<size_t>(a), want.size()) << n << " " << at;
        for (Integer k = 0; k < a; ++k)
          EXPECT_EQ(std::u16string(split.Fields()[k]), want[static_cast<size_t>(k)])
              << n << " " << at << " " << k;
      }
    }
  }
}

// The blanks that ForEachBlank hands on, and whether the line needs the full
// rules, as a byte-by-byte loop finds them; `most` blanks are taken at most.
TEST(ScanKernels, ForEachBlankMatchesAPlainLoopAtEveryLengthAndPosition) {
  for (size_t n = 0; n <= 70; ++n) {
    std::vector<std::string> lines;
    const std::string base(n, '5');
    lines.push_back(base);
    lines.push_back(std::string(n, ' '));
    for (size_t at = 0; at < n; ++at) {
      for (const char c : {' ', '\t', '"', '='}) {
        std::string s = base;
        s[at] = c;
        lines.push_back(s);
        s[n - 1 - at] = ' ';  // and a second blank from the other end
        lines.push_back(s);
      }
    }
    for (const std::string& line : lines) {
      for (const size_t most : {size_t{1}, size_t{2}, size_t{100}}) {
        std::vector<size_t> want;
        bool wantPlain = true;
        for (size_t i = 0; i < n && want.size() < most; ++i) {
          if (line[i] == '"' || line[i] == '=') {
            wantPlain = false;
            break;
          }
          if (line[i] == ' ' || line[i] == '\t') want.push_back(i);
        }
        std::vector<size_t> got;
        // The kernel reads no byte outside the line: it lies at the end of
        // its own buffer.
        const std::unique_ptr<char[]> own(new char[n + 1]);
        std::memcpy(own.get(), line.data(), n);
        const bool plain = scan::ForEachBlank(own.get(), n, [&](size_t i) {
          got.push_back(i);
          return got.size() < most;
        });
        SCOPED_TRACE(line + " (" + std::to_string(most) + ")");
        // Once the blanks are declined, a double quote further on may or
        // may not be seen.
        if (plain) {
          EXPECT_TRUE(wantPlain);
          EXPECT_EQ(got, want);
        } else {
          EXPECT_NE(line.find_first_of("\"="), std::string::npos);
          if (want.size() < most) {
            EXPECT_FALSE(wantPlain);
          }
        }
      }
    }
  }
}

}  // namespace
