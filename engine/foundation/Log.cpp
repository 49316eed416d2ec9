// The log's table functions and its module state. One lock covers each entry: the line with its
// CR LF, the console echo, and the shared 8-bit conversion buffer. Boxes are shown outside it, so
// a modal box on one thread never holds up the lines of another.
#include "foundation/Log.h"

#include "platform/CodePage.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/WideFormat.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

namespace vyx {

LogInterface* EngineLog = nullptr;

namespace {

constexpr int LineUnits = 1024;      // longest line the Put functions format
constexpr int ConversionStep = 1024; // the conversion buffer grows in steps of this many units
constexpr int MaxRetries = 65536;

// Never destroyed: a thread may still log while the process exits.
std::recursive_mutex& LogLock() {
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

int logFile = -1;
int console = -1;
char16_t* conversion = nullptr; // capacity + 1 units
int conversionCapacity = 0;
bool errorDialogs = false;

void WriteBytes(const void* data, size_t bytes) {
    if (logFile >= 0 && bytes > 0) platform::WriteFile(logFile, data, static_cast<int>(bytes));
}

// The units as UTF-16LE followed by CR LF, in one write.
void WriteUnitsLine(const char16_t* text, int units) {
    if (logFile < 0) return;
    if (!text || units < 0) units = 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(units) * 2 + 4);
    for (int i = 0; i < units; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(text[i] >> 8);
    }
    const uint8_t crlf[4] = {0x0D, 0x00, 0x0A, 0x00};
    std::memcpy(bytes.data() + units * 2, crlf, 4);
    WriteBytes(bytes.data(), bytes.size());
}

int Length(const char16_t* text) {
    int n = 0;
    if (text)
        while (text[n])
            ++n;
    return n;
}

// Converts bytes of 8-bit text (negative: the zero-terminated text, measured with its terminator)
// into the shared buffer, growing it to the next multiple of 1024 units when the measure exceeds
// it; gives the units without the terminator, which always follows them. An invalid code page
// gives an empty text. Called under the lock.
int Convert(int codePage, const char* text, int bytes) {
    if (!text) bytes = 0;
    if (bytes < 0) bytes = -1;
    int needed = bytes != 0 ? platform::MultiByteToWide(codePage, text, bytes, nullptr, 0) : 0;
    if (needed < 0) needed = 0;
    if (!conversion || needed > conversionCapacity) {
        int capacity = needed > conversionCapacity ? (needed + ConversionStep - 1) / ConversionStep * ConversionStep
                                                   : conversionCapacity;
        if (capacity < ConversionStep) capacity = ConversionStep;
        auto* grown = static_cast<char16_t*>(std::malloc((static_cast<size_t>(capacity) + 1) * sizeof(char16_t)));
        if (!grown) return 0;
        std::free(conversion);
        conversion = grown;
        conversionCapacity = capacity;
    }
    int units = needed > 0 ? platform::MultiByteToWide(codePage, text, bytes, conversion, conversionCapacity + 1) : 0;
    if (units < 0) units = 0;
    if (bytes < 0 && units > 0) --units; // the terminator converted with the text
    conversion[units] = 0;
    return units;
}

// A fresh conversion buffer of 1024 units (none with allocate false).
void ResetConversion(bool allocate) {
    std::free(conversion);
    conversion = nullptr;
    conversionCapacity = 0;
    if (allocate) Convert(0, nullptr, 0);
}

void LogWrite(const char16_t* text, int32_t length) {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    if (logFile < 0) return;
    WriteUnitsLine(text, length);
    platform::ConsoleWriteLine(console, text);
}

void LogWriteLine(const char16_t* text) {
    LogWrite(text, Length(text));
}

void LogNewLine() {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    WriteUnitsLine(nullptr, 0);
}

void LogWriteA(int32_t codePage, const char* text, int32_t bytes) {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    if (logFile < 0) return;
    int units = Convert(codePage, text, bytes);
    LogWrite(conversion, units);
}

void LogWriteLineA(int32_t codePage, const char* text) {
    LogWriteA(codePage, text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

void LogShowWarning(const char16_t* text) {
    platform::ShowMessageBox(text ? text : u"", u"Warning", platform::MessageBoxOk | platform::MessageBoxIconStop);
}

// The converted text, copied out of the shared buffer so that the box is shown without the lock.
std::u16string ConvertCopy(int codePage, const char* text) {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    int units = Convert(codePage, text, -1);
    return std::u16string(conversion ? conversion : u"", conversion ? static_cast<size_t>(units) : 0);
}

void LogShowWarningA(int32_t codePage, const char* text) {
    LogShowWarning(ConvertCopy(codePage, text).c_str());
}

void LogWriteError(const char16_t* text) {
    LogWriteLine(text);
    bool dialogs;
    {
        std::lock_guard<std::recursive_mutex> hold(LogLock());
        dialogs = errorDialogs;
    }
    if (dialogs) LogShowWarning(text);
}

void LogWriteErrorA(int32_t codePage, const char* text) {
    std::u16string converted;
    bool dialogs;
    {
        std::lock_guard<std::recursive_mutex> hold(LogLock());
        if (logFile < 0) return;
        int units = Convert(codePage, text, -1);
        LogWrite(conversion, units);
        dialogs = errorDialogs;
        if (dialogs) converted.assign(conversion, static_cast<size_t>(units));
    }
    if (dialogs) LogShowWarning(converted.c_str());
}

void LogClose() {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    if (logFile < 0) return;
    LogWriteLine(u"");
    LogWriteLine(u"关闭日志!");
    platform::CloseConsole(console);
    console = -1;
    platform::CloseFile(logFile);
    logFile = -1;
    ResetConversion(false);
}

// Opens the log file under the lock; false when no name could be created (the box is shown by the caller,
// outside the lock).
bool OpenLog(const char16_t* folder, const char16_t* name, bool dialogs) {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    // A log already open keeps its file while the new one is created, so that the new log takes the
    // next free name instead of emptying the old one; the old file is then let go as it is.
    const int previousFile = logFile, previousConsole = console;
    logFile = -1;
    console = -1;
    std::u16string base = folder ? folder : u"";
    base += u'\\';
    base += name ? name : u"";
    int file = -1;
    for (int n = 0; n < MaxRetries && file < 0; ++n) {
        std::u16string candidate = base;
        if (n > 0) {
            std::string digits = std::to_string(n);
            candidate += u'.';
            candidate.append(digits.begin(), digits.end());
        }
        candidate += u".Loginfo";
        int error = 0;
        file = platform::OpenFile(candidate.c_str(), platform::FileAccess::Write, platform::FileShare::None,
                                  platform::FileCreate::CreateAlways, &error);
        // A missing folder fails for every name alike: no need to try the others.
        if (file < 0 && error == ENOENT) break;
    }
    if (previousFile >= 0) {
        platform::CloseFile(previousFile);
        platform::CloseConsole(previousConsole);
    }
    ResetConversion(false);
    if (file < 0) return false;
    logFile = file;
    console = platform::OpenConsole();
    const uint8_t bom[2] = {0xFF, 0xFE};
    WriteBytes(bom, 2);

    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    char16_t header[128];
    platform::WideFormat(header, sizeof header / sizeof header[0], u"创建日志,时间:%d年%d月%d日 %d点%d分",
                         local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    LogWriteLine(header);
    WriteUnitsLine(nullptr, 0);
    ResetConversion(true);
    errorDialogs = dialogs;
    return true;
}

bool LogInit(const char16_t* folder, const char16_t* name, int32_t, bool dialogs) {
    if (OpenLog(folder, name, dialogs)) return true;
    char16_t text[LineUnits + 1];
    platform::WideFormat(text, sizeof text / sizeof text[0], u"创建日志文件<%s><%s>失败", folder ? folder : u"",
                         name ? name : u"");
    platform::ShowMessageBox(text, u"Warning", platform::MessageBoxOk | platform::MessageBoxIconStop);
    return false;
}

const LogInterface LogTable = {
    LogInit,       LogClose,       LogNewLine,      LogWrite,      LogWriteLine,   LogWriteA,
    LogWriteLineA, LogShowWarning, LogShowWarningA, LogWriteError, LogWriteErrorA,
};

// The slot a Put function calls, read under the lock; the functions themselves never go away, and
// after CloseLog they find no file and drop the line.
template <typename F> F Slot(F LogInterface::*slot) {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    return EngineLog ? EngineLog->*slot : nullptr;
}

// Formats a line of at most LineUnits units (a null format gives an empty line) and hands it to write.
void WriteFormatted(void (*write)(const char16_t*), const char16_t* format, va_list args) {
    char16_t line[LineUnits + 1];
    platform::WideFormatV(line, LineUnits + 1, format ? format : u"", args);
    write(line);
}

} // namespace

bool GetLogInterface(int32_t version, void* table) {
    if (version != LogInterfaceVersion || !table) return false;
    std::memcpy(table, &LogTable, sizeof LogTable);
    return true;
}

void SetEngineLog(LogInterface* table) {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    if (EngineLog != table) delete EngineLog;
    EngineLog = table;
}

void CloseLog() {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    if (!EngineLog) return;
    if (EngineLog->Close) EngineLog->Close();
    delete EngineLog;
    EngineLog = nullptr;
}

void PutInfo(const char16_t* format, ...) {
    LogWriteLineFunc write = Slot(&LogInterface::WriteLine);
    if (!write) return;
    va_list args;
    va_start(args, format);
    WriteFormatted(write, format, args);
    va_end(args);
}

void PutError(const char16_t* format, ...) {
    LogWriteErrorFunc write = Slot(&LogInterface::WriteError);
    if (!write) return;
    va_list args;
    va_start(args, format);
    WriteFormatted(write, format, args);
    va_end(args);
}

void PutInfoA(int codePage, const char* format, ...) {
    LogWriteLineAFunc write = Slot(&LogInterface::WriteLineA);
    if (!write) return;
    char line[LineUnits + 1];
    va_list args;
    va_start(args, format);
    platform::NarrowFormatV(line, LineUnits + 1, format ? format : "", args);
    va_end(args);
    write(codePage, line);
}

void PutNewLine() {
    LogNewLineFunc newLine = Slot(&LogInterface::NewLine);
    if (newLine) newLine();
}

int LogConversionCapacity() {
    std::lock_guard<std::recursive_mutex> hold(LogLock());
    return conversion ? conversionCapacity : 0;
}

} // namespace vyx
