/*
 * Tells what kind of workbook a run of bytes is from its signature, then hands a ZIP archive to
 * the reader that suits the parts inside it. Compound files are only recognised, not read:
 * ReadWorkbook searches them for stream names to pick the message that explains the refusal.
 * DetectWorkbook looks at the first bytes alone, so a damaged archive still counts as Zip and
 * fails later, in Zip::Open.
 */
#include "workbook/Workbook.h"

#include "util/Messages.h"
#include "workbook/Ods.h"
#include "workbook/ReadSupport.h"
#include "workbook/Xlsx.h"
#include "workbook/Zip.h"

namespace workbook {
namespace {
constexpr std::string_view kCompoundSignature = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// Stream names in the compound file's directory (UTF-16).
constexpr std::string_view kEncryptedPackage("E\0n\0c\0r\0y\0p\0t\0e\0d\0P\0a\0c\0k\0a\0g\0e\0", 32);
// The length is given because the zero bytes would otherwise end the literal after its first
// letter.
constexpr std::string_view kWorkbookStream("W\0o\0r\0k\0b\0o\0o\0k\0", 16);
// The closing zero unit keeps this from matching the start of a longer name such as "Bookmarks".
constexpr std::string_view kBookStream("B\0o\0o\0k\0\0\0", 10);
}  // namespace

bool IsCompoundWorkbook(std::string_view bytes) {
  return DetectWorkbook(bytes) == WorkbookKind::Compound &&
         (bytes.find(kEncryptedPackage) != std::string_view::npos ||
          bytes.find(kWorkbookStream) != std::string_view::npos ||
          bytes.find(kBookStream) != std::string_view::npos);
}

WorkbookKind DetectWorkbook(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, 4);
  // The second signature is that of an archive without entries.
  if (head == "PK\x03\x04" || head == "PK\x05\x06") return WorkbookKind::Zip;
  if (bytes.substr(0, kCompoundSignature.size()) == kCompoundSignature) return WorkbookKind::Compound;
  return WorkbookKind::None;
}

bool ReadWorkbook(std::string_view bytes, std::u16string_view sheetName, Sheet& out,
                  String& error) {
  out = Sheet();
  switch (DetectWorkbook(bytes)) {
    case WorkbookKind::None:
      error = msg::Text("workbook.not-workbook");
      return false;
    // The encrypted package is tested first, since IsCompoundWorkbook is true for it as well.
    case WorkbookKind::Compound: {
      // A workbook saved with a password is a compound file holding the
      // encrypted package; an old .xls holds its workbook stream.
      error = msg::Text(bytes.find(kEncryptedPackage) != std::string_view::npos ? "workbook.encrypted"
                        : IsCompoundWorkbook(bytes)                            ? "workbook.old-xls"
                                                                               : "workbook.not-workbook");
      return false;
    }
    case WorkbookKind::Zip:
      break;
  }
  Zip zip;
  if (const ZipError e = zip.Open(bytes); e != ZipError::None) {
    error = ZipMessage(e, "");
    return false;
  }
  if (zip.Has("content.xml") && !zip.Has("xl/workbook.xml")) {
    return ReadOds(zip, sheetName, out, error);
  }
  // The relationships are enough here, because ReadXlsx finds a workbook part of another name
  // through them.
  if (zip.Has("_rels/.rels") || zip.Has("xl/workbook.xml")) {
    return ReadXlsx(zip, sheetName, out, error);
  }
  error = msg::Text("workbook.not-workbook");
  return false;
}

}  // namespace workbook
