#pragma once
// The report's page: DIR/index.html with its charts in DIR/charts/, drawn by gnuplot (run as a
// step of the report from a script and data files written there, so they can be drawn again
// or changed by hand).
#include <string>

#include "report/Analysis.h"

namespace kh::app::report {

// Throws std::runtime_error when gnuplot cannot be run or fails (the results stay).
void WriteCharts(const Analysis& a, const std::string& dir, const std::string& gnuplot);

}  // namespace kh::app::report
