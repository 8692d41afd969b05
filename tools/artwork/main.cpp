// trisect_artwork OUTPUT_DIR
// Draws the editor's first bitmaps with cairo and writes them as PNG files:
// background.png (the window, 900 x 560), meter_on.png and meter_off.png (the
// lit and unlit gain-reduction meter strips), curve.png (the compression curve
// display) and crossover.png (the crossover display).
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 560;

// Areas of the views on the background, shared with the UI description.
struct Area {
    double x, y, w, h;
};
constexpr Area kCrossover{24, 64, 560, 240};
constexpr Area kCurve{612, 64, 264, 240};
constexpr Area kBands[3] = {{24, 328, 276, 208}, {312, 328, 276, 208}, {600, 328, 276, 208}};

void roundedRect(cairo_t* cr, const Area& a, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, a.x + a.w - r, a.y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, a.x + a.w - r, a.y + a.h - r, r, 0, M_PI / 2);
    cairo_arc(cr, a.x + r, a.y + a.h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, a.x + r, a.y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void panel(cairo_t* cr, const Area& a)
{
    roundedRect(cr, a, 8);
    cairo_set_source_rgb(cr, 0.11, 0.10, 0.09);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.33, 0.27, 0.12);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

bool write(cairo_surface_t* s, const std::string& dir, const char* name)
{
    const std::string path = dir + "/" + name;
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "trisect_artwork: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool drawBackground(const std::string& dir)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(s);

    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.19, 0.17, 0.15);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.08, 0.07, 0.06);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);

    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 26);
    cairo_set_source_rgb(cr, 0.90, 0.78, 0.45);
    cairo_move_to(cr, 24, 42);
    cairo_show_text(cr, "TRISECT");
    cairo_set_font_size(cr, 13);
    cairo_set_source_rgb(cr, 0.70, 0.66, 0.58);
    cairo_show_text(cr, "   three-band compressor");

    panel(cr, kCrossover);
    panel(cr, kCurve);
    const char* bandNames[3] = {"LOW", "MID", "HIGH"};
    for (int b = 0; b < 3; ++b) {
        panel(cr, kBands[b]);
        cairo_set_font_size(cr, 12);
        cairo_set_source_rgb(cr, 0.90, 0.78, 0.45);
        cairo_move_to(cr, kBands[b].x + 12, kBands[b].y + 20);
        cairo_show_text(cr, bandNames[b]);
    }

    cairo_destroy(cr);
    const bool ok = write(s, dir, "background.png");
    cairo_surface_destroy(s);
    return ok;
}

// A meter strip: 20 segments across 160 x 12 pixels, green to red when lit.
bool drawMeter(const std::string& dir, bool lit)
{
    constexpr int w = 160, h = 12, segments = 20;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
    cairo_paint(cr);
    for (int i = 0; i < segments; ++i) {
        const double t = double(i) / (segments - 1);
        const double k = lit ? 1.0 : 0.22;
        cairo_set_source_rgb(cr, k * (0.2 + 0.8 * t), k * (0.9 - 0.6 * t), k * 0.15);
        cairo_rectangle(cr, i * (double(w) / segments) + 1, 2, double(w) / segments - 2, h - 4);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const bool ok = write(s, dir, lit ? "meter_on.png" : "meter_off.png");
    cairo_surface_destroy(s);
    return ok;
}

// A display face with a faint grid; the views draw their curves over it.
bool drawDisplay(const std::string& dir, const char* name, const Area& a, int columns, int rows)
{
    const int w = int(a.w) - 16, h = int(a.h) - 16;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.06, 0.05, 0.04);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.20, 0.16, 0.08);
    cairo_set_line_width(cr, 1);
    for (int i = 1; i < columns; ++i) {
        const double x = std::floor(double(w) * i / columns) + 0.5;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
    }
    for (int i = 1; i < rows; ++i) {
        const double y = std::floor(double(h) * i / rows) + 0.5;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
    const bool ok = write(s, dir, name);
    cairo_surface_destroy(s);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = drawBackground(dir) && drawMeter(dir, true) && drawMeter(dir, false)
                    && drawDisplay(dir, "curve.png", kCurve, 6, 6)
                    && drawDisplay(dir, "crossover.png", kCrossover, 9, 6);
    return ok ? 0 : 1;
}
