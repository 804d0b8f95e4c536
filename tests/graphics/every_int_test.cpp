// Every drawing function of the graphics layer, and every entry of the
// Direct3D device that takes positions or sizes (rectangles, points, sizes,
// vertex positions), called through the real function with each of its int arguments
// at the ends of int and around 0, alone and two at a time (the others at a
// plain call's values). The Debug build stops on undefined behaviour; each
// call's processor time is bounded, since its work must be bounded by what
// meets its small destination, not by the numbers it is given.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "graphics/blit.h"
#include "graphics/device.h"
#include "graphics/effects/lens_blit.h"
#include "graphics/effects/mosaic_blur.h"
#include "graphics/effects/rotate_blit.h"
#include "graphics/effects/tinted_blits.h"
#include "graphics/font.h"
#include "graphics/frame_effects.h"
#include "graphics/palette_colours.h"
#include "graphics/palette_effects.h"
#include "graphics/screen_fade.h"
#include "graphics/surface_effects.h"
#include "platform/video/d3d9.h"
#include "support/graphics_device.h"
#include "support/raw_surface.h"
#include "support/scoped_display_config.h"
#include "support/text_fonts.h"
#include "support/scoped_blend_table.h"
#include "support/thread_cpu_time.h"
#include "support/transformed_vertex.h"

namespace every_int {

// Each argument takes each of these nine values in turn: the two ends of int, where any sum,
// difference or negation of a coordinate leaves the range, the values around 0, and ±(1 << 26), a
// span that, walked pixel by pixel, would run far past kSecondsACall.
constexpr int kValues[] = {INT_MIN, INT_MIN + 1, -(1 << 26), -1, 0, 1, 1 << 26, INT_MAX - 64, INT_MAX};

// A call's processor time: a 64 x 48 destination takes well under a
// millisecond; work that grows with a number given runs for seconds.
constexpr double kSecondsACall = 0.1;

// How many random triples EveryCall adds for a function without allTriples; it adds none for one
// with fewer than three arguments.
constexpr int kSampledTriples = 1000;

// The surfaces a call draws between, made on the running device.
struct Surfaces {
  // Every call of a case draws into these same three surfaces, so each call finds whatever the
  // earlier calls of that case left there; the fill values differ so that the surfaces' contents
  // can be told apart.
  RawSurface destination{64, 48, 0x11};
  // The source is smaller than the destination, so source rectangles reaching beyond 32 have to be
  // clipped on the source side too.
  RawSurface source{32, 32, 0x22};
  RawSurface back{32, 32, 0x33};
  DDSURFACEDATA* Dst() { return destination.Surface(); }
  DDSURFACEDATA* Src() { return source.Surface(); }
  // The third surface serves DDBltCardFlip and, in the font tests, the font's box.
  DDSURFACEDATA* Back() { return back.Surface(); }
};

using Args = std::vector<int>;

// One function under test: call maps an Args vector onto the real function's parameters by index,
// so plain must be at least as long as the highest index call reads, plus one.
struct Function {
  const char* name;
  // EveryCall varies these values one, two or three at a time and leaves the rest as given.
  Args plain;  // a call that draws something
  // Receives the case's shared surfaces and one argument vector; it returns nothing, since only
  // undefined behaviour and time are judged.
  std::function<void(Surfaces&, const Args&)> call;
  // Only at this depth (0: every mode): the screen fades take their range
  // at 8 bits alone and work on the whole screen at the others.
  int onlyBpp = 0;
  // Every triple of arguments, not a sample: the blits every effect draws
  // through.
  bool allTriples = false;
};

// Built once, before any test runs, by an immediately invoked lambda; entry n holds (n, 255 - n, n
// / 2) and PaletteFlag(n), so every index reads a different colour.
PaletteBuffer g_Palette = [] {
  PaletteBuffer palette{};
  for (int n = 0; n < 256; ++n)
    palette[static_cast<std::size_t>(n)] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(255 - n),
                                            static_cast<std::uint8_t>(n / 2), PaletteFlag(n)};
  return palette;
}();

