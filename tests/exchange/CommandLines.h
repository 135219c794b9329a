// Reading back the command lines that an exchange object has written, and a
// table runner: each case starts from a fresh object ready for output.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/JwwGaibu.h"
#include "tests/support/Text.h"

using Lines = std::vector<std::string>;

// Every line in the output buffer, as UTF-8 so a failure prints readably.
inline Lines Written(const TJGdata& g) {
  Lines out;
  for (Integer i = 0; i < g.t_MemN; ++i)
    out.push_back(Printable(g.t_Mem[static_cast<size_t>(i)].str()));
  return out;
}

struct CmdCase {
  const char* what;
  std::function<void(TJGdata&)> calls;
  Lines lines;
};

inline void RunCmdCases(const std::vector<CmdCase>& cases) {
  for (const CmdCase& c : cases) {
    TJGdata g;
    g.S_Init();
    c.calls(g);
    EXPECT_EQ(Written(g), c.lines) << c.what;
  }
}
