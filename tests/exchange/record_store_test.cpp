// The shared parts of the records: texts keep their characters and their
// place while the store grows, fonts are kept once.
#include <gtest/gtest.h>

#include <climits>
#include <new>
#include <string>
#include <vector>

#include "exchange/JwwGaibu.h"

namespace {

TEST(TextStore, TextsStayWhereTheyWereKeptWhileTheStoreGrows) {
  TJwwTextStore store;
  // Lengths around the chunk's quarter and past 16 bits of length, an empty
  // text and a surrogate pair; enough of them to fill many chunks.
  const std::vector<size_t> lengths = {0, 1, 7, 9, 32767, 32768, 32769, 70000, 1u << 17,
                                       (1u << 17) + 5};
  std::vector<String> want;
  std::vector<TJwwText> kept;
  for (int round = 0; round < 40; ++round) {
    for (size_t n : lengths) {
      String s(n, static_cast<char16_t>(u'a' + round % 26));
      if (n >= 2) s.replace(0, 2, u"\U00020BB7");
      want.push_back(s);
      kept.push_back(store.Keep(s));
    }
  }
  for (size_t k = 0; k < want.size(); ++k) {
    ASSERT_EQ(kept[k].size(), want[k].size()) << k;
    ASSERT_EQ(kept[k].view(), want[k]) << k;
  }
  EXPECT_TRUE(TJwwText().empty());
  EXPECT_EQ(TJwwText(), u"");
}

TEST(TextStore, DroppingGivesBackTheRoomOfLaterTextsOnly) {
  TJwwTextStore store;
  const TJwwText before = store.Keep(u"before");
  const TJwwTextStore::Mark mark = store.Here();
  const char16_t* firstAfter = nullptr;
  for (int part = 0; part < 3; ++part) {
    // Each part crosses chunks and takes a text of its own size.
    const TJwwText t = store.Keep(u"part");
    if (part == 0) firstAfter = t.view().data();
    EXPECT_EQ(t.view().data(), firstAfter) << "the room is used again";
    for (int k = 0; k < 20000; ++k) store.Keep(u"0123456789");
    store.Keep(String(1u << 16, u'x'));
    store.DropAfter(mark);
  }
  EXPECT_EQ(before, u"before");
  EXPECT_EQ(store.Keep(u"after"), u"after");
}

TEST(TextStore, EqualFontsShareOneCopy) {
  TJGdata g;
  const String gothic = u"<\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF>";
  const TJwwText a = g.KeepFont(gothic);
  const TJwwText b = g.KeepFont(u"<F>");
  const TJwwText c = g.KeepFont(String(gothic));
  EXPECT_EQ(a.view().data(), c.view().data());
  EXPECT_EQ(g.KeepFont(u"<F>").view().data(), b.view().data());
  EXPECT_EQ(a, gothic);
  EXPECT_EQ(b, u"<F>");
  EXPECT_TRUE(g.KeepFont(u"").empty());
}

TEST(AttrTable, KeepsEveryValueAndEachDistinctSetOnce) {
  TJwwAttrTable table;
  EXPECT_EQ(table[TJwwAttrId{}], TJwwEntAttr{});
  EXPECT_EQ(table.Keep(TJwwEntAttr{}), TJwwAttrId{});
  // Far more distinct sets than the first slots hold, with extreme values;
  // then all of them again, in another order.
  std::vector<TJwwEntAttr> sets;
  for (Integer k = 0; k < 5000; ++k)
    sets.push_back({k % 3 == 0 ? INT_MIN : k, k % 16, -k, INT_MAX - k, k % 7, k / 3, k % 32});
  std::vector<TJwwAttrId> ids;
  for (const TJwwEntAttr& a : sets) ids.push_back(table.Keep(a));
  for (size_t k = sets.size(); k-- > 0;) {
    ASSERT_EQ(table.Keep(sets[k]), ids[k]) << k;
    ASSERT_EQ(table[ids[k]], sets[k]) << k;
  }
  // Sets taken in turn, fewer and more of them than the table remembers as
  // recent, keep their entries.
  for (const size_t turn : {2u, 3u, 5u, 9u})
    for (size_t k = 0; k < 4 * turn; ++k) ASSERT_EQ(table.Keep(sets[k % turn]), ids[k % turn]);
  EXPECT_EQ(table.size(), sets.size() + 1);
  EXPECT_EQ(table[TJwwAttrId{999999}], TJwwEntAttr{}) << "an unknown entry reads as zero";
  table.release();
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.Keep(sets[1]), TJwwAttrId{1}) << "no entry from before the release";
}

TEST(OrderList, AnIndexBeyondItsRoomIsRefusedLikeMemoryThatRunsOut) {
  TJGdata g;
  g.SetEntNo(kEntSldG, (Integer{1} << 28) - 1);
  EXPECT_EQ(g.EntNo[0].yn, static_cast<std::uint32_t>(kEntSldG));
  EXPECT_EQ(g.EntNo[0].no, (1u << 28) - 1);
  EXPECT_THROW(g.SetEntNo(kEntLine, Integer{1} << 28), std::bad_alloc);
  EXPECT_THROW(g.SetEntNo(kEntLine, -1), std::bad_alloc);
  EXPECT_EQ(g.EntN, 1);
}

}  // namespace
