// trisect_artwork RESOURCES_DIR
//
// Draws the editor's bitmaps with cairo and writes them as PNG files into
// RESOURCES_DIR, then rewrites the resources and template sections of
// RESOURCES_DIR/ui.xml (everything from "<resources>" on) from the same
// layout, so that the controls sit exactly on their drawn places. The
// parameter section before "<resources>" is kept byte for byte.
//
// Bitmaps (PNG resource ids):
//   1001 background.png   the window, with panels, labels, field boxes, scales
//   1002 knob48.png       band knob strip, kKnobFrames frames of 48 x 48
//   1003 knob44.png       crossover knob strip, 44 x 44 frames
//   1004 meter_on.png     gain-reduction meter, lit
//   1005 meter_off.png    gain-reduction meter, unlit
//   1006 curve.png        face of the compression curve display
//   1007 crossover.png    face of the crossover display
//   1008 knob56.png       output knob strip, 56 x 56 frames
//   1009 about.png        the about picture (the whole window)
// and each at twice the size for scaled windows, id + 100, "_2x" in the
// name (background_2x.png is 1101).
//
// Colours follow the displays: amber grid (78,59,20) and border (141,115,35),
// grey bands (197,197,197) and white handles on a near-black face.
#include "views/GainReductionTable.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Window.
constexpr int kWidth = 1200;
constexpr int kHeight = 604;
constexpr int kKnobFrames = 81;
// The smallest text, px (the em of the font).
constexpr double kSmallText = 10;

struct Box {
    int x, y, w, h;
    constexpr int right() const { return x + w; }
    constexpr int bottom() const { return y + h; }
    double cx() const { return x + w / 2.0; }
    double cy() const { return y + h / 2.0; }
};

struct Rgb {
    double r, g, b;
};
constexpr Rgb rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// Palette.
constexpr Rgb kWindowTop = rgb(30, 29, 27);
constexpr Rgb kWindowBottom = rgb(15, 14, 13);
constexpr Rgb kPanel = rgb(34, 32, 30);
constexpr Rgb kPanelEdge = rgb(58, 53, 44);
constexpr Rgb kPanelHeader = rgb(40, 38, 35);
constexpr Rgb kFace = rgb(13, 12, 11); // display faces, fields
constexpr Rgb kGrid = rgb(78, 59, 20);
constexpr Rgb kGridBorder = rgb(141, 115, 35);
constexpr Rgb kAmber = rgb(232, 178, 58);
// Text colours: at least 4.5:1 against the panels and the window, a little
// to spare for the anti-aliased strokes of small text.
constexpr Rgb kLabel = rgb(190, 184, 172);
constexpr Rgb kDimLabel = rgb(166, 159, 145);
constexpr Rgb kFieldEdge = rgb(66, 60, 48);

// Layout. Panels: crossover and curve on top, three bands and the output below.
constexpr int kTopBar = 54;
constexpr Box kCrossoverPanel{14, 64, 820, 322};
constexpr Box kCurvePanel{846, 64, kWidth - 14 - 846, 322};
constexpr int kPanelHeaderHeight = 30;
constexpr Box kFilterDisplay{24, 104, 710, 272};
constexpr Box kCompressPlot{kCurvePanel.x + 64, 104, 248, 248};
constexpr int kBandTop = 398;
constexpr int kBandHeight = 194;
constexpr int kBandWidth = 336;
constexpr int kBandGap = 12;
constexpr Box bandPanel(int band)
{
    return {14 + band * (kBandWidth + kBandGap), kBandTop, kBandWidth, kBandHeight};
}
constexpr Box kOutputPanel{14 + 3 * (kBandWidth + kBandGap), kBandTop,
                           kWidth - 14 - (14 + 3 * (kBandWidth + kBandGap)), kBandHeight};
constexpr int kMeterWidth = 240;
constexpr int kMeterHeight = 10;
constexpr int kBandKnob = 48;
constexpr int kCrossoverKnob = 44;
constexpr int kOutputKnob = 56;
constexpr int kEditHeight = 18;
constexpr int kBandEditWidth = 58; // room for "-20.00 dB" and "100.00 ms"
constexpr int kSlot = 64;          // band knob column width
constexpr int kSlotInset = (kBandWidth - 5 * kSlot) / 2;

