#include "exchange/LineCount.h"

#include "exchange/LineKinds.h"
#include "exchange/ScanKernels.h"

namespace {

inline bool IsBlank(char16_t c) { return c == ' ' || c == '\t'; }

// Upper bounds of what a file will add to the biggest lists, from the first
// characters of its lines: four-number lines (lines), text codes (texts),
// circle, point and solid codes, and every entity code (the order list), as
// the table of line kinds marks their heads. One line counts from its first character after the leading blanks
// (`p`, of which at most three are looked at) and its length `n` from there
// up to the line feed.
template <class Char>
void CountLine(TJGdata::Room& h, const Char* p, size_t n) {
  switch (RoomOfHead(p, n)) {
    case LineRoom::None:
      break;
    case LineRoom::Entity:
      ++h.entities;
      break;
    case LineRoom::Text:
      ++h.texts;
      ++h.entities;
      break;
    case LineRoom::Block:
      ++h.blocks;
      ++h.entities;
      break;
    case LineRoom::Line:
      ++h.lines;
      ++h.entities;
      break;
    case LineRoom::Dimension:
      ++h.dims;
      break;
    case LineRoom::Circle:
      ++h.circles;
      ++h.entities;
      break;
    case LineRoom::Point:
      ++h.points;
      ++h.entities;
      break;
    case LineRoom::Solid:
      ++h.solids;
      ++h.entities;
      break;
  }
}

template <class Char>
TJGdata::Room ScanLineStarts(const Char* p, const Char* end) {
  TJGdata::Room h;
  while (p < end) {
    while (p < end && IsBlank(*p)) ++p;
    const Char* q = scan::FindLineFeed(p, end);
    CountLine(h, p, static_cast<size_t>(q - p));
    p = q + 1;
  }
  return h;
}

// A dimension's line and text come after its "msg" and were counted as a
// line and a text, two entities; but they make the one dimension, not records
// of those lists, so they come off once the file is counted. (Where a "msg"
// lacks them the lists grow by blocks past their room, as for a file that
// grew since.)
TJGdata::Room Settled(TJGdata::Room h) {
  const auto less = [](size_t& n, size_t by) { n -= n < by ? n : by; };
  less(h.lines, h.dims);
  less(h.texts, h.dims);
  less(h.entities, h.dims);
  return h;
}

}  // namespace

TJGdata::Room CountLineStarts(std::u16string_view text) {
  return Settled(ScanLineStarts(text.data(), text.data() + text.size()));
}

void LineStartScan::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  if (open_) {
    if (blanks_) {
      while (p < end && IsBlank(*p)) ++p;
      if (p == end) return;
      blanks_ = false;
    }
    const char* q = scan::FindLineFeed(p, end);
    Keep(p, q);
    if (q == end) return;
    CountLine(room_, head_, len_);
    open_ = false;
    p = q + 1;
  }
  // Blanks never hold a line feed: the next one ends the line.
  scan::LineFeeds feeds(p, end);
  while (p < end) {
    const char* s = p;
    while (s < end && IsBlank(*s)) ++s;
    const char* q = feeds.Next();
    if (q == end) {
      open_ = true;
      blanks_ = s == end;
      kept_ = len_ = 0;
      Keep(s, q);
      return;
    }
    CountLine(room_, s, static_cast<size_t>(q - s));
    p = q + 1;
  }
}

TJGdata::Room LineStartScan::Finish() {
  if (open_ && !blanks_) CountLine(room_, head_, len_);
  open_ = false;
  return Settled(room_);
}

void LineStartScan::Keep(const char* p, const char* q) {
  for (const char* c = p; c < q && kept_ < sizeof head_; ++c) head_[kept_++] = *c;
  len_ += static_cast<size_t>(q - p);
}
