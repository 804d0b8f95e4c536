// Drawing of the software Direct3D 9 device: texture stage 0, the vertex
// stream and the triangle rasteriser (see platform/video/d3d9.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "platform/video/d3d9.h"
#include "platform/video/d3d9_device_state.h"
#include "platform/video/d3d9_pixel_pipeline.h"

namespace platform {

namespace {

// The only vertex layout DrawPrimitive accepts; any other FVF set by SetFVF makes it return
// D3DERR_INVALIDCALL.
constexpr std::uint32_t kVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// Four floats (16 bytes), one packed colour (4) and two floats (8) add up to 28; DrawPrimitive
// also requires this as the stream stride.
constexpr UINT kVertexSize = 28;  // x, y, z, rhw, colour, u, v

using Vertex = DrawVertex;

// Copies each field with memcpy, so a vertex may start at any byte offset in the buffer. z and rhw
// are read but not kept, since the rasteriser uses only x and y. The colour becomes channels 0 to
// 3 from its top byte down, alpha first: 0x80FF4020 gives {0x80, 0xFF, 0x40, 0x20}.
Vertex ReadVertex(const std::uint8_t* bytes) {
  float position[4], uv[2];
  std::uint32_t colour;
  std::memcpy(position, bytes, sizeof position);
  std::memcpy(&colour, bytes + 16, sizeof colour);
  std::memcpy(uv, bytes + 20, sizeof uv);
  Vertex v;
  v.x = position[0];
  v.y = position[1];
  for (int c = 0; c < 4; ++c) v.channel[c] = (colour >> (24 - 8 * c)) & 0xFF;
  v.u = uv[0];
  v.v = uv[1];
  return v;
}

// Product of two 0..255 values scaled back to 0..255 and rounded. Multiply(255, x) is x;
// Multiply(128, 128) is (16384 + 127) / 255 = 64.
int Multiply(int a, int b) { return (a * b + 127) / 255; }

// One texture operation on one channel; alphas are the texture's, the
// diffuse colour's and the texture factor's, for the BLEND* operations.
int Combine(std::uint32_t op, int a1, int a2, int textureAlpha, int diffuseAlpha, int factorAlpha) {
  // Arguments and result are 0..255. Example: MODULATE2X of 200 and 200 is 2 * 157 = 314, capped
  // to 255. ADDSIGNED of 200 and 100 is 200 + 100 - 128 = 172.
  switch (op) {
    case D3DTOP_SELECTARG1: return a1;
    case D3DTOP_SELECTARG2: return a2;
    case D3DTOP_MODULATE: return Multiply(a1, a2);
    case D3DTOP_MODULATE2X: return std::min(255, 2 * Multiply(a1, a2));
    case D3DTOP_MODULATE4X: return std::min(255, 4 * Multiply(a1, a2));
    case D3DTOP_ADD: return std::min(255, a1 + a2);
    case D3DTOP_ADDSIGNED: return std::clamp(a1 + a2 - 128, 0, 255);
    case D3DTOP_SUBTRACT: return std::max(0, a1 - a2);
    case D3DTOP_ADDSMOOTH: return std::min(255, a1 + a2 - Multiply(a1, a2));
    case D3DTOP_BLENDDIFFUSEALPHA: return Multiply(a1, diffuseAlpha) + Multiply(a2, 255 - diffuseAlpha);
    case D3DTOP_BLENDTEXTUREALPHA: return Multiply(a1, textureAlpha) + Multiply(a2, 255 - textureAlpha);
    case D3DTOP_BLENDFACTORALPHA: return Multiply(a1, factorAlpha) + Multiply(a2, 255 - factorAlpha);
    default: return a2;  // D3DTOP_DISABLE and unknown operations pass the diffuse colour (CURRENT at stage 0)
  }
}

// Which arguments an operation of Combine reads.
bool ReadsFirst(std::uint32_t op) {
  // True for the operations whose Combine case uses a1. SELECTARG2, DISABLE and unknown operations
  // use only a2.
  switch (op) {
    case D3DTOP_SELECTARG1:
    case D3DTOP_MODULATE:
    case D3DTOP_MODULATE2X:
    case D3DTOP_MODULATE4X:
    case D3DTOP_ADD:
    case D3DTOP_ADDSIGNED:
    case D3DTOP_SUBTRACT:
    case D3DTOP_ADDSMOOTH:
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA: return true;
    default: return false;
  }
}
// Every operation but SELECTARG1 uses a2, including DISABLE and unknown ones, because Combine's
// default returns a2.
bool ReadsSecond(std::uint32_t op) { return op != D3DTOP_SELECTARG1; }

// Weight 0..255 for one side of the blend, taken from the source alpha. SRCALPHA with alpha 64
// gives 64 and INVSRCALPHA gives 191.
int BlendFactor(std::uint32_t blend, int sourceAlpha) {
  switch (blend) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return sourceAlpha;
    case D3DBLEND_INVSRCALPHA: return 255 - sourceAlpha;
    default: return 255;  // D3DBLEND_ONE and what the stand-in does not know
  }
}

}  // namespace

