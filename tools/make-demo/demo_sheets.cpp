/*
 * Draws every picture of the demo project into palette-indexed canvases, one function per picture,
 * each building a new Canvas of a fixed size and returning it by value. Sheets of cells share one
 * layout rule: cell n sits in column n / 15 and row n mod 15 (CellX, CellY). A switch draws the
 * named cells with the sprite helpers, and every other cell gets a numbered placeholder, so any
 * graphic number the player asks for still shows something. Figure rows make their shining and
 * stone frames by copying the drawn walk and tinting the copies, so the walk must be drawn first.
 */
#include "tools/make-demo/demo_sheets.h"

#include <functional>
#include <string>

#include "base/screen_size.h"
#include "tools/make-demo/demo_images.h"
#include "tools/make-demo/demo_palette.h"
#include "tools/make-demo/demo_settings.h"
#include "tools/make-demo/demo_sprites.h"
#include "tools/make-demo/demo_world_map.h"

namespace demo {

using pal::Shade;

namespace {

// Cells per column on the 480-pixel-high sheets: 15 cells of 32 pixels fill 480. ShotSheet keeps
// its own count of 30 for its 16-pixel cells.
constexpr int kCellsPerColumn = 15;

// Draws frame 0 to 3 of a walk, or the jump for frame 4.
using FrameDrawer = std::function<void(Canvas&, int x, int y, int frame)>;

// A figure cell without a picture: its graphic number, and its frame below.
void DrawNumberedFrame(Canvas& c, int x, int y, int graphic, int frame) {
  // The graphic number is centred in grey and the frame number sits small near the bottom-left, so
  // a placeholder names both.
  DrawNumberedCell(c, x, y, kCell, kCell, std::to_string(graphic), Shade(pal::kGreyRamp, 9));
  c.Text(x + 3, y + 24, std::to_string(frame), Shade(pal::kGreyRamp, 13));
}

// One row of figure frames: 0 to 3 the walk, 4 to 7 the walk shining (the
// invincible offset), 8 to 11 the walk turned to stone (the block-character
// offset), 12 the jump, then numbered cells.
void DrawFigureRow(Canvas& c, int y, int graphic, const FrameDrawer& draw) {
  // Each walk frame is drawn once in column f, then copied to columns 4 + f and 8 + f; the tints
  // below run only after all copies exist.
  for (int f = 0; f < 4; ++f) {
    draw(c, f * kCell, y, f);
    c.Copy(f * kCell, y, kCell, kCell, (4 + f) * kCell, y);
    c.Copy(f * kCell, y, kCell, kCell, (8 + f) * kCell, y);
  }
  // Tint maps each pixel's lightness onto one ramp: yellow for the shining frames 4 to 7, grey for
  // the stone frames 8 to 11.
  Tint(c, 4 * kCell, y, 4 * kCell, kCell, pal::kYellowRamp);
  Tint(c, 8 * kCell, y, 4 * kCell, kCell, pal::kGreyRamp);
  // Frame 4 of the drawer is the jump, placed in column 12.
  draw(c, 12 * kCell, y, 4);
  // Columns from 13 up to the sheet's width in cells (16 on a 512-wide sheet) get numbered
  // placeholders.
  for (int f = 13; f < c.Width() / kCell; ++f) DrawNumberedFrame(c, f * kCell, y, graphic, f);
}

// The colours are captured by value, and frames 0 to 4 index the five poses, so the frame passed
// must lie in 0 to 4.
FrameDrawer FigureDrawer(const FigureColours& colours) {
  return [colours](Canvas& c, int x, int y, int frame) {
    static constexpr Pose kPoses[5] = {Pose::kStand, Pose::kStepA, Pose::kPass, Pose::kStepB, Pose::kJump};
    DrawFigure(c, x, y, kPoses[frame], colours);
  };
}

// Cell n of a sheet whose cells run down columns of 15, the columns
// `columnWidth` apart.
int CellX(int n, int columnWidth) { return n / kCellsPerColumn * columnWidth; }
// Example: n = 17 with 32-pixel cells gives column 17 / 15 = 1, so x = 32, and row 17 mod 15 = 2,
// so y = 64.
int CellY(int n, int cellHeight) { return n % kCellsPerColumn * cellHeight; }

// Big text with a shadow and an outline, centred in the rectangle.
void DrawBanner(Canvas& c, int x, int y, int w, int h, std::string_view text, std::uint8_t colour, int scale) {
  // The text is centred by halving the spare width and height; text wider than the box gives a
  // negative offset and starts left of x.
  const int tx = x + (w - Canvas::TextWidth(text, scale)) / 2;
  const int ty = y + (h - Canvas::TextHeight(scale)) / 2;
  c.ShadowText(tx, ty, text, colour, pal::kShadow, scale);
  // The outline goes around the whole box, not just the text.
  c.Outline(x, y, w, h, pal::kOutline);
}

// Light specks in pairs every 7 rows; each row's first speck starts at (3 j) mod 8 so the rows
// don't line up: row 2 starts at 6, row 9 at 3, row 16 at 0.
void FillGrass(Canvas& c, int x, int y) {
  c.FillRect(x, y, kCell, kCell, Shade(pal::kGreenRamp, 8));
  for (int j = 2; j < kCell; j += 7)
    for (int i = (j * 3) % 8; i < kCell; i += 9) {
      c.Set(x + i, y + j, Shade(pal::kGreenRamp, 11));
      c.Set(x + i + 1, y + j - 1, Shade(pal::kGreenRamp, 11));
    }
}

// A tick two pixels thick: both strokes are drawn twice, the second pass one pixel lower, inside
// the 32-pixel cell at (x, y).
void DrawCheck(Canvas& c, int x, int y, std::uint8_t colour) {
  for (int t = 0; t < 2; ++t) {
    c.Line(x + 9, y + 16 + t, x + 14, y + 21 + t, colour);
    c.Line(x + 14, y + 21 + t, x + 23, y + 10 + t, colour);
  }
}

// A 32 x 32 drawing reduced to a 16 x 16 icon at (x, y).
void DrawIcon(Canvas& c, int x, int y, const std::function<void(Canvas&)>& draw) {
  // Draws at full size on a separate canvas, then StampHalf shrinks that 32 x 32 area into the
  // target, so helpers that only draw 32-pixel cells can make 16-pixel icons.
  Canvas full(kCell, kCell);
  draw(full);
  c.StampHalf(full, 0, 0, kCell, kCell, x, y);
}

}  // namespace

Canvas PalettePicture() {
  Canvas c(16, 24);
  // Indices run 16 to a row from row 8: index 37 lands at (37 mod 16, 8 + 37 / 16) = (5, 10).
  for (int k = 0; k < 256; ++k) c.Set(k % 16, 8 + k / 16, static_cast<std::uint8_t>(k));
  return c;
}

Canvas DebugPicture() {
  Canvas c(kCell, kCell);
  for (int j = 0; j < kCell; ++j)
    for (int i = 0; i < kCell; ++i) c.Set(i, j, (i / 4 + j / 4) % 2 ? pal::kRed : pal::kWhite);
  c.FillRect(6, 11, 20, 9, pal::kWhite);
  c.CentredText(0, 0, kCell, kCell, "DBG", pal::kBlack);
  return c;
}

Canvas BlockSheet() {
  Canvas c(320, 480);
  // 320 pixels give 10 columns of 15, so 150 cells; the named block numbers get drawn tiles and
  // the rest slate placeholders with their number.
  const int count = c.Width() / kCell * kCellsPerColumn;
  for (int n = 0; n < count; ++n) {
    const int x = CellX(n, kCell);
    const int y = CellY(n, kCell);
    switch (n) {
      case kBlockGround: DrawGround(c, x, y); break;
      case kBlockBrick: DrawBrick(c, x, y); break;
      case kBlockSpikes: DrawSpikes(c, x, y); break;
      case kBlockBonus: DrawBonusBlock(c, x, y); break;
      case kBlockWater: DrawCyclingBlock(c, x, y, pal::kWaterCycle); break;
      case kBlockLava: DrawCyclingBlock(c, x, y, pal::kLavaCycle); break;
      case kBlockEarth: DrawEarth(c, x, y); break;
      case kBlockCloud: DrawCloud(c, x, y); break;
      default:
        c.FillRect(x, y, kCell, kCell, Shade(pal::kSlate, 4));
        DrawNumberedCell(c, x, y, kCell, kCell, std::to_string(n), Shade(pal::kSlate, 12));
    }
  }
  return c;
}

Canvas CharacterSheet() {
  Canvas c(512, 480);
  // Rows 0 to 3 are the hero and the three enemies, graphic numbers 0 to 3; rows 4 to 14 are
  // placeholders across all 16 columns, labelled with their row as the graphic number.
  DrawFigureRow(c, 0 * kCell, 0, FigureDrawer(kHeroColours));
  DrawFigureRow(c, 1 * kCell, 1, DrawWalker);
  DrawFigureRow(c, 2 * kCell, 2, DrawFlyer);
  DrawFigureRow(c, 3 * kCell, 3, DrawSpiky);
  for (int row = 4; row < kCellsPerColumn; ++row)
    for (int f = 0; f < c.Width() / kCell; ++f) DrawNumberedFrame(c, f * kCell, row * kCell, row, f);
  return c;
}

Canvas SpareCharacterSheet(int sheet) {
  Canvas c(512, kCell);
  // Example: sheet 3 labels its cells as graphic 30, counting 15 graphics for each earlier sheet.
  const int graphic = (sheet - 1) * kCellsPerColumn;
  for (int f = 0; f < c.Width() / kCell; ++f) DrawNumberedFrame(c, f * kCell, 0, graphic, f);
  return c;
}

Canvas ShotSheet() {
  Canvas c(128, 480);
  constexpr int kShotsPerColumn = 30;
  constexpr int kShot = 16;
  // Two 16-pixel frames side by side per graphic and 30 graphics per column pair: 128 pixels give
  // 4 pairs, so 120 graphics.
  const int count = c.Width() / (2 * kShot) * kShotsPerColumn;
  for (int g = 0; g < count; ++g) {
    const int y = g % kShotsPerColumn * kShot;
    for (int f = 0; f < 2; ++f) {
      // Example: graphic 31, frame 1 lands at x = (1 + 31 / 30 * 2) * 16 = 48 and y = (31 mod 30)
      // * 16 = 16.
      const int x = (f + g / kShotsPerColumn * 2) * kShot;
      switch (g) {
        case kShotBall: DrawBallShot(c, x, y, f); break;
        case kShotArrow: DrawArrowShot(c, x, y, f); break;
        case kShotFire: DrawFireShot(c, x, y, f); break;
        case kShotStar: DrawStarShot(c, x, y, f); break;
        default:
          // The two frames of a placeholder shot differ in colour, orange for frame 0 and yellow
          // for frame 1.
          DrawNumberedCell(c, x, y, kShot, kShot, std::to_string(g),
                           f == 0 ? Shade(pal::kOrange, 12) : Shade(pal::kYellowRamp, 13));
      }
    }
  }
  return c;
}

namespace {

// Shared by ItemSheet and ItemMiniSheet; a placeholder's cyan shade depends on the frame, so its
// two frames differ.
void DrawItem(Canvas& c, int x, int y, int n, int frame) {
  switch (n) {
    case kItemCoin: DrawCoin(c, x, y, frame); break;
    case kItemGoalFlag: DrawGoalFlag(c, x, y, frame); break;
    case kItemHeart: DrawHeart(c, x, y, frame); break;
    case kItemStar: DrawStar(c, x, y, frame); break;
    case kItemKey: DrawKey(c, x, y, frame); break;
    default:
      DrawNumberedCell(c, x, y, kCell, kCell, std::to_string(n),
                       frame == 0 ? Shade(pal::kCyan, 12) : Shade(pal::kCyan, 14));
  }
}

constexpr int kDrawnItems = 6;  // items 0 to 5 have pictures, the others numbers

}  // namespace

Canvas ItemSheet() {
  Canvas c(256, 480);
  // 256 pixels hold 4 columns of items, each item two 32-pixel frames wide, so 4 x 15 = 60 items.
  const int count = c.Width() / (2 * kCell) * kCellsPerColumn;
  for (int n = 0; n < count; ++n)
    for (int f = 0; f < 2; ++f) DrawItem(c, CellX(n, 2 * kCell) + f * kCell, CellY(n, kCell), n, f);
  return c;
}

Canvas ItemMiniSheet() {
  Canvas c(128, 240);
  // Mini cells are 16 x 16 but the columns stay 32 apart (CellX with kCell), giving 4 columns of
  // 15 items in 128 pixels.
  const int count = c.Width() / kCell * kCellsPerColumn;
  for (int n = 0; n < count; ++n) {
    const int x = CellX(n, kCell);
    const int y = CellY(n, 16);
    // Items 1 to kDrawnItems - 1 are frame 0 shrunk from its 32-pixel drawing; item 0 and all
    // higher items get numbered 16-pixel cells.
    if (n > 0 && n < kDrawnItems)
      DrawIcon(c, x, y, [n](Canvas& full) { DrawItem(full, 0, 0, n, 0); });
    else
      DrawNumberedCell(c, x, y, 16, 16, std::to_string(n), Shade(pal::kCyan, 12));
  }
  return c;
}

Canvas MarkSheet() {
  Canvas c(128, 480);
  // 4 columns of 15, so 60 marks; the heart mark reuses the item heart's second frame.
  const int count = c.Width() / kCell * kCellsPerColumn;
  for (int n = 0; n < count; ++n) {
    const int x = CellX(n, kCell);
    const int y = CellY(n, kCell);
    switch (n) {
      case kMarkExclamation: DrawBalloon(c, x, y, "!", pal::kRed); break;
      case kMarkQuestion: DrawBalloon(c, x, y, "?", pal::kBlue); break;
      case kMarkArrowDown: DrawArrowDown(c, x, y); break;
      case kMarkHeart: DrawHeart(c, x, y, 1); break;
      default: DrawNumberedCell(c, x, y, kCell, kCell, std::to_string(n), Shade(pal::kPink, 12));
    }
  }
  return c;
}

Canvas WindowPicture() {
  Canvas c(kScreenWidth, kScreenHeight);
  c.FillRect(0, 0, c.Width(), c.Height(), pal::kWindow);
  return c;
}

Canvas StatusWindowPicture() {
  Canvas c(kScreenWidth, 20);
  c.FillRect(0, 0, c.Width(), c.Height(), pal::kWindowDark);
  // A light line one pixel high along the top and a border-coloured line along the bottom frame
  // the dark strip.
  c.FillRect(0, 0, c.Width(), 1, pal::kWindow);
  c.FillRect(0, c.Height() - 1, c.Width(), 1, pal::kBorder);
  return c;
}

Canvas TitlePicture() {
  Canvas c(kScreenWidth, kScreenHeight);
  // The sky steps through shades 5 to 13 of the blue ramp: y * 9 / height is 0 on the first row
  // and 8 on row 479.
  for (int y = 0; y < c.Height(); ++y) c.FillRect(0, y, c.Width(), 1, Shade(pal::kBlueRamp, 5 + y * 9 / c.Height()));
  c.FillEllipse(100, 150, 50, 14, pal::kWhite);
  c.FillEllipse(540, 190, 60, 16, pal::kWhite);
  c.FillEllipse(150, 500, 280, 110, Shade(pal::kGreenRamp, 6));
  c.FillEllipse(520, 500, 240, 140, Shade(pal::kGreenRamp, 8));
  constexpr int kTitleScale = 8;
  const int titleWidth = Canvas::TextWidth(kDemoTitle, kTitleScale);
  // The title is centred by its width at scale 8.
  c.ShadowText((c.Width() - titleWidth) / 2, 48, kDemoTitle, pal::kGold, pal::kOutline, kTitleScale);
  // The hero, four times as large and facing right, on the hill.
  Canvas hero(kCell, kCell);
  DrawFigure(hero, 0, 0, Pose::kStand, kHeroColours);
  // Copying the cell onto itself with the flag set mirrors it in place, so the left-facing figure
  // faces right.
  hero.Copy(0, 0, kCell, kCell, 0, 0, true);
  // At scale 4 the 32-pixel hero becomes 128 x 128, its top-left at (460, 264).
  c.Stamp(hero, 0, 0, kCell, kCell, 460, 264, 4);
  return c;
}

Canvas GameModePicture() {
  static constexpr const char* kItems[] = {"NEW GAME", "CONTINUE", "CHALLENGE", "FREE PLAY",
                                            "REPLAY",   "OPTIONS",  "QUIT"};
  Canvas c(192, 224);
  // Seven items, one per 32-pixel row, so 7 x 32 = 224 pixels high; each row gets gold text at
  // scale 3 and its own outline.
  for (int i = 0; i < 7; ++i) {
    c.ShadowText(8, i * kCell + 8, kItems[i], pal::kGold, pal::kShadow, 3);
    c.Outline(0, i * kCell, c.Width(), kCell, pal::kOutline);
  }
  return c;
}

Canvas AccessoryPicture() {
  Canvas c(128, 208);
  // Cursors: 32 x 32 at (0, 0), 16 x 16 at (64, 0), the pointer at (80, 0).
  c.FillTriangle(6, 6, 6, 26, 26, 16, pal::kYellow);
  c.Outline(0, 0, kCell, kCell, pal::kOutline);
  c.FillTriangle(67, 3, 67, 13, 77, 8, pal::kYellow);
  c.Outline(64, 0, 16, 16, pal::kOutline);
  c.FillTriangle(88, 3, 82, 13, 94, 13, pal::Shade(pal::kCyan, 12));
  c.Outline(80, 0, 16, 16, pal::kOutline);
  // The clear symbol at (96, 0): a medal with a tick.
  c.FillCircle(112, 16, 13, pal::kGold);
  c.FillCircle(112, 16, 10, Shade(pal::kYellowRamp, 9));
  DrawCheck(c, 96, 0, pal::kWhite);
  c.Outline(96, 0, kCell, kCell, pal::kOutline);
  // Status icons at (16 k, 32): total score, stage score, HP, SP, lives; the
  // life and message icon at (0, 48).
  DrawIcon(c, 0, 32, [](Canvas& full) { DrawCoin(full, 0, 0, 0); });
  DrawIcon(c, 16, 32, [](Canvas& full) { DrawStar(full, 0, 0, 0); });
  DrawIcon(c, 32, 32, [](Canvas& full) { DrawHeart(full, 0, 0, 0); });
  DrawIcon(c, 48, 32, [](Canvas& full) {
    // The SP icon is the star tinted cyan, which sets it apart from the stage-score star beside
    // it.
    DrawStar(full, 0, 0, 0);
    Tint(full, 0, 0, kCell, kCell, pal::kCyan);
  });
  // The same hero head serves as the lives icon and as the life and message icon.
  const auto head = [](Canvas& full) { DrawFigureFrontal(full, 0, 0, 0, false, kHeroColours); };
  DrawIcon(c, 64, 32, head);
  DrawIcon(c, 0, 48, head);
  // The row pointer at (16, 48), drawn left of the player's row in the
  // ranking tables: an arrow pointing right.
  c.FillRect(18, 54, 6, 4, pal::kRed);
  c.FillTriangle(23, 50, 23, 61, 29, 55, pal::kRed);
  // A light line one pixel high on top of the shaft.
  c.FillRect(18, 54, 6, 1, Shade(pal::kRedRamp, 14));
  c.Outline(16, 48, 16, 16, pal::kOutline);
  // The world-map figure: down (0, 64), up (64, 64), left (64, 96), right
  // (0, 96), each with its second frame 32 to the right.
  for (int f = 0; f < 2; ++f) {
    DrawFigureFrontal(c, f * kCell, 64, f, false, kHeroColours);
    DrawFigureFrontal(c, 64 + f * kCell, 64, f, true, kHeroColours);
    DrawFigure(c, 64 + f * kCell, 96, f == 0 ? Pose::kStepA : Pose::kStepB, kHeroColours);
    // The right-facing frames are the left-facing walk steps, mirrored into x 0 and 32 of the row
    // at y 96.
    c.Copy(64 + f * kCell, 96, kCell, kCell, f * kCell, 96, true);
  }
  // Gauges, HP at x 0 and SP at x 64, 50 wide: the frame (128), the value
  // (144), a low value (160), the part lost (176) and the part gained (192).
  struct GaugeColours {
    pal::Ramp value, low, lost, gained;
  };
  const GaugeColours gauges[2] = {{pal::kGreenRamp, pal::kRedRamp, pal::kRedRamp, pal::kYellowRamp},
                                  {pal::kBlueRamp, pal::kPurple, pal::kBlueRamp, pal::kCyan}};
  // Each gauge column stacks five 50 x 16 strips down from y 128: a dark framed strip, then value,
  // low, lost and gained.
  for (int g = 0; g < 2; ++g) {
    const int x = 64 * g;
    c.FillRect(x, 128, 50, 16, pal::kShadow);
    c.FrameRect(x, 128, 50, 16, pal::kBlack);
    const pal::Ramp rows[4] = {gauges[g].value, gauges[g].low, gauges[g].lost, gauges[g].gained};
    const int shades[4] = {10, 10, 5, 12};
    for (int r = 0; r < 4; ++r) {
      const int y = 144 + 16 * r;
      c.FillRect(x, y, 50, 16, Shade(rows[r], shades[r]));
      // The top 2 pixels of each strip use its shade plus 3, e.g. 13 over a body of 10.
      c.FillRect(x, y, 50, 2, Shade(rows[r], shades[r] + 3));
    }
  }
  return c;
}

Canvas SymbolPicture() {
  static constexpr pal::Ramp kKeyRamps[] = {pal::kRedRamp, pal::kOrange,    pal::kGreenRamp, pal::kCyan,
                                            pal::kBlueRamp, pal::kPurple, pal::kPink,      pal::kBrown};
  Canvas c(832, 32);
  // 26 caps 16 pixels apart, letters A to Z, fill only the left 416 of the 832 pixels.
  for (int k = 0; k < 26; ++k) {
    const int x = 16 * k;
    // Colours repeat every 8 letters: letter J (k = 9) takes kKeyRamps[1], the orange ramp.
    const pal::Ramp ramp = kKeyRamps[k % 8];
    c.FillRect(x + 1, 1, 14, 14, Shade(ramp, 8));
    c.FillRect(x + 2, 2, 12, 1, Shade(ramp, 12));
    c.FrameRect(x + 1, 1, 14, 14, Shade(ramp, 4));
    // The four corner pixels of each cap are made transparent, rounding the cap.
    for (int corner : {0, 13}) {
      c.Set(x + 1 + corner, 1, pal::kTransparent);
      c.Set(x + 1 + corner, 14, pal::kTransparent);
    }
    c.Text(x + 5, 3, std::string(1, static_cast<char>('A' + k)), pal::kWhite, 2);
  }
  return c;
}

Canvas WordPicture() {
  Canvas c(320, 192);
  // Each banner's width is chosen to fit its word at its scale; the box is outlined whatever the
  // text's size.
  DrawBanner(c, 0, 0, 128, kCell, "STAGE", pal::kGold, 4);
  DrawBanner(c, 0, 32, 128, kCell, "REPLAY", Shade(pal::kCyan, 12), 4);
  DrawBanner(c, 160, 0, 80, kCell, "START", pal::kWhite, 3);
  DrawBanner(c, 0, 64, 128, kCell, "CLEAR!", pal::kGold, 4);
  DrawBanner(c, 0, 96, 144, kCell, "GAME OVER", pal::kRed, 3);
  for (int d = 0; d < 10; ++d) {
    DrawBanner(c, d * kCell, 128, kCell, kCell, std::to_string(d), pal::kGold, 5);  // stage numbers
    DrawBanner(c, d * kCell, 160, kCell, kCell, std::to_string(d), pal::kWhite, 5);  // time left
  }
  return c;
}

Canvas WorldMapChipSheet() {
  Canvas c(160, 64);
  for (int t = 0; t < 10; ++t) {
    const int x = t % 5 * kCell;
    const int y = t / 5 * kCell;
    switch (t) {
      case kChipGrass: FillGrass(c, x, y); break;
      case kChipPath:
        c.FillRect(x, y, kCell, kCell, Shade(pal::kBrown, 12));
        // Specks every 8 rows from row 3, each row starting at (j mod 3) * 3: row 3 at 0, row 11
        // at 6, row 19 at 3.
        for (int j = 3; j < kCell; j += 8)
          for (int i = (j % 3) * 3; i < kCell; i += 10) c.Set(x + i, y + j, Shade(pal::kBrown, 8));
        break;
      case kChipWater: DrawCyclingBlock(c, x, y, pal::kWaterCycle); break;
      case kChipMountain:
        // Mountain, forest and bridge paint a base tile first and draw their shapes over it.
        FillGrass(c, x, y);
        c.FillTriangle(x + 2, y + 29, x + 29, y + 29, x + 16, y + 3, Shade(pal::kGreyRamp, 8));
        c.FillTriangle(x + 12, y + 11, x + 20, y + 11, x + 16, y + 3, pal::kWhite);
        break;
      case kChipForest:
        FillGrass(c, x, y);
        for (int tree : {0, 1}) {
          const int tx = x + 9 + tree * 14;
          const int ty = y + 10 + tree * 8;
          c.FillRect(tx - 1, ty + 5, 3, 7, Shade(pal::kBrown, 6));
          c.FillCircle(tx, ty, 7, Shade(pal::kGreenRamp, 5));
        }
        break;
      case kChipBridge:
        DrawCyclingBlock(c, x, y, pal::kWaterCycle);
        // A plank band over the middle 16 rows of animated water, with dark slats every 6 pixels
        // from x 3.
        c.FillRect(x, y + 8, kCell, 16, Shade(pal::kBrown, 9));
        for (int i = 3; i < kCell; i += 6) c.FillRect(x + i, y + 8, 1, 16, Shade(pal::kBrown, 5));
        break;
      case kChipOpenSea: break;  // open sea: the map's background shows through
      default:
        c.FillRect(x, y, kCell, kCell, Shade(pal::kSlate, 5));
        DrawNumberedCell(c, x, y, kCell, kCell, std::to_string(t), Shade(pal::kSlate, 13));
    }
  }
  return c;
}

Canvas WorldEventSheet() {
  Canvas c(64, 128);
  // Column x 0 is drawn with cleared = 0 and x 32 with cleared = 1; each icon has its own 32-pixel
  // row: stage at 0, castle at 32, house at 64, gate at 96.
  for (int cleared = 0; cleared < 2; ++cleared) {
    const int x = cleared * kCell;
    // Stage: a red dot, a green one with a tick once cleared.
    c.FillCircle(x + 16, 16, 10, cleared ? Shade(pal::kGreenRamp, 9) : pal::kRed);
    if (cleared)
      DrawCheck(c, x, 0, pal::kWhite);
    else
      c.FillCircle(x + 16, 16, 4, pal::kWhite);
    // Castle with its flag.
    c.FillRect(x + 6, 32 + 14, 20, 16, Shade(pal::kGreyRamp, 9));
    for (int tower : {4, 22}) c.FillRect(x + tower, 32 + 8, 6, 22, Shade(pal::kGreyRamp, 11));
    c.FillRect(x + 13, 32 + 20, 6, 10, pal::kBlack);
    c.FillRect(x + 6, 32 + 1, 1, 8, pal::kBlack);
    c.FillRect(x + 7, 32 + 1, 6, 4, cleared ? pal::kGold : pal::kRed);
    // House: its window lights up once cleared.
    c.FillRect(x + 7, 64 + 16, 18, 14, Shade(pal::kBrown, 10));
    c.FillTriangle(x + 3, 64 + 16, x + 28, 64 + 16, x + 16, 64 + 4, Shade(pal::kRedRamp, 7));
    c.FillRect(x + 11, 64 + 20, 5, 5, cleared ? pal::kYellow : pal::kDarkGrey);
    // Gate: closed, open once cleared.
    if (cleared) {
      c.FillRect(x + 3, 96 + 6, 6, 24, Shade(pal::kBrown, 7));
      c.FillRect(x + 23, 96 + 6, 6, 24, Shade(pal::kBrown, 7));
    } else {
      c.FillRect(x + 4, 96 + 6, 24, 24, Shade(pal::kBrown, 7));
      for (int bar = 8; bar < 28; bar += 6) c.FillRect(x + bar, 96 + 6, 2, 24, Shade(pal::kBrown, 4));
    }
  }
  // A single outline around the whole sheet rather than one per icon.
  c.Outline(0, 0, c.Width(), c.Height(), pal::kOutline);
  return c;
}

Canvas WorldBackPicture() {
  // One animated water cell for each cell of the world map, so the picture's size follows the
  // map's width and height in cells.
  Canvas c(kWorldMapWidth * kCell, kWorldMapHeight * kCell);
  for (int y = 0; y < c.Height(); y += kCell)
    for (int x = 0; x < c.Width(); x += kCell) DrawCyclingBlock(c, x, y, pal::kWaterCycle);
  return c;
}

Canvas KnightSheet() {
  Canvas c(512, 32);
  // The knight's walk, shining, stone and jump frames, with the placeholder cells labelled graphic
  // 1.
  DrawFigureRow(c, 0, 1, FigureDrawer(kKnightColours));
  return c;
}

Canvas SwordPicture(bool facingRight) {
  Canvas c(96, 16);
  for (int f = 0; f < 3; ++f) {
    const int x = f * kCell;
    // Frame 0 has a short blade starting at x 14; frames 1 and 2 start at x 2, and frame 2 adds
    // two cyan swoosh lines.
    const int tip = f == 0 ? 14 : 2;
    c.FillRect(x + tip + 2, 6, 25 - tip, 4, Shade(pal::kGreyRamp, 13));
    c.FillRect(x + tip + 2, 6, 25 - tip, 1, pal::kWhite);
    c.FillTriangle(x + tip, 8, x + tip + 2, 6, x + tip + 2, 9, Shade(pal::kGreyRamp, 13));
    c.FillRect(x + 27, 3, 2, 10, pal::kGold);
    c.FillRect(x + 29, 7, 3, 2, Shade(pal::kBrown, 7));
    if (f == 2) {
      c.Line(x + 4, 3, x + 20, 1, Shade(pal::kCyan, 14));
      c.Line(x + 4, 12, x + 20, 14, Shade(pal::kCyan, 14));
    }
    c.Outline(x, 0, kCell, 16, pal::kOutline);
    // Each 32-pixel cell is mirrored in place after it is drawn, outline included.
    if (facingRight) c.Copy(x, 0, kCell, 16, x, 0, true);
  }
  return c;
}

Canvas BurstStrip() {
  Canvas c(128, 32);
  // The rings grow from radius 5 to 14; the transparent hole of radius 0, 4, 8 or 12 is punched
  // after the fill, so cell 0 stays a solid ball with a white core.
  static constexpr int kRadius[4] = {5, 9, 12, 14};
  static constexpr int kHole[4] = {0, 4, 8, 12};
  for (int cell = 0; cell < 4; ++cell) {
    const int cx = cell * kCell + 16;
    c.FillCircle(cx, 16, kRadius[cell], cell < 2 ? Shade(pal::kOrange, 11) : Shade(pal::kYellowRamp, 12));
    c.FillCircle(cx, 16, kRadius[cell] - 2, cell < 2 ? pal::kYellow : Shade(pal::kYellowRamp, 14));
    if (kHole[cell]) c.FillCircle(cx, 16, kHole[cell], pal::kTransparent);
    if (cell == 0) c.FillCircle(cx, 16, 2, pal::kWhite);
    // Only cells 2 and 3 get sparks: four white pixels on the diagonals, radius - 3 out from the
    // centre, e.g. 9 for cell 2.
    for (int spark = 0; spark < 4 && cell >= 2; ++spark) {
      static constexpr int kDx[4] = {-1, 1, 1, -1};
      static constexpr int kDy[4] = {-1, -1, 1, 1};
      const int d = kRadius[cell] - 3;
      c.Set(cx + kDx[spark] * d, 16 + kDy[spark] * d, pal::kWhite);
    }
  }
  return c;
}

Canvas SignPicture() {
  Canvas c(160, 64);
  for (int post : {30, 122}) c.FillRect(post, 40, 8, 24, Shade(pal::kBrown, 5));
  c.FillRect(4, 4, 152, 40, Shade(pal::kBrown, 9));
  // Plank lines at y 17, 30 and 43.
  for (int plank = 17; plank < 44; plank += 13) c.FillRect(5, plank, 150, 1, Shade(pal::kBrown, 7));
  c.FrameRect(4, 4, 152, 40, Shade(pal::kBrown, 4));
  // The banner's box is the board itself, so its outline falls on the board's frame.
  DrawBanner(c, 4, 4, 152, 40, "WELCOME", pal::kWhite, 3);
  c.Outline(0, 0, c.Width(), c.Height(), pal::kOutline);
  return c;
}

Canvas SkyPicture() {
  Canvas c(320, 240);
  for (int y = 0; y < c.Height(); ++y) c.FillRect(0, y, c.Width(), 1, Shade(pal::kBlueRamp, 8 + y * 6 / c.Height()));
  c.FillEllipse(70, 50, 30, 9, pal::kWhite);
  c.FillEllipse(210, 90, 40, 11, pal::kWhite);
  c.FillEllipse(180, 84, 18, 8, pal::kWhite);
  // Hills whose outline repeats every 160 pixels, so that tiles join.
  for (int x = 0; x < c.Width(); ++x) {
    // distance is how far x lies from the nearest multiple of 160, 0 to 80: x = 200 gives 40.
    const int distance = x % 160 < 80 ? x % 160 : 160 - x % 160;
    // Far hills top out at 200 - 80 / 3 = 174 where distance is 80; near hills top out at 228 - 80
    // / 5 = 212 where distance is 0, so the two ridges peak out of step.
    const int far = 200 - distance / 3;
    const int near = 228 - (80 - distance) / 5;
    // Each column paints the far hill and then the near one, so the near hill covers the far one.
    c.FillRect(x, far, 1, c.Height() - far, Shade(pal::kGreenRamp, 6));
    c.FillRect(x, near, 1, c.Height() - near, Shade(pal::kGreenRamp, 8));
  }
  return c;
}

}  // namespace demo
