// The game helpers' operations: the collision geometry, with a negative radius corrected as the
// circle corrects it, console line included.
#include "korva/draw/draw_internal.h"
#include "korva/game/collision.h"

// Each operation turns the geometry's bool into 1 or 0.
int KORVA_point_in_rectangle(Point p, Point corner1, Point corner2) {
    return point_in_box(p, corner1, corner2) ? 1 : 0;
}

int KORVA_point_in_circle(Point p, Point centre, int32_t radius) {
    // point_in_disc alone answers false for any negative radius, so correcting it first judges the
    // point against the circle as it would be drawn.
    return point_in_disc(p, centre, corrected_radius(radius)) ? 1 : 0;
}

int KORVA_rectangles_overlap(Point a1, Point a2, Point b1, Point b2) {
    return boxes_overlap(a1, a2, b1, b2) ? 1 : 0;
}

int KORVA_circles_overlap(Point centre1, int32_t radius1, Point centre2, int32_t radius2) {
    // Both radii are corrected before the test, each on its own, so a negative one does not make
    // discs_overlap refuse the pair.
    radius1 = corrected_radius(radius1);
    radius2 = corrected_radius(radius2);
    return discs_overlap(centre1, radius1, centre2, radius2) ? 1 : 0;
}

int KORVA_circle_rectangle_overlap(Point centre, int32_t radius, Point corner1, Point corner2) {
    // The corners may come in either order: disc_meets_box clamps the centre with the corners'
    // minimum and maximum.
    return disc_meets_box(centre, corrected_radius(radius), corner1, corner2) ? 1 : 0;
}

// The coordinate forms only pack Points and call the Point forms, so each radius is corrected
// once, there.
int KORVA_circle_rectangle_overlap(int32_t x, int32_t y, int32_t radius, int32_t x1, int32_t y1, int32_t x2,
                                   int32_t y2) {
    return KORVA_circle_rectangle_overlap(Point{x, y}, radius, Point{x1, y1}, Point{x2, y2});
}

// Same as the Point form: edge points count as inside.
int KORVA_point_in_rectangle(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return KORVA_point_in_rectangle(Point{x, y}, Point{x1, y1}, Point{x2, y2});
}

// The radius comes last here, after the centre.
int KORVA_point_in_circle(int32_t x, int32_t y, int32_t centre_x, int32_t centre_y, int32_t radius) {
    return KORVA_point_in_circle(Point{x, y}, Point{centre_x, centre_y}, radius);
}

// Rectangle a is ax1, ay1 to ax2, ay2 and rectangle b is bx1, by1 to bx2, by2.
int KORVA_rectangles_overlap(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t bx1, int32_t by1,
                             int32_t bx2, int32_t by2) {
    return KORVA_rectangles_overlap(Point{ax1, ay1}, Point{ax2, ay2}, Point{bx1, by1}, Point{bx2, by2});
}

// Each circle is given as its centre's x and y, then its radius.
int KORVA_circles_overlap(int32_t x1, int32_t y1, int32_t radius1, int32_t x2, int32_t y2, int32_t radius2) {
    return KORVA_circles_overlap(Point{x1, y1}, radius1, Point{x2, y2}, radius2);
}
