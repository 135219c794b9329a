// Numbers as a sheet shows them: one table of value, format code and shown
// text per family of formats.
#include "workbook/NumberFormat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Utf.h"

namespace {

using workbook::FormatNumber;

struct Case {
  double Value;
  const char* Code;
  const char* Shown;
};

void CheckCases(const Case* cases, size_t count, bool date1904 = false) {
  for (size_t i = 0; i < count; ++i) {
    const Case& c = cases[i];
    const auto got = FormatNumber(c.Value, c.Code, date1904);
    EXPECT_TRUE(got.Supported) << c.Value << " in " << c.Code;
    EXPECT_EQ(Utf16ToUtf8(got.Text), c.Shown) << c.Value << " in " << c.Code;
  }
}

template <size_t N>
void CheckCases(const Case (&cases)[N], bool date1904 = false) {
  CheckCases(cases, N, date1904);
}

// Most cases are in the fixture workbook below; these are the ones it lacks.
TEST(NumberFormatTest, Numbers) {
  const Case cases[] = {
      // General: at most 11 characters besides the minus sign
      {0.1 + 0.2, "General", "0.3"},
      {-0.123456789012, "General", "-0.123456789"},
      {1234567890.5, "General", "1234567891"},
      {99999999999.6, "General", "1E+11"},  // rounds up past 11 digits
      {1.5e100, "General", "1.5E+100"},
      {-2.5e-300, "General", "-2.5E-300"},
      {0.0000123456789, "General", "1.23457E-05"},
      {0.0000999999999, "General", "0.0001"},
      {-3, "\"▲\"General;\"▲\"General", "▲3"},
      {7, "G/標準", "7"},  // the Japanese name of General
      // digit places
      {1234.5, "#,##0", "1,235"},
      {0, "#,##0", "0"},
      {5, "0円", "5円"},  // an unquoted Japanese literal
      {5, "\"\"0", "5"},
      {0.012, "0.0e-0", "1.2e-2"},
      // sections
      {0, "0;0;", ""},
      {5, ";;;", ""},
      {-1250, "#,##0;[赤]\\-#,##0", "-1,250"},
      {5, "0.0;0.0;0.0;@", "5.0"},
      {5, "@", "5"},
      {50, "[<100]0.0;0", "50.0"},
      {5, "[=5]\"五\";0", "五"},
      {3, "[<>5]0.0;0", "3.0"},
  };
  CheckCases(cases);
}

// Serial 46477 is 2027-03-31; 46477.5625 is 13:30 that day.
TEST(NumberFormatTest, DatesAndTimes) {
  const Case cases[] = {
      {46477, "mmmmm", "M"},
      {46477.0625, "hh:mm am/pm", "01:30 AM"},
      {46477.5625, "h:mm A/P", "1:30 P"},
      {46477.5625, "h:mm a/p", "1:30 p"},
      {(3600 * 2 + 60 * 3 + 4.25) / 86400.0, "h:m:s", "2:3:4"},
      {0.001, "[ss]", "86"},
      // month or minutes
      {46477.5625, "m", "3"},
      {46477.5625 + 7.0 / 86400, "m:ss", "30:07"},
      // the sheet's calendar: day 0, the false 1900-02-29, weekdays
      {0, "yyyy/m/d", "1900/1/0"},
      {1, "yyyy/m/d aaa", "1900/1/1 日"},
      {60, "yyyy/m/d", "1900/2/29"},
      // names in Japanese under a Japanese locale tag
      {46477.5625, "[$-411]mmm mmmm ddd dddd AM/PM h:mm", "3月 3月 水 水曜日 午後 1:30"},
      {46477.0625, "[$-ja-JP]AM/PMh\"時\"mm\"分\"", "午前1時30分"},
      {46477, "[$-409]mmm ddd", "Mar Wed"},
      // the system's long date and time, as a Japanese system writes them
      {46477.5625, "[$-F800]dddd, mmmm dd, yyyy", "2027年3月31日"},
      {46477.5625, "[$-F400]h:mm:ss AM/PM", "13:30:00"},
  };
  CheckCases(cases);
}

TEST(NumberFormatTest, Date1904) {
  const Case cases[] = {
      {0, "yyyy/m/d aaa", "1904/1/1 金"},
      {45015, "yyyy/m/d", "2027/3/31"},
      {45015.75, "[$-411]ggge\"年\"m\"月\"d\"日\" h:mm", "令和9年3月31日 18:00"},
  };
  CheckCases(cases, true);
}

// The era boundaries are in the fixture workbook; here the codes without a
// locale tag, the first year and two-digit years.
TEST(NumberFormatTest, JapaneseEra) {
  const Case cases[] = {
      {46477, "gg ee", "令 09"},
      {32516, "ge.m.d", "H1.1.8"},
      {43586, "[$-ja-JP-x-gannen]ggge\"年\"", "令和元年"},
      {1, "ggge\"年\"", "明治33年"},
      // The Japanese calendar in the locale tag, as a sheet saved in it writes.
      {43586, "[$-1030411]ggge\\年m\\月d\\日", "令和1年5月1日"},
      {43585, "[$-30411]ge.m.d", "H31.4.30"},
      {43586, "[$-1030411]yyyy/m/d", "2019/5/1"},
      {43586, "[$-ja-JP-x-gannen,80]ggge\"年\"m\"月\"d\"日\"", "令和元年5月1日"},
  };
  CheckCases(cases);
}

TEST(NumberFormatTest, Builtins) {
  struct Builtin {
    int Id;
    double Value;
    const char* Shown;
  };
  const Builtin builtins[] = {
      {0, 1234.5, "1234.5"},
      {3, 1250000, "1,250,000"},
      {5, -1250, "¥-1,250"},
      {9, 0.125, "13%"},
      {10, 0.125, "12.50%"},
      {11, 12345, "1.23E+04"},
      {12, 1.5, "1 1/2"},
      {13, 3.14159, "3 14/99"},
      {14, 46477, "2027/3/31"},
      {22, 46477.5625, "2027/3/31 13:30"},
      {27, 46477, "R9.3.31"},
      {28, 46477, "令和9年3月31日"},
      {31, 46477, "2027年3月31日"},
      {32, 46477.5625, "13時30分"},
      {35, 46477, "3月31日"},
      {37, -1250, "(1,250)"},
      {41, 1250, " 1,250 "},
      {42, -1250, " ¥-1,250 "},
      {43, 0, " -   "},
      {46, 1.5, "36:00:00"},
      {47, (60 * 3 + 4.25) / 86400.0, "03:04.3"},
      {48, 12345, "12.3E+3"},
      {49, 12.5, "12.5"},
      {57, 46477, "R9.3.31"},
      {58, 46477, "令和9年3月31日"},
  };
  for (const Builtin& b : builtins) {
    const std::string code(workbook::BuiltinFormat(b.Id));
    ASSERT_FALSE(code.empty()) << b.Id;
    const auto got = FormatNumber(b.Value, code, false);
    EXPECT_TRUE(got.Supported) << b.Id;
    EXPECT_EQ(Utf16ToUtf8(got.Text), b.Shown) << b.Id << ": " << code;
  }
  for (int id : {23, 24, 25, 26, 59, 164, -1}) EXPECT_TRUE(workbook::BuiltinFormat(id).empty()) << id;
}

// The rows of a CSV file with quoted fields ("" inside quotes is one ").
std::vector<std::vector<std::string>> ReadCsv(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  std::vector<std::vector<std::string>> rows(1, std::vector<std::string>(1));
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') rows.back().back() += c, ++i;
      else if (c == '"') quoted = false;
      else rows.back().back() += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().emplace_back();
    } else if (c == '\n') {
      rows.emplace_back(1);
    } else if (c != '\r') {
      rows.back().back() += c;
    }
  }
  if (rows.back().size() == 1 && rows.back()[0].empty()) rows.pop_back();
  return rows;
}

