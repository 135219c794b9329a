// A spreadsheet's serial day as a calendar date, and the Japanese era of it.
// In the 1900 system day 1 is 1900-01-01 and day 60 is the 1900-02-29 that a
// sheet keeps for compatibility although it never was (day 0 shows as
// 1900-01-00); in the 1904 system day 0 is 1904-01-01.
#pragma once

#include <cstdint>

namespace workbook {

struct CivilDate {
  int Year = 1900, Month = 1, Day = 0;
  int Weekday = 0;  // 0 Sunday .. 6 Saturday, as the sheet counts them
};

// The date of serial day `day` (0 or more).
CivilDate DateOfSerial(std::int64_t day, bool date1904);

// The Japanese era of a date: 0 Meiji, 1 Taisho, 2 Showa, 3 Heisei, 4 Reiwa,
// and the year in that era (1 for its first year).
struct EraYear {
  int Era = 0, Year = 1;
};
EraYear JapaneseEra(const CivilDate& date);

}  // namespace workbook
