// A class's correct program: a dot and a click's sound at every click, the dot of a size drawn by
// chance.
#include <korva/korva.h>

int room_main() {
    KORVA_open();
    KORVA_logging(0);
    int32_t click = KORVA_load_sound("click.wav");
    Point dots[16];
    int32_t sizes[16];
    int32_t count = 0;
    int32_t kind, x, y, region;
    char key;
    CharacterRecord hero;
    while ((kind = KORVA_wait_event(&x, &y, &key, &region, &hero)) != KORVA_EXIT) {
        if (kind != KORVA_MOUSE || count == 16) continue;
        KORVA_play_sound(click);
        dots[count] = Point{x, y};
        sizes[count] = KORVA_random(4, 12);
        ++count;
        KORVA_clear();
        for (int32_t i = 0; i < count; ++i) KORVA_draw_circle(KORVA_BLUE, dots[i], sizes[i]);
    }
    KORVA_close();
    return 0;
}
