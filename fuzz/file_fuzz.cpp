// Fuzz target for the exchange file and the settings file as files: the bytes
// are put on disk, read the way the tool reads them, written back the way it
// writes them, and read again. The first byte picks the file and a write that
// fails part-way.
//   exchange file: what the tool writes reads back without error, and
//     written again keeps every entity;
//   settings file: whatever was read is written and read back unchanged.
// A failed write must leave no file and no temporary file behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "app/DatFile.h"
#include "exchange/JwwGaibu.h"
#include "platform/Platform.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own in memory where there is one (writes are flushed).
const fs::path& Folder() {
  static const fs::path dir = [] {
    std::error_code ec;
    fs::path base = fs::exists("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path d = base / ("q362-file-fuzz-" + std::to_string(std::rand()) + "-" +
                         std::to_string(reinterpret_cast<std::uintptr_t>(&ec) & 0xFFFF));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

void Put(const fs::path& p, const std::uint8_t* data, std::size_t size) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                           static_cast<std::streamsize>(size));
}

std::string Get(const fs::path& p) {
  std::string bytes;
  if (!platform::ReadWholeFile(p.u16string(), bytes)) std::abort();
  return bytes;
}

void NoTemporaries() {
  for (const auto& e : fs::directory_iterator(Folder()))
    if (e.path().filename().string().rfind("~q362-", 0) == 0) std::abort();
}

// How many entities of each kind a file holds.
struct Counts {
  Integer n[16] = {};
  bool operator==(const Counts& o) const {
    for (int k = 0; k < 16; ++k)
      if (n[k] != o.n[k]) return false;
    return true;
  }
};

// Reads `in` as the host's file and writes every entity back to `out`.
bool Rewrite(const fs::path& in, const fs::path& out, Counts* counts = nullptr) {
  TJGdata g;
  platform::FileError e;
  if (!g.OpenTempFile(in.u16string(), &e)) std::abort();  // it exists and is readable
  if (counts) {
    for (Integer k = 0; k < g.EntN; ++k) ++counts->n[g.EntNo[static_cast<size_t>(k)].yn & 15];
  }
  g.S_Init();
  g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
  return g.SaveTempFile(out.u16string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t knob = data[0];
  ++data;
  --size;
  const fs::path in = Folder() / "in.txt";
  const fs::path out = Folder() / "out.txt";
  const fs::path again = Folder() / "again.txt";
  Put(in, data, size);
  // Every eighth input, the write fails after a number of bytes.
  const std::int64_t failAfter = (knob & 0x70) == 0 ? static_cast<std::int64_t>(knob & 0x0F) * 7 : -1;

  if (knob & 0x80) {
    // Settings file.
    const TDatSettings read = ReadDatFile(in.u16string());
    platform::testing::FailWritesAfter(failAfter);
    const bool written = WriteDatFile(out.u16string(), read);
    platform::testing::FailWritesAfter(-1);
    if (!written) {
      if (fs::exists(out)) std::abort();
    } else {
      const TDatSettings back = ReadDatFile(out.u16string());
      auto same = [](Double a, Double b) { return a == b || (a != a && b != b); };
      if (back.left != read.left || back.top != read.top || back.teFile != read.teFile ||
          back.numr != read.numr || !same(back.mg1, read.mg1) || !same(back.mg2, read.mg2) ||
          !same(back.mg3, read.mg3) || !same(back.mg4, read.mg4))
        std::abort();
      if (DatFileBytes(back) != Get(out)) std::abort();
    }
  } else {
    platform::testing::FailWritesAfter(failAfter);
    const bool written = Rewrite(in, out);
    platform::testing::FailWritesAfter(-1);
    if (!written) {
      if (fs::exists(out)) std::abort();  // the host must find no partial file
    } else {
      // What the tool wrote, it reads back, and written again it keeps
      // every entity.
      Counts once, twice;
      if (!Rewrite(out, again, &once)) std::abort();
      if (!Rewrite(again, again, &twice)) std::abort();
      if (!(once == twice)) std::abort();
    }
  }
  NoTemporaries();
  std::error_code ec;
  fs::remove(out, ec);
  fs::remove(again, ec);
  return 0;
}
