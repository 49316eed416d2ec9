// Helpers shared by the package, tree-file and compression tests: a log written into a temporary
// folder and read back, the plug-in folders, little-endian byte builders for hand-made fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/LittleEndian.h"
#include "fixtures/LogCapture.h"
#include "fixtures/TempDir.h"
#include "foundation/Core.h"
#include "foundation/Log.h"
#include "foundation/LogPlugIn.h"
#include "foundation/PlugInManager.h"
#include "foundation/Stream.h"

namespace orvex_test {

// Opens the engine's log in its own temporary folder; Lines() reads the file back.
class TestLog {
public:
    TestLog() {
        vyx::InitPlugInManager();
        open = vyx::InitLogPlugIn(dir.PathU16().c_str(), u"Run", 936, false) != nullptr;
    }
    ~TestLog() { Close(); }

    // Runs the exit callbacks, unloads every plug-in and closes the log.
    void Close() {
        vyx::ClearAllPlugIn();
        vyx::CloseLog();
    }

    bool IsOpen() const { return open; }

    // Every line of the file so far (after its byte-order mark).
    std::vector<std::u16string> Lines() const {
        return LogLines(dir.ReadFile("Run.Loginfo"));
    }
    // The lines written since Mark().
    void Mark() { mark = Lines().size(); }
    std::vector<std::u16string> NewLines() const {
        std::vector<std::u16string> all = Lines();
        return std::vector<std::u16string>(all.begin() + std::min(mark, all.size()), all.end());
    }
    bool Has(const std::u16string& line) const {
        for (const std::u16string& l : NewLines())
            if (l == line)
                return true;
        return false;
    }
    // New lines containing part.
    size_t Count(const std::u16string& part) const {
        size_t n = 0;
        for (const std::u16string& l : NewLines())
            n += l.find(part) != std::u16string::npos;
        return n;
    }

private:
    TempDir dir;
    bool open = false;
    size_t mark = 0;
};

// The folder of the delivered plug-ins (Compress.ZOL) and of the tests' stand-in (Compress.Zip).
inline void UseDeliveredPlugIns() { vyx::SetString(vyx::GlobalStringId::PlugInPath, u"" ORVEX_TEST_PLUGIN_DIR); }
inline void UseTestPlugIns() {
    vyx::SetString(vyx::GlobalStringId::PlugInPath, u"" ORVEX_TEST_COMPRESS_DIR);
}

// Little-endian builders for fixtures written straight from the format tables.
inline void PutU32(std::string& out, uint32_t value) {
    out += Le32(value);
}
inline void PutU16(std::string& out, uint16_t value) {
    out += Le16(value);
}
// A uint32 count of UTF-16 units, then the units.
inline void PutUnits(std::string& out, const std::u16string& text) {
    out += Le32(uint32_t(text.size())) + Utf16LE(text);
}
inline std::string Bytes(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Everything a stream gives from its position to its end.
inline std::string ReadAll(vyx::Stream* stream) {
    std::string out;
    char buffer[4096];
    for (int got; (got = stream->Read(buffer, sizeof buffer)) > 0;)
        out.append(buffer, size_t(got));
    return out;
}

// ReadAll of a stream the caller owns, which is then deleted; empty for nullptr.
inline std::string ReadStream(vyx::Stream* stream) {
    if (!stream)
        return {};
    std::string out = ReadAll(stream);
    delete stream;
    return out;
}

} // namespace orvex_test