// Where a band's parts go.
const char* const kBandNames[3] = {"LOW BAND", "MID BAND", "HIGH BAND"};
// The header of a band's panel, lit while the band is selected.
Box bandMark(int band)
{
    const Box p = bandPanel(band);
    return {p.x, p.y, p.w, kPanelHeaderHeight};
}
// 0 dB on the travel of the make-up knobs (-12 to +24 dB): their rings start there.
constexpr double kMakeUpZero = 12.0 / 36.0;
Box meterBox(int band)
{
    const Box p = bandPanel(band);
    return {p.x + 68, p.y + 44, kMeterWidth, kMeterHeight};
}
double slotCenter(int band, int slot)
{
    const Box p = bandPanel(band);
    return p.x + kSlotInset + kSlot / 2.0 + slot * kSlot;
}
Box bandKnob(int band, int slot)
{
    const Box p = bandPanel(band);
    return {int(slotCenter(band, slot)) - kBandKnob / 2, p.y + 100, kBandKnob, kBandKnob};
}
Box bandEdit(int band, int slot)
{
    const Box p = bandPanel(band);
    return {int(slotCenter(band, slot)) - kBandEditWidth / 2, p.y + 156, kBandEditWidth, kEditHeight};
}
// Crossover column right of the display.
constexpr int kColumnX = kFilterDisplay.x + kFilterDisplay.w + 10;
constexpr int kColumnW = kCrossoverPanel.x + kCrossoverPanel.w - 10 - kColumnX;
Box crossoverKnob(int i)
{
    return {kColumnX + (kColumnW - kCrossoverKnob) / 2, kFilterDisplay.y + 40 + i * 118, kCrossoverKnob,
            kCrossoverKnob};
}
Box crossoverReadout(int i)
{
    const Box k = crossoverKnob(i);
    return {kColumnX + 2, k.bottom() + 6, kColumnW - 4, kEditHeight};
}
// Band selection and solo in the crossover panel's header.
Box bandButton(int band)
{
    return {kCrossoverPanel.right() - 320 + band * 66, kCrossoverPanel.y + 6, 62, 20};
}
constexpr Box kSoloBox{kCrossoverPanel.right() - 320 + 3 * 66 + 22, kCrossoverPanel.y + 6, 78, 20};
// Output panel.
Box outputKnob()
{
    const Box p = kOutputPanel;
    return {int(p.cx()) - kOutputKnob / 2, p.y + 56, kOutputKnob, kOutputKnob};
}
Box outputEdit()
{
    const Box p = kOutputPanel;
    return {int(p.cx()) - 38, p.y + 120, 76, kEditHeight};
}
Box resetButton()
{
    const Box p = kOutputPanel;
    return {p.x + 16, p.bottom() - 38, p.w - 32, 24};
}
constexpr Box kAboutArea{14, 8, 330, 40};

// Gain reduction (dB) to meter position, through the meters' calibration
// table; linear between its pairs.
double meterPosition(double db)
{
    constexpr int n = kGainReductionTableCount;
    const auto& t = kGainReductionTable;
    if (db >= t[0][1])
        return t[0][0];
    for (int i = 0; i + 1 < n; ++i)
        if (db > t[i + 1][1])
            return t[i + 1][0] + (db - t[i + 1][1]) / (t[i][1] - t[i + 1][1]) * (t[i][0] - t[i + 1][0]);
    return t[n - 1][0];
}

// Drawing helpers.

