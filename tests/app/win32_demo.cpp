// The table tool's own window, to look at and drive by hand under Wine: the
// real TForm1 in a scratch folder that holds a copy of the bundled host
// drawing. The clipboard gets a table of 100,000 rows of 12 columns, so
// "クリップボード取込" shows a big grid; OK draws it into the folder's
// exchange file, whose size is printed when the window has closed.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/Unit1.h"
#include "platform/Platform.h"
#include "ui/Components.h"

namespace fs = std::filesystem;

namespace {

String BigTable() {
  String text;
  for (int r = 0; r < 100000; ++r) {
    for (int c = 0; c < 12; ++c) {
      if (c) text += u',';
      const std::string n = std::to_string(c == 0 ? r + 1 : r * 10 + c);
      text += c == 0 ? u"行" : c == 2 ? u"長いセルの文字列 " : u"";
      text.append(n.begin(), n.end());
    }
    text += u"\r\n";
  }
  return text;
}

}  // namespace

int main() {
  const fs::path dir = fs::temp_directory_path() / "q362-window-demo";
  fs::create_directories(dir);
  fs::copy_file(fs::path(Q362_EXAMPLES) / "JWC_TEMP.TXT",
                dir / "JWC_TEMP.TXT", fs::copy_options::overwrite_existing);
  platform::SetClipboardText(BigTable());

  ui::TApplication app;
  app.Initialize();
  app.SetMainFormOnTaskBar(true);
  app.SetTitle(u"q362－表作図");
  TForm1 form((dir / "q362.exe").u16string());
  Form1 = &form;
  app.Run(form);
  Form1 = nullptr;
  std::printf("exchange file: %s, %llu bytes\n", (dir / "JWC_TEMP.TXT").string().c_str(),
              static_cast<unsigned long long>(fs::file_size(dir / "JWC_TEMP.TXT")));
  return 0;
}
