// The GDI colour value of a checked colour index, for every part that paints: one of the 24, or
// one the program asked for with KORVA_rgb.
#ifndef KORVA_DRAW_COLOR_VALUES_H
#define KORVA_DRAW_COLOR_VALUES_H

#include <windows.h>

#include "korva/draw/colors.h"
#include "korva/hooks/hooks.h"

inline COLORREF color_ref(int32_t color) {
    return color < KORVA_COLOR_COUNT ? COLOR_TABLE[color].rgb : extensions_color_mix_value(color - KORVA_COLOR_COUNT);
}

#endif