void setColor(cairo_t* cr, const Rgb& c, double a = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void roundedPath(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void font(cairo_t* cr, double size, bool bold = false)
{
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

// Width of text drawn with extra spacing between letters.
double spacedWidth(cairo_t* cr, const std::string& text, double spacing)
{
    double w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char s[2] = {text[i], 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, s, &e);
        w += e.x_advance + (i + 1 < text.size() ? spacing : 0);
    }
    return w;
}

enum class Align { Left, Center, Right };

// Every text drawn into a bitmap, for the description's label records: the
// ink's box in the bitmap's pixels, the font size and the colour.
struct Label {
    std::string text, bitmap;
    Box box;
    double size;
    Rgb colour;
    double alpha;
};
std::vector<Label> labels;
// The bitmap being drawn; texts are recorded while it is set.
std::string labelBitmap;

// Ink of the text about to be drawn from (x, y) in user space, grown into
// the box of the texts so far (w < 0: none yet), in device pixels.
void growInk(cairo_t* cr, const char* s, double x, double y, double box[4])
{
    cairo_text_extents_t e;
    cairo_text_extents(cr, s, &e);
    if (e.width <= 0 || e.height <= 0)
        return;
    const double cx[2] = {x + e.x_bearing, x + e.x_bearing + e.width};
    const double cy[2] = {y + e.y_bearing, y + e.y_bearing + e.height};
    for (double px : cx)
        for (double py : cy) {
            double dx = px, dy = py;
            cairo_user_to_device(cr, &dx, &dy);
            box[0] = std::min(box[0], dx);
            box[1] = std::min(box[1], dy);
            box[2] = std::max(box[2], dx);
            box[3] = std::max(box[3], dy);
        }
}

void recordLabel(cairo_t* cr, const std::string& s, const double box[4])
{
    if (labelBitmap.empty() || box[2] <= box[0])
        return;
    // Boxes in 100 % pixels: a drawing through a scale other than 1 adds none.
    cairo_matrix_t ctm;
    cairo_get_matrix(cr, &ctm);
    if (std::fabs(ctm.xx * ctm.yy - ctm.xy * ctm.yx - 1.0) > 1e-6)
        return;
    cairo_matrix_t m;
    cairo_get_font_matrix(cr, &m);
    double r = 0, g = 0, b = 0, a = 1;
    cairo_pattern_get_rgba(cairo_get_source(cr), &r, &g, &b, &a);
    // Whole pixels around the ink, one pixel of air on each side.
    const int x0 = int(std::floor(box[0])) - 1, y0 = int(std::floor(box[1])) - 1;
    const int x1 = int(std::ceil(box[2])) + 1, y1 = int(std::ceil(box[3])) + 1;
    labels.push_back({s, labelBitmap, {x0, y0, x1 - x0, y1 - y0}, std::hypot(m.xx, m.yx), {r, g, b}, a});
}

// Text at baseline y; x is the left edge, centre or right edge by align.
void text(cairo_t* cr, const std::string& s, double x, double y, Align align = Align::Left,
          double spacing = 0)
{
    double ink[4] = {1e9, 1e9, -1e9, -1e9};
    if (spacing == 0) {
        // Whole, with the font's own spacing.
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        const double left = align == Align::Left     ? x
                            : align == Align::Center ? x - e.x_advance / 2
                                                     : x - e.x_advance;
        growInk(cr, s.c_str(), std::round(left), y, ink);
        cairo_move_to(cr, std::round(left), y);
        cairo_show_text(cr, s.c_str());
        recordLabel(cr, s, ink);
        return;
    }
    const double w = spacedWidth(cr, s, spacing);
    double left = align == Align::Left ? x : align == Align::Center ? x - w / 2 : x - w;
    left = std::round(left);
    for (char c : s) {
        const char one[2] = {c, 0};
        growInk(cr, one, left, y, ink);
        cairo_move_to(cr, left, y);
        cairo_show_text(cr, one);
        cairo_text_extents_t e;
        cairo_text_extents(cr, one, &e);
        left += e.x_advance + spacing;
    }
    recordLabel(cr, s, ink);
}

// lit: the header in amber, the title dark on it (the selected band's panel).
void panel(cairo_t* cr, const Box& b, const char* title, bool header = true, bool lit = false)
{
    // Drop shadow, body, header strip, edge.
    roundedPath(cr, b.x + 1, b.y + 2, b.w, b.h, 7);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    roundedPath(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 7);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.y, 0, b.bottom());
    cairo_pattern_add_color_stop_rgb(g, 0, kPanel.r * 1.08, kPanel.g * 1.08, kPanel.b * 1.08);
    cairo_pattern_add_color_stop_rgb(g, 1, kPanel.r * 0.85, kPanel.g * 0.85, kPanel.b * 0.85);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, kPanelEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (header) {
        cairo_save(cr);
        roundedPath(cr, b.x + 1, b.y + 1, b.w - 2, b.h - 2, 6.5);
        cairo_clip(cr);
        setColor(cr, lit ? kAmber : kPanelHeader);
        cairo_rectangle(cr, b.x, b.y, b.w, kPanelHeaderHeight);
        cairo_fill(cr);
        cairo_restore(cr);
        setColor(cr, rgb(20, 19, 17));
        cairo_rectangle(cr, b.x + 1, b.y + kPanelHeaderHeight, b.w - 2, 1);
        cairo_fill(cr);
        setColor(cr, rgb(52, 49, 44));
        cairo_rectangle(cr, b.x + 1, b.y + kPanelHeaderHeight + 1, b.w - 2, 1);
        cairo_fill(cr);
    }
    if (title) {
        font(cr, 11, true);
        setColor(cr, lit ? kFace : kAmber);
        text(cr, title, b.x + 14, b.y + 20, Align::Left, 1.6);
    }
}

// Sunken field box for an edit or a read-out.
void field(cairo_t* cr, const Box& b)
{
    roundedPath(cr, b.x + 0.5, b.y + 0.5, b.w - 1, b.h - 1, 3);
    setColor(cr, kFace);
    cairo_fill_preserve(cr);
    setColor(cr, kFieldEdge);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    setColor(cr, rgb(255, 255, 255), 0.05);
    cairo_rectangle(cr, b.x + 3, b.bottom(), b.w - 6, 1);
    cairo_fill(cr);
}

// Inset frame around a display, one pixel outside it.
void inset(cairo_t* cr, const Box& b)
{
    setColor(cr, rgb(8, 8, 7));
    cairo_rectangle(cr, b.x - 1.5, b.y - 1.5, b.w + 3, b.h + 3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    setColor(cr, rgb(70, 64, 54));
    cairo_move_to(cr, b.x - 2.5, b.bottom() + 2.5);
    cairo_line_to(cr, b.right() + 2.5, b.bottom() + 2.5);
    cairo_line_to(cr, b.right() + 2.5, b.y - 2.5);
    cairo_stroke(cr);
}

bool write(cairo_surface_t* s, const std::string& path)
{
    if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "trisect_artwork: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Where the bitmaps go and at which scale: 1, or 2 for the drawings at
// twice the size ("knob48_2x.png"), drawn from the same layout through a
// cairo scale.
struct Output {
    std::string dir;
    int scale = 1;
    std::string path(const char* name) const
    {
        const std::string file = name;
        if (scale == 1)
            return dir + "/" + file;
        const std::size_t dot = file.rfind('.');
        return dir + "/" + file.substr(0, dot) + "_" + std::to_string(scale) + "x" + file.substr(dot);
    }
};

// A surface, its context, and writing it out.
struct Canvas {
    cairo_surface_t* surface;
    cairo_t* cr;
    Canvas(int w, int h, int scale)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale)),
          cr(cairo_create(surface))
    {
        cairo_scale(cr, scale, scale);
    }
    ~Canvas()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    bool save(const Output& out, const char* name)
    {
        cairo_surface_flush(surface);
        return write(surface, out.path(name));
    }
};

void windowBackdrop(cairo_t* cr)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kHeight);
    cairo_pattern_add_color_stop_rgb(g, 0, kWindowTop.r, kWindowTop.g, kWindowTop.b);
    cairo_pattern_add_color_stop_rgb(g, 1, kWindowBottom.r, kWindowBottom.g, kWindowBottom.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void logo(cairo_t* cr)
{
    // Three bars, the product mark: low, mid and high.
    const double x0 = 22, base = 40;
    const double heights[3] = {12, 20, 28};
    for (int i = 0; i < 3; ++i) {
        roundedPath(cr, x0 + i * 7, base - heights[i], 5, heights[i], 1.5);
        setColor(cr, kAmber, 0.55 + 0.2 * i);
        cairo_fill(cr);
    }
    font(cr, 26, true);
    setColor(cr, rgb(240, 232, 214));
    text(cr, "TRISECT", 50, base, Align::Left, 3.0);
    font(cr, 10, true);
    setColor(cr, kDimLabel);
    text(cr, "THREE-BAND COMPRESSOR", 192, base - 1, Align::Left, 1.8);
}

void drawMeterScale(cairo_t* cr, const Box& m)
{
    const double marks[] = {0, -3, -6, -10, -20, -30, -40};
    font(cr, kSmallText);
    for (double db : marks) {
        const double x = m.x + std::round(meterPosition(db) * m.w);
        setColor(cr, kDimLabel);
        cairo_rectangle(cr, std::min(x, double(m.right() - 1)), m.bottom() + 2, 1, 3);
        cairo_fill(cr);
        char t[16];
        std::snprintf(t, sizeof t, "%g", db);
        setColor(cr, kLabel);
        const Align a = db == 0 ? Align::Right : db == -40 ? Align::Left : Align::Center;
        text(cr, t, db == 0 ? m.right() : db == -40 ? m.x : x, m.bottom() + 14, a);
    }
    // Frame around the meter.
    setColor(cr, rgb(8, 8, 7));
    cairo_rectangle(cr, m.x - 1.5, m.y - 1.5, m.w + 3, m.h + 3);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    font(cr, kSmallText, true);
    setColor(cr, kDimLabel);
    text(cr, "GR dB", m.x - 10, m.bottom() - 1, Align::Right, 0.8);
}

bool drawBackground(const Output& out)
{
    Canvas c(kWidth, kHeight, out.scale);
    cairo_t* cr = c.cr;
    labelBitmap = "background";
    windowBackdrop(cr);

    // Top bar.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kTopBar);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.17, 0.165, 0.155);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.115, 0.11, 0.10);
    cairo_set_source(cr, g);
    cairo_rectangle(cr, 0, 0, kWidth, kTopBar);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    setColor(cr, rgb(6, 6, 5));
    cairo_rectangle(cr, 0, kTopBar, kWidth, 1);
    cairo_fill(cr);
    setColor(cr, kAmber, 0.35);
    cairo_rectangle(cr, 0, kTopBar + 1, kWidth, 1);
    cairo_fill(cr);
    logo(cr);
    font(cr, 10, true);
    setColor(cr, kDimLabel);
    text(cr, "VELMORA", kWidth - 22, 36, Align::Right, 2.4);

    // Crossover panel: display, band selection in the header, crossover column.
    panel(cr, kCrossoverPanel, "CROSSOVER  &  BAND GAIN");
    inset(cr, kFilterDisplay);
    font(cr, 10, true);
    setColor(cr, kDimLabel);
    text(cr, "BAND", bandButton(0).x - 10, kCrossoverPanel.y + 20, Align::Right, 1.2);
    setColor(cr, rgb(20, 19, 17));
    cairo_rectangle(cr, kSoloBox.x - 12, kCrossoverPanel.y + 7, 1, 18);
    cairo_fill(cr);
    // Crossover column.
    setColor(cr, rgb(20, 19, 17));
    cairo_rectangle(cr, kColumnX - 5, kFilterDisplay.y, 1, kFilterDisplay.h);
    cairo_fill(cr);
    const char* crossoverNames[2] = {"LOW | MID", "MID | HIGH"};
    for (int i = 0; i < 2; ++i) {
        const Box k = crossoverKnob(i);
        font(cr, 10, true);
        setColor(cr, kLabel);
        text(cr, crossoverNames[i], kColumnX + kColumnW / 2.0, k.y - 9, Align::Center, 0.8);
        field(cr, crossoverReadout(i));
    }
    font(cr, kSmallText);
    setColor(cr, kDimLabel);
    text(cr, "CROSSOVER", kColumnX + kColumnW / 2.0, crossoverKnob(0).y - 24, Align::Center, 1.2);

    // Curve panel: the display with its dB scales.
    panel(cr, kCurvePanel, "TRANSFER CURVE");
    inset(cr, kCompressPlot);
    font(cr, kSmallText);
    for (int db = -60; db <= 0; db += 10) {
        char t[8];
        std::snprintf(t, sizeof t, "%d", db);
        const double fx = kCompressPlot.x + (db + 60) / 60.0 * kCompressPlot.w;
        const double fy = kCompressPlot.bottom() - (db + 60) / 60.0 * kCompressPlot.h;
        setColor(cr, kLabel);
        text(cr, t, kCompressPlot.x - 6, std::round(fy) + 3, Align::Right);
        const Align a = db == -60 ? Align::Left : db == 0 ? Align::Right : Align::Center;
        text(cr, t,
             db == -60 ? kCompressPlot.x
             : db == 0 ? kCompressPlot.right()
                       : fx,
             kCompressPlot.bottom() + 14, a);
    }
    font(cr, kSmallText, true);
    setColor(cr, kDimLabel);
    text(cr, "INPUT  dB", kCompressPlot.cx(), kCompressPlot.bottom() + 26, Align::Center, 1.0);
    cairo_save(cr);
    cairo_translate(cr, kCompressPlot.x - 30, kCompressPlot.cy());
    cairo_rotate(cr, -M_PI / 2);
    text(cr, "OUTPUT  dB", 0, 0, Align::Center, 1.0);
    cairo_restore(cr);

    // Bands.
    const char* knobNames[5] = {"THRESHOLD", "RATIO", "ATTACK", "RELEASE", "MAKE-UP"};
    for (int b = 0; b < 3; ++b) {
        const Box p = bandPanel(b);
        panel(cr, p, kBandNames[b]);
        drawMeterScale(cr, meterBox(b));
        for (int s = 0; s < 5; ++s) {
            const Box k = bandKnob(b, s);
            font(cr, kSmallText, true);
            setColor(cr, kLabel);
            text(cr, knobNames[s], slotCenter(b, s), k.y - 8, Align::Center);
            field(cr, bandEdit(b, s));
        }
    }

    // Output.
    panel(cr, kOutputPanel, "OUTPUT");
    font(cr, kSmallText, true);
    setColor(cr, kLabel);
    text(cr, "MAKE-UP", kOutputPanel.cx(), outputKnob().y - 8, Align::Center);
    field(cr, outputEdit());

    labelBitmap.clear();
    return c.save(out, "background.png");
}

// One knob frame at position p (0..1) into a square of size s at (0, y); the
// value ring runs from position zero (0: the start of the travel) to p.
void knobFrame(cairo_t* cr, double s, double y, double p, double zero = 0)
{
    const double c = s / 2.0, cy = y + s / 2.0;
    const double start = 0.75 * M_PI, sweep = 1.5 * M_PI;
    const double ringR = s / 2.0 - 2.5;
    const double bodyR = s / 2.0 - 7.0;
    const double ringW = std::max(2.5, s / 16.0);

    // Track and value ring.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, ringW);
    setColor(cr, rgb(10, 10, 9));
    cairo_arc(cr, c, cy, ringR, start, start + sweep);
    cairo_stroke(cr);
    // No ring on the frames next to the zero position.
    if (std::fabs(p - zero) >= 1.0 / (kKnobFrames - 1)) {
        setColor(cr, kAmber);
        cairo_arc(cr, c, cy, ringR, start + sweep * std::min(p, zero), start + sweep * std::max(p, zero));
        cairo_stroke(cr);
    }

    // Body: soft shadow, graded face, bevel.
    cairo_arc(cr, c + 0.8, cy + 1.4, bodyR + 0.5, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
    cairo_fill(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(c - bodyR, cy - bodyR, c + bodyR, cy + bodyR);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.33, 0.32, 0.30);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.12, 0.115, 0.11);
    cairo_arc(cr, c, cy, bodyR, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_pattern_t* f =
        cairo_pattern_create_radial(c - bodyR * 0.3, cy - bodyR * 0.35, 0, c, cy, bodyR * 0.9);
    cairo_pattern_add_color_stop_rgb(f, 0, 0.25, 0.24, 0.225);
    cairo_pattern_add_color_stop_rgb(f, 1, 0.16, 0.155, 0.145);
    cairo_arc(cr, c, cy, bodyR - 1.6, 0, 2 * M_PI);
    cairo_set_source(cr, f);
    cairo_fill(cr);
    cairo_pattern_destroy(f);

    // Pointer.
    const double a = start + sweep * p;
    cairo_set_line_width(cr, std::max(2.0, s / 22.0));
    setColor(cr, rgb(245, 240, 228));
    cairo_move_to(cr, c + std::cos(a) * bodyR * 0.32, cy + std::sin(a) * bodyR * 0.32);
    cairo_line_to(cr, c + std::cos(a) * (bodyR - 3.0), cy + std::sin(a) * (bodyR - 3.0));
    cairo_stroke(cr);
}

bool drawKnob(const Output& out, const char* name, int size, double zero = 0)
{
    Canvas c(size, size * kKnobFrames, out.scale);
    for (int i = 0; i < kKnobFrames; ++i)
        knobFrame(c.cr, size, double(i) * size, double(i) / (kKnobFrames - 1), zero);
    return c.save(out, name);
}

// The header strip of each band's panel in three frames, one per value of
// the band selector (low, mid, high): lit in the frame of its own band, as
// the background shows it in the others.
bool drawBandMark(const Output& out, int band)
{
    const Box p = bandPanel(band);
    const Box m = bandMark(band);
    Canvas c(m.w, 3 * m.h, out.scale);
    cairo_t* cr = c.cr;
    for (int frame = 0; frame < 3; ++frame) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, frame * m.h, m.w, m.h);
        cairo_clip(cr);
        cairo_translate(cr, -m.x, frame * m.h - m.y);
        windowBackdrop(cr);
        labelBitmap = "band" + std::to_string(band + 1);
        panel(cr, p, kBandNames[band], true, frame == band);
        labelBitmap.clear();
        cairo_restore(cr);
    }
    const std::string name = "band" + std::to_string(band + 1) + ".png";
    return c.save(out, name.c_str());
}

