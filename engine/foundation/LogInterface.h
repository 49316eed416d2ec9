// The log's function table (interface version 2): what the engine writes through and what a
// plug-in receives from GetPlugInInterfaceByKind(1, 2, table). Plain functions and data only.
#pragma once

#include <cstdint>

namespace vyx {

constexpr int32_t LogPlugInKind = 1;
constexpr int32_t LogInterfaceVersion = 2;

extern "C" {
typedef bool (*LogInitFunc)(const char16_t* folder, const char16_t* name, int32_t codePage, bool errorDialogs);
typedef void (*LogCloseFunc)();
typedef void (*LogNewLineFunc)();
typedef void (*LogWriteFunc)(const char16_t* text, int32_t length);
typedef void (*LogWriteLineFunc)(const char16_t* text);
typedef void (*LogWriteAFunc)(int32_t codePage, const char* text, int32_t bytes);
typedef void (*LogWriteLineAFunc)(int32_t codePage, const char* text);
typedef void (*LogShowWarningFunc)(const char16_t* text);
typedef void (*LogShowWarningAFunc)(int32_t codePage, const char* text);
typedef void (*LogWriteErrorFunc)(const char16_t* text);
typedef void (*LogWriteErrorAFunc)(int32_t codePage, const char* text);
}

// Eleven entries in this order.
struct LogInterface {
    LogInitFunc Init;                 // 0: opens the log file
    LogCloseFunc Close;               // 1: empty line, "关闭日志!", closes console and file
    LogNewLineFunc NewLine;           // 2: CR LF to the file
    LogWriteFunc Write;               // 3: length units and CR LF; the whole text to the console
    LogWriteLineFunc WriteLine;       // 4: Write with the text's length
    LogWriteAFunc WriteA;             // 5: 8-bit text in a code page, converted, then Write
    LogWriteLineAFunc WriteLineA;     // 6: WriteA of a zero-terminated text
    LogShowWarningFunc ShowWarning;   // 7: modal "Warning" box
    LogShowWarningAFunc ShowWarningA; // 8: ShowWarning of converted 8-bit text
    LogWriteErrorFunc WriteError;     // 9: WriteLine, then the box when error dialogs are on
    LogWriteErrorAFunc WriteErrorA;   // 10: WriteLineA, then the box when error dialogs are on
};

static_assert(sizeof(LogInterface) == 11 * sizeof(void (*)()), "eleven function pointers");

} // namespace vyx
