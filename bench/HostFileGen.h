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

}  // namespace bench