// Gain-reduction meter: 40 segments, lit from the right (0 dB) leftwards.
bool drawMeter(const Output& out, bool lit)
{
    Canvas c(kMeterWidth, kMeterHeight, out.scale);
    cairo_t* cr = c.cr;
    setColor(cr, rgb(9, 9, 8));
    cairo_paint(cr);
    constexpr int segments = 40;
    const double step = double(kMeterWidth) / segments;
    for (int i = 0; i < segments; ++i) {
        // t: 0 at the right edge (little reduction), 1 at the left (40 dB).
        const double t = 1.0 - (i + 0.5) / segments;
        const Rgb hot{0.93 - 0.05 * t, 0.74 - 0.48 * t, 0.25 - 0.12 * t};
        const double k = lit ? 1.0 : 0.16;
        cairo_set_source_rgb(cr, hot.r * k + (lit ? 0 : 0.03), hot.g * k + (lit ? 0 : 0.03),
                             hot.b * k + (lit ? 0 : 0.03));
        cairo_rectangle(cr, std::round(i * step) + 0.5, 1, std::round(step) - 1.5, kMeterHeight - 2);
        cairo_fill(cr);
    }
    return c.save(out, lit ? "meter_on.png" : "meter_off.png");
}

// The dark ground of both displays, a little lighter at the top.
void paintDisplayGround(cairo_t* cr, int h)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.070, 0.064, 0.056);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.040, 0.037, 0.033);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Face of the compression curve display: -60..0 dB on both axes, a grid
// line every 10 dB and the 1:1 diagonal.
bool drawCurveFace(const Output& out)
{
    const int w = kCompressPlot.w, h = kCompressPlot.h;
    Canvas c(w, h, out.scale);
    cairo_t* cr = c.cr;
    paintDisplayGround(cr, h);
    cairo_set_line_width(cr, 1);
    setColor(cr, kGrid);
    for (int i = 1; i < 6; ++i) {
        const double x = std::round(w * i / 6.0) + 0.5, y = std::round(h * i / 6.0) + 0.5;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, h);
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    cairo_stroke(cr);
    const double dash[] = {3, 3};
    cairo_set_dash(cr, dash, 2, 0);
    setColor(cr, kGridBorder, 0.55);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, w, 0);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    setColor(cr, kGridBorder);
    cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
    cairo_stroke(cr);
    return c.save(out, "curve.png");
}

