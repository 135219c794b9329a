// The operating system as the rest of the program sees it. One implementation
// per system lives in posix/ and win32/; nothing else includes system headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Types.h"

// <windows.h> makes DeleteFile a macro for DeleteFileW; without this a file
// that sees both headers would declare and call a different function.
#ifdef DeleteFile
#undef DeleteFile
#endif

namespace platform {

// Why a file operation failed, in words a user can act on: what was being
// done and the system's own reason ("Permission denied", "No space left on
// device", a file held open by another program).
struct FileError {
  enum class Kind { None, NotFound, TooLarge, NoMemory, System };
  Kind kind = Kind::None;
  std::string action;  // what failed: "read", "create a temporary file for", ...
  std::string reason;  // the system's words, or ours for TooLarge / NoMemory
  explicit operator bool() const { return kind != Kind::None; }
  // "cannot read: Permission denied"; empty when nothing failed.
  std::string Text() const;
};

// No limit on the size of a file read.
constexpr std::uint64_t kNoSizeLimit = UINT64_MAX;

// Reads a whole file into `bytes`. Others may read the file meanwhile but not
// write it. A file (or device, or pipe) that yields more than `limit` bytes is
// refused as soon as the limit is passed (Kind::TooLarge), so an endless
// source never fills the memory. A failure that may pass (another program
// still holding the file) is retried for a few hundred milliseconds. False
// when the file cannot be opened or read; `error` (when given) says why.
bool ReadWholeFile(const String& path, std::string& bytes, std::uint64_t limit = kNoSizeLimit,
                   FileError* error = nullptr);

// The size of the pieces that ReadFileInPieces hands on.
constexpr size_t kReadPieceBytes = size_t{1} << 18;

// Reads a file from its start to its end in pieces, as ReadWholeFile reads it
// whole (the same sharing, limit, retries and errors) without ever holding it
// whole. Each attempt calls start(rereadable) once the file is open: true for
// a regular file, which a second read gives again; false for a device or a
// pipe, which gives its bytes once. Then piece(bytes) gets the bytes in
// order, every piece kReadPieceBytes long but the last, valid until it
// returns; it returns false to stop reading early, which counts as success.
// A regular file larger than `limit` is refused before any piece; a source
// that passes the limit while it is read, after the pieces up to it. An
// attempt that is retried starts over with start(). What start and piece
// throw passes on.
bool ReadFileInPieces(const String& path, std::uint64_t limit, FileError* error,
                      const std::function<void(bool rereadable)>& start,
                      const std::function<bool(std::string_view piece)>& piece);

// Replaces `path` with `bytes` in one step: the bytes go to a temporary file in
// the same directory, which is flushed and renamed over `path`. On failure the
// temporary file is removed and `path` is left as it was. False on failure.
// A symbolic link is followed: the file it points to is replaced and the link
// stays. An existing device or pipe (not a regular file) is written directly.
// A replaced file keeps its permissions. Temporary files that killed runs left
// in the folder, and that no running write owns, are removed first.
// `kStandardOutput` as the path writes to standard output.
bool WriteFileAtomic(const String& path, std::string_view bytes, FileError* error = nullptr);
// The same with the content in pieces: next(piece) sets the next piece (kept
// valid by the caller until the following call) and returns false after the
// last one, so a big file never has to exist in memory as a whole. An
// exception thrown by next (no memory) removes the temporary file and passes
// on, leaving `path` as it was.
bool WriteFileAtomic(const String& path,
                     const std::function<bool(std::string_view& piece)>& next,
                     FileError* error = nullptr);

// The name that stands for standard output wherever a file is written. It
// holds a NUL, which no file name can.
inline const String kStandardOutput = String(1, u'\0') + u"<standard output>";

// Prefix and suffix of the temporary files that atomic writes create.
constexpr char kTempPrefix[] = "~q362-";
constexpr char kTempSuffix[] = ".tmp";

bool FileExists(const String& path);   // a file (not a directory) exists
bool IsDirectory(const String& path);  // a directory (through a link too) exists
// Size of a file in bytes; nullopt when it cannot be found out.
std::optional<std::uint64_t> FileSize(const String& path);
// Deletes a file (through a symbolic link: the file it points to); false when
// the file could not be deleted.
bool DeleteFile(const String& path);

// Full path of the running executable.
String ExecutablePath();

// The ANSI code page: Windows uses the system's, converted with default flags
// (best fit on: '¥' becomes 0x5C, 'é' becomes 'e'). Elsewhere it is a setting
// (iconv name) whose default, code page 932, is converted exactly as Windows
// converts it (Cp932.h); other code pages go through iconv, where undecodable
// bytes become U+FFFD. Characters the code page cannot hold become its default
// character ('?').
String AnsiToUtf16(std::string_view bytes);
std::string Utf16ToAnsi(const String& text);

// Decodes a text in the ANSI code page piece by piece, appending to one
// buffer: a character that a piece cuts is completed by the next piece, so the
// pieces give what the whole text gives.
class AnsiDecoder {
 public:
  void Decode(std::string_view bytes, String& out);
  // Ends the text: a cut-off character at its very end is decoded as it stands.
  void Finish(String& out);
  // Whether the last piece ended inside a character.
  bool Pending() const { return !pending_.empty(); }

