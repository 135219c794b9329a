/*
 * Converts the window and table settings to and from a small text file in which a value is known
 * only by its line number. Reading decodes the bytes, splits them into lines and passes the same
 * list to two functions that fill separate fields. Writing builds the whole text in that same
 * order, so a change to the order on one side needs the same change on the other.
 */
#include "app/DatFile.h"

#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "util/MyFunc.h"
#include "util/TextDecode.h"

void ApplyDatLines(const std::vector<String>& lines, TDatSettings& s) {
  const size_t n = lines.size();
  if (n > 0) s.left = StrToIntSafe(lines[0]);
  if (n > 1) s.top = StrToIntSafe(lines[1]);
  if (n > 2) s.teFile = lines[2];
  if (n > 3) s.mg1 = StrToFloatSafe(lines[3]);
  if (n > 4) s.mg2 = StrToFloatSafe(lines[4]);
  if (n > 5) s.mg3 = StrToFloatSafe(lines[5]);
  if (n > 6) s.mg4 = StrToFloatSafe(lines[6]);
  if (n > 7) s.numr = StrToIntSafe(lines[7]);
}

void ApplyDatSplitLines(const std::vector<String>& lines, TDatSettings& s) {
  const size_t n = lines.size();
  if (n > 8) s.splitRows = StrToIntSafe(lines[8]);
  if (n > 9) s.splitHeight = StrToFloatSafe(lines[9]);
  if (n > 10) s.headerRows = StrToIntSafe(lines[10]);
  if (n > 11) s.splitGap = StrToFloatSafe(lines[11]);
}

TDatSettings ReadDatFile(const String& path) {
  TDatSettings s;
  if (!platform::FileExists(path)) return s;
  std::string bytes;
  // Eight short lines: anything much larger is not a settings file of ours
  // (a device, a file put there by mistake) and gives the defaults.
  constexpr std::uint64_t kDatMaxFileBytes = 1 << 20;
  if (!platform::ReadWholeFile(path, bytes, kDatMaxFileBytes)) return s;
  const std::vector<String> lines = SplitTextLines(DecodeByBom(bytes));
  ApplyDatLines(lines, s);
  ApplyDatSplitLines(lines, s);
  return s;
}

std::string DatFileBytes(const TDatSettings& s) {
  const String nl = u"\r\n";
  String text;
  text += IntToText(s.left) + nl;
  text += IntToText(s.top) + nl;
  text += s.teFile + nl;
  text += FloatToText(s.mg1) + nl;
  text += FloatToText(s.mg2) + nl;
  text += FloatToText(s.mg3) + nl;
  text += FloatToText(s.mg4) + nl;
  text += IntToText(s.numr) + nl;
  if (s.HasSplit()) {
    text += IntToText(s.splitRows) + nl;
    text += FloatToText(s.splitHeight) + nl;
    text += IntToText(s.headerRows) + nl;
    text += FloatToText(s.splitGap) + nl;
  }
  // The mark makes DecodeByBom take the bytes as UTF-8; without it they would be read in the ANSI
  // code page.
  return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
}

bool WriteDatFile(const String& path, const TDatSettings& s) {
  if (platform::WriteFileAtomic(path, DatFileBytes(s))) return true;
  // A settings file that may be stale or half-known is worse than none.
  if (platform::FileExists(path)) platform::DeleteFile(path);
  return false;
}