// Face of the crossover display; the display draws its own grid and scales.
bool drawCrossoverFace(const Output& out)
{
    const int w = kFilterDisplay.w, h = kFilterDisplay.h;
    Canvas c(w, h, out.scale);
    cairo_t* cr = c.cr;
    paintDisplayGround(cr, h);
    return c.save(out, "crossover.png");
}

// The about picture: the whole window, a card in the middle.
bool drawAbout(const Output& out)
{
    Canvas c(kWidth, kHeight, out.scale);
    cairo_t* cr = c.cr;
    labelBitmap = "about";
    windowBackdrop(cr);
    // Faint band silhouettes behind the card.
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 3; ++i) {
        setColor(cr, kAmber, 0.06 + 0.03 * i);
        const double x0 = (kWidth - 840) / 2.0 + i * 290, top = 180 - i * 40;
        roundedPath(cr, x0, top, 260, kHeight - top + 20, 14);
        cairo_stroke(cr);
    }
    const Box card{kWidth / 2 - 230, kHeight / 2 - 130, 460, 260};
    roundedPath(cr, card.x + 2, card.y + 4, card.w, card.h, 10);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    roundedPath(cr, card.x + 0.5, card.y + 0.5, card.w - 1, card.h - 1, 10);
    setColor(cr, kPanel);
    cairo_fill_preserve(cr);
    setColor(cr, kGridBorder);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    const double heights[3] = {16, 27, 38};
    for (int i = 0; i < 3; ++i) {
        roundedPath(cr, card.cx() - 14 + i * 10 - 1, card.y + 78 - heights[i], 7, heights[i], 2);
        setColor(cr, kAmber, 0.55 + 0.2 * i);
        cairo_fill(cr);
    }
    font(cr, 34, true);
    setColor(cr, rgb(240, 232, 214));
    text(cr, "TRISECT", card.cx(), card.y + 124, Align::Center, 5);
    font(cr, 11, true);
    setColor(cr, kAmber);
    text(cr, "THREE-BAND COMPRESSOR", card.cx(), card.y + 148, Align::Center, 2.2);
    font(cr, 12);
    setColor(cr, kLabel);
    text(cr, "Version 2  \xC2\xB7  VST 2.4  \xC2\xB7  Linux x86-64", card.cx(), card.y + 184, Align::Center);
    text(cr, "Velmora International", card.cx(), card.y + 204, Align::Center);
    font(cr, 10);
    setColor(cr, kDimLabel);
    text(cr, "Click anywhere to close", card.cx(), card.bottom() - 18, Align::Center, 0.6);
    labelBitmap.clear();
    return c.save(out, "about.png");
}