// Every case of the fixture workbook as LibreOffice shows it, made by
// make_numfmt.py beside the CSV. Where LibreOffice and Excel differ, the sheet
// here follows Excel, and the row says what Excel shows.
TEST(NumberFormatTest, AsLibreOfficeShowsThem) {
  const std::map<std::pair<std::string, std::string>, std::string> excel = {
      // General: LibreOffice shows every digit; Excel fits 11 characters
      {{"1234.56789012345", "General"}, "1234.56789"},
      {{"0.123456789012", "General"}, "0.123456789"},
      {{"123456789012.0", "General"}, "1.23457E+11"},
      {{"1000000000000000.0", "General"}, "1E+15"},
      {{"0.000123456789", "General"}, "0.000123457"},
      {{"1e-05", "General"}, "1E-05"},
      // a negative value rounded to zero keeps its minus in Excel
      {{"-0.4", "0"}, "-0"},
      // Excel keeps the point when no decimal is left
      {{"12.0", "#.##"}, "12."},
      // Excel fills the integer places of the mantissa
      {{"12345.0", "00.0E+0"}, "12.3E+3"},
      {{"123.0", "00.0E+0"}, "12.3E+1"},
      // Japanese weekdays (LibreOffice reads aaa as English outside a Japanese locale)
      {{"46477.0", "aaa aaaa"}, "水 水曜日"},
      {{"46477.0", "yyyy\"年\"m\"月\"d\"日\"(aaa)"}, "2027年3月31日(水)"},
      // Excel rounds to the second shown; LibreOffice cuts the fraction off
      {{"0.0006898148148148149", "h:mm:ss"}, "0:01:00"},
      {{"46477.99999999", "yyyy/m/d"}, "2027/4/1"},
      // Excel's calendar before March 1900 keeps the false 1900-02-29
      {{"1.0", "yyyy/m/d"}, "1900/1/1"},
      {{"59.0", "yyyy/m/d"}, "1900/2/28"},
      {{"61.0", "yyyy/m/d aaa"}, "1900/3/1 木"},
  };
  const auto rows = ReadCsv(std::string(Q362_FIXTURES) + "workbook/numfmt/numfmt_shown.csv");
  ASSERT_GT(rows.size(), 100u);
  size_t used = 0;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    const double value = std::stod(row[0]);
    auto it = excel.find({row[0], row[1]});
    const std::string expected = it == excel.end() ? row[2] : it->second;
    used += it != excel.end();
    const auto got = FormatNumber(value, row[1], false);
    EXPECT_TRUE(got.Supported) << row[0] << " in " << row[1];
    EXPECT_EQ(Utf16ToUtf8(got.Text), expected) << row[0] << " in " << row[1];
  }
  EXPECT_EQ(used, excel.size()) << "a difference from LibreOffice names no row of the file";
}

