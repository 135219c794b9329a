#include "workbook/SerialDate.h"

namespace workbook {
namespace {

// Days since 1970-01-01 to a proleptic Gregorian date (era arithmetic over
// 400-year cycles, exact for every day a sheet can hold).
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

// Days from 1970-01-01 back to the sheet's origins.
constexpr std::int64_t k1899Dec30 = -25569;  // 1900 system, days 61 and on
constexpr std::int64_t k1899Dec31 = -25568;  // 1900 system, days 1 to 59
constexpr std::int64_t k1904Jan01 = -24107;  // 1904 system

}  // namespace

CivilDate DateOfSerial(std::int64_t day, bool date1904) {
  CivilDate date;
  if (date1904) {
    CivilFromDays(k1904Jan01 + day, date.Year, date.Month, date.Day);
    date.Weekday = static_cast<int>((day + 5) % 7);  // 1904-01-01 was a Friday
    return date;
  }
  // The sheet counts weekdays from its day 1 as a Sunday; from day 61 on that
  // agrees with the calendar again.
  date.Weekday = static_cast<int>((day + 6) % 7);
  if (day == 0) return date;  // 1900-01-00
  if (day == 60) {
    date.Month = 2;
    date.Day = 29;
    return date;
  }
  CivilFromDays((day < 60 ? k1899Dec31 : k1899Dec30) + day, date.Year, date.Month, date.Day);
  return date;
}

EraYear JapaneseEra(const CivilDate& date) {
  struct Start {
    int Year, Month, Day;
  };
  static constexpr Start kStarts[] = {
      {1868, 1, 1}, {1912, 7, 30}, {1926, 12, 25}, {1989, 1, 8}, {2019, 5, 1}};
  const long key = date.Year * 10000L + date.Month * 100L + date.Day;
  int era = 0;
  for (int i = 4; i > 0; --i) {
    if (key >= kStarts[i].Year * 10000L + kStarts[i].Month * 100L + kStarts[i].Day) {
      era = i;
      break;
    }
  }
  return {era, date.Year - kStarts[era].Year + 1};
}

}  // namespace workbook
