/*
 * Holds the state with which tests stand in for file failures, the Esc key and the clipboard. The
 * testing functions set it, and the detail functions answer from it when the platform layer asks.
 * A false answer, or -1 from WriteFailLimit, means that nothing is replaced. The globals have no
 * lock, so one thread must not set them while another asks.
 */
#include "platform/Seams.h"

#include <functional>
#include <map>
#include <utility>

#include "platform/Platform.h"

namespace platform {
namespace {
std::int64_t gFailAfter = -1;
int gFailReads = 0;
std::uint64_t gBreakAfter = 0;
int gBreaks = 0;
std::function<void()> gBeforeRead;
std::function<bool()> gEscState;
// Kept apart from gClipboard, where nullopt means a replaced clipboard without text.
bool gClipboardReplaced = false;
std::optional<String> gClipboard;
std::map<String, std::string> gClipboardFormats;
std::optional<std::string> gClipboardHtml;
}  // namespace

namespace testing {
void FailWritesAfter(std::int64_t n) { gFailAfter = n < 0 ? -1 : n; }
void FailReads(int n) { gFailReads = n < 0 ? 0 : n; }
void FailReadsAfter(std::uint64_t bytes, int n) {
  gBreakAfter = bytes;
  gBreaks = n < 0 ? 0 : n;
}
void BeforeEachRead(std::function<void()> fn) { gBeforeRead = std::move(fn); }
void SetEscState(std::function<bool()> state) { gEscState = std::move(state); }
void SetClipboard(std::optional<String> text) {
  gClipboardReplaced = true;
  gClipboard = std::move(text);
  gClipboardFormats.clear();
  gClipboardHtml.reset();
}
void SetClipboardFormat(const String& formatName, std::optional<std::string> bytes) {
  gClipboardReplaced = true;
  if (bytes) gClipboardFormats[formatName] = std::move(*bytes);
  else gClipboardFormats.erase(formatName);
}
void UseRealClipboard() {
  gClipboardReplaced = false;
  gClipboard.reset();
  gClipboardFormats.clear();
  gClipboardHtml.reset();
}
std::optional<std::string> ReplacedClipboardHtml() { return gClipboardHtml; }
}  // namespace testing

namespace detail {
std::int64_t WriteFailLimit() { return gFailAfter; }

bool TakeReadFailure() {
  // Runs before the count is looked at, so the hook can itself call FailReads and fail this very
  // attempt.
  if (gBeforeRead) gBeforeRead();
  if (gFailReads == 0) return false;
  --gFailReads;
  return true;
}

bool TakeReadBreak(std::uint64_t total) {
  // `total` restarts with each attempt: after FailReadsAfter(300000, 1), pieces of 262144 bytes
  // break at 524288, and the retry runs through.
  if (gBreaks == 0 || total < gBreakAfter) return false;
  --gBreaks;
  return true;
}

bool EscOverridden(bool& down) {
  if (!gEscState) return false;
  down = gEscState();
  return true;
}

bool ClipboardOverridden(std::optional<String>& text) {
  if (!gClipboardReplaced) return false;
  text = gClipboard;
  return true;
}

bool ClipboardFormatOverridden(const String& formatName, std::optional<std::string>& bytes) {
  if (!gClipboardReplaced) return false;
  auto it = gClipboardFormats.find(formatName);
  // Still answers true, so a format that was not set reads as absent instead of coming from the
  // system's clipboard.
  if (it == gClipboardFormats.end()) bytes.reset();
  else bytes = it->second;
  return true;
}

bool SetOverriddenClipboard(const String& text) {
  if (!gClipboardReplaced) return false;
  gClipboard = text;
  // Drops the HTML of an earlier write, so ReplacedClipboardHtml tells of the last one only.
  gClipboardHtml.reset();
  return true;
}

bool SetOverriddenClipboardHtml(const String& text, std::string_view html) {
  if (!gClipboardReplaced) return false;
  gClipboard = text;
  gClipboardHtml = std::string(html);
  return true;
}
}  // namespace detail

}  // namespace platform
