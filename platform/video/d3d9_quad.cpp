// The quads the program draws on the software Direct3D 9 device: an
// axis-aligned rectangle as a strip of two triangles, its texture laid along
// its axes, one colour at every corner. Drawn row by row, with the texel of
// each column and row worked out once, instead of through the triangle
// rasteriser's edge functions; the pixels and values are the rasteriser's.
//
// Coverage: the two triangles share the diagonal, so under the fill rule
// (top and left edges owned) the pixels drawn are those whose centres lie in
// [left, right) x [top, bottom) of the rectangle. The texture coordinate of
// a column (row) is linear in x (y); its texel is found through the same
// Wrap with its tie bias, which the rounding of either way of computing the
// coordinate stays far below.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/video/d3d9_pixel_pipeline.h"
#include "platform/video/d3d9_row_shader.h"
#include "platform/video/pixel_rows.h"
#include "platform/video/vector_clones.h"

namespace platform {

namespace {

// The pixels a quad covers, inclusive, cut to the target (x0 > x1 or
// y0 > y1 when it covers none).
struct Rectangle {
  int x0, x1, y0, y1;
};

bool SameColour(const DrawVertex& a, const DrawVertex& b) {
  return std::equal(std::begin(a.channel), std::end(a.channel), std::begin(b.channel));
}

// The strip's triangles (0, 1, 2) and (1, 2, 3) share edge 1-2, so corners
// 0 and 3 are opposite and 1 and 2 hold the other two corners.
bool AsRectangle(const DrawVertex (&v)[4], const PixelBuffer& target, Rectangle& out) {
  const DrawVertex &a = v[0], &d = v[3];
  const auto isCorner = [&](const DrawVertex& p, const DrawVertex& sameX, const DrawVertex& sameY) {
    return p.x == sameX.x && p.u == sameX.u && p.y == sameY.y && p.v == sameY.v;
  };
  if (!((isCorner(v[1], a, d) && isCorner(v[2], d, a)) || (isCorner(v[1], d, a) && isCorner(v[2], a, d))))
    return false;
  if (a.x == d.x || a.y == d.y || !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(d.x) ||
      !std::isfinite(d.y))
    return false;
  for (int i = 1; i < 4; ++i)
    if (!SameColour(v[0], v[i])) return false;
  const double left = std::min(a.x, d.x), right = std::max(a.x, d.x);
  const double top = std::min(a.y, d.y), bottom = std::max(a.y, d.y);
  // Pixel centres are integers: the first at or after the start, the last
  // before the end. A rectangle off the target is empty.
  if (!CentresOnTarget(std::ceil(left), std::ceil(right) - 1, target.Width(), out.x0, out.x1) ||
      !CentresOnTarget(std::ceil(top), std::ceil(bottom) - 1, target.Height(), out.y0, out.y1))
    out = Rectangle{0, -1, 0, -1};
  return true;
}

// A texture coordinate along one axis: t0 at p0 and t1 at p1, linear between.
struct Axis {
  double p0, t0, slope;
  Axis(double start, double tStart, double end, double tEnd)
      : p0(start), t0(tStart), slope((tEnd - tStart) / (end - start)) {}
  double At(double p) const { return t0 + (p - p0) * slope; }
};

// The texel index (column or row) of each pixel along one axis: first + k
// for pixel k when unit, else list[k]. Held by value in the loops, so that
// the compiler need not read it again after each store of a pixel.
struct TexelIndices {
  const int* list;
  int first;
  bool unit;

  int operator()(int k) const { return unit ? first + k : list[k]; }
};

// The texel indices of pixels p0 .. p1 along one axis, through wrap.
struct MapAxis {
  std::vector<int> list;
  bool unit = true;  // pixel p maps to list[0] + (p - p0)

  TexelIndices Indices() const { return {list.data(), list[0], unit}; }

