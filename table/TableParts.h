// A table drawn in parts side by side (a long schedule broken into columns
// of rows, its header rows repeated at the top of each): telling its parts
// among the tables found, and reading them back as the one table they are.
#pragma once

#include <vector>

#include "table/TableFind.h"

// The tables grouped into drawn tables: tables with one top, the same number
// of columns and each column as wide, side by side, are parts of one. Each
// group's parts come left to right.
std::vector<std::vector<size_t>> GroupTableParts(const std::vector<FoundTable>& tables,
                                                 Double tol);

// Joins the parts of each table drawn in parts into one table: the first
// part whole, then the rows of every further part below its repeated header.
// Only parts that begin with the same rows (the header, at least one row)
// are joined; parts without a common header stay tables of their own, since
// nothing then tells them from tables that merely stand in a row. The
// search's tables stay in reading order, Largest is found again.
void JoinTableParts(TableSearch& search);
