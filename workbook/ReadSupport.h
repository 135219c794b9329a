// What the two workbook readers share: messages for a ZIP or XML failure,
// and the warnings that name cells.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Types.h"
#include "workbook/Xml.h"
#include "workbook/Zip.h"

namespace workbook {

// The message for a ZIP failure reading `part` (empty: opening the archive).
String ZipMessage(ZipError e, std::string_view part);
// The message for the XML reader's error in `part`.
String XmlMessage(const xml::Reader& r, std::string_view part);
// Reads a part; false with the message.
bool ReadPart(const Zip& zip, std::string_view part, std::string& out, String& error);

// Names of the cells a warning is about: the first few and how many more.
class CellList {
 public:
  void Add(Integer col, Integer row);
  bool Empty() const { return count_ == 0; }
  String Text() const;

 private:
  std::u16string names_;
  size_t count_ = 0;
};

// Sheet names for a message: 「a」、「b」.
String SheetList(const std::vector<String>& names);

}  // namespace workbook