  template <class Wrap>
  void Map(const Axis& axis, int p0, int p1, int texels, Wrap wrap) {
    list.resize(static_cast<std::size_t>(p1 - p0 + 1));
    // One texel a pixel, forward, without a wrap between the ends: the
    // indices need not be listed. Texture coordinates of a size that is
    // not a power of two miss the exact slope; their indices are listed,
    // then found to run one by one all the same.
    list[0] = wrap(axis.At(p0));
    unit = axis.slope * texels == 1.0 && wrap(axis.At(p1)) - list[0] == p1 - p0;
    if (unit) return;
    bool one = true;
    for (int p = p0; p <= p1; ++p) {
      const int index = wrap(axis.At(p));
      list[static_cast<std::size_t>(p - p0)] = index;
      one = one && index == list[0] + (p - p0);
    }
    unit = one;
  }
};

// The texel columns of x0 .. x1 and rows of y0 .. y1.
struct TexelMap {
  MapAxis columns, rows;

  TexelIndices Columns() const { return columns.Indices(); }
  TexelIndices Rows() const { return rows.Indices(); }
};

void MapTexels(const DrawVertex (&v)[4], const Rectangle& rect, const PixelPipeline& pipeline, TexelMap& map) {
  const DrawVertex &a = v[0], &d = v[3];
  const PixelBuffer& texture = *pipeline.texture;
  map.columns.Map(Axis(a.x, a.u, d.x, d.u), rect.x0, rect.x1, texture.Width(),
                  [&](double u) { return pipeline.WrapU(u); });
  map.rows.Map(Axis(a.y, a.v, d.y, d.v), rect.y0, rect.y1, texture.Height(),
               [&](double v) { return pipeline.WrapV(v); });
}

// The row loops, each built for AVX2 and the baseline.
VECTOR_CLONES bool CopyTexelRow32(const std::uint8_t* from, std::uint8_t* to, int n) {
  return CopyOpaqueRow32(from, to, n);
}
VECTOR_CLONES void CopyTexelRow1555(const std::uint8_t* from, std::uint8_t* to, int n) {
  CopyOpaqueRow1555(from, to, n);
}
VECTOR_CLONES void CopyTexelRow1555To565(const std::uint8_t* from, std::uint8_t* to, int n) {
  CopyOpaqueRow1555To565(from, to, n);
}
VECTOR_CLONES void ConvertTexelRow1555To565(const std::uint8_t* from, std::uint8_t* to, std::size_t n) {
  ConvertRow1555To565(from, to, n);
}

VECTOR_CLONES void BlendScaledTexelRow32(const std::uint8_t* from, std::uint8_t* to, int n, std::uint32_t colourScale,
                                         std::uint32_t colourOffset, std::uint32_t alphaScale, std::uint32_t xBits) {
  constexpr int kRun = 256;
  std::uint32_t source[kRun];
  for (int k = 0; k < n; k += kRun) {
    const int m = std::min(kRun, n - k);
    ScaleTexelRow32(from + 4 * k, source, m, colourScale, colourOffset, alphaScale);
    BlendOverRow32(source, to + 4 * k, m, xBits);
  }
}

// Rows of opaque texels moved by Move(from, to, bytes), a run of them that
// lies end to end on both sides (whole rows of surfaces of one pitch) in one
// call.
template <class Move>
class RowRuns {
 public:
  explicit RowRuns(Move move) : m_Move(move) {}
  ~RowRuns() { Flush(); }
  void Add(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes) {
    if (m_nBytes && m_pFrom + m_nBytes == from && m_pTo + m_nBytes == to) {
      m_nBytes += bytes;
      return;
    }
    Flush();
    m_pFrom = from;
    m_pTo = to;
    m_nBytes = bytes;
  }
  void Flush() {
    if (m_nBytes) m_Move(m_pFrom, m_pTo, m_nBytes);
    m_nBytes = 0;
  }