// The description's resources and template, from the layout above.

std::string attr(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + value + "\"";
}
std::string sizeAttr(const Box& b)
{
    return attr("size", std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.w) + "," +
                            std::to_string(b.h));
}

struct Control {
    std::string type, name;
    Box box;
    std::string parameter, background, group, buttonText, style, fg, bg, base, tip;
};

std::string element(const Control& c)
{
    // The reader keeps 255 bytes of a tooltip; "\\n" becomes one byte.
    std::size_t tipBytes = c.tip.size();
    for (std::size_t i = c.tip.find("\\n"); i != std::string::npos; i = c.tip.find("\\n", i + 2))
        --tipBytes;
    if (tipBytes > 255)
        std::fprintf(stderr, "trisect_artwork: the tooltip of %s is %zu bytes long\n", c.name.c_str(),
                     tipBytes);
    std::string s = "  <" + c.type + attr("name", c.name) + sizeAttr(c.box);
    if (!c.parameter.empty())
        s += attr("parameter", c.parameter);
    if (!c.background.empty())
        s += attr("background", c.background);
    if (!c.group.empty())
        s += attr("group", c.group);
    if (!c.base.empty())
        s += attr("base", c.base);
    if (!c.buttonText.empty())
        s += attr("ButtonText", c.buttonText);
    if (!c.style.empty())
        s += attr("style", c.style);
    if (!c.fg.empty())
        s += attr("fgColor", c.fg);
    if (!c.bg.empty())
        s += attr("bgColor", c.bg);
    if (!c.tip.empty())
        s += "\n      " + attr("ToolTip", c.tip).substr(1);
    return s + "/>\n";
}

