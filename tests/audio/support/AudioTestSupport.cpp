/*
 * Builds test sounds in memory, reads back and measures what the audio runtime recorded, and
 * captures the engine's log for assertions. Samples travel as interleaved 16-bit values into WAV
 * or Ogg Vorbis bytes, and a recorded WAV comes back as one mono float track that the level,
 * pitch, span and gap measurements share. The OpenAL settings go through a config file and the
 * process environment, so they must be in place before the runtime starts. Log capture swaps the
 * engine's global log table for one that stores lines in a mutex-guarded list, and puts the old
 * table back when the capture object dies.
 */
#include "AudioTestSupport.h"

#include "foundation/Log.h"
#include "foundation/LogInterface.h"
#include "platform/CodePage.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace audio_test {

// Low byte first, as RIFF requires, whatever the host's byte order: 0x1234 is appended as 34 12.
void Put16(std::string& out, uint16_t v) {
    out += char(v & 0xFF);
    out += char(v >> 8);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, uint16_t(v & 0xFFFF));
    Put16(out, uint16_t(v >> 16));
}

namespace {

// Writes the 44-byte header of a plain PCM file; the caller must append exactly dataBytes of
// samples after it.
std::string WavHeader(uint32_t dataBytes, int rate, int channels, int bits) {
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data chunk's header make 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint16_t(channels));
    Put32(out, uint32_t(rate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo at 16 bits gives 176400 and 4.
    Put32(out, uint32_t(rate * channels * bits / 8));
    Put16(out, uint16_t(channels * bits / 8));
    Put16(out, uint16_t(bits));
    out += "data";
    Put32(out, dataBytes);
    return out;
}

// Each byte goes through uint8_t first, because a signed char of 0x80 or more would otherwise
// spread its sign over the higher bytes. There is no bounds check, so callers must know that four
// bytes exist at this offset.
uint32_t Get32(const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) | uint32_t(uint8_t(s[at + 1])) << 8 | uint32_t(uint8_t(s[at + 2])) << 16 |
           uint32_t(uint8_t(s[at + 3])) << 24;
}
uint16_t Get16(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8);
}

} // namespace

// Gives the same sine on each channel, interleaved. An amplitude of 1.0 peaks at 32767; a larger
// one does not fit 16 bits.
std::vector<int16_t> MakeTone(double frequency, double seconds, int rate, int channels, double amplitude) {
    // Adding 0.5 rounds to the nearest frame, so a product that falls just below a whole number
    // does not lose one.
    const size_t frames = size_t(seconds * rate + 0.5);
    std::vector<int16_t> samples(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * M_PI * frequency * double(i) / rate);
        for (int c = 0; c < channels; ++c)
            samples[i * size_t(channels) + size_t(c)] = int16_t(std::lround(v * 32767.0));
    }
    return samples;
}

std::string WavFile(const std::vector<int16_t>& samples, int rate, int channels) {
    std::string out = WavHeader(uint32_t(samples.size() * 2), rate, channels, 16);
    for (int16_t s : samples)
        Put16(out, uint16_t(s));
    return out;
}

// Takes the same 16-bit input as WavFile and keeps only the high byte of each sample.
std::string WavFile8(const std::vector<int16_t>& samples, int rate, int channels) {
    std::string out = WavHeader(uint32_t(samples.size()), rate, channels, 8);
    // 8-bit WAV samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and
    // 32767 becomes 255.
    for (int16_t s : samples)
        out += char(uint8_t((s >> 8) + 128));
    return out;
}