// Each entry's plain values are a call that draws something, so a clipped or rejected call under
// extreme values differs from the plain one.
const Function kFunctions[] = {
    {"DDClipBlt", {4, 4, 16, 16, 0, 0, 16, 16},
     [](Surfaces& s, const Args& a) {
       // DDClipBlt takes its eight ints by pointer; since a is const, they are copied into a local
       // array first.
       int v[8];
       std::memcpy(v, a.data(), sizeof v);
       DDClipBlt(s.Dst(), &v[0], &v[1], &v[2], &v[3], s.Src(), &v[4], &v[5], &v[6], &v[7]);
     }},
    {"DDBlt", {4, 4, 16, 16, 0, 0},
     [](Surfaces& s, const Args& a) { DDBlt(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], 1); },
     0, true},
    {"DDBltStretch", {4, 4, 16, 16, 0, 0, 8, 24},
     [](Surfaces& s, const Args& a) {
       // Eight varied ints, the last four being the two source sizes the stretch reads.
       DDBltStretch(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], a[6], a[7], 1);
     },
     0, true},
    {"DDBltBlend", {4, 4, 16, 16, 0, 0, 24, 8},
     [](Surfaces& s, const Args& a) {
       // The blend pair stays fixed across calls; only the rectangle and the source sizes vary.
       const int blend[2] = {static_cast<int>(0x80FFFFFFu), 4};
       DDBltBlend(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], a[6], a[7], 1, blend);
     },
     0, true},
    {"DDBltEx", {4, 4, 16, 16, 0, 0},
     [](Surfaces& s, const Args& a) {
       const int blend[2] = {static_cast<int>(0x80FFFFFFu), 4};
       DDBltEx(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], 1, blend);
     },
     0, true},
    {"DDFillRect", {4, 4, 16, 16},
     [](Surfaces& s, const Args& a) { DDFillRect(s.Dst(), a[0], a[1], a[2], a[3], PalNumToRGB(7)); }},
    {"DDFillRectPal", {4, 4, 16, 16},
     [](Surfaces& s, const Args& a) { DDFillRectPal(s.Dst(), a[0], a[1], a[2], a[3], 7); }},
    {"DDDrawFrame", {4, 4, 30, 20, 2},
     [](Surfaces& s, const Args& a) { DDDrawFrame(s.Dst(), a[0], a[1], a[2], a[3], a[4], 9); }},
    {"DDBltFrame", {4, 4, 30, 20, 2},
     [](Surfaces& s, const Args& a) { DDBltFrame(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], 9); }},
    {"DDDrawNumber", {4, 4, 3, 5, 0, 0, 1234, 6},
     [](Surfaces& s, const Args& a) {
       // Drawn with both values, 0 and 1, of the last argument, so both branches it selects meet
       // the same extreme values.
       DDDrawNumber(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], 1, a[6], a[7], 0);
       DDDrawNumber(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], 1, a[6], a[7], 1);
     }},
    {"DDBltWave", {4, 4, 24, 24, 2, 3, 2, 0, 0},
     [](Surfaces& s, const Args& a) {
       DDBltWave(s.Dst(), a[0], a[1], a[2], a[3], a[4], 3.5, a[5], a[6], s.Src(), a[7], a[8], 1, 0);
       // The double argument is derived from a[5], so it reaches large magnitudes as well: a[5] =
       // INT_MIN gives 1073741824.0.
       DDBltWave(s.Dst(), a[0], a[1], a[2], a[3], a[4], -(a[5] / 2.0), a[5], a[6], s.Src(), a[7], a[8], 1, 1);
     }},
    {"DDBltInterlace", {4, 4, 24, 24, 2, 3, 0, 0},
     [](Surfaces& s, const Args& a) {
       // Both values of the last argument, as for DDDrawNumber.
       DDBltInterlace(s.Dst(), a[0], a[1], a[2], a[3], a[4], a[5], s.Src(), a[6], a[7], 1, 0);
       DDBltInterlace(s.Dst(), a[0], a[1], a[2], a[3], a[4], a[5], s.Src(), a[6], a[7], 1, 1);
     }},
    {"DDBltCardFlip", {4, 4, 24, 24, 0, 0, 0, 0, 24, 24, 5},
     [](Surfaces& s, const Args& a) {
       // Both axis values with the same arguments, so each flip direction meets every extreme
       // value.
       for (int axis : {0, 1})
         DDBltCardFlip(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], s.Back(), a[6], a[7], a[8], a[9], 1,
                       a[10], axis);
     }},
    {"DDBltQuarters", {4, 4, 24, 24, 0, 0, 3},
     [](Surfaces& s, const Args& a) { DDBltQuarters(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], a[6], 1); }},
    {"DDBltCircle", {30, 20, 16, 12, 10, 2, 16, 16},
     [](Surfaces& s, const Args& a) {
       // a[0]-a[5] describe the circle and a[6], a[7] its source position.
       DDBltCircle(s.Dst(), a[0], a[1], a[2], a[3], a[4], a[5], s.Src(), a[6], a[7], 1);
     }},
    {"DDChangeColor", {4, 4, 24, 24, 100},
     [](Surfaces& s, const Args& a) { DDChangeColor(s.Dst(), a[0], a[1], a[2], a[3], a[4], 10, 20, 30); }},
    {"DDFade_UnPal", {100},
     [](Surfaces& s, const Args& a) { DDFade_UnPal(s.Dst(), a[0], 10, 20, 30, s.Dst()); }},
    {"DDBltLens", {30, 20, 12, 6, 16, 16},
     [](Surfaces& s, const Args& a) { DDBltLens(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], 1); }},
    {"DDMosaic", {4, 4, 24, 24, 3, 0, 0},
     [](Surfaces& s, const Args& a) {
       // Both values of the last argument, 0 and 1.
       for (int skip : {0, 1}) DDMosaic(s.Dst(), a[0], a[1], a[2], a[3], a[4], s.Src(), a[5], a[6], skip);
     }},
    {"DDBlur", {4, 4, 24, 24, 2, 3, 0, 0},
     [](Surfaces& s, const Args& a) {
       for (int skip : {0, 1}) DDBlur(s.Dst(), a[0], a[1], a[2], a[3], a[4], a[5], s.Src(), a[6], a[7], skip);
     }},
    {"DDBltRotate", {30, 20, 16, 12, 8, 6, 30, 0, 0},
     [](Surfaces& s, const Args& a) {
       // Nine ints, a[7] and a[8] being the source position.
       DDBltRotate(s.Dst(), a[0], a[1], a[2], a[3], a[4], a[5], a[6], s.Src(), a[7], a[8], 1);
     }},
    {"DDBltAlpha", {4, 4, 24, 24, 0, 0, 3},
     [](Surfaces& s, const Args& a) {
       // Palette index 40 is fixed; a[6] is the level, 3 in the plain call, so levels at INT_MIN
       // and INT_MAX are tried too.
       DDBltAlpha(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], 1, g_Palette.data(), g_BlendTable, 40, a[6]);
     }},
    {"DDBltTranslucent", {4, 4, 24, 24, 0, 0},
     [](Surfaces& s, const Args& a) {
       DDBltTranslucent(s.Dst(), a[0], a[1], a[2], a[3], s.Src(), a[4], a[5], 1, g_BlendTable);
     }},
    {"DDBlendPalette", {10, 200, 128},
     [](Surfaces&, const Args& a) {
       // The function writes into a copy, so g_Palette, which it also reads, starts the same for
       // every call.
       PaletteBuffer out = g_Palette;
       DDBlendPalette(out.data(), a[0], a[1], a[2], 10, 20, 30, g_Palette.data());
     }},
    {"RotatePaletteRange", {10, 200, 3, 1},
     [](Surfaces&, const Args& a) {
       // A copy again, so that each call starts from the same palette.
       PaletteBuffer out = g_Palette;
       RotatePaletteRange(out.data(), a[0], a[1], a[2], a[3], g_Palette.data());
     }},
    {"DDFadeOutAndIn", {10, 200},
     [](Surfaces&, const Args& a) {
       // One copy serves all four calls, so the second pair of calls starts from what the first
       // pair wrote.
       PaletteBuffer out = g_Palette;
       // A step, then the end (which puts the fade back to its start).
       for (std::uint8_t end : {0, 1}) {
         DDFadeOut(out.data(), a[0], a[1], 10, 20, 30, 0.25, g_Palette.data(), end);
         DDFadeIn(out.data(), a[0], a[1], 10, 20, 30, 0.25, g_Palette.data(), end);
       }
     },
     8},
    {"DDSetPaletteEntries", {10, 200},
     [](Surfaces&, const Args& a) { DDSetPaletteEntries(g_Palette.data(), a[0], a[1]); }},
};

