// The counting pass over the exchange file: before the lines are read, the
// room the biggest lists will need is counted from the first characters of
// each line, so the lists are sized once and never copied while they grow.
#pragma once

#include <cstddef>
#include <string_view>

#include "exchange/JwwGaibu.h"

// The room of the lines of a decoded text.
TJGdata::Room CountLineStarts(std::u16string_view text);

// The same over bytes that come in pieces: a line that one piece leaves
// unfinished goes on in the next, kept meanwhile as its first characters and
// its length.
class LineStartScan {
 public:
  void Feed(std::string_view bytes);
  // The room of all the pieces fed.
  TJGdata::Room Finish();

 private:
  void Keep(const char* p, const char* q);

  TJGdata::Room room_;
  bool open_ = false;    // a line began in an earlier piece
  bool blanks_ = false;  // and has had only blanks so far
  char head_[3] = {};    // its first characters after the blanks
  size_t kept_ = 0;      // how many of them head_ holds
  size_t len_ = 0;       // its length after the blanks
};
