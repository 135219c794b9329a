// The settings file beside the executable: where the window stood, the last
// table file, the four cell margins and the right-align option, one value a
// line. Written as UTF-8 with a byte-order mark and CR LF line ends.
#pragma once

#include <vector>

#include "base/Types.h"

struct TDatSettings {
  Integer left = 50;  // window position on the screen, pixels
  Integer top = 50;
  String teFile;      // last table file, a full path or empty
  Double mg1 = 0.0;   // top, bottom, left and right margin of a cell, paper mm
  Double mg2 = 0.0;
  Double mg3 = 0.0;
  Double mg4 = 0.0;
  Integer numr = 0;   // 1 = numbers right-aligned
  // Drawing a long table in parts; all 0: one table. Kept on lines 9 to 12,
  // which readers of the eight-line file skip, and written only when set,
  // so that a file without them stays as those readers wrote it.
  Integer splitRows = 0;     // body rows of a part at most
  Double splitHeight = 0.0;  // paper mm a part takes at most
  Integer headerRows = 0;    // first rows repeated on every part
  Double splitGap = 0.0;     // paper mm between the parts
  bool HasSplit() const {
    return splitRows != 0 || splitHeight != 0.0 || headerRows != 0 || splitGap != 0.0;
  }
};

// Applies the lines of a settings file to `s`, in order; missing lines keep
// what `s` holds, malformed numbers read as 0, lines after the 8th are ignored.
void ApplyDatLines(const std::vector<String>& lines, TDatSettings& s);
// Applies lines 9 to 12, the split settings, the same way.
void ApplyDatSplitLines(const std::vector<String>& lines, TDatSettings& s);

// Reads the settings file. A missing or unreadable file gives the defaults.
TDatSettings ReadDatFile(const String& path);

// The bytes of a settings file: byte-order mark and eight lines ending in CR
// LF, and four more when a split setting is not 0.
std::string DatFileBytes(const TDatSettings& s);

// Writes the settings file in one step. When that fails, no settings file is
// left behind (the next run starts from the defaults). False on failure.
bool WriteDatFile(const String& path, const TDatSettings& s);