// The plain call, each argument at every value, every pair of arguments at
// every pair of values, and every triple or a fixed sample of them (all
// triples of every function would take minutes; the clipped source of a
// stretch read backwards needs three).
std::vector<Args> EveryCall(const Args& plain, bool allTriples) {
  // Count of vectors for n arguments: 1 + 9n + 81·n(n−1)/2, plus 729 for each triple of indices
  // when allTriples is set, or up to kSampledTriples otherwise; for DDBlt (n = 6) that is 1 + 54 +
  // 1215 + 20 × 729 = 15850.
  std::vector<Args> calls{plain};
  const std::size_t n = plain.size();
  for (std::size_t i = 0; i < n; ++i)
    for (int v : kValues) {
      Args a = plain;
      a[i] = v;
      calls.push_back(a);
    }
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      for (int vi : kValues)
        for (int vj : kValues) {
          Args a = plain;
          a[i] = vi;
          a[j] = vj;
          calls.push_back(a);
        }
  // The exhaustive triples return at once, so sampling is skipped for these functions.
  if (allTriples) {
    for (std::size_t i = 0; i < n; ++i)
      for (std::size_t j = i + 1; j < n; ++j)
        for (std::size_t l = j + 1; l < n; ++l)
          for (int vi : kValues)
            for (int vj : kValues)
              for (int vl : kValues) {
                Args a = plain;
                a[i] = vi;
                a[j] = vj;
                a[l] = vl;
                calls.push_back(a);
              }
    return calls;
  }
  // A fixed seed, so the sampled triples, and any failure they find, are the same on every run.
  std::mt19937 random(2026);
  // Draws a uniform index in [0, n − 1]; its parameter shadows the outer n, and every call here
  // passes 9 or at least 2.
  const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  // The n >= 3 condition leaves functions of one or two arguments with no triples.
  for (int k = 0; n >= 3 && k < kSampledTriples; ++k) {
    Args a = plain;
    // j adds an offset of 1 to n − 1 to i modulo n, so it is never i; for n = 6, i = 5 with a pick
    // of 0 gives j = 0.
    const std::size_t i = pick(n), j = (i + 1 + pick(n - 1)) % n;
    std::size_t l = pick(n);
    while (l == i || l == j) l = (l + 1) % n;
    // The three positions get independent values, which may coincide.
    for (std::size_t at : {i, j, l}) a[at] = kValues[pick(std::size(kValues))];
    calls.push_back(a);
  }
  return calls;
}

