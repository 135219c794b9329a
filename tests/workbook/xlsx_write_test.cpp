// Which cell texts a workbook may keep as numbers: only those that a number
// format shows exactly as they are drawn.
#include <gtest/gtest.h>

#include <string>

#include "workbook/NumberFormat.h"
#include "workbook/XlsxWrite.h"
#include "util/TextDecode.h"

namespace {

TEST(XlsxWrite, NumbersOnlyWhereAFormatShowsThemAsDrawn) {
  struct Case {
    const char16_t* text;
    const char* value;   // nullptr: stays text
    const char* format;
  };
  const Case cases[] = {
      // plain, signed, with decimals
      {u"0", "0", "0"},
      {u"42", "42", "0"},
      {u"-12", "-12", "0"},
      {u"28.0", "28.0", "0.0"},
      {u"-4.5", "-4.5", "0.0"},
      {u"0.250", "0.250", "0.000"},
      // leading zeros: as many zeros in the format
      {u"007", "7", "000"},
      {u"00.5", "0.5", "00.0"},
      {u"000", "0", "000"},
      // group marks every three digits
      {u"1,250,000", "1250000", "#,##0"},
      {u"-1,234.50", "-1234.50", "#,##0.00"},
      {u"999", "999", "0"},
      // fifteen significant digits at most
      {u"123456789012345", "123456789012345", "0"},
      {u"1234567890.12345", "1234567890.12345", "0.00000"},
      {u"0000000000000000001", "1", "0000000000000000000"},
      {u"1234567890123456", nullptr, nullptr},
      {u"1.234567890123456", nullptr, nullptr},
      // what a number format would show otherwise
      {u"-0", nullptr, nullptr},
      {u"-0.00", nullptr, nullptr},
      {u"1,23", nullptr, nullptr},
      {u"1,2345", nullptr, nullptr},
      {u"12,345,67", nullptr, nullptr},
      {u",123", nullptr, nullptr},
      {u"1,,234", nullptr, nullptr},
      {u"0,123", nullptr, nullptr},
      {u"01,234", nullptr, nullptr},
      {u"1.", nullptr, nullptr},
      {u".5", nullptr, nullptr},
      {u"1.2.3", nullptr, nullptr},
      {u"+5", nullptr, nullptr},
      {u"1e5", nullptr, nullptr},
      {u" 12", nullptr, nullptr},
      {u"12 ", nullptr, nullptr},
      {u"1 000", nullptr, nullptr},
      {u"12円", nullptr, nullptr},
      {u"１２", nullptr, nullptr},
      {u"-", nullptr, nullptr},
      {u"", nullptr, nullptr},
      {u"--1", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    workbook::ExactNumber n;
    const bool isNumber = workbook::AsExactNumber(c.text, n);
    const std::string what = Utf16ToUtf8(c.text);
    ASSERT_EQ(isNumber, c.value != nullptr) << what;
    if (!isNumber) continue;
    EXPECT_EQ(n.value, c.value) << what;
    EXPECT_EQ(n.format, c.format) << what;
    // A sheet shows the stored value in that format as the drawn text.
    const workbook::FormattedNumber shown = workbook::FormatNumber(std::stod(n.value), n.format, false);
    EXPECT_TRUE(shown.Supported) << what;
    EXPECT_EQ(Utf16ToUtf8(shown.Text), what);
  }
}

TEST(XlsxWrite, ASheetBeyondWhatASpreadsheetHoldsIsRefused) {
  struct Case {
    Integer cols, rows;
    bool written;
  };
  const Case cases[] = {
      {workbook::kMaxSheetCols, 1, true},
      {workbook::kMaxSheetCols + 1, 1, false},
      {1, workbook::kMaxSheetRows, true},
      {1, workbook::kMaxSheetRows + 1, false},
  };
  for (const Case& c : cases) {
    workbook::Sheet s;
    s.Cols = c.cols;
    s.Rows = c.rows;
    s.Cells.push_back({c.cols - 1, c.rows - 1, u"last", workbook::HAlign::None, workbook::VAlign::None});
    EXPECT_EQ(!workbook::XlsxBytes(s).empty(), c.written) << c.cols << " x " << c.rows;
  }
}

}  // namespace
