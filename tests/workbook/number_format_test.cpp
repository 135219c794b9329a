// Numbers as a sheet shows them: one table of value, format code and shown
// text per family of formats.
#include "workbook/NumberFormat.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(NumberFormatTest, General) {
  const Case cases[] = {
      {0, "General", "0"},
      {1, "General", "1"},
      {-1.5, "General", "-1.5"},
      {0.1 + 0.2, "General", "0.3"},
      {1234567.891, "General", "1234567.891"},
      // at most 11 characters: 10 significant digits with a point
      {1234.56789012345, "General", "1234.56789"},
      {0.123456789012, "General", "0.123456789"},
      {-0.123456789012, "General", "-0.123456789"},
      {12345678901, "General", "12345678901"},
      {1234567890.5, "General", "1234567891"},
      {99999999999.6, "General", "1E+11"},
      {123456789012, "General", "1.23457E+11"},
      {1e15, "General", "1E+15"},
      {1.5e100, "General", "1.5E+100"},
      {-2.5e-300, "General", "-2.5E-300"},
      // small values: plain down to the fourth decimal, then an exponent
      {0.0001, "General", "0.0001"},
      {0.000123456789, "General", "0.000123457"},
      {0.00001, "General", "1E-05"},
      {0.0000123456789, "General", "1.23457E-05"},
      {1e-10, "General", "1E-10"},
      // the keyword inside a section, and its Japanese name
      {12.5, "General\"円\"", "12.5円"},
      {-3, "\"▲\"General;\"▲\"General", "▲3"},
      {7, "G/標準", "7"},
  };
  CheckCases(cases);
}

TEST(NumberFormatTest, DigitPlaces) {
  const Case cases[] = {
      {0.75, "0.0", "0.8"},  // half away from zero, in decimal
      {0.25, "0.0", "0.3"},
      {-0.25, "0.0", "-0.3"},
      {1.005, "0.00", "1.01"},  // the sheet's 15 digits, not the binary value
      {2.5, "0", "3"},
      {1234.5, "0", "1235"},
      {-0.4, "0", "-0"},
      {0, "0.00", "0.00"},
      {1250000, "#,##0", "1,250,000"},
      {-1250000.5, "#,##0.00", "-1,250,000.50"},
      {999.5, "#,##0", "1,000"},
      {12, "#,##0", "12"},
      {0, "#,##0", "0"},
      {0, "#,###", ""},
      {5, "0,000", "0,005"},
      {0.5, "#.##", ".5"},
      {12, "#.##", "12."},
      {12.5, ".00", "12.50"},
      {1.5, "0.0#", "1.5"},
      {1.567, "0.0#", "1.57"},
      {1.5, "0.0?", "1.5 "},
      {3, "??0", "  3"},
      {42, "00000", "00042"},
      {1234567, "000-0000", "123-4567"},
      {98765, "0", "98765"},
      {1e20, "0", "100000000000000000000"},
      // commas after the last place divide by a thousand
      {1250000, "#,##0,", "1,250"},
      {1250000, "0.0,,\"百万\"", "1.3百万"},
      {1250000, "#,##0,\"千円\"", "1,250千円"},
      // percent
      {0.125, "0.0%", "12.5%"},
      {0.5, "0%", "50%"},
      {-0.0125, "0.00%", "-1.25%"},
      // literals: quoted, escaped, blanks for _x, nothing for a fill
      {1250, "\"￥\"#,##0", "￥1,250"},
      {-1250, "\"￥\"#,##0", "-￥1,250"},
      {5, "0\"個\"", "5個"},
      {5, "0円", "5円"},
      {5, "\\$0", "$5"},
      {5, "0_)", "5 "},
      {5, "*-0", "5"},
      {5, "(0)", "(5)"},
      {5, "\"\"0", "5"},
      // currency and locale tags
      {1250000, "[$￥-411]#,##0", "￥1,250,000"},
      {1250, "[$-411]#,##0", "1,250"},
      {12.5, "[$USD] 0.00", "USD 12.50"},
      {12.5, "[$€-407]0.00", "€12.50"},
  };
  CheckCases(cases);
}

TEST(NumberFormatTest, Scientific) {
  const Case cases[] = {
      {12345, "0.00E+00", "1.23E+04"},
      {0.00012345, "0.00E+00", "1.23E-04"},
      {-12345, "0.00E+00", "-1.23E+04"},
      {0, "0.00E+00", "0.00E+00"},
      {9.999, "0.00E+00", "1.00E+01"},
      {12345, "0.00E-00", "1.23E04"},
      {0.012, "0.0e-0", "1.2e-2"},
      {1e100, "0.0E+00", "1.0E+100"},
      // integer places other than 0: the exponent a multiple of their count
      {12345, "##0.0E+0", "12.3E+3"},
      {1234567, "##0.0E+0", "1.2E+6"},
      {0.0012345, "##0.0E+0", "1.2E-3"},
      {0.00012345, "##0.0E+0", "123.5E-6"},
      {999.96, "##0.0E+0", "1.0E+3"},
      // only zeros: exactly that many integer digits
      {12345, "00.0E+0", "12.3E+3"},
  };
  CheckCases(cases);
}

