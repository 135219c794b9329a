// The Esc key and the clipboard, as tests and the real system provide them.
#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace {

// Swaps the Esc key and the clipboard for test values, checks what the platform calls then return,
// and hands back to the real ones so that no replacement reaches a later test.
TEST(EscKey, TestStateReplacesTheKeyboard) {
  bool held = true;
  platform::testing::SetEscState([&] { return held; });
  EXPECT_TRUE(platform::EscKeyDown());
  held = false;
  EXPECT_FALSE(platform::EscKeyDown());  // asked anew on every call
  // The lambda refers to the local held, so it has to be removed before the test returns.
  platform::testing::SetEscState({});
#ifndef _WIN32
  EXPECT_FALSE(platform::EscKeyDown());  // no keyboard here
#endif
}

TEST(Clipboard, TestClipboardReplacesTheSystemOne) {
  platform::testing::SetClipboard(u"1,2\r\n表,3");
  EXPECT_EQ(platform::ClipboardText(), String(u"1,2\r\n表,3"));
  EXPECT_TRUE(platform::SetClipboardText(u"x"));
  EXPECT_EQ(platform::ClipboardText(), String(u"x"));
  // No text at all, kept apart from the empty text set below.
  platform::testing::SetClipboard(std::nullopt);
  EXPECT_EQ(platform::ClipboardText(), std::nullopt);
  platform::testing::SetClipboard(String());
  EXPECT_EQ(platform::ClipboardText(), String());
  platform::testing::UseRealClipboard();
#ifndef _WIN32
  EXPECT_EQ(platform::ClipboardText(), std::nullopt);
  EXPECT_FALSE(platform::SetClipboardText(u"x"));
#endif
}

#ifdef _WIN32
TEST(Clipboard, SystemClipboardKeepsUnicodeText) {
  // The last character takes two UTF-16 units, D83D DE00, and both must survive.
  const String text = u"1,2\r\n表,\U0001F600";
  if (!platform::SetClipboardText(text)) GTEST_SKIP() << "no clipboard available";
  EXPECT_EQ(platform::ClipboardText(), text);
}
#endif

}  // namespace
