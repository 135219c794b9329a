// Whole texts in the ANSI code page, through the per-system decoder.
#include "platform/Platform.h"

namespace platform {

String AnsiToUtf16(std::string_view bytes) {
  String out;
  AnsiDecoder decoder;
  decoder.Decode(bytes, out);
  decoder.Finish(out);
  return out;
}

}  // namespace platform
