// SVG picture of the entities in an exchange object, so a person can see what
// the host will draw: white paper, y axis up, view fitted to the drawing.
#pragma once

#include <string>

#include "table/TableFind.h"
#include "exchange/JwwGaibu.h"

// Renders every listed entity in list order. Colours come from the host's
// display colours (GetColorDisp), solids of colour 10 from their RGB value.
// With `found`, the tables found in the drawing are laid over it: the borders
// of every cell (a joined span as one) in orange, and in the table that
// extract writes (the largest) cells with text tinted blue, empty ones yellow.
std::string RenderSvg(TJGdata& jg, const TableSearch* found = nullptr);