TEST(NumberFormatTest, Sections) {
  const Case cases[] = {
      {5, "0;(0)", "5"},
      {-5, "0;(0)", "(5)"},  // the negative section shows no minus of its own
      {0, "0;(0)", "0"},
      {0, "0;(0);\"ゼロ\"", "ゼロ"},
      {-5, "0;-0;\"-\"", "-5"},
      {-5, "0;;", ""},
      {0, "0;0;", ""},
      {5, ";;;", ""},
      {-1250, "#,##0;[Red]\"△\"#,##0", "△1,250"},
      {-1250, "#,##0;[赤]\\-#,##0", "-1,250"},
      {-5, "[Blue]0;[Color10]0", "5"},
      {5, "0.0;0.0;0.0;@", "5.0"},
      {5, "0;\"x\";\"y\";\"z\"@", "5"},
      {-5, "0.0;@", "-5.0"},  // a text section last is for text only
      {5, "@", "5"},
      // conditions choose the section
      {150, "[>=100]\"大\";\"小\"", "大"},
      {50, "[>=100]\"大\";\"小\"", "小"},
      {-50, "[>=100]0;0", "50"},
      {50, "[<100]0.0;0", "50.0"},
      {-5, "[>0]0;[<0]\"負\"0;\"零\"", "負5"},
      {0, "[>0]0;[<0]\"負\"0;\"零\"", "零"},
      {5, "[=5]\"五\";0", "五"},
      {3, "[<>5]0.0;0", "3.0"},
      {12345678, "[<=9999999]###-####;(###) ###-####", "(1) 234-5678"},
  };
  CheckCases(cases);
}

// Serial 46477 is 2027-03-31; 46477.5625 is 13:30 that day.
TEST(NumberFormatTest, DatesAndTimes) {
  const Case cases[] = {
      {46477, "yyyy/m/d", "2027/3/31"},
      {46477, "yy/mm/dd", "27/03/31"},
      {46477.5625, "yyyy/m/d h:mm", "2027/3/31 13:30"},
      {46477, "d-mmm-yy", "31-Mar-27"},
      {46477, "mmmm d, yyyy", "March 31, 2027"},
      {46477, "mmmmm", "M"},
      {46477, "ddd dddd", "Wed Wednesday"},
      {46477, "aaa aaaa", "水 水曜日"},
      {46477, "yyyy\"年\"m\"月\"d\"日\"(aaa)", "2027年3月31日(水)"},
      {46477.5625, "h:mm AM/PM", "1:30 PM"},
      {46477.0625, "hh:mm am/pm", "01:30 AM"},
      {46477, "h:mm AM/PM", "12:00 AM"},
      {46477.5625, "h:mm A/P", "1:30 P"},
      {46477.5625, "h:mm a/p", "1:30 p"},
      {0.5 + 1.0 / 86400 * 5, "h:mm:ss", "12:00:05"},
      {0.5 + 1.0 / 86400 * 5, "mm:ss", "00:05"},
      {(3600 * 2 + 60 * 3 + 4.25) / 86400.0, "h:m:s", "2:3:4"},
      {(3600 * 2 + 60 * 3 + 4.25) / 86400.0, "hh:mm:ss.00", "02:03:04.25"},
      {(60 * 3 + 4.25) / 86400.0, "mm:ss.0", "03:04.3"},
      {(59.6) / 86400.0, "h:mm:ss", "0:01:00"},  // rounded to the second shown
      {(3600 * 10 + 60 * 29 + 59.4) / 86400.0, "h:mm", "10:29"},  // minutes not rounded
      {1.5, "[h]:mm:ss", "36:00:00"},
      {1.5, "[mm]:ss", "2160:00"},
      {0.001, "[ss]", "86"},
      {2.25, "[hh]\"時間\"", "54時間"},
      {46477.5625, "h\"時\"mm\"分\"", "13時30分"},
      {46477.99999999, "yyyy/m/d", "2027/4/1"},  // within half a second of the next day
      // month or minutes
      {46477.5625, "m", "3"},
      {46477.5625, "h m", "13 30"},
      {46477.5625 + 7.0 / 86400, "m:ss", "30:07"},
      {46477.5625, "mm/dd hh:mm", "03/31 13:30"},
      // the sheet's calendar: day 0, the false 1900-02-29, weekdays
      {0, "yyyy/m/d", "1900/1/0"},
      {1, "yyyy/m/d aaa", "1900/1/1 日"},
      {59, "yyyy/m/d", "1900/2/28"},
      {60, "yyyy/m/d", "1900/2/29"},
      {61, "yyyy/m/d aaa", "1900/3/1 木"},
      {2958465, "yyyy/m/d", "9999/12/31"},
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

TEST(NumberFormatTest, JapaneseEra) {
  // Serials of the first day of each era and the day before it.
  const Case cases[] = {
      {46477, "[$-411]ggge\"年\"m\"月\"d\"日\"", "令和9年3月31日"},
      {46477, "[$-411]ge.m.d", "R9.3.31"},
      {46477, "gg ee", "令 09"},
      {4594, "ggge\"年\"m\"月\"d\"日\"", "明治45年7月29日"},
      {4595, "ggge\"年\"m\"月\"d\"日\"", "大正1年7月30日"},
      {9855, "ggge\"年\"m\"月\"d\"日\"", "大正15年12月24日"},
      {9856, "ggge\"年\"m\"月\"d\"日\"", "昭和1年12月25日"},
      {32515, "ge.m.d", "S64.1.7"},
      {32516, "ge.m.d", "H1.1.8"},
      {43585, "ge.m.d", "H31.4.30"},
      {43586, "ge.m.d", "R1.5.1"},
      {43586, "[$-ja-JP-x-gannen]ggge\"年\"", "令和元年"},
      {1, "ggge\"年\"", "明治33年"},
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

// What is not shown comes back as General, marked unsupported.
TEST(NumberFormatTest, UnsupportedShowsGeneral) {
  const Case cases[] = {
      {1.5, "# ?/?", "1.5"},
      {1.5, "0/4", "1.5"},
      {12, "[DBNum1]0", "12"},
      {12, "[$-1010411]0", "12"},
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
