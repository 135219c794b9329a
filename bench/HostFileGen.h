// Builds a big host exchange file for the benchmarks: the host's state lines,
// then entities of every kind with attribute changes between them, in the
// host's own encoding (CP932) with CR LF line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

struct HostFileCounts {
  std::size_t entities = 0;  // entity records the reader will make
  std::size_t lines = 0;
};

// The file's bytes for `entities` entities (a little more: a curve is three
// lines). The same seed gives the same bytes.
std::string MakeHostFile(std::size_t entities, std::uint32_t seed = 362,
                         HostFileCounts* counts = nullptr);

// A drawing as a user makes it, at least `lines` lines. Its items come in
// the proportions of a real plan that had, per 1.6 million lines: 547 k
// coordinate lines (plain lines, the segments of 43 k curves and dimension
// lines), 175 k circles and arcs, 87 k points and marks, 74 k texts (mostly
// Japanese), 63 k "cs" texts of which 26 k complete a dimension after
// "msg", 37 k vertical texts, 43 k solids and about 5 % attribute lines
// (colours, line types, layers, text styles, solid colours, "z1").
// Coordinates carry 0 to 3 decimals, as drawn in millimetres.
std::string MakeRealisticHostFile(std::size_t lines, std::uint32_t seed = 362,
                                  HostFileCounts* counts = nullptr);

// A drawing of a different make: about one line in twenty changes an
// attribute (layer group, layer, colour, line type, width, text style or
// anchor, solid and point colour), so many attribute sets are in use;
// circles, arcs, points, marks, solids and blocks come between the lines;
// numbers carry 0 to 4 decimals; texts run along x, along y and at an angle.
// At least `lines` lines.
std::string MakeAttributeRichHostFile(std::size_t lines, std::uint32_t seed = 362,
                                      HostFileCounts* counts = nullptr);

}  // namespace bench
