// The renderer's start (once the window, its context and the extension loader exist) and the block of
// driver facts it writes to the log.
#pragma once

#include <GL/glew.h>

namespace vyx {

class SystemInitInfo;

// The renderer start as far as the start-up record reaches: screen and canvas sizes from the record,
// the first clear, the capability probe, the software-driver and OpenGL 1.2 warnings, the record's
// feature switches and the known GL state. The application's own start sets its frame rate and makes
// its default font and GUI after it.
void InitRenderer(const SystemInitInfo& info);

// The driver-facts block: versions, vendor, extension lists (extraExtensions, when not null, under
// extraLabel), limits.
void LogRendererInfo(const char* extraExtensions, const char* extraLabel);

// The lines of the block. Labels of the 8-bit forms are UTF-8 here and go to the log in code page 936,
// right-aligned in 38 bytes.
void LogExtensionList(const char* list, const char* label);
void LogIntLimit(const char16_t* label, GLenum pname);
void LogFloatLimit(const char16_t* label, GLenum pname);
void LogFloatRange(const char16_t* label, GLenum pname);
void LogGLString(const char* label, GLenum name);
void LogInfoString(const char* label, const char* text);
// Free video memory where the driver tells it (GL_ATI_meminfo); nothing otherwise.
void LogVideoMemory();
void LogFreeMemory(GLenum pname, const char16_t* label);

} // namespace vyx