// The texture only needs sampling when some operation reads it. BLENDTEXTUREALPHA reads the
// texel's alpha whatever its arguments are. Otherwise an argument selects the texture when its low
// four bits equal D3DTA_TEXTURE; Combined masks arguments the same way.
bool PixelPipeline::ReadsTexture() const {
  if (!texture) return false;
  const auto reads = [](std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2) {
    return op == D3DTOP_BLENDTEXTUREALPHA || (ReadsFirst(op) && (arg1 & 0xF) == D3DTA_TEXTURE) ||
           (ReadsSecond(op) && (arg2 & 0xF) == D3DTA_TEXTURE);
  };
  return reads(colourOp, colourArg1, colourArg2) || reads(alphaOp, alphaArg1, alphaArg2);
}

// Channel 0 (alpha) goes through the alpha operation and its arguments, and channels 1 to 3
// through the colour operation. The BLEND* operations always weigh by the alpha channels. Example:
// MODULATE of texel red 255 with diffuse red 128 gives 128.
std::uint32_t PixelPipeline::Combined(const Colour& diffuse, std::uint32_t texelArgb) const {
  const Colour texel = Unpack(texelArgb);
  auto argument = [&](std::uint32_t which, int channel) {
    switch (which & 0xF) {
      case D3DTA_TEXTURE: return texel.c[channel];
      case D3DTA_TFACTOR: return factor.c[channel];
      default: return diffuse.c[channel];  // DIFFUSE, and CURRENT at stage 0
    }
  };
  Colour out;
  out.c[0] = Combine(alphaOp, argument(alphaArg1, 0), argument(alphaArg2, 0), texel.c[0], diffuse.c[0], factor.c[0]);
  for (int c = 1; c < 4; ++c)
    out.c[c] =
        Combine(colourOp, argument(colourArg1, c), argument(colourArg2, c), texel.c[0], diffuse.c[0], factor.c[0]);
  return Pack(out);
}

// All four channels, alpha included, are weighed and then capped. With ONE/ONE, 200 over 200 gives
// (200*255 + 200*255 + 127) / 255 = 400, stored as 255. With SRCALPHA/INVSRCALPHA, source alpha
// 64, source red 255 and destination red 0 give (16320 + 127) / 255 = 64.
std::uint32_t PixelPipeline::Blend(std::uint32_t sourceArgb, std::uint32_t destinationArgb) const {
  if (BlendsOver()) return BlendOver(sourceArgb, destinationArgb);
  const Colour out = Unpack(sourceArgb), destination = Unpack(destinationArgb);
  const int fs = BlendFactor(sourceBlend, out.c[0]), fd = BlendFactor(destinationBlend, out.c[0]);
  Colour blended;
  for (int c = 0; c < 4; ++c) blended.c[c] = std::min(255, (out.c[c] * fs + destination.c[c] * fd + 127) / 255);
  return Pack(blended);
}