// Encodes interleaved samples as a complete Ogg Vorbis stream in memory. The result is empty when
// the encoder refuses the combination of rate, channels and quality.
std::string OggFile(const std::vector<int16_t>& samples, int rate, int channels, float quality) {
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number is fixed, since the file holds a single logical stream.
    ogg_stream_init(&stream, 12345);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    auto append = [&out](const ogg_page& p) {
        out.append(reinterpret_cast<const char*>(p.header), size_t(p.header_len));
        out.append(reinterpret_cast<const char*>(p.body), size_t(p.body_len));
    };
    // Flushing forces the three header packets out now, because Vorbis audio data has to begin on
    // a fresh page.
    while (ogg_stream_flush(&stream, &page))
        append(page);

    const size_t frames = samples.size() / size_t(channels);
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 10000 frames go in as 4096, 4096 and 1808; the next pass gets 0, which is the signal to
        // finish.
        const size_t chunk = std::min<size_t>(4096, frames - done);
        if (chunk == 0) {
            // Writing zero frames tells the encoder that the input is over, so it pads the last
            // block and marks the final packet as end of stream.
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * size_t(channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, int(chunk));
            done += chunk;
        }
        // One write can complete several blocks or none, so the encoder is drained before it gets
        // more input.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // ogg_stream_pageout gives a page only once enough data has gathered; what stays
                // behind is picked up by the flush after the loop.
                while (ogg_stream_pageout(&stream, &page)) {
                    append(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (chunk == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page))
        append(page);
    // The info block goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Makes a small file that decodes to at least the asked number of frames, by repeating one encoded
// packet of silence instead of encoding the whole length. Returns an empty string if the encoder
// cannot be set up or no suitable packet turns up.
std::string OggSilenceBomb(int rate, int channels, int64_t frames) {
    std::string out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.0f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 4242);
    // The headers only wait in the stream here; they reach the output once a silent packet has
    // been found.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);

    // Encode a second of silence and keep one packet of a long block from its middle.
    const long longBlock = vorbis_info_blocksize(&info, 1);
    std::string silent;
    int packets = 0;
    for (int written = 0; written <= rate; written += 1024) {
        const int chunk = written < rate ? 1024 : 0;
        if (chunk) {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            for (int c = 0; c < channels; ++c)
                std::fill(buffer[c], buffer[c] + chunk, 0.0f);
        }
        vorbis_analysis_wrote(&dsp, chunk);
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            // The counter comes first in the condition so that it counts each packet. The first
            // eight are passed over to get clear of the encoder's start, and only a long block
            // will do, since the frame arithmetic below relies on that size.
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
                if (++packets > 8 && silent.empty() && vorbis_packet_blocksize(&info, &packet) == longBlock)
                    silent.assign(reinterpret_cast<const char*>(packet.packet), size_t(packet.bytes));
        }
    }
    if (!silent.empty()) {
        ogg_page page;
        auto append = [&out](const ogg_page& p) {
            out.append(reinterpret_cast<const char*>(p.header), size_t(p.header_len));
            out.append(reinterpret_cast<const char*>(p.body), size_t(p.body_len));
        };
        while (ogg_stream_flush(&stream, &page))
            append(page);
        // Between two long blocks every packet gives half a block of frames.
        const int64_t count = frames / (longBlock / 2) + 2;
        // The first packet only primes the decoder's overlap, and the division rounds down, hence
        // the 2 extra. With long blocks of 2048 and 1000000 frames, count is 978, and 977 packets
        // of 1024 frames give 1000448.
        for (int64_t i = 0; i < count; ++i) {
            ogg_packet packet{};
            // The packet only borrows the bytes of silent; ogg_stream_packetin copies them, so the
            // same string serves each round.
            packet.packet = reinterpret_cast<unsigned char*>(silent.data());
            packet.bytes = long(silent.size());
            // The three headers took packet numbers 0 to 2.
            packet.packetno = 3 + i;
            // The granule position is the total of frames finished by this packet: 0 for the
            // first, then half a long block more each time.
            packet.granulepos = i * (longBlock / 2);
            packet.e_o_s = i + 1 == count;
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page))
                append(page);
        }
        while (ogg_stream_flush(&stream, &page))
            append(page);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Walks the RIFF chunks until it finds the data and mixes all channels down to their average.
