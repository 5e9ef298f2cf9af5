// Pictures turned, scaled and flipped, and parts of them: stretched by the platform's blend when
// they stay upright, drawn by the platform's imaging (GDI+, platform/gdiplus_draw) through a
// parallelogram otherwise.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <windows.h>

#include "korva/base/state.h"
#include "korva/console/log_line.h"
#include "korva/draw/geometry.h"
#include "korva/pictures/picture_placement.h"
#include "korva/pictures/pictures.h"
#include "korva/pictures/turned_pictures.h"
#include "korva/platform/gdiplus_draw.h"

// The platform's imaging, started on the first turned draw and kept until close.
static bool imaging_started() {
    // A token of 0 means not started; a refused start leaves it 0, so every later turned draw asks
    // the platform again.
    if (korva_state.imaging_token == 0) korva_state.imaging_token = gdiplus_start();
    return korva_state.imaging_token != 0;
}

// Does nothing when imaging never started; clearing the token lets a later turned draw start it
// afresh, and a second call does nothing.
void end_picture_imaging() {
    if (korva_state.imaging_token == 0) return;
    gdiplus_end(korva_state.imaging_token);
    korva_state.imaging_token = 0;
}

// A value as the program gave it: the fewest digits that read back as the same number, so that
// 64.0000001 is not shown as 64 beside the 64 it was corrected to.
static const char* as_given(double value, char (&out)[32]) {
    // Tries 6 to 17 significant digits; 17 always reads back as the same double, so the loop ends
    // with exact text. For 64.0000001, 6 digits give "64", which reads back unequal, and 9 digits
    // give "64.0000001". A NaN never compares equal, so it runs to 17.
    for (int digits = 6; digits <= 17; ++digits) {
        snprintf(out, sizeof out, "%.*g", digits, value);
        if (strtod(out, nullptr) == value) break;
    }
    return out;
}

// The checks run in order. An unloaded id, a part outside the picture or a scale not above zero
// draw nothing and return 0. A scale too large, an impossible angle or an impossible flip is
// replaced, and drawing goes on. It also returns 1 when nothing would show.
int KORVA_draw_picture_part(int32_t id, PicturePart part, Point centre, double degrees, double scale, int32_t flip) {
    const Picture* p = loaded_picture(id);
    if (p == nullptr) {
        KORVA_printf("Picture %d is not loaded; nothing drawn.\n", id);
        return 0;
    }
    if (!part_inside(part, p->width, p->height)) {
        KORVA_printf("Part (%d,%d) %d x %d is not inside picture %d (%d x %d); nothing drawn.\n", part.left, part.top,
                     part.width, part.height, id, p->width, p->height);
        return 0;
    }
    char given[32];
    // Written as not-greater-than-zero so that NaN, which fails every comparison, is refused too.
    if (!(scale > 0)) {
        KORVA_printf("Scale of %s not possible; nothing drawn.\n", as_given(scale, given));
        return 0;
    }
    if (scale > MAX_PICTURE_SCALE) {
        KORVA_printf("Scale of %s not possible, using %g\n", as_given(scale, given), MAX_PICTURE_SCALE);
        scale = MAX_PICTURE_SCALE;
    }
    if (!angle_possible(degrees)) {
        KORVA_printf("Angle of %s not possible, using 0\n", as_given(degrees, given));
        degrees = 0;
    }
    // Flip is a set of the two flag bits; a negative value or one above both together is replaced.
    if (flip < 0 || flip > (KORVA_FLIP_ACROSS | KORVA_FLIP_UPSIDE_DOWN)) {
        KORVA_printf("Flip of %d not possible, using %d\n", flip, KORVA_FLIP_NONE);
        flip = KORVA_FLIP_NONE;
    }
    LibraryState& s = korva_state;
    if (s.logging) {
        log_printf("Picture %d part (%d,%d) %d x %d at (%d,%d) turned %g scaled %g flipped %d\n", id, part.left,
                   part.top, part.width, part.height, centre.x, centre.y, degrees, scale, flip);
    }
    const WidePoint at = to_device(s.origin_x, s.origin_y, centre);
    // Upright and unflipped, the part is a plain stretch by AlphaBlend, and the platform's imaging
    // is not started.
    if (whole_turns_removed(degrees) == 0.0 && flip == KORVA_FLIP_NONE) {
        const WideBox box = scaled_box(at, part.width, part.height, scale);
        // Smaller than a pixel, or off the canvas: nothing shows.
        if (box.right <= box.left || box.bottom <= box.top || !box_meets_canvas(box, 0)) return 1;
        // With AC_SRC_ALPHA and constant alpha 255, each pixel's own alpha blends it, and
        // AlphaBlend takes those pixels as premultiplied.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        AlphaBlend(s.canvas_dc, static_cast<int>(box.left), static_cast<int>(box.top),
                   static_cast<int>(box.right - box.left), static_cast<int>(box.bottom - box.top), p->dc, part.left,
                   part.top, part.width, part.height, blend);
        s.canvas_dirty = 1;
        return 1;
    }
    // The three corners come out in the order gdiplus_draw_through wants: the part's top left, top
    // right and bottom left.
    const PlacedCorners corners = place_part(at, part.width, part.height, scale, degrees, flip);
    // Checked before imaging starts, so a picture wholly off the canvas starts nothing.
    if (!box_meets_canvas(placed_bounds(corners), 0)) return 1;
    // Short-circuit: when imaging cannot start, no draw is tried. The whole picture's pixels go
    // in, and the part picks the source rectangle.
    if (!imaging_started() ||
        !gdiplus_draw_through(s.canvas_dc, p->bits, p->width, p->height, part, corners.x, corners.y)) {
        KORVA_printf("Picture %d could not be drawn turned: the platform's imaging refused\n", id);
        return 0;
    }
    s.canvas_dirty = 1;
    return 1;
}

int KORVA_draw_picture_part(int32_t id, PicturePart part, int32_t x, int32_t y, double degrees, double scale,
                            int32_t flip) {
    return KORVA_draw_picture_part(id, part, Point{x, y}, degrees, scale, flip);
}

// An unloaded id gives a 0 x 0 part, but the part call reports the id first and returns 0 before
// the part is checked.
int KORVA_draw_picture_turned(int32_t id, Point centre, double degrees, double scale) {
    const Picture* p = loaded_picture(id);
    const PicturePart whole{0, 0, p ? p->width : 0, p ? p->height : 0};
    return KORVA_draw_picture_part(id, whole, centre, degrees, scale, KORVA_FLIP_NONE);
}

int KORVA_draw_picture_turned(int32_t id, int32_t x, int32_t y, double degrees, double scale) {
    return KORVA_draw_picture_turned(id, Point{x, y}, degrees, scale);
}