// Formats a vector for the failure message; {4, -1} gives "(4, -1)".
std::string Describe(const Args& a) {
  std::string text = "(";
  for (std::size_t i = 0; i < a.size(); ++i) text += (i ? ", " : "") + std::to_string(a[i]);
  return text + ")";
}

struct Case {
  const GraphicsMode* mode;
  const Function* function;
};

class DrawingAtEveryInt : public testing::TestWithParam<Case> {};

TEST_P(DrawingAtEveryInt, StaysDefinedAndBoundedByItsDestination) {
  const Case& c = GetParam();
  // Started by name for each case, so every case begins on a fresh device of its mode.
  StartedGraphicsMode started(c.mode->name);
  ScopedHalfwayBlendTable blendTable;
  Surfaces surfaces;
  double slowest = 0;
  // Holds the arguments of the slowest call so far, for the failure message.
  Args slowestArgs;
  for (const Args& args : EveryCall(c.function->plain, c.function->allTriples)) {
    // Per-thread processor time, so time spent waiting or in other threads does not count toward
    // the bound.
    const double start = ThreadCpuSeconds();
    c.function->call(surfaces, args);
    const double seconds = ThreadCpuSeconds() - start;
    // Only a strictly slower call replaces the record, so among equal times the first is kept.
    if (seconds > slowest) slowest = seconds, slowestArgs = args;
  }
  // One expectation per case, after every call, naming the function and its slowest arguments.
  EXPECT_LT(slowest, kSecondsACall) << c.function->name << Describe(slowestArgs);
}

