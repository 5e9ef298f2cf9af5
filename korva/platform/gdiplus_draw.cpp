// GDI+ through its flat interface, which needs no C++ runtime support of its own.
#include "korva/platform/gdiplus_draw.h"

// GDI+'s header wants the COM property types declared first.
#include <objidl.h>
#include <gdiplus.h>

namespace gdip = Gdiplus::DllExports;

// A refused start returns 0, the value callers read as not started.
uintptr_t gdiplus_start() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    if (Gdiplus::GdiplusStartup(&token, &input, nullptr) != Gdiplus::Ok) return 0;
    return token;
}

void gdiplus_end(uintptr_t token) {
    Gdiplus::GdiplusShutdown(token);
}

bool gdiplus_draw_through(HDC dc, void* bits, int32_t width, int32_t height, PicturePart part, const double x[3],
                          const double y[3]) {
    Gdiplus::GpGraphics* graphics = nullptr;
    // The graphics is deleted on every later path, even when the bitmap cannot be made.
    if (gdip::GdipCreateFromHDC(dc, &graphics) != Gdiplus::Ok) return false;
    Gdiplus::GpBitmap* image = nullptr;
    bool drawn = false;
    // The bitmap wraps the caller's pixels without copying them. Its rows are width x 4 bytes, so
    // the pixels must be packed with no padding.
    if (gdip::GdipCreateBitmapFromScan0(width, height, width * 4, PixelFormat32bppPARGB, static_cast<BYTE*>(bits),
                                        &image) == Gdiplus::Ok) {
        gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeNearestNeighbor);
        gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
        // Three points suffice: GDI+ takes the fourth corner as the one completing the
        // parallelogram.
        const Gdiplus::PointF corners[3] = {{static_cast<Gdiplus::REAL>(x[0]), static_cast<Gdiplus::REAL>(y[0])},
                                            {static_cast<Gdiplus::REAL>(x[1]), static_cast<Gdiplus::REAL>(y[1])},
                                            {static_cast<Gdiplus::REAL>(x[2]), static_cast<Gdiplus::REAL>(y[2])}};
        // The source rectangle, in pixels, picks the part out of the whole picture.
        drawn = gdip::GdipDrawImagePointsRect(graphics, image, corners, 3, static_cast<Gdiplus::REAL>(part.left),
                                              static_cast<Gdiplus::REAL>(part.top),
                                              static_cast<Gdiplus::REAL>(part.width),
                                              static_cast<Gdiplus::REAL>(part.height), Gdiplus::UnitPixel, nullptr,
                                              nullptr, nullptr) == Gdiplus::Ok;
        // The bitmap goes before the graphics that drew it.
        gdip::GdipDisposeImage(image);
    }
    gdip::GdipDeleteGraphics(graphics);
    return drawn;
}
