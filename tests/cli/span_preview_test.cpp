// The SVG preview of a table with merged ranges, line breaks and alignment:
// the sample schedule of the guide, drawn and rendered, against the picture
// kept beside the fixtures (Q362_UPDATE_GOLDEN=1 writes it anew, and the
// guide's picture is made from it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/SvgPreview.h"
#include "table/SpanLayout.h"
#include "table/TableLayout.h"
#include "exchange/JwwGaibu.h"

namespace {

// An equipment schedule as a workbook gives it: a two-row header with merged
// cells, centred headings, a column of two-line names, numbers on the right.
TableGrid SampleSchedule() {
  const std::vector<std::vector<String>> rows = {
      {u"記号", u"機器", u"", u"", u"備考"},
      {u"", u"名称", u"型式", u"台数", u""},
      {u"AC-1", u"空調機\n天井カセット形", u"PAC-1120A", u"4", u""},
      {u"EF-1", u"換気扇", u"VD-15ZC", u"12", u"浴室・便所"},
      {u"P-1", u"揚水ポンプ\n陸上形", u"40PS-2.2", u"2", u"交互運転"},
  };
  TableGrid g;
  for (size_t r = 0; r < rows.size(); ++r)
    g.SetRow(static_cast<Integer>(r), rows[r].data(), static_cast<Integer>(rows[r].size()));
  g.Spans = {{0, 0, 1, 2}, {1, 0, 3, 1}, {4, 0, 1, 2}};
  for (Integer c = 0; c < 5; ++c)
    for (Integer r = 0; r < 2; ++r) g.SetAlign(c, r, HAlign::Center, VAlign::Center);
  g.SetAlign(3, 2, HAlign::Right, VAlign::None);
  g.SetAlign(3, 3, HAlign::Right, VAlign::None);
  g.SetAlign(3, 4, HAlign::Right, VAlign::Top);
  g.SetAlign(0, 2, HAlign::None, VAlign::Top);
  g.SetAlign(0, 4, HAlign::None, VAlign::Top);
  return g;
}

TEST(SpanPreview, SampleScheduleAsTheHostDrawsIt) {
  TJGdata jg;
  jg.S_Init();
  jg.CurMjs = 3;
  jg.Mojisyu[3] = {3, 3, 0.5, 2};
  jg.IPoints[1].flg = true;
  jg.IPoints[1].x = 25;
  jg.IPoints[1].y = 172;
  AddTableEntities(jg, SampleSchedule(), {1, 1, 1.5, 1.5}, 1);
  const std::string svg = RenderSvg(jg);
  const std::string path = Q362_FIXTURES "preview/spans.svg";
  const char* update = std::getenv("Q362_UPDATE_GOLDEN");
  if (update && *update == '1') std::ofstream(path, std::ios::binary) << svg;
  std::ifstream in(path, std::ios::binary);
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(svg, want.str());
}

}  // namespace
