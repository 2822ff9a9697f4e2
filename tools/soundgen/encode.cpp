/*
 * Turns interleaved float samples into complete WAV, Ogg Vorbis or MP3 data held in memory. The
 * WAV writer lays out its header by hand, while the other two set up a library encoder, feed it
 * blocks of frames, flush what it still holds and release it. No state survives between calls.
 * Settings that an encoder refuses are reported as std::runtime_error.
 */
#include "encode.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace soundgen {

namespace {

// Declared to the encoders and written in the WAV header; nothing here resamples, so the input
// must already be at this rate.
constexpr int kRateHz = 44100;

// Low byte first, as RIFF requires: 44100 (0xAC44) is written as 44 AC.
void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

void putTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(tag[i]));
}

// The page points into memory owned by the ogg stream and is valid only until the stream is used
// again, so it is copied at once.
void appendPage(Bytes& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

Bytes encodeWav(const std::vector<float>& s, int channels) {
    auto dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    Bytes b;
    b.reserve(44 + dataBytes);
    putTag(b, "RIFF");
    // Counts everything after this field: the other 36 header bytes plus the data. One second of
    // mono has 88200 data bytes, giving 88236.
    put32(b, 36 + dataBytes);
    putTag(b, "WAVE");
    putTag(b, "fmt ");
    put32(b, 16);
    put16(b, 1);  // PCM
    put16(b, static_cast<std::uint32_t>(channels));
    put32(b, kRateHz);
    // Bytes per second, 176400 for stereo; the next field is the bytes per frame.
    put32(b, static_cast<std::uint32_t>(kRateHz * channels * 2));
    put16(b, static_cast<std::uint32_t>(channels * 2));
    put16(b, 16);
    putTag(b, "data");
    put32(b, dataBytes);
    for (float x : s) {
        // Clamping comes first so that loud samples saturate instead of wrapping around in 16
        // bits. Scaling by 32767 maps -1 and 1 to -32767 and 32767.
        long v = std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
        put16(b,
              static_cast<std::uint32_t>(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))));
    }
    return b;
}

Bytes encodeOgg(const std::vector<float>& s, int channels, float quality, std::uint32_t serial) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, kRateHz, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder refused its settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, static_cast<int>(serial));

    Bytes out;
    ogg_packet header, comments, codebooks;
    // A Vorbis stream must open with these three packets in this order, before any audio.
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces out even a part-filled page, so the audio starts on a fresh page as the
    // format demands.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

    // Moves all that is ready from the analysis through the bitrate stage into the stream. It runs
    // after each write, and pageout releases only pages that are full enough, so the rest waits
    // for a later call.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet) == 1) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) appendPage(out, page);
            }
        }
    };

    // Whole frames only: leftover samples that do not fill a frame are ignored. Channels must not
    // be 0.
    const size_t frames = s.size() / static_cast<size_t>(channels);
    constexpr size_t kBlock = 1024;
    for (size_t at = 0; at < frames; at += kBlock) {
        size_t n = std::min(kBlock, frames - at);
        // The encoder wants one array per channel, so the loop below separates the interleaved
        // samples. For 2500 frames the blocks are 1024, 1024 and 452.
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) {
            for (int c = 0; c < channels; ++c) {
                buffer[c][i] = s[(at + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // A count of zero marks the end of the input. The drain after it collects the last blocks, and
    // the flush writes the final partial page.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

    // Released in reverse order of setup; the info goes last because the encoder state refers to
    // it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

Bytes encodeMp3(const std::vector<float>& s, int channels, int kbps) {
    lame_global_flags* gf = lame_init();
    if (gf == nullptr) throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(gf, kRateHz);
    // Set explicitly because LAME may otherwise pick a lower output rate at low bitrates.
    lame_set_out_samplerate(gf, kRateHz);
    lame_set_num_channels(gf, channels);
    lame_set_mode(gf, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, kbps);
    lame_set_quality(gf, 5);
    // An automatic ID3 tag could sit at the front of the output, where the Info frame is copied at
    // the end.
    lame_set_write_id3tag_automatic(gf, 0);
    lame_set_bWriteVbrTag(gf, 1);
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        throw std::runtime_error("lame refused its settings");
    }

    const size_t frames = s.size() / static_cast<size_t>(channels);
    Bytes out;
    std::vector<unsigned char> chunk;
    constexpr size_t kBlock = 4096;
    // The worst-case output size LAME gives for a block: 1.25 bytes per sample plus 7200, here
    // 12320.
    chunk.resize(kBlock * 5 / 4 + 7200);
    for (size_t at = 0; at < frames; at += kBlock) {
        int n = static_cast<int>(std::min(kBlock, frames - at));
        const float* pcm = s.data() + at * static_cast<size_t>(channels);
        // Mono passes no right channel; the interleaved call reads pairs, so channels must be 1 or
        // 2.
        int got = channels == 1 ? lame_encode_buffer_ieee_float(gf, pcm, nullptr, n, chunk.data(),
                                                                static_cast<int>(chunk.size()))
                                : lame_encode_buffer_interleaved_ieee_float(
                                      gf, pcm, n, chunk.data(), static_cast<int>(chunk.size()));
        if (got < 0) {
            // Nothing else owns the encoder, so it must be closed before each throw.
            lame_close(gf);
            throw std::runtime_error("lame encoding failed (" + std::to_string(got) + ")");
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + got);
    }
    // Gets the samples LAME still buffers, padded to a full frame; without it the end of the sound
    // would be lost.
    int got = lame_encode_flush(gf, chunk.data(), static_cast<int>(chunk.size()));
    if (got > 0) out.insert(out.end(), chunk.begin(), chunk.begin() + got);

    // The stream starts with a placeholder frame of the Info frame's size; fill it in now that
    // the lengths are known.
    unsigned char tag[4096];
    // Must come after the flush, when the totals are final, and before the encoder is closed.
    size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
    lame_close(gf);
    // Also keeps the copy below from writing past the end of the output.
    if (tagSize == 0 || tagSize > out.size()) throw std::runtime_error("no LAME Info frame");
    std::memcpy(out.data(), tag, tagSize);
    return out;
}

}  // namespace soundgen
