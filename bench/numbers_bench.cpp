// Times the number texts of the exchange file, reading with StrToFloatSafe
// and writing with FloatToChars, per number:
//   - on the numbers of a generated real plan (coordinates with 0 to 3
//     decimals, radii, angles, small integers, colours), read from one UTF-16
//     buffer and written one after the other into one byte buffer, as the
//     exchange reader and writer do;
//   - on one million mixed values: drawing coordinates, computed values with
//     17 digits, small integers, tiny and huge numbers.
// Each is set beside the codecs as they were before (the reference copy the
// tests compare against), the standard library's from_chars / to_chars, and
// a plain copy of the same text as the floor. Processor time, best and worst
// of the runs; the sides take turns so that a busy machine hits them alike.
//
//   bench_numbers [--runs N]
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bench/HostFileGen.h"
#include "tests/util/NumberTextReference.h"
#include "util/MyFunc.h"

namespace {

volatile std::size_t g_sink;  // keeps the work from being optimised away

// Number texts, one after the other in one buffer, as views into it.
struct Texts {
  std::u16string units;
  std::string narrow;              // the same texts in bytes, for from_chars
  std::vector<std::size_t> start;  // start[i] .. start[i + 1] is text i
  std::size_t size() const { return start.size() - 1; }
  std::u16string_view View(std::size_t i) const {
    return std::u16string_view(units).substr(start[i], start[i + 1] - start[i]);
  }
  void Add(const std::string& t) {
    units.append(t.begin(), t.end());
    narrow += t;
    start.back() = units.size();
    start.push_back(units.size());
  }
  Texts() { start.push_back(0); }
};

// Every number of the generated plan: the fields of its lines that consist of
// digits, a sign and a point only (codes, attribute lines and texts skipped).
Texts RealPlanNumbers(std::size_t lines) {
  const std::string file = bench::MakeRealisticHostFile(lines, 362);
  Texts t;
  std::size_t pos = 0;
  while (pos < file.size()) {
    std::size_t eol = file.find("\r\n", pos);
    if (eol == std::string::npos) eol = file.size();
    std::string line = file.substr(pos, eol - pos);
    pos = eol + 2;
    const std::size_t quote = line.find('"');
    if (quote != std::string::npos) line.resize(quote);
    std::size_t i = 0;
    while (i < line.size()) {
      std::size_t j = line.find(' ', i);
      if (j == std::string::npos) j = line.size();
      const std::string field = line.substr(i, j - i);
      i = j + 1;
      if (!field.empty() && field.find_first_not_of("0123456789.-+") == std::string::npos) {
        t.Add(field);
      }
    }
  }
  return t;
}

std::vector<double> MixedValues(std::size_t n) {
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

double Seconds(std::clock_t t0) { return static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC; }

struct Timing {
  const char* name;
  double best = 1e300, worst = 0;
  void Add(double s) {
    best = std::min(best, s);
    worst = std::max(worst, s);
  }
};

// Runs every side `runs` times, taking turns, and prints ns per number.
template <class Side>
void Report(const char* title, std::size_t count, int runs, std::vector<Side>& sides) {
  std::vector<Timing> t;
  for (const Side& s : sides) t.push_back(Timing{s.name});
  for (int r = 0; r < runs; ++r) {
    for (std::size_t k = 0; k < sides.size(); ++k) {
      const std::clock_t t0 = std::clock();
      sides[k].run();
      t[k].Add(Seconds(t0));
    }
  }
  std::printf("%s (%zu numbers, best / worst of %d runs, ns per number)\n", title, count, runs);
  for (const Timing& x : t) {
    std::printf("  %-26s %7.1f  %7.1f\n", x.name, x.best * 1e9 / static_cast<double>(count),
                x.worst * 1e9 / static_cast<double>(count));
  }
}

struct Side {
  const char* name;
  std::function<void()> run;
};

void ReadSides(const char* title, const Texts& texts, int runs) {
  const std::size_t n = texts.size();
  std::vector<Side> sides;
  sides.push_back({"copy of the text (floor)", [&] {
                     std::u16string copy(texts.units);
                     g_sink = copy.size();
                   }});
  sides.push_back({"StrToFloatSafe", [&] {
                     double sum = 0;
                     for (std::size_t i = 0; i < n; ++i) sum += StrToFloatSafe(texts.View(i));
                     g_sink = static_cast<std::size_t>(sum != 0);
                   }});
  sides.push_back({"StrToFloatSafe before", [&] {
                     double sum = 0;
                     for (std::size_t i = 0; i < n; ++i)
                       sum += numref::StrToFloatSafe(texts.View(i));
                     g_sink = static_cast<std::size_t>(sum != 0);
                   }});
  sides.push_back({"from_chars (bytes)", [&] {
                     double sum = 0;
                     const char* base = texts.narrow.data();
                     for (std::size_t i = 0; i < n; ++i) {
                       double v = 0;
                       std::from_chars(base + texts.start[i], base + texts.start[i + 1], v);
                       sum += v;
                     }
                     g_sink = static_cast<std::size_t>(sum != 0);
                   }});
  Report(title, n, runs, sides);
}

void WriteSides(const char* title, const std::vector<double>& values, std::size_t textBytes,
                int runs) {
  const std::size_t n = values.size();
  std::vector<char> out(n * kNumberChars);
  const std::string plain(textBytes, '7');
  std::vector<Side> sides;
  sides.push_back({"copy of the text (floor)", [&] {
                     std::memcpy(out.data(), plain.data(), plain.size());
                     g_sink = static_cast<std::size_t>(out[plain.size() / 2]);
                   }});
  sides.push_back({"FloatToChars", [&] {
                     char* o = out.data();
                     for (double x : values) {
                       o = FloatToChars(o, x);
                       *o++ = ' ';
                     }
                     g_sink = static_cast<std::size_t>(o - out.data());
                   }});
  sides.push_back({"FloatToChars before", [&] {
                     char* o = out.data();
                     for (double x : values) {
                       o = numref::FloatToChars(o, x);
                       *o++ = ' ';
                     }
                     g_sink = static_cast<std::size_t>(o - out.data());
                   }});
  sides.push_back({"to_chars (shortest)", [&] {
                     char* o = out.data();
                     for (double x : values) {
                       o = std::to_chars(o, o + kNumberChars, x).ptr;
                       *o++ = ' ';
                     }
                     g_sink = static_cast<std::size_t>(o - out.data());
                   }});
  Report(title, n, runs, sides);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 7;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
      runs = std::max(1, std::atoi(argv[++i]));
  }

  // The plan's numbers, and the values they stand for written back.
  const Texts plan = RealPlanNumbers(400000);
  std::vector<double> planValues;
  for (std::size_t i = 0; i < plan.size(); ++i) planValues.push_back(StrToFloatSafe(plan.View(i)));
  ReadSides("read, numbers of a real plan", plan, runs);
  WriteSides("write, numbers of a real plan", planValues, plan.units.size() + plan.size(), runs);

  // The mixed values, and the texts FloatToChars makes of them read back.
  const std::vector<double> mixed = MixedValues(1000000);
  Texts mixedTexts;
  for (double x : mixed) {
    char buf[kNumberChars];
    mixedTexts.Add(std::string(buf, FloatToChars(buf, x)));
  }
  ReadSides("read, mixed values", mixedTexts, runs);
  WriteSides("write, mixed values", mixed, mixedTexts.units.size() + mixed.size(), runs);
  return 0;
}
