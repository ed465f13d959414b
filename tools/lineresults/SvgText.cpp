/*
 * Builds the text pieces the report's SVG charts are assembled from: numbers formatted
 * printf-style into a string, the outer svg element, and labels whose text goes through Escaped.
 */
#include "tools/lineresults/SvgText.h"

#include <cstdio>

#include "tools/lineresults/SvgCharts.h"

namespace lineresults {

std::string Format(const char* format, double a, double b, double c, double d) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

std::string Svg(int width, int height, const std::string& body) {
    // The width and height are written both as the element size and as the viewBox, so one drawing
    // unit is one pixel; the font family and size set here are inherited by every label inside.
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
           std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
           "\" font-family=\"sans-serif\" font-size=\"11\">" + body + "</svg>";
}

std::string Label(double x, double y, const std::string& text, const char* anchor, const char* extra) {
    return Format("<text x=\"%.1f\" y=\"%.1f\"", x, y) + " text-anchor=\"" + anchor + "\"" + extra + ">" +
           Escaped(text) + "</text>";
}

}  // namespace lineresults
