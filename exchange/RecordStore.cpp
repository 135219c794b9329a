/*
 * Stores the characters and attribute sets that records refer to by small handles. Texts are
 * appended to chunks, and fonts go through a map first so that equal ones share a copy. Attribute
 * sets pass a short list of recent entries before a hash lookup, which adds the unknown ones. Both
 * stores can be released for reuse, which invalidates the handles given out.
 */
#include "exchange/RecordStore.h"

#include <algorithm>
#include <ostream>
#include <new>
#include <string>

#include "base/Utf.h"

void PrintTo(TJwwText t, std::ostream* os) {
  *os << '"' << Utf16ToUtf8(t.view()) << '"';
}

TJwwText TJwwTextStore::Keep(std::u16string_view s) {
  if (s.empty()) return TJwwText();
  // A length beyond 32 bits has no room, like memory that runs out.
  if (s.size() > 0xFFFFFFFFu) throw std::bad_alloc();
  const size_t need = s.size() + 2;
  char16_t* at;
  // A big text leaves next_ and left_ alone, so the current chunk goes on filling afterwards.
  if (need > kChunkUnits / 4) {
    chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(need));
    at = chunks_.back().get();
  } else {
    // The tail given up here is always shorter than a quarter chunk, as need is at most that.
    if (need > left_) {
      chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(kChunkUnits));
      next_ = chunks_.back().get();
      left_ = kChunkUnits;
    }
    at = next_;
    next_ += need;
    left_ -= need;
  }
  const auto n = static_cast<std::uint32_t>(s.size());
  // Low half first: 70000 characters are stored as 4464 and 1.
  at[0] = static_cast<char16_t>(n & 0xFFFFu);
  at[1] = static_cast<char16_t>(n >> 16);
  std::char_traits<char16_t>::copy(at + 2, s.data(), s.size());
  return TJwwText(at + 2);
}

TJwwText TJwwTextStore::KeepShared(std::u16string_view s) {
  // Texts in a row mostly share the font of the one before.
  if (lastShared_ == s) return lastShared_;
  auto it = shared_.find(s);
  if (it == shared_.end()) {
    const TJwwText t = Keep(s);
    // The key must view the kept copy, not s, whose characters may go after the call.
    it = shared_.emplace(t.view(), t).first;
  }
  lastShared_ = it->second;
  return lastShared_;
}

void TJwwTextStore::DropAfter(const Mark& m) {
  // A mark from before a release can count more chunks than remain; it is ignored.
  if (m.chunks > chunks_.size()) return;
  chunks_.resize(m.chunks);
  next_ = m.next;
  left_ = m.left;
}

void TJwwTextStore::release() {
  std::vector<std::unique_ptr<char16_t[]>>().swap(chunks_);
  next_ = nullptr;
  left_ = 0;
  std::unordered_map<std::u16string_view, TJwwText>().swap(shared_);
  lastShared_ = TJwwText();
}

namespace {

size_t HashOf(const TJwwEntAttr& a) {
  std::uint64_t h = 0x9E3779B97F4A7C15u;
  for (const Integer v : {a.IPNo, a.LGrp, a.Lay, a.Col, a.Ltp, a.Wid, a.Attr}) {
    h ^= static_cast<std::uint32_t>(v);
    h *= 0xFF51AFD7ED558CCDu;
    h ^= h >> 32;
  }
  return static_cast<size_t>(h);
}

}  // namespace

TJwwAttrId TJwwAttrTable::Keep(const TJwwEntAttr& a) {
  if (sets_[recent_[0].k] == a) return recent_[0];
  for (size_t j = 1; j < kRecent; ++j) {
    const TJwwAttrId id = recent_[j];
    if (sets_[id.k] == a) {
      // Moves the hit to the front: {5, 2, 7, 0} with a hit on 7 becomes {7, 5, 2, 0}.
      std::copy_backward(recent_.begin(), recent_.begin() + j, recent_.begin() + j + 1);
      return recent_[0] = id;
    }
  }
  const TJwwAttrId id = Find(a);
  std::copy_backward(recent_.begin(), recent_.end() - 1, recent_.end());
  return recent_[0] = id;
}

TJwwAttrId TJwwAttrTable::Find(const TJwwEntAttr& a) {
  // The mask needs a power of two: the table starts at 16 slots and only doubles.
  const size_t mask = slots_.size() - 1;
  size_t i = HashOf(a) & mask;
  for (; slots_[i] != 0; i = (i + 1) & mask) {
    const std::uint32_t k = slots_[i] - 1;
    if (sets_[k] == a) return TJwwAttrId{k};
  }
  if (sets_.size() >= 0xFFFFFFFEu) throw std::bad_alloc();
  const auto k = static_cast<std::uint32_t>(sets_.size());
  sets_.push_back(a);
  slots_[i] = k + 1;
  // At most half the slots are taken, so a search ends soon.
  if (sets_.size() * 2 > slots_.size()) Rehash(slots_.size() * 2);
  return TJwwAttrId{k};
}

// With 16 slots, the ninth set brings the doubling to 32. The sets are distinct, so reinserting
// needs no comparison.
void TJwwAttrTable::Rehash(size_t slots) {
  std::vector<std::uint32_t>(slots, 0).swap(slots_);
  const size_t mask = slots - 1;
  for (size_t k = 0; k < sets_.size(); ++k) {
    size_t i = HashOf(sets_[k]) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = static_cast<std::uint32_t>(k + 1);
  }
}

void TJwwAttrTable::release() {
  std::vector<TJwwEntAttr>(1).swap(sets_);
  // Keep indexes sets_ with these entries unchecked, so none may outlive the old sets.
  recent_.fill(TJwwAttrId{});
  Rehash(16);
}