// Pairs each graphics mode with each function, leaving out functions whose onlyBpp is set and
// differs from the mode's depth; the pointers refer to static arrays and stay valid for the
// suite's life.
std::vector<Case> EveryCase() {
  std::vector<Case> cases;
  for (const GraphicsMode& mode : kGraphicsModes)
    for (const Function& function : kFunctions)
      if (!function.onlyBpp || function.onlyBpp == mode.nBpp) cases.push_back({&mode, &function});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryModeAndFunction, DrawingAtEveryInt, testing::ValuesIn(EveryCase()),
                         [](const testing::TestParamInfo<Case>& info) {
                           // For example "D3D32_DDBlt".
                           return std::string(info.param.mode->name) + "_" + info.param.function->name;
                         });

// The text functions of a font with a box and a symbol strip (fixed cells
// and proportional), on the same surfaces: text with a symbol, two lines.
struct FontFunction {
  // Like Function, but the call receives a created Font as well.
  const char* name;
  Args plain;
  std::function<void(Font&, Surfaces&, const Args&)> call;
};

// The newline makes every text call draw two lines.
constexpr char kText[] = "Ab 12\nx*a";

const FontFunction kFontFunctions[] = {
    {"DrawText", {4, 4}, [](Font& f, Surfaces& s, const Args& a) { f.DrawText(s.Dst(), a[0], a[1], kText, 0); }},
    {"DrawBox", {4, 4, 40, 30}, [](Font& f, Surfaces& s, const Args& a) { f.DrawBox(s.Dst(), a[0], a[1], a[2], a[3]); }},
    {"DrawTextBox", {4, 4, 40, 30, 3},
     [](Font& f, Surfaces& s, const Args& a) { f.DrawTextBox(s.Dst(), a[0], a[1], a[2], a[3], kText, a[4]); }},
};

struct FontCase {
  const GraphicsMode* mode;
  bool fixedCells;
  const FontFunction* function;
};

class FontAtEveryInt : public testing::TestWithParam<FontCase> {};

