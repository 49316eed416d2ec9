// The binary contract between the engine and a plug-in shared object: the exports every plug-in
// offers, under exactly these undecorated names, and the two services the engine hands it.
// Only plain values, pointers to plain data, UTF-16 texts and function pointers cross the border.
#pragma once

#include <cstdint>

namespace vyx {

// Kind number of a plug-in: 0 none, 1 to 4 may be entered in the kind table (1 is the log).
typedef int32_t PlugInKind;

extern "C" {
// Fills the caller's table for a version the plug-in knows and gives true; else false, table untouched.
typedef bool (*GetPlugInInterfaceFunc)(int32_t version, void* table);
// The services: another plug-in's interface by name (loaded on demand) or by kind number.
typedef bool (*GetPlugInInterfaceByNameFunc)(const char16_t* name, int32_t version, void* table);
typedef bool (*GetPlugInInterfaceByKindFunc)(PlugInKind kind, int32_t version, void* table);

// The exports: GetPlugInVersion, GetPlugInIntro and GetPlugInInterface are looked up with a message
// when missing; SetPlugInInterface, InitPlugIn and ClosePlugIn are optional.
typedef int32_t (*GetPlugInVersionFunc)();
typedef const char16_t* (*GetPlugInIntroFunc)();
typedef void (*SetPlugInInterfaceFunc)(GetPlugInInterfaceByNameFunc byName, GetPlugInInterfaceByKindFunc byKind);
typedef void (*InitPlugInFunc)();
typedef void (*ClosePlugInFunc)();
}

} // namespace vyx