// False means an unreadable file, no RIFF/WAVE header, no data chunk, or a sample size other than
// 16 or 32 bits; out may then be partly filled.
bool ReadRecording(const std::string& path, Recording& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::stringstream buffer;
    buffer << file.rdbuf();
    const std::string s = buffer.str();
    if (s.size() < 12 || s.compare(0, 4, "RIFF") != 0 || s.compare(8, 4, "WAVE") != 0) return false;
    size_t pos = 12;
    int tag = 0, bits = 0;
    out = Recording();
    while (pos + 8 <= s.size()) {
        const std::string id = s.substr(pos, 4);
        size_t size = Get32(s, pos + 4);
        const size_t body = pos + 8;
        if (id == "fmt " && body + 16 <= s.size()) {
            tag = Get16(s, body);
            out.channels = Get16(s, body + 2);
            out.rate = int(Get32(s, body + 4));
            bits = Get16(s, body + 14);
            // 0xFFFE marks the extensible format, where the real tag sits in the first two bytes
            // of the sub-format field, 24 bytes into the chunk. Without this, 32-bit float samples
            // would be read as integers.
            if (tag == 0xFFFE && size >= 26 && body + 26 <= s.size()) tag = Get16(s, body + 24);
        } else if (id == "data") {
            // A declared size may run past the end of the file, so it is cut to the bytes present.
            // This keeps the unchecked reads below within the string.
            if (size > s.size() - body) size = s.size() - body;
            // Format details must have been read by now, so a data chunk ahead of its fmt chunk
            // fails here.
            if (out.channels <= 0 || (bits != 16 && bits != 32)) return false;
            const size_t sampleBytes = size_t(bits / 8);
            const size_t frames = size / (sampleBytes * size_t(out.channels));
            out.mono.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                double sum = 0;
                for (int c = 0; c < out.channels; ++c) {
                    const size_t at = body + (f * size_t(out.channels) + size_t(c)) * sampleBytes;
                    if (bits == 16) {
                        sum += int16_t(Get16(s, at)) / 32768.0;
                    } else if (tag == 3) {
                        // The bits are copied into a float rather than converted, since the file
                        // holds the IEEE pattern itself.
                        uint32_t raw = Get32(s, at);
                        float v;
                        std::memcpy(&v, &raw, 4);
                        sum += v;
                    } else {
                        sum += int32_t(Get32(s, at)) / 2147483648.0;
                    }
                }
                out.mono[f] = float(sum / out.channels);
            }
            return true;
        }
        // RIFF chunks start at even offsets: a chunk of 5 bytes is followed by one pad byte that
        // its size does not count.
        pos = body + size + (size & 1);
    }
    return false;
}

namespace {
// Turns seconds into a half-open range of sample indexes that stays inside the recording, with
// from never above to. At 44100 Hz, 0.5 to 2.0 in a one-second recording gives 22050 to 44100; a
// start past the end gives an empty range.
void Range(const Recording& r, double start, double end, size_t& from, size_t& to) {
    from = size_t(std::max(0.0, start) * r.rate);
    to = size_t(std::max(0.0, end) * r.rate);
    if (to > r.mono.size()) to = r.mono.size();
    if (from > to) from = to;
}
} // namespace

