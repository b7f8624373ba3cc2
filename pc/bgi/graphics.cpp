// The BGI calls on the current machine's adapter. Every call is a pump point of the machine;
// drawing calls outside a graphics session draw nothing and leave grNoInitGraph.
#include "pc/bgi/graphics.h"

#include <cstdlib>
#include <string_view>
#include <utility>

#include "pc/bgi/fill.h"
#include "pc/bgi/fonts.h"
#include "pc/bgi/image.h"
#include "pc/bgi/stroke.h"
#include "pc/bgi/text.h"
#include "pc/machine.h"

namespace bgi {

namespace {

constexpr int kMaxX = pc::kScreenWidth - 1;
constexpr int kMaxY = pc::kScreenHeight - 1;
constexpr int kMaxCharSize = 10;
// Numbers up to this pass the range check of settextstyle() even when the header has no name for
// them; load_stroke_font() then decides.
constexpr int kLastFont = 10;
constexpr std::size_t kLargestImage = 0xFFFF;  // a far block

// Ticks the machine before handing out its adapter. Calls such as getmaxx(), whose answer is a
// constant, go through here just for that tick.
pc::Bgi& adapter() {
  pc::Machine& m = pc::Machine::current();
  m.tick();
  return m.bgi();
}

// The adapter when a graphics session is open, else nullptr with grNoInitGraph.
pc::Bgi* session() {
  pc::Bgi& b = adapter();
  if (b.active()) return &b;
  b.fail(grNoInitGraph);
  return nullptr;
}

// Keeps the low four bits, so 16 becomes 0 and -1 becomes 15; a colour out of range is wrapped,
// not refused.
std::uint8_t palette_number(int colour) { return static_cast<std::uint8_t>(colour & 0x0F); }

pc::Pen pen_of(const pc::GraphState& st) { return pc::Pen{st.line_pattern, st.thickness, st.colour}; }

pc::Brush brush_of(const pc::GraphState& st) {
  return pc::Brush{pc::fill_pattern(st.fill_style), st.fill_colour, st.background};
}

// The mask of a line style, first pixel in the top bit: 0xCCCC is two pixels on, two off. The user
// mask counts for USERBIT_LINE alone, and SOLID_LINE takes the default.
std::uint16_t style_pattern(int style, unsigned user) {
  switch (style) {
    case DOTTED_LINE: return 0xCCCC;
    case CENTER_LINE: return 0xFC78;
    case DASHED_LINE: return 0xF8F8;
    case USERBIT_LINE: return static_cast<std::uint16_t>(user);
    default: return 0xFFFF;
  }
}

// The screen rectangle of viewport-relative corners, in either order.
pc::PixelRect screen_rect(const pc::GraphState& st, int left, int top, int right, int bottom) {
  // Clamping comes before the viewport offset is added, so the sums below cannot overflow. The
  // rectangle may still reach past the screen; save_image() copes with that.
  left = pc::to_16bit(left), top = pc::to_16bit(top), right = pc::to_16bit(right), bottom = pc::to_16bit(bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return {st.viewport.left + left, st.viewport.top + top, st.viewport.left + right, st.viewport.top + bottom};
}

// Takes screen coordinates, so the surface is built with its default origin of 0 and the whole
// screen as clip, whatever viewport is set.
void fill_screen_rect(pc::Bgi& b, const pc::PixelRect& r) {
  pc::Surface whole{b.video().graphics};
  const pc::Brush plain{pc::fill_pattern(EMPTY_FILL), 0, b.state().background};
  pc::fill_bar(whole, r.left, r.top, r.right, r.bottom, plain);
}

}  // namespace

void initgraph(int* driver, int* mode, const char* driver_path) { adapter().open(driver, mode, driver_path); }

int graphresult() { return adapter().take_result(); }

void closegraph() {
  adapter().close();
  pc::Machine::current().console().reset();
}

void cleardevice() {
  pc::Bgi* b = session();
  if (!b) return;
  fill_screen_rect(*b, pc::kWholeScreen);
}

void setbkcolor(int colour) { adapter().state().background = palette_number(colour); }
void setcolor(int colour) { adapter().state().colour = palette_number(colour); }

int getmaxx() {
  adapter();
  return kMaxX;
}

int getmaxy() {
  adapter();
  return kMaxY;
}

// Style and thickness are both checked before either is stored, so a refused call leaves the
// previous line settings whole.
void setlinestyle(int style, unsigned pattern, int thickness) {
  pc::Bgi& b = adapter();
  if (style < SOLID_LINE || style > USERBIT_LINE || (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    b.fail(grError);
    return;
  }
  pc::GraphState& st = b.state();
  st.line_pattern = style_pattern(style, pattern);
  st.thickness = thickness;
}

void setfillstyle(int pattern, int colour) {
  pc::Bgi& b = adapter();
  if (pattern < EMPTY_FILL || pattern > pc::kLastPatternStyle) {  // USER_FILL needs a pattern of its own
    b.fail(grError);
    return;
  }
  b.state().fill_style = pattern;
  b.state().fill_colour = palette_number(colour);
}

void setviewport(int left, int top, int right, int bottom, int clip) {
  pc::Bgi& b = adapter();
  if (left < 0 || top < 0 || right > kMaxX || bottom > kMaxY || left > right || top > bottom) {
    b.fail(grError);
    return;
  }
  pc::GraphState& st = b.state();
  st.viewport = {left, top, right, bottom};
  st.clip = clip != 0;
}

void clearviewport() {
  pc::Bgi* b = session();
  if (!b) return;
  fill_screen_rect(*b, b->state().viewport);
}

void line(int x1, int y1, int x2, int y2) {
  pc::Bgi* b = session();
  if (b) pc::draw_line(b->surface(), x1, y1, x2, y2, pen_of(b->state()));
}

void rectangle(int left, int top, int right, int bottom) {
  pc::Bgi* b = session();
  if (!b) return;
  const pc::Surface s = b->surface();
  const pc::Pen pen = pen_of(b->state());
  // The sides run head to tail, and each starts the line pattern anew at its first corner. The
  // corners may come in either order, since draw_line() walks both ways.
  pc::draw_line(s, left, top, right, top, pen);
  pc::draw_line(s, right, top, right, bottom, pen);
  pc::draw_line(s, right, bottom, left, bottom, pen);
  pc::draw_line(s, left, bottom, left, top, pen);
}

void circle(int x, int y, int radius) {
  pc::Bgi* b = session();
  if (b) pc::draw_circle(b->surface(), x, y, radius, pen_of(b->state()));
}

void bar(int left, int top, int right, int bottom) {
  pc::Bgi* b = session();
  if (b) pc::fill_bar(b->surface(), left, top, right, bottom, brush_of(b->state()));
}

void floodfill(int x, int y, int border) {
  pc::Bgi* b = session();
  if (b) pc::flood_fill(b->surface(), x, y, palette_number(border), brush_of(b->state()));
}

void settextstyle(int font, int direction, int size) {
  pc::Bgi& b = adapter();
  if (font < DEFAULT_FONT || font > kLastFont) {
    b.fail(grInvalidFontNum);
    return;
  }
  if (direction != HORIZ_DIR) {  // the adapter writes horizontally only
    b.fail(grError);
    return;
  }
  pc::GraphState& st = b.state();
  // The default font has no stroke data to load. When load_stroke_font() gives nullptr, st.stroked
  // is cleared too, and text is then drawn in the bitmap font.
  const pc::StrokeFont* data = font == DEFAULT_FONT ? nullptr : b.load_stroke_font(font);
  st.stroked = data;
  // Size is clamped, not refused: 12 is stored as 10. A 0 survives only with stroke data, where it
  // selects the user scale; for the bitmap font it becomes 1.
  size = size < 0 ? 0 : size > kMaxCharSize ? kMaxCharSize : size;
  st.char_size = data ? size : (size < 1 ? 1 : size);
}

void settextjustify(int horizontal, int vertical) {
  pc::Bgi& b = adapter();
  // CENTER_TEXT (1) is accepted for vertical too, as it lies between BOTTOM_TEXT and TOP_TEXT.
  if (horizontal < LEFT_TEXT || horizontal > RIGHT_TEXT || vertical < BOTTOM_TEXT || vertical > TOP_TEXT) {
    b.fail(grError);
    return;
  }
  b.state().horizontal = horizontal;
  b.state().vertical = vertical;
}

void outtextxy(int x, int y, const char* text) {
  pc::Bgi* b = session();
  if (b && text) pc::draw_text(b->surface(), x, y, b->text_layout(), text, b->state().colour);
}

// Both corners are inclusive and may come in either order: x from 10 to 3 on one row is 8 pixels
// wide, which takes 4 + 4 * 1 * 1 = 8 bytes.
unsigned imagesize(int left, int top, int right, int bottom) {
  adapter();
  const int width = std::abs(pc::to_16bit(right) - pc::to_16bit(left)) + 1;
  const int height = std::abs(pc::to_16bit(bottom) - pc::to_16bit(top)) + 1;
  const std::size_t bytes = pc::image_bytes(width, height);
  // Image sizes are multiples of 4, so 0xFFFF can never be a real size and a caller can take it as
  // the sign of an area too large.
  return static_cast<unsigned>(bytes > kLargestImage ? kLargestImage : bytes);
}

// The buffer must hold what imagesize() gives for the same corners; its length is not known here.
// Clipping does not limit what is read.
void getimage(int left, int top, int right, int bottom, void* buffer) {
  pc::Bgi* b = session();
  if (!b || !buffer) return;
  const pc::PixelRect r = screen_rect(b->state(), left, top, right, bottom);
  if (pc::image_bytes(r.right - r.left + 1, r.bottom - r.top + 1) > kLargestImage) {
    b->fail(grError);  // no far block holds it
    return;
  }
  pc::save_image(b->video().graphics, r, static_cast<std::uint8_t*>(buffer));
}

void putimage(int left, int top, const void* buffer, int op) {
  pc::Bgi* b = session();
  if (!b || !buffer) return;
  const auto* image = static_cast<const std::uint8_t*>(buffer);
  if (op < COPY_PUT || op > NOT_PUT ||
      pc::image_bytes(pc::image_width(image), pc::image_height(image)) > kLargestImage) {
    b->fail(grError);
    return;
  }
  static constexpr pc::ImageOp kOps[] = {pc::ImageOp::copy, pc::ImageOp::exclusive_or, pc::ImageOp::inclusive_or,
                                         pc::ImageOp::and_, pc::ImageOp::invert};
  pc::draw_image(b->surface(), left, top, image, kOps[op]);
}

}  // namespace bgi
