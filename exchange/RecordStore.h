// What the records of the host-exchange object share instead of carrying it
// each: the characters of their texts, fonts and block names, and their
// attribute sets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/JwwRecords.h"

// The characters of the records' texts, in large chunks that never move, so
// a text keeps its place while more are added. Each text is its length in two
// code units followed by its characters.
class TJwwTextStore {
 public:
  TJwwTextStore() = default;
  TJwwTextStore(const TJwwTextStore&) = delete;
  TJwwTextStore& operator=(const TJwwTextStore&) = delete;

  // A copy of s.
  TJwwText Keep(std::u16string_view s);
  // One copy for all equal texts: the fonts, a handful in a drawing.
  TJwwText KeepShared(std::u16string_view s);
  // Drops every text; texts handed out before become invalid.
  void release();

  // Where the texts kept so far end. DropAfter gives back the room of the
  // texts kept after the mark, which become invalid: for records that are
  // dropped again (the shared texts of a store are never dropped this way).
  struct Mark {
    size_t chunks = 0;
    char16_t* next = nullptr;
    size_t left = 0;
  };
  Mark Here() const { return {chunks_.size(), next_, left_}; }
  void DropAfter(const Mark& m);

 private:
  // Code units of one chunk; a text of more than a quarter gets its own.
  static constexpr size_t kChunkUnits = size_t{1} << 17;

  std::vector<std::unique_ptr<char16_t[]>> chunks_;
  char16_t* next_ = nullptr;
  size_t left_ = 0;
  std::unordered_map<std::u16string_view, TJwwText> shared_;
  TJwwText lastShared_;
};

// The distinct attribute sets of the records, each kept once; entry 0 is the
// all-zero set. A drawing has few: its layers, colours, line types and widths
// combine in far fewer ways than it has entities.
class TJwwAttrTable {
 public:
  TJwwAttrTable() { release(); }
  TJwwAttrTable(const TJwwAttrTable&) = delete;
  TJwwAttrTable& operator=(const TJwwAttrTable&) = delete;

  // The entry of a; a new one when no equal set is kept yet.
  TJwwAttrId Keep(const TJwwEntAttr& a);
  // An entry this table did not hand out reads as the all-zero set.
  const TJwwEntAttr& operator[](TJwwAttrId id) const {
    return id.k < sets_.size() ? sets_[id.k] : sets_[0];
  }
  size_t size() const { return sets_.size(); }
  // Keeps only the all-zero set; entries handed out before become invalid.
  void release();

 private:
  TJwwAttrId Find(const TJwwEntAttr& a);  // by hash, added when new
  void Rehash(size_t slots);

  std::vector<TJwwEntAttr> sets_;
  // Open addressing by the hash of a set: entry number + 1, 0 when free.
  std::vector<std::uint32_t> slots_;
  // The sets used last, newest first: entities in a row mostly share their
  // attributes, and points and texts between lines take their own colour.
  static constexpr size_t kRecent = 4;
  std::array<TJwwAttrId, kRecent> recent_{};
};
