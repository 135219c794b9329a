// Times the number texts of the exchange file: writing with FloatToText
// against std::to_chars at 17 digits after the point (18 significant digits),
// reading with StrToFloatSafe against std::from_chars, on one million mixed
// values: drawing coordinates, small integers, tiny and huge numbers.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "util/MyFunc.h"

namespace {

std::vector<double> MakeValues(std::size_t n) {
  std::mt19937_64 rng(362);
  std::vector<double> values;
  values.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned kind = static_cast<unsigned>(rng() % 10);
    const double unit = static_cast<double>(rng() >> 11) / 9007199254740992.0;
    double x;
    if (kind < 4) {  // coordinates in millimetres with up to 4 decimals
      x = std::round((unit - 0.5) * 2e6 * 1e4) / 1e4;
    } else if (kind < 6) {  // computed coordinates with full precision
      x = (unit - 0.5) * 1e5;
    } else if (kind < 8) {  // small integers: colours, layers, counts
      x = static_cast<double>(rng() % 1000);
    } else if (kind == 8) {  // tiny numbers
      x = unit * std::pow(10.0, -static_cast<int>(rng() % 300) - 5);
    } else {  // huge numbers
      x = unit * std::pow(10.0, static_cast<int>(rng() % 290) + 16);
    }
    values.push_back(x);
  }
  return values;
}

// Processor time, best of `runs`: the machine may be busy with other work,
// which wall-clock time would count against whichever side ran then.
template <typename F>
double BestSeconds(int runs, F&& f) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const std::clock_t t0 = std::clock();
    f();
    const double dt = static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC;
    best = std::min(best, dt);
  }
  return best;
}

volatile std::size_t g_sink;  // keeps the work from being optimised away

}  // namespace

int main() {
  const std::size_t kCount = 1000000;
  const int kRuns = 5;
  const std::vector<double> values = MakeValues(kCount);

  // Texts to read back: what FloatToText writes, in both encodings.
  std::vector<String> texts;
  std::vector<std::string> narrow;
  texts.reserve(kCount);
  narrow.reserve(kCount);
  std::size_t textBytes = 0;
  for (double x : values) {
    texts.push_back(FloatToText(x));
    narrow.emplace_back(texts.back().begin(), texts.back().end());
    textBytes += texts.back().size() + 1;
  }

  const double writeOurs = BestSeconds(kRuns, [&] {
    std::size_t sum = 0;
    for (double x : values) sum += FloatToText(x).size();
    g_sink = sum;
  });
  const double writeStd = BestSeconds(kRuns, [&] {
    std::size_t sum = 0;
    char buf[40];
    for (double x : values) {
      const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
      sum += static_cast<std::size_t>(r.ptr - buf);
    }
    g_sink = sum;
  });
  const double readOurs = BestSeconds(kRuns, [&] {
    double sum = 0;
    for (const String& t : texts) sum += StrToFloatSafe(t);
    g_sink = static_cast<std::size_t>(sum != 0);
  });
  const double readStd = BestSeconds(kRuns, [&] {
    double sum = 0;
    for (const std::string& t : narrow) {
      double v = 0;
      std::from_chars(t.data(), t.data() + t.size(), v);
      sum += v;
    }
    g_sink = static_cast<std::size_t>(sum != 0);
  });

  std::printf("%zu values, %zu text characters; best of %d runs, processor time\n", kCount, textBytes, kRuns);
  std::printf("write  FloatToText            %7.1f ms  %6.1f ns/value\n", writeOurs * 1e3,
              writeOurs * 1e9 / kCount);
  std::printf("       to_chars (17 digits)   %7.1f ms  %6.1f ns/value\n", writeStd * 1e3,
              writeStd * 1e9 / kCount);
  std::printf("       ratio                  %7.2f   (goal: at most 2)\n", writeOurs / writeStd);
  std::printf("read   StrToFloatSafe         %7.1f ms  %6.1f ns/value\n", readOurs * 1e3,
              readOurs * 1e9 / kCount);
  std::printf("       from_chars             %7.1f ms  %6.1f ns/value\n", readStd * 1e3,
              readStd * 1e9 / kCount);
  std::printf("       ratio                  %7.2f   (goal: at most 3)\n", readOurs / readStd);
  return 0;
}
