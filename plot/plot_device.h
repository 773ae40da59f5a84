// The pen-plotter vocabulary over the page's drawing context: pen up and
// down, points, pens, dashes, circles, ellipses and text, in device units.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/property_list.h"

namespace drav {

struct PenRec {
    float red, green, blue;  // 0..1
    float width;             // millimetres
};
constexpr int pen_count = 32;
extern PenRec PenTable[pen_count];
// Zeroes the table and fills it from DRAVpens.plist in the bundle folder.
int LoadPenTable();
// The bundle's property list of that name; a parse error prints one line.
std::optional<plat::PlistValue> LoadPenTablePropertyList(const char* name);
// *out = minimum, then the number in text when it lies within the range.
void GetFloatValueFromCFString(const plat::PlistValue* text, float* out, double minimum, double maximum);

extern std::uint16_t pathStarted;
extern std::int32_t curColor, curPen;
extern std::uint16_t resendMove;
extern double textRotation;

void PlotPath(int flags);
void penup();
void pendown();
void abs_sendcoor(double x, double y);
void pltpennumber(int pen, int colour);
void pltlinestyle(int n);
inline int use_circle_hw() { return 1; }
inline int use_ellipse_hw() { return 1; }
inline int use_text_hw() { return 1; }
void hw_circle(double x, double y, double r);
void hw_ellipse(double cx, double cy, double ax, double ay, double bx, double by);
void plttxtfont(const char* name);
void plttxtsize(double width, double height);
void plttxtrotation(double angle);
// Mac Roman text at the device point last sent.
void hw_text(const char* text);
// Back to the state of a new run (tests).
void reset_plot_device();

}  // namespace drav