 private:
  std::string pending_;  // the start of a character cut by the last piece
};

// Chooses the code page by iconv name on POSIX; false when iconv does not know
// it. Has no effect on Windows.
bool SetAnsiCodePage(const std::string& iconvName);
// True when every ASCII character stands for itself in the ANSI code page and
// the code page keeps no shift state, so a line of plain ASCII is the same in
// both and text can be converted line by line. Always true on Windows.
bool AnsiCodePageKeepsAscii();

// The program's arguments after its name, in UTF-8. On Windows they come from
// the UTF-16 command line, since argv there is in the ANSI code page and
// loses every character that the code page lacks; elsewhere argv as given.
std::vector<std::string> CommandLineArgs(int argc, char** argv);

// The clipboard's Unicode text; nullopt when it holds no text.
std::optional<String> ClipboardText();
// Puts Unicode text on the clipboard (used by tests and tools).
bool SetClipboardText(const String& text);
// The bytes the clipboard holds in a format registered by name ("HTML
// Format", "XML Spreadsheet"), a trailing NUL included if the program that
// put them there wrote one; nullopt when it holds none, or when they are
// more than `limit` bytes (`tooLarge` then says so).
std::optional<std::string> ReadClipboardFormat(const String& formatName, std::uint64_t limit,
                                               bool* tooLarge = nullptr);
// Puts Unicode text and, beside it, an "HTML Format" document in one step,
// so that a paste takes whichever its program prefers. `html` is the whole
// clipboard item, UTF-8 with its header of byte offsets.
bool SetClipboardTextAndHtml(const String& text, std::string_view html);

// Writes bytes to standard output unchanged (no line-end translation);
// false when they could not all be written.
bool WriteStandardOutput(std::string_view bytes);

// Writes a message (UTF-8 text) for the user to standard output or standard
// error. A Windows console gets it as Unicode, so every character shows;
// redirected, it is written in the console's code page (the ANSI code page
// without a console), the encoding other console programs give there too.
// Elsewhere the bytes go out unchanged. False when they could not be written.
bool WriteMessage(bool toStandardError, std::string_view utf8);

// Tells the user something when there is no console to print it on: a
// message box on Windows (with the error icon when `failure`), standard
// error elsewhere.
void ShowMessageBox(const String& caption, const String& text, bool failure);

// Whether the ANSI code page is a setting of this program; false on Windows,
// which always uses the system's.
bool AnsiCodePageIsSetting();

// True when the user's interface language is Japanese: the user's default UI
// language on Windows; LC_ALL, LC_MESSAGES or LANG (the first that is set)
// elsewhere.
bool UserLanguageIsJapanese();

// Whether the Esc key is held down at this moment.
bool EscKeyDown();

// Asks the system to back the memory at [p, p + bytes), not touched yet, with
// large pages where it can, so that filling a big list costs one page fault
// per large page rather than one per small page. Only a hint: where the
// system has no such pages for the asking, nothing changes.
void PreferLargePages(void* p, std::size_t bytes);

// Whether PrepareMemory does anything here.
bool PreparesMemory();
// Makes the memory at [p, p + bytes) ready to be written, as its first
// writes would (the system gives it its pages now), without changing what
// it holds: for another thread to do ahead of the one that fills it. False
// where the system cannot; the first writes then do it.
bool PrepareMemory(void* p, std::size_t bytes);

// ---- test seams ----
namespace testing {
// Makes the next atomic writes fail after `n` bytes were written, as on a
// full disk; -1 turns it off.
void FailWritesAfter(std::int64_t n);
// Makes the next `n` file reads (whole or in pieces) fail as if another
// program held the file open; each attempt of a read's retries counts. 0
// turns it off.
void FailReads(int n);
// Makes the next `n` attempts of a read in pieces fail as if another program
// had locked the file, once they have handed on `bytes` bytes (at the end of
// a piece). 0 turns it off.
void FailReadsAfter(std::uint64_t bytes, int n);
// Runs `fn` before every attempt of a file read (whole or in pieces), before
// the file is opened; an empty function turns it off.
void BeforeEachRead(std::function<void()> fn);
// Replaces the Esc key state; an empty function restores the real one.
void SetEscState(std::function<bool()> state);
// Replaces the clipboard with an in-memory one (nullopt = no text); call
// UseRealClipboard() to undo.
// Also drops the formats set below, as a program that copies empties the
// clipboard first.
void SetClipboard(std::optional<String> text);
// Puts bytes in a registered format on the in-memory clipboard (replacing
// the system's as SetClipboard does); nullopt takes the format away.
void SetClipboardFormat(const String& formatName, std::optional<std::string> bytes);
void UseRealClipboard();
// The HTML put beside the text on the replaced clipboard; nullopt when the
// last write put none.
std::optional<std::string> ReplacedClipboardHtml();
}  // namespace testing

}  // namespace platform
