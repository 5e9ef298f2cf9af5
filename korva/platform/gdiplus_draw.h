// The calls into the platform's drawing of images (GDI+), for turned pictures: starting and
// ending it, and drawing part of a picture through a parallelogram. Win32; no caller needs GDI+'s
// headers.
#ifndef KORVA_PLATFORM_GDIPLUS_DRAW_H
#define KORVA_PLATFORM_GDIPLUS_DRAW_H

#include <windows.h>

#include <stdint.h>

#include "korva/korva.h"

// Starts GDI+: its token, or 0 when it refused.
uintptr_t gdiplus_start();

void gdiplus_end(uintptr_t token);

// Draws `part` of a `width` x `height` picture of premultiplied 32-bit pixels (top row first, at
// `bits`) onto `dc`, through the parallelogram whose corners for the part's top left, top right
// and bottom left are (x[i], y[i]) in device pixels: nearest pixel, pixel centres on half
// pixels. False when the platform refused.
bool gdiplus_draw_through(HDC dc, void* bits, int32_t width, int32_t height, PicturePart part, const double x[3],
                          const double y[3]);

#endif