double ZeroCrossingFrequency(const Recording& r, double start, double end) {
    size_t from, to;
    Range(r, start, end, from, to);
    if (to - from < 2) return 0;
    // Rising crossings with hysteresis, so noise around zero does not count.
    const double h = 0.3 * RmsLevel(r, start, end);
    // A crossing counts only when the signal has been below -h and then rises above h, so a rise
    // at the very start of the range is not counted.
    int crossings = 0;
    size_t first = 0, last = 0;
    bool low = false;
    for (size_t i = from; i < to; ++i) {
        if (r.mono[i] < -h) {
            low = true;
        } else if (low && r.mono[i] > h) {
            low = false;
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // n crossings enclose n - 1 whole periods: 45 crossings spread over 4400 samples at 44100 Hz
    // give 44 * 44100 / 4400 = 441 Hz.
    return double(crossings - 1) * r.rate / double(last - first);
}

// An empty range counts as silence; a full-scale sine gives about 0.707.
double RmsLevel(const Recording& r, double start, double end) {
    size_t from, to;
    Range(r, start, end, from, to);
    if (to == from) return 0;
    double sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += double(r.mono[i]) * r.mono[i];
    return std::sqrt(sum / double(to - from));
}

// Joins neighbouring loud 10 ms windows into spans. If only windows 3, 4 and 5 are loud, the
// result is one span from 0.03 to 0.06; a single quiet window splits a sound in two.
std::vector<Span> SoundSpans(const Recording& r, double threshold) {
    std::vector<Span> spans;
    const double window = 0.01;
    const size_t windows = size_t(r.Seconds() / window);
    bool inside = false;
    for (size_t w = 0; w < windows; ++w) {
        const double start = double(w) * window;
        const bool loud = RmsLevel(r, start, start + window) > threshold;
        if (loud && !inside)
            spans.push_back({start, start + window});
        else if (loud)
            spans.back().end = start + window;
        inside = loud;
    }
    return spans;
}

// Measures the longest unbroken run of 5 ms windows at or below the threshold, so four quiet
// windows in a row give 0.02. Windows past the end of the recording have level 0 and count as
// quiet, so end should lie within it.
double LongestGap(const Recording& r, double start, double end, double threshold) {
    const double window = 0.005;
    double longest = 0, run = 0;
    for (double t = start; t + window <= end; t += window) {
        if (RmsLevel(r, t, t + window) <= threshold) {
            run += window;
            longest = std::max(longest, run);
        } else {
            run = 0;
        }
    }
    return longest;
}

// An empty waveFile picks the null output, otherwise the sound is written to that file. With
// sources at 0 or less the line is left out and the runtime keeps its own default.
std::string OpenALConfig(const std::string& waveFile, int sources) {
    std::string text = "[general]\n";
    text += waveFile.empty() ? "drivers=null\n" : "drivers=wave\n";
    text += "channels=stereo\nsample-type=int16\nfrequency=44100\n";
    if (sources > 0) text += "sources=" + std::to_string(sources) + "\n";
    if (!waveFile.empty()) text += "[wave]\nfile=" + waveFile + "\n";
    return text;
}

// Changes the environment of the whole process. OpenAL Soft reads it while starting up, so call
// this before a device is opened.
void UseOpenALConfig(const std::string& configPath) {
    setenv("ALSOFT_CONF", configPath.c_str(), 1);
    // This variable would take precedence over the drivers line in the config file.
    unsetenv("ALSOFT_DRIVERS");
    setenv("ALSOFT_LOGLEVEL", "0", 1);
}

void SleepMs(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {

struct CapturedLine {
    std::string text;
    bool error;
};
// Guards captured, because log calls may come from threads other than the test's.
std::mutex captureMutex;
std::vector<CapturedLine> captured;
// There is one slot for the replaced table, so two captures must not be alive at once.
vyx::LogInterface* savedLog = nullptr;

// Gives UTF-8. A negative length means the text ends at its terminator; otherwise just that many
// units are copied, which also supplies the terminator that the conversion calls need.
std::string FromWide(const char16_t* text, int length) {
    if (!text || length == 0) return std::string();
    std::u16string copy(text, length < 0 ? std::char_traits<char16_t>::length(text) : size_t(length));
    // The first call only asks for the size, terminator included; the second fills the buffer, and
    // the resize then drops the terminator.
    int bytes = vyx::platform::WideToMultiByte(vyx::platform::CodePageUtf8, copy.c_str(), -1, nullptr, 0);
    std::string out(size_t(bytes > 0 ? bytes : 1), '\0');
    vyx::platform::WideToMultiByte(vyx::platform::CodePageUtf8, copy.c_str(), -1, out.data(), bytes);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string FromNarrow(int32_t codePage, const char* text) {
    if (!text) return std::string();
    int units = vyx::platform::MultiByteToWide(codePage, text, -1, nullptr, 0);
    // Text that cannot be converted is kept as its raw bytes, so the line still shows up in the
    // capture.
    if (units <= 0) return text;
    std::u16string wide(size_t(units), u'\0');
    vyx::platform::MultiByteToWide(codePage, text, -1, wide.data(), units);
    return FromWide(wide.c_str(), -1);
}

// Each call makes one entry of its own, so text logged in two pieces is stored as two lines and a
// search across the join finds nothing.
void Keep(std::string text, bool error) {
    std::lock_guard<std::mutex> lock(captureMutex);
    captured.push_back({std::move(text), error});
}

extern "C" {
bool CaptureInit(const char16_t*, const char16_t*, int32_t, bool) {
    return true;
}
void CaptureClose() {}
void CaptureNewLine() {
    Keep(std::string(), false);
}
void CaptureWrite(const char16_t* text, int32_t length) {
    Keep(FromWide(text, length), false);
}
void CaptureWriteLine(const char16_t* text) {
    Keep(FromWide(text, -1), false);
}
void CaptureWriteA(int32_t codePage, const char* text, int32_t bytes) {
    // The text comes with a byte count, so it is copied into a string first to get the terminator
    // that FromNarrow relies on.
    Keep(FromNarrow(codePage, std::string(text, size_t(bytes)).c_str()), false);
}
void CaptureWriteLineA(int32_t codePage, const char* text) {
    Keep(FromNarrow(codePage, text), false);
}
void CaptureShowWarning(const char16_t*) {}
void CaptureShowWarningA(int32_t, const char*) {}
void CaptureWriteError(const char16_t* text) {
    Keep(FromWide(text, -1), true);
}
void CaptureWriteErrorA(int32_t codePage, const char* text) {
    Keep(FromNarrow(codePage, text), true);
}
}

// The entries are matched by position, so their order must follow the fields of LogInterface.
vyx::LogInterface captureTable = {CaptureInit,         CaptureClose,      CaptureNewLine,    CaptureWrite,
                                  CaptureWriteLine,    CaptureWriteA,     CaptureWriteLineA, CaptureShowWarning,
                                  CaptureShowWarningA, CaptureWriteError, CaptureWriteErrorA};

} // namespace

// Clearing comes after the swap, so lines left from an earlier capture are gone when the test
// starts.
LogCapture::LogCapture() {
    savedLog = vyx::EngineLog;
    vyx::EngineLog = &captureTable;
    Clear();
}

LogCapture::~LogCapture() {
    vyx::EngineLog = savedLog;
}

// Returns a copy made under the lock, so the caller can go through it while other threads keep
// logging.
std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard<std::mutex> lock(captureMutex);
    std::vector<std::string> lines;
    for (const CapturedLine& line : captured)
        lines.push_back(line.text);
    return lines;
}

std::vector<std::string> LogCapture::Errors() const {
    std::lock_guard<std::mutex> lock(captureMutex);
    std::vector<std::string> lines;
    for (const CapturedLine& line : captured)
        if (line.error) lines.push_back(line.text);
    return lines;
}

// Counts lines that contain the text, not occurrences within a line. Lines takes the lock itself,
// so this must not hold it: the mutex is not recursive.
int LogCapture::Count(const std::string& text) const {
    int count = 0;
    for (const std::string& line : Lines())
        if (line.find(text) != std::string::npos) ++count;
    return count;
}

void LogCapture::Clear() {
    std::lock_guard<std::mutex> lock(captureMutex);
    captured.clear();
}

std::string LogCapture::Dump() const {
    std::string all;
    for (const std::string& line : Lines())
        all += line + "\n";
    return all;
}

} // namespace audio_test
