// Internals of the ANSI code page conversion that tests compare.
#pragma once

namespace platform::posix::testing {

enum class AnsiPath { BySize, IconvOnly, TablesOnly };
// Chooses how the conversions run: long texts normally go through tables
// built from iconv, short ones through iconv itself. Both must agree.
void UseAnsiPath(AnsiPath path);

}  // namespace platform::posix::testing