TEST_P(FontAtEveryInt, StaysDefinedAndBoundedByItsDestination) {
  REQUIRE_IPA_FONTS();
  const FontCase& c = GetParam();
  StartedGraphicsMode started(c.mode->name);
  Surfaces surfaces;
  Font font;
  // fixedCells picks 12 or 0 for the fourth argument, the choice that the case names call fixed or
  // proportional; the font draws from the back and source surfaces.
  font.Create(g_FontData[1].szFace, 0, 12, c.fixedCells ? 12 : 0, 14, 7, surfaces.Back(), 1, 9, surfaces.Src());
  // Set after Create, so the symbol handling is on for every call.
  font.bSymbol = 1;
  double slowest = 0;
  Args slowestArgs;
  // Never exhaustive triples; DrawText, with two arguments, gets no triples at all.
  for (const Args& args : EveryCall(c.function->plain, false)) {
    const double start = ThreadCpuSeconds();
    c.function->call(font, surfaces, args);
    const double seconds = ThreadCpuSeconds() - start;
    if (seconds > slowest) slowest = seconds, slowestArgs = args;
  }
  EXPECT_LT(slowest, kSecondsACall) << c.function->name << Describe(slowestArgs);
}

// 2 modes × 2 cell kinds × 3 functions gives 12 cases.
std::vector<FontCase> EveryFontCase() {
  std::vector<FontCase> cases;
  for (const char* mode : {"DD16_565", "D3D32"})
    for (bool fixedCells : {true, false})
      for (const FontFunction& function : kFontFunctions) cases.push_back({&GraphicsModeNamed(mode), fixedCells, &function});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(TwoModesCellsAndFunctions, FontAtEveryInt, testing::ValuesIn(EveryFontCase()),
                         [](const testing::TestParamInfo<FontCase>& info) {
                           return std::string(info.param.mode->name) + (info.param.fixedCells ? "_Fixed_" : "_Proportional_") +
                                  info.param.function->name;
                         });

// The Direct3D device's entries on a device of its own: a 64 x 48 back
// buffer (32 and 16 bits), a 32 x 32 managed texture and a system-memory
// twin of it, a vertex buffer of a strip's or a list's vertices.
class DeviceCanvas {
 public:
  // Each creation is checked with EXPECT, so the constructor goes on to the next step after a
  // failed check.
  explicit DeviceCanvas(platform::D3DFORMAT format) {
    using namespace platform;
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 48;
    params.BackBufferFormat = format;
    params.Windowed = 1;
    EXPECT_EQ(m_D3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &m_Device),
              D3D_OK);
    // 28 bytes per vertex, six vertices, more than the four that any Draw call copies; the format
    // value matches the one Draw passes to SetFVF.
    EXPECT_EQ(m_Device->CreateVertexBuffer(28 * 6, 0, 0x144, D3DPOOL_MANAGED, &m_Buffer, nullptr), D3D_OK);
    EXPECT_EQ(D3DXCreateTexture(m_Device, 32, 32, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &m_Texture), D3D_OK);
    EXPECT_EQ(m_Device->CreateOffscreenPlainSurface(64, 48, format, D3DPOOL_SYSTEMMEM, &m_System, nullptr), D3D_OK);
    // Texel (x, y) is opaque with green x·8 (0–248) and blue y (0–31), so every texel differs and
    // reversed coordinates show.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) m_Texture->Level0()->Pixels().WriteArgb(x, y, 0xFF000000u | (x * 8u) << 8 | y);
    // One scene is opened here and closed in the destructor, so every entry call of a case draws
    // inside it with the texture bound at stage 0.
    m_Device->BeginScene();
    m_Device->SetTexture(0, m_Texture);
  }
  // Releases run in the reverse order of creation, the device before the Direct3D object that made
  // it.
  ~DeviceCanvas() {
    m_Device->EndScene();
    m_System->Release();
    m_Buffer->Release();
    m_Texture->Release();
    m_Device->Release();
    m_D3D->Release();
  }
  // Copying is deleted because the destructor releases raw pointers; a copy would release each
  // twice.
  DeviceCanvas(const DeviceCanvas&) = delete;
  DeviceCanvas& operator=(const DeviceCanvas&) = delete;

  platform::Direct3DDevice9& Device() { return *m_Device; }
  platform::Direct3DTexture9& Texture() { return *m_Texture; }
  platform::Direct3DSurface9& System() { return *m_System; }

  // Copies the vertices to the buffer's start and draws from stream 0 with a stride of 28; if the
  // lock fails, nothing is drawn.
  void Draw(std::uint32_t type, const std::vector<TransformedVertex>& vertices, platform::UINT primitives) {
    void* data = nullptr;
    if (m_Buffer->Lock(0, 0, &data, 0) != platform::D3D_OK) return;
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(TransformedVertex));
    m_Buffer->Unlock();
    m_Device->SetStreamSource(0, m_Buffer, 0, 28);
    m_Device->SetFVF(0x144);
    m_Device->DrawPrimitive(type, 0, primitives);
  }

 private:
  // Declared first, so it is set up before m_D3D's initialiser runs and torn down only after the
  // destructor has released everything.
  ScopedDisplayConfig m_Config;
  // Runs in the member initialisers, before the constructor body uses it.
  platform::Direct3D9* m_D3D = platform::Direct3DCreate9(platform::D3D_SDK_VERSION);
  platform::Direct3DDevice9* m_Device = nullptr;
  platform::Direct3DVertexBuffer9* m_Buffer = nullptr;
  platform::Direct3DTexture9* m_Texture = nullptr;
  platform::Direct3DSurface9* m_System = nullptr;
};

