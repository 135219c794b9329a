// Program entry: the application with its one main window. The command line
// is not read: the host passes everything through the exchange file.
#include "app/Unit1.h"
#include "ui/Components.h"

// The program is built for Windows only (see app/form.cmake): one window, no
// console, so the entry point is wWinMain.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  ui::TApplication application;
  application.Initialize();
  application.SetMainFormOnTaskBar(true);
  application.SetTitle(u"q362－表作図");
  TForm1 form;
  Form1 = &form;
  application.Run(form);
  Form1 = nullptr;
  ExeDir.clear();
  return 0;
}
