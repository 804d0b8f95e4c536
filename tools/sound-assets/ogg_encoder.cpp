/*
 * Encodes interleaved float samples into one Ogg Vorbis byte stream. EncodeOggVorbis sets up the
 * encoder, puts the three header packets on pages of their own, and then feeds the samples in
 * chunks. Each chunk's blocks are analysed into packets and then into pages, and each page is
 * copied into the output by Append. The state is cleared at the end in the reverse order of its
 * setup.
 */
#include "ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace {

// Writes the page header bytes and then its body bytes, which is how a page is laid out in the
// file.
void Append(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<std::uint8_t> EncodeOggVorbis(const std::vector<float>& samples, int rate, int channels,
                                          std::uint32_t declaredRate, int serialNumber) {
  std::vector<std::uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  // Checks channels before it is used as a divisor below; on refusal the info is cleared and an
  // empty vector is returned.
  if (channels < 1 || vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serialNumber);

  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  // The identification header holds the rate at bytes 12 to 15; the page's
  // checksum is computed after.
  std::vector<unsigned char> identification(header.packet, header.packet + header.bytes);
  // Writes declaredRate little-endian. For example, 22050 (0x5622) gives 0x22, 0x56, 0x00, 0x00;
  // header.packet then points into this local copy.
  if (declaredRate != 0 && identification.size() >= 16) {
    for (int i = 0; i < 4; ++i) identification[12 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(declaredRate >> (8 * i));
    header.packet = identification.data();
  }
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  // Integer division drops any trailing samples that do not make up a whole frame.
  const long frames = static_cast<long>(samples.size() / static_cast<std::size_t>(channels));
  constexpr long kChunk = 1024;
  for (long at = 0;; at += kChunk) {
    // Clamps each chunk to what is left: 2500 frames give 1024, 1024, 452, then 0, which ends the
    // stream.
    const long n = std::max(0L, std::min(kChunk, frames - at));
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (long i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[static_cast<std::size_t>((at + i) * channels + c)];
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(n));  // 0: the end of the stream
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) Append(out, page);
      }
    }
    // Stops only after the zero-length write has drained the last blocks.
    if (n == 0) break;
  }
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  // Releases the state in the reverse order of its setup.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}
