// SVG picture of the entities in an exchange object, so a person can see what
// the host will draw: white paper, y axis up, view fitted to the drawing.
#pragma once

#include <string>

#include "exchange/JwwGaibu.h"

// Renders every listed entity in list order. Colours come from the host's
// display colours (GetColorDisp), solids of colour 10 from their RGB value.
std::string RenderSvg(TJGdata& jg);
