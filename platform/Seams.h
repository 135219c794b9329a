// Test seams shared by both implementations of the platform layer. Only the
// platform layer includes this header; tests use platform::testing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Types.h"

namespace platform::detail {

// Bytes an atomic write may still put out before it fails; -1 = no limit.
std::int64_t WriteFailLimit();

// True when a test asked this read attempt to fail (and counts it). Calls
// first what a test asked to run before every read attempt.
bool TakeReadFailure();

// True when a test asked this read attempt in pieces to fail now that it has
// handed on `total` bytes (and counts it).
bool TakeReadBreak(std::uint64_t total);

// True when a test replaced the Esc key; `down` then holds its state.
bool EscOverridden(bool& down);

// True when a test replaced the clipboard; `text` then holds its content.
bool ClipboardOverridden(std::optional<String>& text);
// True when a test replaced the clipboard; `bytes` then holds what it put
// there in the registered format `formatName`.
bool ClipboardFormatOverridden(const String& formatName, std::optional<std::string>& bytes);
// Stores text on the replaced clipboard; false when no test replaced it.
bool SetOverriddenClipboard(const String& text);
// Stores text and HTML on the replaced clipboard; false when no test replaced it.
bool SetOverriddenClipboardHtml(const String& text, std::string_view html);

}  // namespace platform::detail