// Lookup from the 15 colour bits of an A1R5G5B5 texel, converted with its top bit set, to the
// stored value of an RGB565 or XRGB1555 target. Each table is built once, on first use. Any other
// target format gets null, which sends its texels through the general pipeline.
const std::uint16_t* Opaque1555Conversion(PixelFormat target) {
  auto table = [](PixelFormat format) {
    std::array<std::uint16_t, 0x8000> values{};
    for (std::uint32_t raw = 0; raw < values.size(); ++raw)
      values[raw] = static_cast<std::uint16_t>(FromArgb(format, ToArgb(PixelFormat::ARGB1555, raw | 0x8000, nullptr)));
    return values;
  };
  static const std::array<std::uint16_t, 0x8000> to565 = table(PixelFormat::RGB565);
  static const std::array<std::uint16_t, 0x8000> to555 = table(PixelFormat::XRGB1555);
  switch (target) {
    case PixelFormat::RGB565: return to565.data();
    case PixelFormat::XRGB1555: return to555.data();
    default: return nullptr;
  }
}

namespace {

// Twice the signed area of (a, b, p): positive on one side of a -> b.
double Edge(const Vertex& a, const Vertex& b, double px, double py) {
  // Cross product of a -> b with a -> p. For a = (0, 0), b = (1, 0) and p = (0, 1) it is 1.
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// A pixel centre exactly on an edge belongs to the triangle when the edge is
// a top edge or a left edge (the triangle's inside lies below or right of it).
bool OwnsEdge(const Vertex& a, const Vertex& b) {
  // Meaningful only after RasteriseTriangle has made the inside the positive side. For a = (0, 0),
  // b = (4, 0), c = (0, 4): a -> b has dy 0 and dx 4 (top edge, owned), b -> c has dy 4 (not
  // owned) and c -> a has dy -4 (left edge, owned).
  const double dy = b.y - a.y, dx = b.x - a.x;
  return dy < 0 || (dy == 0 && dx > 0);
}

// Vertices are taken by value because b and c may be swapped.
void RasteriseTriangle(Vertex a, Vertex b, Vertex c, PixelBuffer& target, const PixelPipeline& pipeline) {
  double area = Edge(a, b, c.x, c.y);
  // Degenerate triangles and NaN or infinite coordinates draw nothing.
  if (area == 0 || !std::isfinite(area)) return;
  if (area < 0) {  // either winding: make the inside the positive side
    std::swap(b, c);
    area = -area;
  }
  const double left = std::min({a.x, b.x, c.x}), right = std::max({a.x, b.x, c.x});
  const double top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
  // The box of pixel centres, cut to the target before it becomes int.
  int x0, x1, y0, y1;
  // When either axis has no pixel centre on the target, nothing is drawn.
  if (!CentresOnTarget(std::ceil(left), std::floor(right), target.Width(), x0, x1) ||
      !CentresOnTarget(std::ceil(top), std::floor(bottom), target.Height(), y0, y1))
    return;
  const bool ownsBc = OwnsEdge(b, c), ownsCa = OwnsEdge(c, a), ownsAb = OwnsEdge(a, b);
  // The edge values step by constants along a row. Vertex coordinates are
  // floats and pixel centres integers, so every value and sum is exact in
  // double precision and the ties of the fill rule stay exact.
  const double stepA = -(c.y - b.y), stepB = -(a.y - c.y), stepC = -(b.y - a.y);
  // wa + wb + wc equals area inside the triangle, so the three weights below sum to 1.
  const double inverseArea = 1.0 / area;
  bool flat = true;
  // With one colour at all three vertices, the diffuse colour is set once here and not
  // interpolated per pixel. copiesTexels depends on that single colour.
  for (int k = 0; k < 4; ++k) flat = flat && a.channel[k] == b.channel[k] && a.channel[k] == c.channel[k];
  Colour diffuse;
  if (flat)
    for (int k = 0; k < 4; ++k) diffuse.c[k] = static_cast<int>(a.channel[k]);
  const bool copiesTexels = flat && pipeline.CopiesTexels(diffuse);
  // Opaque texels whose stored values the target shares are moved as they
  // are, clear ones skipped, without converting either way.
  const bool rawTexels = copiesTexels && pipeline.SameStoredValues(target) &&
                         (pipeline.texture->Format() == PixelFormat::ARGB8888 ||
                          pipeline.texture->Format() == PixelFormat::ARGB1555);
  // Opaque 1555 texels that need converting go through the lookup table. When the table is null,
  // they take the general path.
  const std::uint16_t* converted1555 =
      copiesTexels && !rawTexels && pipeline.texture->Format() == PixelFormat::ARGB1555
          ? Opaque1555Conversion(target.Format())
          : nullptr;
  // The rows, with the pixel size a constant of the loop.
  const auto rows = [&](auto bytesConstant) {
    // A compile-time pixel size lets LoadPixel and StorePixel be specialised for 2 and 4 bytes.
    constexpr int bytes = decltype(bytesConstant)::value;
    for (int y = y0; y <= y1; ++y) {
      // Each row starts from Edge evaluated directly rather than from stepped values, so every row
      // begins from an exact value.
      double wa = Edge(b, c, x0, y), wb = Edge(c, a, x0, y), wc = Edge(a, b, x0, y);
      for (int x = x0; x <= x1; ++x, wa += stepA, wb += stepB, wc += stepC) {
        if (wa < 0 || wb < 0 || wc < 0) continue;
        // A centre lying exactly on an edge is drawn only when the fill rule gives that edge to
        // this triangle.
        if ((wa == 0 && !ownsBc) || (wb == 0 && !ownsCa) || (wc == 0 && !ownsAb)) continue;
        const double la = wa * inverseArea, lb = wb * inverseArea, lc = wc * inverseArea;
        // Per-pixel colour is rounded to the nearest integer and clamped to 0..255.
        if (!flat)
          for (int k = 0; k < 4; ++k)
            diffuse.c[k] = std::clamp(
                static_cast<int>(std::lround(la * a.channel[k] + lb * b.channel[k] + lc * c.channel[k])), 0, 255);
        const double u = la * a.u + lb * b.u + lc * c.u, v = la * a.v + lb * b.v + lc * c.v;
        if (rawTexels) {
          const std::uint32_t raw =
              LoadPixel<bytes>(pipeline.texture->Row(pipeline.WrapV(v)) + pipeline.WrapU(u) * bytes);
          // For 2-byte texels the top bit marks opaque; for 4-byte texels alpha must be 0xFF. 8888
          // texels with alpha between 1 and 254 are neither opaque nor clear and fall through to
          // the pipeline.
          const bool opaque = bytes == 2 ? (raw & 0x8000) != 0 : raw >> 24 == 0xFF;
          const bool clear = bytes == 2 ? !opaque : raw >> 24 == 0;
          if (opaque) {
            StorePixel<bytes>(target.Row(y) + x * bytes, raw);
            continue;
          }
          if (clear) continue;
        } else if (converted1555) {
          const std::uint32_t raw = LoadPixel<2>(pipeline.texture->Row(pipeline.WrapV(v)) + pipeline.WrapU(u) * 2);
          // Clear 1555 texels leave the target untouched, and opaque ones are written straight
          // from the table.
          if (raw & 0x8000) StorePixel<2>(target.Row(y) + x * 2, converted1555[raw & 0x7FFF]);
          continue;
        }
        pipeline.Draw(target, x, y, diffuse, pipeline.Sample(u, v), copiesTexels);
      }
    }
  };
  // 2-byte targets get one specialisation and every other format the 4-byte one.
  if (BytesPerPixel(target.Format()) == 2) {
    rows(std::integral_constant<int, 2>{});
  } else {
    rows(std::integral_constant<int, 4>{});
  }
}

// The stage is in the top 32 bits and the type in the low 32, so no two pairs share a key: stage
// 1, type 4 gives 0x100000004.
std::uint64_t StageKey(std::uint32_t stage, std::uint32_t type) { return (std::uint64_t{stage} << 32) | type; }

}  // namespace

HRESULT Direct3DDevice9::SetTexture(std::uint32_t stage, Direct3DTexture9* texture) {
  // A non-zero stage accepts only null, so only stage 0 can hold a texture.
  if (stage != 0) return texture ? D3DERR_INVALIDCALL : D3D_OK;  // one stage is drawn
  // A texture made by another device has a different shared state and is refused.
  if (texture && texture->Level0()->m_Device != m_State) return D3DERR_INVALIDCALL;
  m_State->texture = texture ? texture->Level0() : nullptr;
  return D3D_OK;
}

HRESULT Direct3DDevice9::SetTextureStageState(std::uint32_t stage, std::uint32_t type, std::uint32_t value) {
  if (stage > 7) return D3DERR_INVALIDCALL;
  // Stage 0 types below kArrayStageTypes live in the array, matching GetTextureStageState. Every
  // other stage and type goes to the map.
  if (stage == 0 && type < kArrayStageTypes) {
    m_Stage0States[type] = value;
  } else {
    m_StageStates[StageKey(stage, type)] = value;
  }
  return D3D_OK;
}

std::uint32_t Direct3DDevice9::GetTextureStageState(std::uint32_t stage, std::uint32_t type) const {
  if (stage == 0 && type < kArrayStageTypes) return m_Stage0States[type];
  const auto found = m_StageStates.find(StageKey(stage, type));
  // A pair that was never set in the map reads as its default.
  return found != m_StageStates.end() ? found->second : DefaultStageState(stage, type);
}

std::uint32_t Direct3DDevice9::DefaultStageState(std::uint32_t stage, std::uint32_t type) {
  switch (type) {  // the defaults of stage 0
    // COLOROP and ALPHAOP default to DISABLE on stages above 0. ARG1 defaults to TEXTURE, and any
    // other type defaults to CURRENT.
    case D3DTSS_COLOROP: return stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    case D3DTSS_ALPHAOP: return stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    case D3DTSS_COLORARG1:
    case D3DTSS_ALPHAARG1: return D3DTA_TEXTURE;
    default: return D3DTA_CURRENT;
  }
}

HRESULT Direct3DDevice9::SetStreamSource(UINT stream, Direct3DVertexBuffer9* buffer, UINT offset, UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  // The new buffer is AddRef'd before the old one is Released, so setting the current buffer again
  // cannot drop it to zero references. Null clears the stream.
  if (buffer) buffer->AddRef();
  if (m_pStream) m_pStream->Release();
  m_pStream = buffer;
  m_nStreamOffset = offset;
  m_nStride = stride;
  return D3D_OK;
}

HRESULT Direct3DDevice9::SetFVF(std::uint32_t fvf) {
  m_nFvf = fvf;
  return D3D_OK;
}

HRESULT Direct3DDevice9::DrawPrimitive(std::uint32_t type, UINT startVertex, UINT primitiveCount) {
  // Bad calls are refused even while the device is lost; only a valid draw then succeeds without
  // drawing.
  if (!m_State->inScene || !m_pStream || m_nFvf != kVertexFvf || m_nStride != kVertexSize || primitiveCount == 0)
    return D3DERR_INVALIDCALL;
  UINT vertexCount;
  switch (type) {
    case D3DPT_TRIANGLELIST: vertexCount = 3 * primitiveCount; break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: vertexCount = primitiveCount + 2; break;
    default: return D3DERR_INVALIDCALL;
  }
  const std::vector<std::uint8_t>& bytes = m_pStream->Bytes();
  // 64-bit arithmetic, so a large start vertex or count cannot wrap past the range check. Two
  // strip primitives need 4 vertices, or 112 bytes after `first`.
  const std::uint64_t first = m_nStreamOffset + std::uint64_t{startVertex} * kVertexSize;
  if (first + std::uint64_t{vertexCount} * kVertexSize > bytes.size()) return D3DERR_INVALIDCALL;
  // A lost device, or no render target, makes a valid draw succeed with no pixels drawn.
  if (m_State->lost || !m_State->renderTarget) return D3D_OK;

  // Kept between draws: made anew, it would be allocated for every quad.
  static thread_local std::vector<Vertex> vertices;
  vertices.resize(vertexCount);
  for (UINT i = 0; i < vertexCount; ++i) vertices[i] = ReadVertex(bytes.data() + first + i * kVertexSize);

  PixelPipeline pipeline;
  const Direct3DSurface9* texture = m_State->texture;
  if (texture) {
    pipeline.texture = &texture->Pixels();
    // OpaqueTexels is null while the texture is locked.
    pipeline.opaqueTexels = texture->OpaqueTexels();
  }
  // A texture that is also the render target would be read while written:
  // read a copy of it instead, kept between draws as the vertices are.
  static thread_local PixelBuffer selfCopy;
  if (texture && texture == m_State->renderTarget) {
    // When CopyFrom reports failure, the buffer is assigned whole instead.
    if (!selfCopy.CopyFrom(texture->Pixels())) selfCopy = texture->Pixels();
    pipeline.texture = &selfCopy;
    // The copy has no opaque-texel rows of its own.
    pipeline.opaqueTexels = nullptr;
  }
  pipeline.colourOp = GetTextureStageState(0, D3DTSS_COLOROP);
  pipeline.colourArg1 = GetTextureStageState(0, D3DTSS_COLORARG1);
  pipeline.colourArg2 = GetTextureStageState(0, D3DTSS_COLORARG2);
  pipeline.alphaOp = GetTextureStageState(0, D3DTSS_ALPHAOP);
  pipeline.alphaArg1 = GetTextureStageState(0, D3DTSS_ALPHAARG1);
  pipeline.alphaArg2 = GetTextureStageState(0, D3DTSS_ALPHAARG2);
  // The texture factor render state is an ARGB value, unpacked with alpha in channel 0 like the
  // vertex colours.
  pipeline.factor = Unpack(GetRenderState(D3DRS_TEXTUREFACTOR));
  pipeline.blending = GetRenderState(D3DRS_ALPHABLENDENABLE) != 0;
  pipeline.sourceBlend = GetRenderState(D3DRS_SRCBLEND);
  pipeline.destinationBlend = GetRenderState(D3DRS_DESTBLEND);

  PixelBuffer& target = m_State->renderTarget->Pixels();
  // A strip of two triangles is a quad. When DrawAxisAlignedQuad reports it drew the quad, the
  // triangles are not rasterised again.
  if (type == D3DPT_TRIANGLESTRIP && primitiveCount == 2 &&
      DrawAxisAlignedQuad({vertices[0], vertices[1], vertices[2], vertices[3]}, target, pipeline))
    return D3D_OK;
  for (UINT p = 0; p < primitiveCount; ++p) {
    switch (type) {
      case D3DPT_TRIANGLELIST:
        // Each list triangle uses its own three vertices: triangle p reads 3p, 3p + 1 and 3p + 2.
        RasteriseTriangle(vertices[3 * p], vertices[3 * p + 1], vertices[3 * p + 2], target, pipeline);
        break;
      case D3DPT_TRIANGLESTRIP:
        // Consecutive strip triangles alternate winding, which the rasteriser accepts either way.
        RasteriseTriangle(vertices[p], vertices[p + 1], vertices[p + 2], target, pipeline);
        break;
      // Fans share vertex 0: triangle 1 uses vertices 0, 2 and 3.
      default: RasteriseTriangle(vertices[0], vertices[p + 1], vertices[p + 2], target, pipeline); break;
    }
  }
  return D3D_OK;
}

}  // namespace platform