constexpr const char* kFieldText = "236,230,216,255";
constexpr const char* kFieldBack = "13,12,11,255";

std::vector<Control> controls()
{
    std::vector<Control> v;
    auto add = [&](Control c) { v.push_back(std::move(c)); };
    auto field = [&](const char* name, const Box& box, const std::string& parameter, const char* type,
                     const std::string& tip) {
        Control c{type, name, box, parameter, "background", "", "", "", kFieldText, kFieldBack, "", tip};
        add(c);
    };

    add({"AboutBox", "About", kAboutArea, "", "about", "", "", "", "", "", "",
         "About Trisect: click for version and credits."});
    add({"User", "FilterDisplay", kFilterDisplay, "", "", "", "", "", "", "", "",
         "Bands and crossovers. Drag a diamond on the bottom edge to move a crossover frequency, the one on "
         "top of a band to set its make-up gain; click a band to select it.\\nShift+drag: reset. Ctrl+drag: "
         "fine. Wheel, or arrows after a click: steps (Shift finer)."});
    const char* bandWords[3] = {"Low", "Mid", "High"};
    for (int b = 0; b < 3; ++b)
        add({"WinRadioButton", std::string("BandSelect") + bandWords[b], bandButton(b), "BandSelect", "",
             "BandSelect", bandWords[b], "", "", "", "",
             std::string("Select the ") +
                 (b == 0   ? "low"
                  : b == 1 ? "mid"
                           : "high") +
                 " band: it is highlighted in both displays and is the band heard when Solo is on."});
    add({"WinCheckBox", "Solo", kSoloBox, "Solo", "", "", "Solo", "", "", "", "",
         "Solo: hear only the selected band."});
    // What the mouse, the wheel and the keys do, under every knob's and field's tip.
    const std::string knobHelp =
        "\\nDouble-click or Ctrl+click: default. Shift+drag: fine. Wheel, or arrows after a click: steps "
        "(Shift finer).";
    const std::string fieldHelp = "\\nClick to type a value. Wheel: steps (Shift finer).";
    const char* crossoverTips[2] = {
        "Crossover between the low and the mid band (35 Hz to 16 kHz). It stays at least half an octave "
        "below "
        "the upper crossover.",
        "Crossover between the mid and the high band (up to 16 kHz). It stays at least half an octave above "
        "the lower crossover."};
    for (int i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        add({"AnimKnob", "KnobCrossover" + n, crossoverKnob(i), "CrossoverFreq" + n, "knob44", "", "", "", "",
             "", "", crossoverTips[i] + knobHelp});
        field(("DisplayCrossover" + n).c_str(), crossoverReadout(i), "CrossoverFreq" + n, "display",
              crossoverTips[i]);
    }
    add({"User", "CompressPlot", kCompressPlot, "", "", "", "", "", "", "", "",
         "Static transfer curves of the three bands: output level over input level, make-up gains included. "
         "The selected band is drawn brighter."});

    const char* prefix[3] = {"Low", "Mid", "High"};
    const char* bandText[3] = {"low", "mid", "high"};
    const char* meterParameter[3] = {"GainReductionLow", "GainReductionMid", "GainReductionHigh"};
    for (int b = 0; b < 3; ++b) {
        const std::string k = std::to_string(b + 1);
        const std::string band = bandText[b];
        const std::string p = prefix[b];
        add({"AnimKnob", "BandMark" + k, bandMark(b), "BandSelect", "band" + k, "", "", "noMouse", "", "", "",
             "The " + band + " band's controls. The header is lit while the band is selected."});
        add({"User", "MeterReduction" + k, meterBox(b), meterParameter[b], "", "", "", "", "", "", "",
             "Gain reduction of the " + band + " band, in dB."});
        struct Knob {
            const char* what;
            const char* type;
            const char* base;
            const char* editName;
            std::string tip;
        };
        const Knob knobs[5] = {
            {"Threshold", "AnimKnob", "", "EditThresh",
             "Threshold of the " + band + " band (-60 to 0 dB): levels above it are compressed."},
            {"Ratio", "AnimKnob_Log", "10", "EditRatio",
             "Ratio of the " + band +
                 " band (1 to 8): how strongly levels above the threshold are reduced. "
                 "1 leaves the band uncompressed."},
            {"Attack", "AnimKnob_Log", "100", "EditAttack",
             "Attack time of the " + band +
                 " band (1 to 100 ms): how fast the compressor reacts to rising levels."},
            {"Release", "AnimKnob_Log", "50", "EditRelease",
             "Release time of the " + band +
                 " band (10 to 500 ms): how fast the gain recovers when the level falls."},
            {"MakeUp", "AnimKnob", "", "EditMakeUp",
             "Make-up gain of the " + band + " band (-12 to +24 dB), added after compression."},
        };
        for (int s = 0; s < 5; ++s) {
            const std::string parameter = p + knobs[s].what;
            // The make-up knobs go both ways from 0 dB.
            const char* strip = s == 4 ? "makeup48" : "knob48";
            add({knobs[s].type, std::string("Knob") + knobs[s].what + k, bandKnob(b, s), parameter, strip, "",
                 "", "", "", "", knobs[s].base, knobs[s].tip + knobHelp});
            field((knobs[s].editName + k).c_str(), bandEdit(b, s), parameter, "edit",
                  knobs[s].tip + fieldHelp);
        }
    }

    const std::string gainTip = "Output make-up gain (-12 to +24 dB), applied to the sum of the bands.";
    add({"AnimKnob", "KnobGain", outputKnob(), "MakeUp", "knob56", "", "", "", "", "", "",
         gainTip + knobHelp});
    field("EditGain", outputEdit(), "MakeUp", "edit", gainTip + fieldHelp);
    add({"WinKickButton", "ButtonGlobalReset", resetButton(), "", "", "", "Reset all", "", "", "", "",
         "Reset every parameter to its default value."});
    return v;
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '&'   ? "&amp;"
               : c == '<' ? "&lt;"
               : c == '>' ? "&gt;"
               : c == '"' ? "&quot;"
                          : std::string(1, c);
    return out;
}