 private:
  Move m_Move;
  const std::uint8_t* m_pFrom = nullptr;
  std::uint8_t* m_pTo = nullptr;
  std::size_t m_nBytes = 0;
};

void CopyBytes(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes) { std::memcpy(to, from, bytes); }
void ConvertBytes1555To565(const std::uint8_t* from, std::uint8_t* to, std::size_t bytes) {
  ConvertTexelRow1555To565(from, to, bytes / 2);
}

// Whether columns first .. first + width - 1 of texel row y are known to be
// all opaque; with allOpaque (every row of the texture is) without asking.
bool OpaqueRow(const OpaqueRows* opaqueTexels, bool allOpaque, const PixelBuffer& texture, int y, int first,
               int width) {
  return allOpaque || (opaqueTexels && opaqueTexels->Opaque(texture, y, first, first + width - 1));
}

// Texels whose stored values the target shares: opaque ones moved as they
// are, clear ones skipped, the rest (alpha between, 32-bit only) shaded
// after the row's pass. A row known to be opaque is copied whole; the pass
// over the others writes every pixel, the old value where it keeps it, so
// that it runs without branches.
template <int Bytes>
void DrawRawTexels(const Rectangle& rect, const TexelMap& map, PixelBuffer& target, const PixelPipeline& pipeline,
                   const Colour& diffuse) {
  const PixelBuffer& texture = *pipeline.texture;
  const auto opaque = [](std::uint32_t raw) { return Bytes == 2 ? (raw & 0x8000) != 0 : raw >> 24 == 0xFF; };
  // Alpha neither 0 nor 0xFF (never for A1R5G5B5).
  const auto between = [](std::uint32_t raw) {
    return Bytes == 4 && static_cast<std::uint8_t>((raw >> 24) - 1) < 0xFE;
  };
  const int width = rect.x1 - rect.x0 + 1;
  const TexelIndices column = map.Columns(), row = map.Rows();
  const bool allOpaque = column.unit && pipeline.opaqueTexels && pipeline.opaqueTexels->AllOpaque(texture);
  RowRuns copies(CopyBytes);
  for (int y = rect.y0; y <= rect.y1; ++y) {
    const int texelRow = row(y - rect.y0);
    const std::uint8_t* in = texture.Row(texelRow);
    std::uint8_t* out = target.Row(y) + rect.x0 * Bytes;
    const auto texelAt = [&](int k) { return in + column(k) * Bytes; };
    if (column.unit && OpaqueRow(pipeline.opaqueTexels, allOpaque, texture, texelRow, column.first, width)) {
      copies.Add(texelAt(0), out, static_cast<std::size_t>(width) * Bytes);
      continue;
    }
    copies.Flush();
    bool anyBetween = false;
    if (column.unit && &texture != &target) {
      if constexpr (Bytes == 4) {
        anyBetween = CopyTexelRow32(texelAt(0), out, width);
      } else {
        CopyTexelRow1555(texelAt(0), out, width);
      }
    } else {
      for (int k = 0; k < width; ++k) {
        const std::uint32_t raw = LoadPixel<Bytes>(texelAt(k));
        if (opaque(raw)) StorePixel<Bytes>(out + k * Bytes, raw);
        anyBetween |= between(raw);
      }
    }
    if (!anyBetween) continue;
    for (int k = 0; k < width; ++k) {
      const std::uint32_t raw = LoadPixel<Bytes>(texelAt(k));
      if (!between(raw)) continue;
      const std::uint32_t texel = ToArgb(texture.Format(), raw, nullptr);
      target.WriteArgb(rect.x0 + k, y, pipeline.Shade(diffuse, texel, target.ReadArgb(rect.x0 + k, y)));
    }
  }
}

// A1R5G5B5 texels onto a 16-bit target of another layout: opaque ones
// through the conversion table, the others (clear) skipped; a row known to
// be opaque onto R5G6B5 converted without looking at the row it replaces.
void DrawConverted1555(const Rectangle& rect, const TexelMap& map, PixelBuffer& target, const PixelBuffer& texture,
                       const OpaqueRows* opaqueTexels, const std::uint16_t* converted) {
  const int width = rect.x1 - rect.x0 + 1;
  const TexelIndices column = map.Columns(), row = map.Rows();
  const bool allOpaque = column.unit && opaqueTexels && opaqueTexels->AllOpaque(texture);
  RowRuns conversions(ConvertBytes1555To565);
  for (int y = rect.y0; y <= rect.y1; ++y) {
    const int texelRow = row(y - rect.y0);
    const std::uint8_t* in = texture.Row(texelRow);
    std::uint8_t* out = target.Row(y) + rect.x0 * 2;
    if (column.unit && target.Format() == PixelFormat::RGB565) {
      if (OpaqueRow(opaqueTexels, allOpaque, texture, texelRow, column.first, width)) {
        conversions.Add(in + column.first * 2, out, static_cast<std::size_t>(width) * 2);
      } else {
        conversions.Flush();
        CopyTexelRow1555To565(in + column.first * 2, out, width);
      }
      continue;
    }
    for (int k = 0; k < width; ++k) {
      const std::uint32_t raw = LoadPixel<2>(in + column(k) * 2);
      const std::uint32_t kept = LoadPixel<2>(out + k * 2);
      StorePixel<2>(out + k * 2, (raw & 0x8000) ? converted[raw & 0x7FFF] : kept);  // no branch to mispredict
    }
  }
}

// The same source colour at every pixel: written as one stored value, or
// blended onto each pixel.
template <int Bytes>
void DrawPlainColour(const Rectangle& rect, PixelBuffer& target, const PixelPipeline& pipeline,
                     std::uint32_t sourceArgb) {
  const PixelFormat format = target.Format();
  const int width = rect.x1 - rect.x0 + 1;
  // Blending by factors ONE and ZERO gives the source itself.
  const bool replaces =
      !pipeline.blending || (pipeline.Blend(sourceArgb, 0) == sourceArgb && pipeline.Blend(sourceArgb, ~0u) == sourceArgb);
  if (replaces) {
    const RECT area{rect.x0, rect.y0, rect.x1 + 1, rect.y1 + 1};
    target.FillRaw(&area, FromArgb(format, sourceArgb));
    return;
  }
  // Pixels of one stored value (a filled area) blend to one value.
  std::uint32_t lastRaw = 0, lastResult = FromArgb(format, pipeline.Blend(sourceArgb, StoredToArgb<Bytes>(format, 0)));
  for (int y = rect.y0; y <= rect.y1; ++y) {
    std::uint8_t* out = target.Row(y) + rect.x0 * Bytes;
    for (int k = 0; k < width; ++k) {
      const std::uint32_t raw = LoadPixel<Bytes>(out + k * Bytes);
      if (raw != lastRaw) {
        lastRaw = raw;
        lastResult = ArgbToStored<Bytes>(format, pipeline.Blend(sourceArgb, StoredToArgb<Bytes>(format, raw)));
      }
      StorePixel<Bytes>(out + k * Bytes, lastResult);
    }
  }
}

// Texels copied (CopiesTexels) onto a target of another format: opaque ones
// converted, clear ones skipped, the others shaded.
template <int Bytes, int TexelBytes>
void DrawConvertedTexels(const Rectangle& rect, const TexelMap& map, PixelBuffer& target,
                         const PixelPipeline& pipeline, const Colour& diffuse) {
  const PixelBuffer& texture = *pipeline.texture;
  const PixelFormat format = target.Format(), texelFormat = texture.Format();
  const int width = rect.x1 - rect.x0 + 1;
  const TexelIndices column = map.Columns(), row = map.Rows();
  for (int y = rect.y0; y <= rect.y1; ++y) {
    const std::uint8_t* in = texture.Row(row(y - rect.y0));
    std::uint8_t* out = target.Row(y) + rect.x0 * Bytes;
    for (int k = 0; k < width; ++k) {
      const std::uint32_t texel = StoredToArgb<TexelBytes>(
          texelFormat, LoadPixel<TexelBytes>(in + column(k) * TexelBytes));
      const std::uint32_t alpha = texel >> 24;
      if (alpha == 0) continue;
      const std::uint32_t result =
          alpha == 0xFF ? texel
                        : pipeline.Shade(diffuse, texel, StoredToArgb<Bytes>(format, LoadPixel<Bytes>(out + k * Bytes)));
      StorePixel<Bytes>(out + k * Bytes, ArgbToStored<Bytes>(format, result));
    }
  }
}

// The tint and translucency of A8R8G8B8 texels blended onto 32-bit targets
// by their alpha (SRCALPHA, INVSRCALPHA): stages whose colour is the
// texel's channel scaled by one constant (MODULATE by a grey, SELECTARG1),
// or the texture factor blended in by its alpha (BLENDFACTORALPHA), and
// whose alpha is the texel's scaled (MODULATE, SELECTARG1). Computed two
// channels a 32-bit lane, with the values of PixelPipeline::Shade.
struct TexelScale {
  std::uint32_t colour = 255, offset = 0, alpha = 255;
};

bool ScalesTexels(const PixelPipeline& pipeline, const Colour& diffuse, TexelScale& scale) {
  if (!pipeline.BlendsOver() || pipeline.texture->Format() != PixelFormat::ARGB8888) return false;
  const auto constant = [&](std::uint32_t which) -> const Colour* {
    switch (which & 0xF) {
      case D3DTA_TEXTURE: return nullptr;
      case D3DTA_TFACTOR: return &pipeline.factor;
      default: return &diffuse;  // DIFFUSE, and CURRENT at stage 0
    }
  };
  if ((pipeline.colourArg1 & 0xF) != D3DTA_TEXTURE || (pipeline.alphaArg1 & 0xF) != D3DTA_TEXTURE) return false;
  const Colour* colourArg = constant(pipeline.colourArg2);
  switch (pipeline.colourOp) {
    case D3DTOP_SELECTARG1: break;
    case D3DTOP_MODULATE:
      if (!colourArg || colourArg->c[1] != colourArg->c[2] || colourArg->c[1] != colourArg->c[3]) return false;
      scale.colour = static_cast<std::uint32_t>(colourArg->c[1]);
      break;
    case D3DTOP_BLENDFACTORALPHA: {
      if (!colourArg) return false;
      const int alpha = pipeline.factor.c[0];
      scale.colour = static_cast<std::uint32_t>(alpha);
      for (int c = 1; c < 4; ++c)
        scale.offset |= static_cast<std::uint32_t>((colourArg->c[c] * (255 - alpha) + 127) / 255) << (24 - 8 * c);
      break;
    }
    default: return false;
  }
  const Colour* alphaArg = constant(pipeline.alphaArg2);
  switch (pipeline.alphaOp) {
    case D3DTOP_SELECTARG1: return true;
    case D3DTOP_MODULATE:
      if (!alphaArg) return false;
      scale.alpha = static_cast<std::uint32_t>(alphaArg->c[0]);
      return true;
    default: return false;
  }
}

void DrawScaledTexels(const Rectangle& rect, const TexelMap& map, PixelBuffer& target, const PixelBuffer& texture,
                      const TexelScale& scale) {
  const int width = rect.x1 - rect.x0 + 1;
  const TexelIndices column = map.Columns(), row = map.Rows();
  const std::uint32_t xBits = target.Format() == PixelFormat::XRGB8888 ? 0xFF000000u : 0;
  static thread_local std::vector<std::uint8_t> gathered;
  for (int y = rect.y0; y <= rect.y1; ++y) {
    const std::uint8_t* in = texture.Row(row(y - rect.y0));
    const std::uint8_t* texels = in + column.first * 4;
    if (!column.unit) {
      gathered.resize(static_cast<std::size_t>(width) * 4);
      for (int k = 0; k < width; ++k) std::memcpy(gathered.data() + 4 * k, in + column(k) * 4, 4);
      texels = gathered.data();
    }
    BlendScaledTexelRow32(texels, target.Row(y) + rect.x0 * 4, width, scale.colour, scale.offset, scale.alpha, xBits);
  }
}

// Every other case: runs of each row shaded at once, from the texels in
// place or gathered.
template <int Bytes, int TexelBytes>
void DrawShaded(const Rectangle& rect, const TexelMap& map, PixelBuffer& target, const PixelPipeline& pipeline,
                const Colour& diffuse) {
  const PixelBuffer& texture = *pipeline.texture;
  const int width = rect.x1 - rect.x0 + 1;
  const TexelIndices column = map.Columns(), row = map.Rows();
  const RowShader shader(pipeline, diffuse, texture.Format(), target.Format());
  std::uint8_t gathered[RowShader::kRun * TexelBytes];
  for (int y = rect.y0; y <= rect.y1; ++y) {
    const std::uint8_t* in = texture.Row(row(y - rect.y0));
    std::uint8_t* out = target.Row(y) + rect.x0 * Bytes;
    for (int k = 0; k < width; k += RowShader::kRun) {
      const int n = std::min(RowShader::kRun, width - k);
      const std::uint8_t* texels = in + column(k) * TexelBytes;
      if (!column.unit) {
        for (int j = 0; j < n; ++j)
          std::memcpy(gathered + j * TexelBytes, in + column(k + j) * TexelBytes, TexelBytes);
        texels = gathered;
      }
      shader.Shade(texels, out + k * Bytes, n);
    }
  }
}

template <int Bytes>
void DrawRectangle(const DrawVertex (&v)[4], const Rectangle& rect, PixelBuffer& target,
                   const PixelPipeline& pipeline) {
  Colour diffuse;
  for (int k = 0; k < 4; ++k) diffuse.c[k] = static_cast<int>(v[0].channel[k]);
  if (!pipeline.ReadsTexture()) {
    DrawPlainColour<Bytes>(rect, target, pipeline, pipeline.Combined(diffuse, 0xFFFFFFFFu));
    return;
  }
  static thread_local TexelMap map;
  MapTexels(v, rect, pipeline, map);
  const PixelBuffer& texture = *pipeline.texture;
  const bool copiesTexels = pipeline.CopiesTexels(diffuse);
  if (copiesTexels) {
    if (pipeline.SameStoredValues(target) && BytesPerPixel(texture.Format()) == Bytes &&
        (texture.Format() == PixelFormat::ARGB8888 || texture.Format() == PixelFormat::ARGB1555)) {
      DrawRawTexels<Bytes>(rect, map, target, pipeline, diffuse);
      return;
    }
    if constexpr (Bytes == 2) {
      if (texture.Format() == PixelFormat::ARGB1555) {
        if (const std::uint16_t* converted = Opaque1555Conversion(target.Format())) {
          DrawConverted1555(rect, map, target, texture, pipeline.opaqueTexels, converted);
          return;
        }
      }
    }
  }
  if constexpr (Bytes == 4) {
    TexelScale scale;
    if (ScalesTexels(pipeline, diffuse, scale)) {
      DrawScaledTexels(rect, map, target, texture, scale);
      return;
    }
  }
  const bool texels16 = BytesPerPixel(texture.Format()) == 2;
  if (copiesTexels && texels16) {
    DrawConvertedTexels<Bytes, 2>(rect, map, target, pipeline, diffuse);
  } else if (copiesTexels) {
    DrawConvertedTexels<Bytes, 4>(rect, map, target, pipeline, diffuse);
  } else if (texels16) {
    DrawShaded<Bytes, 2>(rect, map, target, pipeline, diffuse);
  } else {
    DrawShaded<Bytes, 4>(rect, map, target, pipeline, diffuse);
  }
}

}  // namespace

bool DrawAxisAlignedQuad(const DrawVertex (&strip)[4], PixelBuffer& target, const PixelPipeline& pipeline) {
  const int bytes = BytesPerPixel(target.Format());
  // Textures are of 16 or 32 bits (PixelFormatOf), like targets.
  if (bytes != 2 && bytes != 4) return false;
  if (pipeline.texture && (pipeline.texture->Empty() || pipeline.texture->Format() == PixelFormat::Index8))
    return false;
  Rectangle rect;
  if (!AsRectangle(strip, target, rect)) return false;
  if (rect.x0 > rect.x1 || rect.y0 > rect.y1) return true;
  if (bytes == 2) {
    DrawRectangle<2>(strip, rect, target, pipeline);
  } else {
    DrawRectangle<4>(strip, rect, target, pipeline);
  }
  return true;
}

}  // namespace platform
