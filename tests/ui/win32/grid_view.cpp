// Shows the string grid as the main window has it (same size, same font),
// holding an equipment schedule with merged headings and two-line cells, so
// that a screenshot under Wine shows how the grid draws them:
//   grid_view.exe
#include <windows.h>

#include <vector>

#include "ui/Components.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  ui::TApplication application;
  application.Initialize();
  application.SetTitle(u"grid_view");
  ui::TForm form;
  form.SetCaption(u"grid_view");
  form.SetClientSize(481, 162);
  form.SetFont(u"Tahoma", 13);
  ui::TStringGrid grid(&form);
  grid.SetBounds(8, 8, 465, 146);
  grid.SetTable(5, 6,
                {u"記号", u"機器", u"", u"", u"備考",
                 u"", u"名称", u"型式", u"台数", u"",
                 u"AC-1", u"空調機\n天井カセット形", u"PAC-1120A", u"4", u"",
                 u"EF-1", u"換気扇", u"VD-15ZC", u"12", u"浴室・便所",
                 u"P-1", u"揚水ポンプ\n陸上形", u"40PS-2.2", u"2", u"交互運転",
                 u"", u"合計", u"", u"18", u""});
  grid.SetMerged({{0, 0, 1, 2}, {1, 0, 3, 1}, {4, 0, 1, 2}, {1, 5, 2, 1}});
  application.Run(form);
  return 0;
}