struct DeviceEntry {
  const char* name;
  Args plain;
  std::function<void(DeviceCanvas&, const Args&)> call;
};

// A pre-transformed corner: z 0, rhw 1, the given colour (translucent white by default) and
// texture coordinates u, v.
TransformedVertex Corner(int x, int y, float u, float v, std::uint32_t colour = 0xC0FFFFFF) {
  return {static_cast<float>(x), static_cast<float>(y), 0, 1, colour, u, v};
}

const DeviceEntry kDeviceEntries[] = {
    {"Clear", {4, 4, 40, 30},
     [](DeviceCanvas& c, const Args& a) {
       // RECT order is left, top, right, bottom, so the plain values give a 36 × 26 rectangle.
       const platform::RECT rect{a[0], a[1], a[2], a[3]};
       c.Device().Clear(1, &rect, platform::D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
     }},
    {"LockRect", {4, 4, 20, 20},
     [](DeviceCanvas& c, const Args& a) {
       const platform::RECT rect{a[0], a[1], a[2], a[3]};
       platform::D3DLOCKED_RECT locked;
       // Unlocks only after a lock that succeeded.
       if (c.Texture().Level0()->LockRect(&locked, &rect, 0) == platform::D3D_OK) c.Texture().Level0()->UnlockRect();
     }},
    {"UpdateSurface", {4, 4, 20, 20, 0, 0},
     [](DeviceCanvas& c, const Args& a) {
       const platform::RECT rect{a[0], a[1], a[2], a[3]};
       const platform::POINT point{a[4], a[5]};
       // Copies the rectangle from the system-memory surface to the render target at the given
       // point.
       c.Device().UpdateSurface(&c.System(), &rect, c.Device().RenderTarget(), &point);
     }},
    {"CreateTexture", {16, 8},
     [](DeviceCanvas& c, const Args& a) {
       platform::Direct3DTexture9* texture = nullptr;
       // Negative ints wrap in the conversion: -1 becomes 4294967295, so huge sizes reach both
       // creation calls.
       const auto width = static_cast<platform::UINT>(a[0]), height = static_cast<platform::UINT>(a[1]);
       // Released only on success, so nothing is left over when creation is refused.
       if (c.Device().CreateTexture(width, height, 1, 0, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_MANAGED, &texture,
                                    nullptr) == platform::D3D_OK)
         texture->Release();
       platform::Direct3DSurface9* surface = nullptr;
       if (c.Device().CreateOffscreenPlainSurface(width, height, platform::D3DFMT_A8R8G8B8, platform::D3DPOOL_SYSTEMMEM,
                                                 &surface, nullptr) == platform::D3D_OK)
         surface->Release();
     }},
    // An axis-aligned strip (the rectangle copy), the same with its
    // texture reversed, and a turned one (the rasteriser).
    {"DrawPrimitiveStrip", {4, 4, 40, 30, 20, 40},
     [](DeviceCanvas& c, const Args& a) {
       // Corners from a[0]-a[3]; in the plain call (4, 4) to (40, 30).
       c.Draw(platform::D3DPT_TRIANGLESTRIP,
              {Corner(a[0], a[1], 0, 0), Corner(a[0], a[3], 0, 1), Corner(a[2], a[1], 1, 0), Corner(a[2], a[3], 1, 1)},
              2);
       // The same corners with the texture coordinates swapped end for end.
       c.Draw(platform::D3DPT_TRIANGLESTRIP,
              {Corner(a[0], a[1], 1, 1), Corner(a[0], a[3], 1, 0), Corner(a[2], a[1], 0, 1), Corner(a[2], a[3], 0, 0)},
              2);
       // a[4] and a[5] move two corners, so the strip is turned; in the plain call (4, 4), (20,
       // 30), (40, 40), (40, 30).
       c.Draw(platform::D3DPT_TRIANGLESTRIP,
              {Corner(a[0], a[1], 0, 0), Corner(a[4], a[3], 0, 1), Corner(a[2], a[5], 1, 0), Corner(a[2], a[3], 1, 1)},
              2);
     }},
    {"DrawPrimitiveListAndFan", {4, 4, 40, 10, 20, 40},
     [](DeviceCanvas& c, const Args& a) {
       // Three corners of differing colour and alpha, so the colours and alphas are interpolated
       // across each triangle.
       const TransformedVertex p = Corner(a[0], a[1], 0, 0, 0xFF808080), q = Corner(a[2], a[3], 1, 0, 0x80FF0000),
                               r = Corner(a[4], a[5], 0, 1, 0x4000FF00);
       c.Draw(platform::D3DPT_TRIANGLELIST, {p, q, r}, 1);
       // The fan adds a fourth corner at (a[4], a[1]) for a second triangle.
       c.Draw(platform::D3DPT_TRIANGLEFAN, {p, q, r, Corner(a[4], a[1], 1, 1)}, 2);
     }},
};

struct DeviceCase {
  platform::D3DFORMAT format;
  const DeviceEntry* entry;
};

class DeviceAtEveryInt : public testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceAtEveryInt, StaysDefinedAndBoundedByItsTarget) {
  const DeviceCase& c = GetParam();
  DeviceCanvas canvas(c.format);
  double slowest = 0;
  Args slowestArgs;
  for (const Args& args : EveryCall(c.entry->plain, false)) {
    const double start = ThreadCpuSeconds();
    // Every call draws on the same canvas and device.
    c.entry->call(canvas, args);
    const double seconds = ThreadCpuSeconds() - start;
    if (seconds > slowest) slowest = seconds, slowestArgs = args;
  }
  EXPECT_LT(slowest, kSecondsACall) << c.entry->name << Describe(slowestArgs);
}

// 2 formats × 5 entries gives 10 cases.
std::vector<DeviceCase> EveryDeviceCase() {
  std::vector<DeviceCase> cases;
  for (platform::D3DFORMAT format : {platform::D3DFMT_X8R8G8B8, platform::D3DFMT_R5G6B5})
    for (const DeviceEntry& entry : kDeviceEntries) cases.push_back({format, &entry});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryFormatAndEntry, DeviceAtEveryInt, testing::ValuesIn(EveryDeviceCase()),
                         [](const testing::TestParamInfo<DeviceCase>& info) {
                           // The prefix names the back buffer's format, for example
                           // "R5G6B5_Clear".
                           return std::string(info.param.format == platform::D3DFMT_R5G6B5 ? "R5G6B5_" : "X8R8G8B8_") +
                                  info.param.entry->name;
                         });

}  // namespace every_int
