/*
 * Brings the renderer into a known state and writes the driver's facts to the log. InitRenderer
 * runs in a fixed order: sizes and first clear, capability probe, warnings, then the record's
 * switches, which can only take capabilities away, and last InitGLState, which reads what is left
 * of them. The logging half asks the driver for one value at a time and prints a line for each,
 * with LogRendererInfo walking through the whole block. Both halves need a current OpenGL context
 * and an initialised GLEW.
 */
#include "render/Renderer.h"

#include <GL/glu.h>

#include <cstring>
#include <string>

#include "foundation/Log.h"
#include "foundation/SystemInitInfo.h"
#include "platform/CodePage.h"
#include "render/Canvas.h"
#include "render/OpenGLCaps.h"
#include "render/StateCache.h"

namespace vyx {

namespace {

constexpr int LogCodePage = 936;

// The engine's 8-bit log texts are written in code page 936, so "%38s" pads Chinese labels by their bytes
// in that code page.
std::string Cp936(const char* utf8) {
    std::u16string wide = platform::Utf8ToWide(utf8);
    // The length -1 makes the count include the closing null. "贴" is 3 bytes in UTF-8 but 2 in
    // code page 936, so bytes is 3 here and the resize below cuts the string to 2. A failed
    // conversion gives an empty label.
    int bytes = platform::WideToMultiByte(LogCodePage, wide.c_str(), -1, nullptr, 0);
    if (bytes <= 0) return std::string();
    std::string out(size_t(bytes), '\0');
    platform::WideToMultiByte(LogCodePage, wide.c_str(), -1, out.data(), bytes);
    out.resize(size_t(bytes - 1));
    return out;
}

const char* Text(const GLubyte* text) {
    return reinterpret_cast<const char*>(text);
}

void PutLabelled(const std::string& label, const char* text) {
    PutInfoA(LogCodePage, "%38s: %s", label.c_str(), text ? text : "");
}

// The Mesa software rasteriser's vendor text.
constexpr const char* MesaSoftwareVendor = "Mesa/X.org";

// Pairs a switch of the start-up record with the capability it may veto, as member pointers, so
// that one loop can serve all the features.
struct FeatureSwitch {
    bool SystemInitInfo::Graphics::*setting;
    bool OpenGLCapabilityRecord::*capability;
    const char16_t* label;
};

} // namespace

void LogFreeMemory(GLenum pname, const char16_t* label) {
    // The extension returns four values in kilobytes: total free, largest free block, total free
    // auxiliary memory, largest auxiliary block. 524288 therefore prints as 512.00MB. The zeros
    // stay if the query fails.
    GLint values[4] = {};
    glGetIntegerv(pname, values);
    const double mb = 1.0 / 1024;
    PutInfo(u"%s可用显存总计容量：%.2fMB，最大可用块尺寸：%.2fMB", label, values[0] * mb, values[1] * mb);
    PutInfo(u"%s可用辅助内存容量：%.2fMB，最大可用块尺寸：%.2fMB", label, values[2] * mb, values[3] * mb);
}

void LogVideoMemory() {
    // Without the extension the queries below would only raise GL_INVALID_ENUM.
    if (!glewGetExtension("GL_ATI_meminfo")) return;
    LogFreeMemory(GL_VBO_FREE_MEMORY_ATI, u"VBO");
    LogFreeMemory(GL_TEXTURE_FREE_MEMORY_ATI, u"贴图");
    LogFreeMemory(GL_RENDERBUFFER_FREE_MEMORY_ATI, u"渲染缓冲区");
}

void InitRenderer(const SystemInitInfo& info) {
    const SystemInitInfo::Graphics& graphics = info.graphics;
    SetScreenSize(graphics.Width, graphics.Height);
    SetCanvasSize(graphics.Width, graphics.Height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Has to come before the switches below, which clear fields of the capability record that the
    // probe sets up.
    CheckOpenGLCaps();

    const char* vendor = Text(glGetString(GL_VENDOR));
    const char* renderer = Text(glGetString(GL_RENDERER));
    // Either text can be null when the query fails, and strstr must not be given null. A software
    // driver gets only the first warning, even if it also lacks OpenGL 1.2.
    bool software = (vendor && (std::strstr(vendor, "Microsoft") || std::strstr(vendor, MesaSoftwareVendor))) ||
                    (renderer && std::strstr(renderer, "GDI"));
    if (software)
        PutError(
            u"您的显卡或驱动程序不支持OpenGL硬件加速，或者是您没有安装官方(显示芯片制造商或显卡制造商)所提供的新版显"
            u"卡驱动程序！\n请更新您的显卡驱动！");
    else if (!GLEW_VERSION_1_2)
        PutError(
            u"您的显卡或驱动程序不支持 OpenGL 1.2 ，这将使您无法运行当前应用程序。如果您确认您的显卡支持这一功能，请"
            u"更新您的显卡驱动程序。");

    if (graphics.TextureCompression && GLEW_VERSION_1_3) {
        glHint(GL_TEXTURE_COMPRESSION_HINT, GL_NICEST);
        PutInfo(u"使用高质量贴图压缩！");
    }

    static const FeatureSwitch switches[] = {
        {&SystemInitInfo::Graphics::TextureRectangle, &OpenGLCapabilityRecord::TextureRectangle,
         u"矩形贴图(Texture Rectangle)"},
        {&SystemInitInfo::Graphics::TextureNPOT, &OpenGLCapabilityRecord::TextureNPOT,
         u"非2次幂尺寸贴图(Texture non power of two)"},
        {&SystemInitInfo::Graphics::VBO, &OpenGLCapabilityRecord::VertexBufferObject, u"Vertex Buffer Object(VBO)"},
        {&SystemInitInfo::Graphics::PBO, &OpenGLCapabilityRecord::PixelBufferObject, u"Pixel Buffer Object(PBO)"},
        {&SystemInitInfo::Graphics::FBO, &OpenGLCapabilityRecord::FramebufferObject, u"OpenGL Framebuffer Object(FBO)"},
        {&SystemInitInfo::Graphics::GLSL, &OpenGLCapabilityRecord::GLSL,
         u"OpenGL 着色语言(OpenGL Shading Language,简称“GLSL”)"},
    };
    const char16_t* disabled = u"您的显卡支持OpenGL扩展<%s>，但是配置程序禁用了它！";
    for (const FeatureSwitch& s : switches) {
        // Acts only where the driver has the feature and the record turns it off. A feature that
        // is switched on but not supported stays off, without a log line.
        if (graphics.*s.setting || !(OpenGLCapability.*s.capability)) continue;
        OpenGLCapability.*s.capability = false;
        PutInfo(disabled, s.label);
    }
    // With one unit left, the state cache works on unit 0 alone and no longer calls
    // glActiveTexture.
    if (!graphics.MultiTexture && OpenGLCapability.TextureUnits > 1) {
        OpenGLCapability.TextureUnits = 1;
        PutInfo(disabled, u"多重贴图(Multi Texture)");
    }
    // Comes last because it reads TextureUnits, TextureRectangle, VertexBufferObject and GLSL to
    // decide which calls it may make.
    InitGLState();
}

void LogInfoString(const char* label, const char* text) {
    PutLabelled(Cp936(label), text);
}

void LogGLString(const char* label, GLenum name) {
    const char* text = Text(glGetString(name));
    // Read straight after the query, so that a name the driver does not know (the GLSL version on
    // an old driver) is told apart from a null text with another cause.
    GLenum error = glGetError();
    std::string padded = Cp936(label);
    // The format string is converted too, since its Chinese part must reach the log in the same
    // code page as the label.
    if (error == GL_INVALID_ENUM)
        PutInfoA(LogCodePage, Cp936("%38s: 不支持").c_str(), padded.c_str());
    else if (!text)
        PutInfoA(LogCodePage, Cp936("%38s: 错误").c_str(), padded.c_str());
    else
        PutLabelled(padded, text);
}

void LogIntLimit(const char16_t* label, GLenum pname) {
    GLint value = 0;
    glGetIntegerv(pname, &value);
    // glGetError also clears the flag it returns, so an unsupported limit does not make the next
    // one look unsupported.
    if (glGetError() == GL_INVALID_ENUM)
        PutInfo(u"%s: 不支持", label);
    else
        PutInfo(u"%s: %d", label, value);
}

void LogFloatLimit(const char16_t* label, GLenum pname) {
    GLfloat value = 0.0f;
    glGetFloatv(pname, &value);
    if (glGetError() == GL_INVALID_ENUM)
        PutInfo(u"%s: 不支持", label);
    else
        PutInfo(u"%s: %f", label, double(value));
}

void LogFloatRange(const char16_t* label, GLenum pname) {
    // The range queries write two floats, smallest and largest, so they cannot share the single
    // value of LogFloatLimit.
    GLfloat range[2] = {0.0f, 0.0f};
    glGetFloatv(pname, range);
    if (glGetError() == GL_INVALID_ENUM)
        PutInfo(u"%s: 不支持", label);
    else
        PutInfo(u"%s: %f - %f", label, double(range[0]), double(range[1]));
}

// Splits a blank-separated list: the first name stands beside the label, each further one on its
// own line under an empty 38-byte column. A list without a blank is printed as one line, with no
// empty line after it.
void LogExtensionList(const char* list, const char* label) {
    if (!list) return;
    std::string copy = list;
    size_t blank = copy.find(' ');
    if (blank == std::string::npos) {
        PutLabelled(Cp936(label), copy.c_str());
        return;
    }
    PutLabelled(Cp936(label), copy.substr(0, blank).c_str());
    size_t start = blank + 1;
    while (start < copy.size()) {
        size_t end = copy.find(' ', start);
        if (end == std::string::npos) end = copy.size();
        // Doubled blanks give an empty piece, which is skipped. For "A  B" the first blank is at
        // 1, the search from 2 ends at 2 and prints nothing, and the search from 3 runs to the end
        // and prints B.
        if (end > start) PutInfoA(LogCodePage, "%38s  %s", "", copy.substr(start, end - start).c_str());
        start = end + 1;
    }
    PutInfo(u"");
}

void LogRendererInfo(const char* extraExtensions, const char* extraLabel) {
    // Takes off an error left by earlier calls, which the first LogGLString would otherwise report
    // as its own.
    glGetError();
    PutInfo(u"OpenGL 信息:");
    LogInfoString("GLEW版本", Text(glewGetString(GLEW_VERSION)));
    LogGLString("图形芯片制造商", GL_VENDOR);
    LogGLString("图形芯片名称", GL_RENDERER);
    LogGLString("支持的OpenGL版本", GL_VERSION);
    LogGLString("支持的GLSL版本", GL_SHADING_LANGUAGE_VERSION);
    LogInfoString("OpenGL Utility Library (GLU)版本", Text(gluGetString(GLU_VERSION)));
    LogExtensionList(Text(glGetString(GL_EXTENSIONS)), "支持的OpenGL扩展");
    LogExtensionList(Text(gluGetString(GLU_EXTENSIONS)), "OpenGL Utility Library (GLU)扩展");
    if (extraExtensions) LogExtensionList(extraExtensions, extraLabel ? extraLabel : "");

    // The kind picks the query function: a pname that returns two values must be marked Range, as
    // the other two forms have room for only one.
    enum LimitKind { Int, Float, Range };
    // The labels carry their own leading blanks, because the wide log lines use a plain "%s" and
    // do not pad.
    static const struct {
        const char16_t* label;
        GLenum pname;
        LimitKind kind;
    } limits[] = {
        {u"         Alpha缓冲区位数", GL_ALPHA_BITS, Int},
        {u"          深度缓冲区位数", GL_DEPTH_BITS, Int},
        {u"          模板缓冲区位数", GL_STENCIL_BITS, Int},
        {u"        最大显示列表嵌套", GL_MAX_LIST_NESTING, Int},
        {u"              最大灯光数", GL_MAX_LIGHTS, Int},
        {u"    点最小尺寸、最大尺寸", GL_POINT_SIZE_RANGE, Range},
        {u"        点大小最小进阶值", GL_POINT_SIZE_GRANULARITY, Float},
        {u"  线条最小宽度、最大宽度", GL_LINE_WIDTH_RANGE, Range},
        {u"      线条宽度最小进阶值", GL_LINE_WIDTH_GRANULARITY, Float},
        {u"            最大贴图尺寸", GL_MAX_TEXTURE_SIZE, Int},
        {u"     最大CubeMap贴图尺寸", GL_MAX_CUBE_MAP_TEXTURE_SIZE, Int},
        {u"        最大矩形贴图尺寸", GL_MAX_RECTANGLE_TEXTURE_SIZE, Int},
        {u"      最大渲染缓冲区尺寸", GL_MAX_RENDERBUFFER_SIZE, Int},
        {u"    最大视觉矩阵堆栈深度", GL_MAX_MODELVIEW_STACK_DEPTH, Int},
        {u"    最大投影矩阵堆栈深度", GL_MAX_PROJECTION_STACK_DEPTH, Int},
        {u"    最大贴图矩阵堆栈深度", GL_MAX_TEXTURE_STACK_DEPTH, Int},
        {u"        最大名称堆栈深度", GL_MAX_NAME_STACK_DEPTH, Int},
        {u"        最大活动贴图数量", GL_MAX_TEXTURE_UNITS, Int},
        {u"贴图最大各向异性过滤级别", GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, Int},
    };
    for (const auto& l : limits) {
        if (l.kind == Int)
            LogIntLimit(l.label, l.pname);
        else if (l.kind == Float)
            LogFloatLimit(l.label, l.pname);
        else
            LogFloatRange(l.label, l.pname);
    }
    PutNewLine();
}

} // namespace vyx