// What is not shown comes back as General, marked unsupported.
TEST(NumberFormatTest, UnsupportedShowsGeneral) {
  const Case cases[] = {
      {1.5, "# ?/?/?", "1.5"},
      {1.5, "0.0 ?/?", "1.5"},
      {1.5, "# ?/? 0", "1.5"},
      {1.5, "# ????\?/?????", "1.5"},  // five places: too many
      {12, "[DBNum1]0", "12"},
      {12, "[$-1010411]0", "12"},
      {43586, "[$-1B030411]ggge", "43586"},  // kanji digits
      {43586, "[$-3040404]ggge", "43586"},   // another calendar
      {43586, "[$-1030409]ggge", "43586"},
      {12, "0\"unterminated", "12"},
      {12, "[Red", "12"},
      {12, "0;0;0;0;0", "12"},
      {12, "0 bananas", "12"},
      {12, "[foo]0", "12"},
      {-1, "yyyy/m/d", "-1"},
      {2958466, "yyyy/m/d", "2958466"},
      {-5, "[>0]0", "-5"},
      {5, "[>100]0;[>50]0", "5"},
      {12, "0 yyyy", "12"},
      {12, "@ 0", "12"},
  };
  for (const Case& c : cases) {
    const auto got = FormatNumber(c.Value, c.Code, false);
    EXPECT_FALSE(got.Supported) << c.Code;
    EXPECT_EQ(Utf16ToUtf8(got.Text), c.Shown) << c.Code;
  }
}

}  // namespace
