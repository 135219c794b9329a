/*
 * Words the failures of the ZIP and XML readers as user messages, and formats the cell and sheet
 * names that warnings quote. ReadPart ties reading to wording: it reads a part and, on failure,
 * passes the code and the part's name to ZipMessage.
 */
#include "workbook/ReadSupport.h"

#include "base/Utf.h"
#include "util/Messages.h"
#include "workbook/SheetBuild.h"

namespace workbook {
namespace {
String U(std::string_view s) { return Utf8ToUtf16(s); }
String Num(unsigned long long n) { return U(std::to_string(n)); }
}  // namespace

String ZipMessage(ZipError e, std::string_view part) {
  switch (e) {
    case ZipError::None:
      return String();
    case ZipError::NotZip:
      return msg::Text("workbook.not-workbook");
    case ZipError::Damaged:
      return msg::Text("workbook.damaged", {part.empty() ? u"ZIP" : U(part)});
    case ZipError::Encrypted:
      return msg::Text("workbook.encrypted");
    case ZipError::Zip64:
      return msg::Text("workbook.zip64");
    case ZipError::Method:
      return msg::Text("workbook.method", {U(part)});
    case ZipError::TooManyEntries:
      return msg::Text("workbook.cap-entries", {Num(kZipMaxEntries)});
    case ZipError::EntryTooLarge:
      // The shift turns the cap from bytes into whole MiB for the message.
      return msg::Text("workbook.cap-entry-size", {U(part), Num(kZipMaxEntryBytes >> 20)});
    case ZipError::Missing:
      return msg::Text("workbook.missing-part", {U(part)});
  }
  return String();
}

String XmlMessage(const xml::Reader& r, std::string_view part) {
  switch (r.GetError()) {
    case xml::Error::Doctype:
      return msg::Text("workbook.xml-doctype", {U(part)});
    case xml::Error::TooDeep:
      return msg::Text("workbook.xml-deep", {U(part), Num(xml::kMaxDepth)});
    // Any other code, even that of a reader without an error, gets the malformed-XML wording, so
    // call this only after the reader has failed.
    default:
      return msg::Text("workbook.xml-bad", {U(part), Num(r.ErrorOffset())});
  }
}

bool ReadPart(const Zip& zip, std::string_view part, std::string& out, String& error) {
  const ZipError e = zip.Read(part, out);
  if (e == ZipError::None) return true;
  error = ZipMessage(e, part);
  return false;
}

void CellList::Add(Integer col, Integer row) {
  // The count goes up for each cell but names stop at five: after seven cells, Text gives five
  // names and a remainder of 7 - 5 = 2.
  if (count_++ < 5) {
    if (!names_.empty()) names_ += u", ";
    names_ += CellName(col, row);
  }
}

String CellList::Text() const {
  if (count_ <= 5) return names_;
  return msg::Text("workbook.more-cells", {names_, Num(count_ - 5)});
}

String SheetList(const std::vector<String>& names) {
  String out;
  for (const String& n : names) {
    if (!out.empty()) out += u"、";
    out += u"「" + n + u"」";
  }
  return out;
}

}  // namespace workbook
