// Feeds arbitrary text to the exchange file reader, line by line, and checks
// what must hold whatever the host wrote.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "exchange/JwwGaibu.h"
#include "tests/exchange/TestAccess.h"
#include "util/TextDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Two bytes make one UTF-16 code unit, so every unit and every broken
  // surrogate pair can occur.
  String text(size / 2, u'\0');
  for (std::size_t i = 0; i + 1 < size; i += 2)
    text[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));

  TJGdata g;
  TJGdataTestAccess access(g);
  ForEachTextLine(text, [&](std::u16string_view line) { access.ParseTempLine(String(line)); });

  // The fixed arrays keep their sizes, and every record is in the order list.
  if (g.IPoints.size() != 100 || g.LGrpStat.size() != 16 || g.LGrpName.size() != 16 ||
      g.LayStat.size() != 256 || g.LayName.size() != 256)
    std::abort();
  const Integer records = g.EntLineN + g.EntCircN + g.EntArcN + g.EntTextN + g.EntPntN +
                          g.EntMarkN + g.EntDimN + g.EntBlkN + g.EntSld2N + g.EntSld3N +
                          g.EntSld4N + g.EntSldCN + g.EntSldEN + g.EntSldON + g.EntSldGN;
  if (records != g.EntN) std::abort();
  if (g.IPoints[0].flg || g.t_MemN != 0) std::abort();
  for (Integer k = 0; k < g.EntN; ++k) {
    const TJwwEntNo& e = g.EntNo[k];
    if (e.yn < 1 || e.yn > 15 || e.no < 0) std::abort();
  }
  return 0;
}