// The texts drawn into the bitmaps. The reader passes over this section; it
// lets the look be checked (contrast, size) where the texts are.
std::string labelsSection()
{
    std::ostringstream s;
    s << "<!-- Texts drawn into the bitmaps: the ink's box in the bitmap's pixels, the\n"
         "     font size in px and the colour. Written by tools/artwork; not read by the\n"
         "     editor. -->\n"
         "<labels>\n";
    auto byte = [](double v) { return std::to_string(int(std::lround(v * 255))); };
    for (const Label& l : labels) {
        char size[16];
        std::snprintf(size, sizeof size, "%g", std::round(l.size * 100) / 100);
        s << "  <label" << attr("text", escaped(l.text)) << attr("bitmap", l.bitmap) << sizeAttr(l.box)
          << attr("fontsize", size)
          << attr("fgColor",
                  byte(l.colour.r) + "," + byte(l.colour.g) + "," + byte(l.colour.b) + "," + byte(l.alpha))
          << "/>\n";
    }
    s << "</labels>\n\n";
    return s.str();
}

std::string resourcesAndTemplate()
{
    std::ostringstream s;
    s << "<resources>\n"
         "  <png name=\"background\" path=\"background.png\" id=\"1001\" path2x=\"background_2x.png\" "
         "id2x=\"1101\"/>\n"
         "  <png name=\"knob48\" path=\"knob48.png\" id=\"1002\" path2x=\"knob48_2x.png\" id2x=\"1102\"/>\n"
         "  <png name=\"knob44\" path=\"knob44.png\" id=\"1003\" path2x=\"knob44_2x.png\" id2x=\"1103\"/>\n"
         "  <png name=\"meterOn\" path=\"meter_on.png\" id=\"1004\" path2x=\"meter_on_2x.png\" "
         "id2x=\"1104\"/>\n"
         "  <png name=\"meterOff\" path=\"meter_off.png\" id=\"1005\" path2x=\"meter_off_2x.png\" "
         "id2x=\"1105\"/>\n"
         "  <png name=\"curveDisplay\" path=\"curve.png\" id=\"1006\" path2x=\"curve_2x.png\" "
         "id2x=\"1106\"/>\n"
         "  <png name=\"crossoverDisplay\" path=\"crossover.png\" id=\"1007\" path2x=\"crossover_2x.png\" "
         "id2x=\"1107\"/>\n"
         "  <png name=\"knob56\" path=\"knob56.png\" id=\"1008\" path2x=\"knob56_2x.png\" id2x=\"1108\"/>\n"
         "  <png name=\"about\" path=\"about.png\" id=\"1009\" path2x=\"about_2x.png\" id2x=\"1109\"/>\n"
         "  <png name=\"makeup48\" path=\"makeup48.png\" id=\"1010\" path2x=\"makeup48_2x.png\" "
         "id2x=\"1110\"/>\n"
         "  <png name=\"band1\" path=\"band1.png\" id=\"1011\" path2x=\"band1_2x.png\" id2x=\"1111\"/>\n"
         "  <png name=\"band2\" path=\"band2.png\" id=\"1012\" path2x=\"band2_2x.png\" id2x=\"1112\"/>\n"
         "  <png name=\"band3\" path=\"band3.png\" id=\"1013\" path2x=\"band3_2x.png\" id2x=\"1113\"/>\n"
         "</resources>\n\n";
    s << labelsSection();
    s << "<!-- Controls, written by tools/artwork from the layout of the bitmaps. The views\n"
         "     of type User are made by the editor itself. -->\n"
         "<template name=\"Trisect\" background=\"background\">\n";
    for (const Control& c : controls())
        s << element(c);
    s << "</template>\n";
    return s.str();
}

bool writeDescription(const std::string& dir)
{
    const std::string path = dir + "/ui.xml";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "trisect_artwork: cannot read %s\n", path.c_str());
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    const std::size_t cut = text.find("\n<resources>");
    if (cut == std::string::npos) {
        std::fprintf(stderr, "trisect_artwork: %s has no <resources> section\n", path.c_str());
        return false;
    }
    const std::string updated = text.substr(0, cut + 1) + resourcesAndTemplate();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << updated;
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCES_DIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    for (const int scale : {1, 2}) {
        const Output out{dir, scale};
        const bool ok = drawBackground(out) && drawKnob(out, "knob48.png", kBandKnob) &&
                        drawKnob(out, "knob44.png", kCrossoverKnob) &&
                        drawKnob(out, "knob56.png", kOutputKnob, kMakeUpZero) &&
                        drawKnob(out, "makeup48.png", kBandKnob, kMakeUpZero) && drawMeter(out, true) &&
                        drawMeter(out, false) && drawCurveFace(out) && drawCrossoverFace(out) &&
                        drawAbout(out) && drawBandMark(out, 0) && drawBandMark(out, 1) &&
                        drawBandMark(out, 2);
        if (!ok)
            return 1;
    }
    return writeDescription(dir) ? 0 : 1;
}
