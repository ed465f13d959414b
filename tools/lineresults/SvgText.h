#pragma once
// The pieces every chart of the report is written with.
#include <string>

namespace lineresults {

// `format` with up to four numbers, as printf writes them.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0);
// An <svg> element of the size given around `body`.
std::string Svg(int width, int height, const std::string& body);
// A <text> at (x, y), escaped; `extra` holds further attributes with their leading blank.
std::string Label(double x, double y, const std::string& text, const char* anchor = "start", const char* extra = "");

}  // namespace lineresults
