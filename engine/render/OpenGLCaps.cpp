/*
 * Probes the current OpenGL context once and leaves the results in three globals: a record of
 * capabilities and limits, the GPU vendor, and a table from the engine's wrap modes to GL
 * constants. CheckOpenGLCaps drives it and needs a current context and an initialised GLEW, whose
 * version and extension flags the checks read. Where a feature exists only as an extension,
 * several checks redirect GLEW's core-named pointers to the extension's functions, so that other
 * code can call the core names in both cases. They then test that the needed pointers are
 * non-null, and a gap turns the feature off or brings in a software replacement. Some checks read
 * what earlier ones stored, so the order of calls matters.
 */
#include "render/OpenGLCaps.h"

#include <cstring>
#include <initializer_list>
#include <string>

#include "foundation/Log.h"
#include "render/Renderer.h"

namespace vyx {

// Reads as zero in every field, so every feature counts as missing, until CheckOpenGLCaps has
// filled it.
OpenGLCapabilityRecord OpenGLCapability = {};
// Decided before the feature checks run, because CheckVertexBufferObject reads it. It lies outside
// the capability record, so the memset in CheckOpenGLCaps does not reset it.
int GpuVendor = GpuUnknown;
// Indexed by the engine's wrap constants. The entries are zero until InitWrapModes has run, and
// zero is not a GL wrap mode, so no texture parameters should be set from it earlier.
GLenum WrapModeTable[8] = {};

namespace {

// Aims a core-named pointer of the extension loader at an extension's function (their types differ
// only in name or in the constness of an argument).
template <typename Core, typename Extension> void Point(Core& core, Extension extension) {
    // The cast switches off type checking, so a wrong pair of functions would still compile. Pair
    // only functions with the same argument layout and calling convention.
    core = reinterpret_cast<Core>(extension);
}

// Stops at the first null entry; an empty list counts as complete.
bool AllPresent(std::initializer_list<const void*> entries) {
    for (const void* entry : entries)
        if (!entry) return false;
    return true;
}

// The functions have different types, so each pointer is cast to const void* to fit into one list.
// GLEW's gl... names are macros for the __glew... variables, so this sees pointers that Point has
// just changed.
template <typename... F> bool Present(F... functions) {
    return AllPresent({reinterpret_cast<const void*>(functions)...});
}

} // namespace

void DetectGpuVendor() {
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    // glGetString returns null on failure, for instance without a current context; the vendor then
    // keeps its earlier value, GpuUnknown at the start.
    if (!vendor) return;
    std::string text = vendor;
    // Only ASCII letters are lowered, without the locale, to match the lower-case keywords below.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    static const struct {
        const char* keyword;
        int vendor;
    } keywords[] = {
        {"ati", GpuATI},
        {"amd", GpuATI},
        {"nvidia", GpuNVIDIA},
        {"intel", GpuIntel},
        {"3dlabs", Gpu3Dlabs},
        {"pvr", GpuPowerVR},
        {"powervr", GpuPowerVR},
        {"sis", GpuSiS},
        {"s3", GpuS3},
        {"via", GpuS3},
        {"matrox", GpuMatrox},
        {"xgi", GpuXGI},
        {"mesa", GpuMesa},
        {"quake", GpuQuakeWrapper},
        {"direct3d", GpuDirect3DWrapper},
        {"glide", GpuGlide},
        {"voodoo", GpuGlide},
        {"microsoft", GpuMicrosoft},
        {"scitech", GpuSciTech},
    };
    for (const auto& k : keywords) {
        if (text.find(k.keyword) != std::string::npos) {
            GpuVendor = k.vendor;
            return;
        }
    }
}

// Writes straight into the global record, so it must run after the memset in CheckOpenGLCaps. A
// query that fails leaves its field at that zero.
void GetMatrixStackDepths() {
    glGetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &OpenGLCapability.MaxModelViewStackDepth);
    glGetIntegerv(GL_MAX_PROJECTION_STACK_DEPTH, &OpenGLCapability.MaxProjectionStackDepth);
    glGetIntegerv(GL_MAX_TEXTURE_STACK_DEPTH, &OpenGLCapability.MaxTextureStackDepth);
}

int GetMaxLights() {
    // A failed glGetIntegerv does not write its result, so the start value makes the answer 0
    // rather than garbage.
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    return lights;
}

// Returns the number of fixed-function texture units. Without usable multitexturing the answer is
// 1, not 0, because plain OpenGL still has its single unit.
int CheckMultiTexture() {
    if (GLEW_VERSION_1_3) {
        PutInfo(u"使用OpenGL 1.3版的Multi Texture函数");
    } else if (GLEW_ARB_multitexture) {
        PutInfo(u"使用ARB版的Multi Texture函数");
        Point(__glewActiveTexture, __glewActiveTextureARB);
        Point(__glewClientActiveTexture, __glewClientActiveTextureARB);
// Token pasting builds the names: n = 2 with suffix fv points __glewMultiTexCoord2fv at
// __glewMultiTexCoord2fvARB. Each use covers eight variants: d, f, i and s, each by value and as a
// vector.
#define VYX_MULTITEXCOORD(n)                                                                                           \
    Point(__glewMultiTexCoord##n##d, __glewMultiTexCoord##n##dARB);                                                    \
    Point(__glewMultiTexCoord##n##dv, __glewMultiTexCoord##n##dvARB);                                                  \
    Point(__glewMultiTexCoord##n##f, __glewMultiTexCoord##n##fARB);                                                    \
    Point(__glewMultiTexCoord##n##fv, __glewMultiTexCoord##n##fvARB);                                                  \
    Point(__glewMultiTexCoord##n##i, __glewMultiTexCoord##n##iARB);                                                    \
    Point(__glewMultiTexCoord##n##iv, __glewMultiTexCoord##n##ivARB);                                                  \
    Point(__glewMultiTexCoord##n##s, __glewMultiTexCoord##n##sARB);                                                    \
    Point(__glewMultiTexCoord##n##sv, __glewMultiTexCoord##n##svARB);
        // Here n is the number of coordinates, one to four, and not a texture unit.
        VYX_MULTITEXCOORD(1)
        VYX_MULTITEXCOORD(2)
        VYX_MULTITEXCOORD(3)
        VYX_MULTITEXCOORD(4)
#undef VYX_MULTITEXCOORD
    } else {
        PutInfo(u"您的显卡或驱动程序不支持多重贴图(Multi Texture)，这将丧失一些功能并可能会降低您的画质。如果您确认您"
                u"的显卡支持这一功能，请更新您的显卡驱动程序。");
        return 1;
    }
// The same name now expands to a comma-separated argument list, which is why the first definition
// had to be undefined. The check below thus covers 2 + 4 * 8 = 34 pointers, on the core path as
// well as the ARB one.
#define VYX_MULTITEXCOORD(n)                                                                                           \
    glMultiTexCoord##n##d, glMultiTexCoord##n##dv, glMultiTexCoord##n##f, glMultiTexCoord##n##fv,                      \
        glMultiTexCoord##n##i, glMultiTexCoord##n##iv, glMultiTexCoord##n##s, glMultiTexCoord##n##sv
    bool complete = Present(glActiveTexture, glClientActiveTexture, VYX_MULTITEXCOORD(1), VYX_MULTITEXCOORD(2),
                            VYX_MULTITEXCOORD(3), VYX_MULTITEXCOORD(4));
#undef VYX_MULTITEXCOORD
    if (!complete) {
        PutInfo(u"多重贴图函数不完整！");
        return 1;
    }
    // GL_MAX_TEXTURE_UNITS counts the fixed-function units; the image units that shaders can
    // sample have a limit of their own.
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    return units;
}

// A false result does not mean the pointers are null: some may already have been redirected when
// the check fails. Callers should go by the FogCoord flag, not by a pointer.
bool CheckFogCoord() {
    if (GLEW_VERSION_1_4) {
        PutInfo(u"使用OpenGL 1.4版的Fog Coord函数");
    } else if (GLEW_EXT_fog_coord) {
        PutInfo(u"使用EXT版的Fog Coord函数");
        Point(__glewFogCoordPointer, __glewFogCoordPointerEXT);
        Point(__glewFogCoordd, __glewFogCoorddEXT);
        Point(__glewFogCoorddv, __glewFogCoorddvEXT);
        Point(__glewFogCoordf, __glewFogCoordfEXT);
        Point(__glewFogCoordfv, __glewFogCoordfvEXT);
    } else {
        return false;
    }
    if (!Present(glFogCoordPointer, glFogCoordd, glFogCoorddv, glFogCoordf, glFogCoordfv)) {
        PutInfo(u"FogCoord函数不完整!");
        return false;
    }
    return true;
}

bool CheckPointParameters() {
    if (GLEW_VERSION_1_4) {
        PutInfo(u"使用OpenGL 1.4版的Point Parameters函数");
    } else if (GLEW_ARB_point_parameters) {
        PutInfo(u"使用ARB版的Point Parameters函数");
        Point(__glewPointParameterf, __glewPointParameterfARB);
        Point(__glewPointParameterfv, __glewPointParameterfvARB);
        // The ARB and EXT extensions define only the float variants. The integer pointers are
        // cleared and left out of the check below, so they can be null even when this method
        // returns true.
        __glewPointParameteri = nullptr;
        __glewPointParameteriv = nullptr;
    } else if (GLEW_EXT_point_parameters) {
        PutInfo(u"使用EXT版的Point Parameters函数");
        Point(__glewPointParameterf, __glewPointParameterfEXT);
        Point(__glewPointParameterfv, __glewPointParameterfvEXT);
        __glewPointParameteri = nullptr;
        __glewPointParameteriv = nullptr;
    }
    // There is no separate branch for a driver with none of the three; it ends here too, and null
    // pointers give the message and false.
    if (!Present(glPointParameterf, glPointParameterfv)) {
        PutInfo(u"Point Parameter 函数不完整！");
        return false;
    }
    return true;
}

// Point sprites add only constants for existing calls, so there are no pointers to redirect. The
// same goes for the shadow, rectangle and cube map checks below.
bool CheckPointSprite() {
    return GLEW_VERSION_2_0 || GLEW_ARB_point_sprite || GLEW_NV_point_sprite;
}

bool CheckDepthTexture() {
    // Queried before the support test, so DepthBits is recorded even when depth textures are
    // missing.
    glGetIntegerv(GL_DEPTH_BITS, &OpenGLCapability.DepthBits);
    if (!GLEW_VERSION_1_4 && !GLEW_ARB_depth_texture) {
        PutInfo(u"不支持深度贴图");
        OpenGLCapability.DepthTextureFormat = 0;
        return false;
    }
    // Picks the texture format with the same depth as the framebuffer: 24 bits give
    // GL_DEPTH_COMPONENT24.
    switch (OpenGLCapability.DepthBits) {
    case 16:
        OpenGLCapability.DepthTextureFormat = GL_DEPTH_COMPONENT16;
        break;
    case 24:
        OpenGLCapability.DepthTextureFormat = GL_DEPTH_COMPONENT24;
        break;
    case 32:
        OpenGLCapability.DepthTextureFormat = GL_DEPTH_COMPONENT32;
        break;
    default:
        // Depth textures still count as supported here: with 0 depth bits, for example, the method
        // returns true and the format is 0. Code that wants this format must test
        // DepthTextureFormat as well as the flag.
        OpenGLCapability.DepthTextureFormat = 0;
        PutInfo(u"不支持的深度位数: %d", OpenGLCapability.DepthBits);
        break;
    }
    return true;
}

bool CheckShadow() {
    if (GLEW_VERSION_1_4 || GLEW_ARB_shadow) return true;
    PutInfo(u"不支持标准阴影生成");
    return false;
}

bool CheckTextureRectangle() {
    return GLEW_ARB_texture_rectangle || GLEW_EXT_texture_rectangle || GLEW_NV_texture_rectangle;
}

// Goes by the extension flag alone; a version number of 2.0 or higher does not count by itself.
bool CheckTextureNPOT() {
    return GLEW_ARB_texture_non_power_of_two;
}

bool CheckCubeMap() {
    if (GLEW_VERSION_1_3 || GLEW_ARB_texture_cube_map) return true;
    PutInfo(u"您的显卡或驱动程序不支持立方体贴图(Cube Map)，这将丧失一些功能并可能会降低您的画质。如果您确认您的显卡支"
            u"持这一功能，请更新您的显卡驱动程序。");
    return false;
}

bool CheckVertexBufferObject() {
    // Intel is turned down before any pointer is looked at, so the buffer functions may well be
    // present there while the flag is false. Pixel buffers go off with it, since
    // CheckPixelBufferObject requires this flag.
    if (GpuVendor == GpuIntel) {
        PutInfo(u"Intel显卡禁用VBO");
        return false;
    }
    if (GLEW_VERSION_1_5) {
        PutInfo(u"使用OpenGL 1.5版的VBO函数");
    } else if (GLEW_ARB_vertex_buffer_object) {
        PutInfo(u"使用ARB版的VBO函数");
        Point(__glewBindBuffer, __glewBindBufferARB);
        Point(__glewBufferData, __glewBufferDataARB);
        Point(__glewBufferSubData, __glewBufferSubDataARB);
        Point(__glewDeleteBuffers, __glewDeleteBuffersARB);
        Point(__glewGenBuffers, __glewGenBuffersARB);
        Point(__glewGetBufferParameteriv, __glewGetBufferParameterivARB);
        Point(__glewGetBufferPointerv, __glewGetBufferPointervARB);
        Point(__glewGetBufferSubData, __glewGetBufferSubDataARB);
        Point(__glewIsBuffer, __glewIsBufferARB);
        Point(__glewMapBuffer, __glewMapBufferARB);
        Point(__glewUnmapBuffer, __glewUnmapBufferARB);
    } else {
        return false;
    }
    if (!Present(glBindBuffer, glBufferData, glBufferSubData, glDeleteBuffers, glGenBuffers, glGetBufferParameteriv,
                 glGetBufferPointerv, glGetBufferSubData, glIsBuffer, glMapBuffer, glUnmapBuffer)) {
        PutInfo(u"VBO函数不完整!");
        return false;
    }
    return true;
}

bool CheckFramebufferObject() {
    // ARB_framebuffer_object uses the core names without a suffix, so this branch has nothing to
    // redirect; only the older EXT version does.
    if (GLEW_ARB_framebuffer_object) {
        PutInfo(u"使用ARB版的FBO函数");
    } else if (GLEW_EXT_framebuffer_object) {
        PutInfo(u"使用EXT版的FBO函数");
        Point(__glewBindFramebuffer, __glewBindFramebufferEXT);
        Point(__glewBindRenderbuffer, __glewBindRenderbufferEXT);
        Point(__glewCheckFramebufferStatus, __glewCheckFramebufferStatusEXT);
        Point(__glewDeleteFramebuffers, __glewDeleteFramebuffersEXT);
        Point(__glewDeleteRenderbuffers, __glewDeleteRenderbuffersEXT);
        Point(__glewFramebufferRenderbuffer, __glewFramebufferRenderbufferEXT);
        Point(__glewFramebufferTexture1D, __glewFramebufferTexture1DEXT);
        Point(__glewFramebufferTexture2D, __glewFramebufferTexture2DEXT);
        Point(__glewFramebufferTexture3D, __glewFramebufferTexture3DEXT);
        Point(__glewGenFramebuffers, __glewGenFramebuffersEXT);
        Point(__glewGenRenderbuffers, __glewGenRenderbuffersEXT);
        Point(__glewGenerateMipmap, __glewGenerateMipmapEXT);
        Point(__glewGetFramebufferAttachmentParameteriv, __glewGetFramebufferAttachmentParameterivEXT);
        Point(__glewGetRenderbufferParameteriv, __glewGetRenderbufferParameterivEXT);
        Point(__glewIsFramebuffer, __glewIsFramebufferEXT);
        Point(__glewIsRenderbuffer, __glewIsRenderbufferEXT);
        Point(__glewRenderbufferStorage, __glewRenderbufferStorageEXT);
        // Blitting and multisampled storage are extensions of their own beside
        // EXT_framebuffer_object. Without them the pointers are set to null, so that a test of the
        // pointer tells whether the call is available.
        if (GLEW_EXT_framebuffer_blit)
            Point(__glewBlitFramebuffer, __glewBlitFramebufferEXT);
        else
            __glewBlitFramebuffer = nullptr;
        if (GLEW_EXT_framebuffer_multisample)
            Point(__glewRenderbufferStorageMultisample, __glewRenderbufferStorageMultisampleEXT);
        else
            __glewRenderbufferStorageMultisample = nullptr;
        __glewFramebufferTextureLayer = nullptr;
    } else {
        PutInfo(u"您的显卡或驱动程序不支持OpenGL Framebuffer Object(FBO)，这将丧失一些功能并可能会降低系统的速度。如果"
                u"您确认您的显卡支持这一功能，请更新您的显卡驱动程序。");
        return false;
    }
    // The blit, multisample and texture layer functions are not in this list. Framebuffer objects
    // can therefore be reported as supported while those three are null, and their users must test
    // them separately.
    if (!Present(glBindFramebuffer, glBindRenderbuffer, glCheckFramebufferStatus, glDeleteFramebuffers,
                 glDeleteRenderbuffers, glFramebufferRenderbuffer, glFramebufferTexture1D, glFramebufferTexture2D,
                 glFramebufferTexture3D, glGenFramebuffers, glGenRenderbuffers, glGenerateMipmap,
                 glGetFramebufferAttachmentParameteriv, glGetRenderbufferParameteriv, glIsFramebuffer, glIsRenderbuffer,
                 glRenderbufferStorage)) {
        PutInfo(u"FBO函数不完整");
        return false;
    }
    return true;
}

// Pixel buffers are handled with the same functions as vertex buffers, so this must run after
// VertexBufferObject has been stored in the record.
bool CheckPixelBufferObject() {
    return OpenGLCapability.VertexBufferObject &&
           (GLEW_VERSION_2_1 || GLEW_ARB_pixel_buffer_object || GLEW_EXT_pixel_buffer_object);
}

bool CheckFragmentProgram() {
    return GLEW_ARB_fragment_program;
}

bool CheckVertexProgram() {
    return GLEW_ARB_vertex_program;
}

bool CheckFragmentShader() {
    if (GLEW_VERSION_2_0 || GLEW_ARB_fragment_shader) return true;
    PutInfo(u"您的显卡或驱动程序不支持片断着色(Fragment Shader)，这将丧失一些功能并可能会降低系统的速度。如果您确认您"
            u"的显卡支持这一功能，请更新您的显卡驱动程序。");
    return false;
}

// Covers only the functions that tie attributes to a program; compiling and linking are left to
// CheckGLSL.
bool CheckVertexShader() {
    if (GLEW_VERSION_2_0) {
        PutInfo(u"使用OpenGL 2.0版的Vertex Shader函数");
    } else if (GLEW_ARB_vertex_shader) {
        PutInfo(u"使用ARB版的Vertex Shader函数");
        Point(__glewBindAttribLocation, __glewBindAttribLocationARB);
        Point(__glewGetActiveAttrib, __glewGetActiveAttribARB);
        Point(__glewGetAttribLocation, __glewGetAttribLocationARB);
    } else {
        PutInfo(u"您的显卡或驱动程序不支持顶点着色(Vertex Shader)，这将丧失一些功能并可能会降低系统的速度。如果您确认"
                u"您的显卡支持这一功能，请更新您的显卡驱动程序。");
        return false;
    }
    if (!Present(glBindAttribLocation, glGetActiveAttrib, glGetAttribLocation)) {
        PutInfo(u"Vertex Shader函数不完整");
        return false;
    }
    return true;
}

bool CheckOcclusionQuery() {
    if (GLEW_VERSION_1_5) {
        PutInfo(u"使用OpenGL 1.5版Occlusion Query函数");
    } else if (GLEW_ARB_occlusion_query) {
        PutInfo(u"使用ARB版Occlusion Query函数");
        // Queries keep the same arguments in the ARB version, so each function maps one to one.
        Point(__glewBeginQuery, __glewBeginQueryARB);
        Point(__glewDeleteQueries, __glewDeleteQueriesARB);
        Point(__glewEndQuery, __glewEndQueryARB);
        Point(__glewGenQueries, __glewGenQueriesARB);
        Point(__glewGetQueryObjectiv, __glewGetQueryObjectivARB);
        Point(__glewGetQueryObjectuiv, __glewGetQueryObjectuivARB);
        Point(__glewGetQueryiv, __glewGetQueryivARB);
        Point(__glewIsQuery, __glewIsQueryARB);
    } else {
        return false;
    }
    if (!Present(glBeginQuery, glDeleteQueries, glEndQuery, glGenQueries, glGetQueryObjectiv, glGetQueryObjectuiv,
                 glGetQueryiv, glIsQuery)) {
        PutInfo(u"所需的Occlusion Query函数不完整!");
        return false;
    }
    return true;
}

bool CheckGLSL() {
    if (GLEW_VERSION_2_0) {
        // On 2.0 the core pointers are used as loaded; the ARB path needs all three extensions,
        // since the object functions alone cannot compile either kind of shader.
        PutInfo(u"使用OpenGL 2.0版本的GLSL函数");
    } else if (GLEW_ARB_shader_objects && GLEW_ARB_vertex_shader && GLEW_ARB_fragment_shader) {
        PutInfo(u"使用ARB版本的GLSL函数");
        // The ARB version has one kind of handle for shaders and programs alike, so one parameter
        // function and one log function each serve two core names.
        Point(__glewGetShaderiv, __glewGetObjectParameterivARB);
        Point(__glewGetProgramiv, __glewGetObjectParameterivARB);
        Point(__glewGetShaderInfoLog, __glewGetInfoLogARB);
        Point(__glewGetProgramInfoLog, __glewGetInfoLogARB);
        Point(__glewCreateShader, __glewCreateShaderObjectARB);
        Point(__glewCreateProgram, __glewCreateProgramObjectARB);
        Point(__glewAttachShader, __glewAttachObjectARB);
        Point(__glewDetachShader, __glewDetachObjectARB);
        Point(__glewDeleteProgram, __glewDeleteObjectARB);
        // Null on the ARB path and not part of the check below, so code that deletes shaders must
        // test this pointer before calling it.
        __glewDeleteShader = nullptr;
        Point(__glewUseProgram, __glewUseProgramObjectARB);
        Point(__glewShaderSource, __glewShaderSourceARB);
        Point(__glewCompileShader, __glewCompileShaderARB);
        Point(__glewLinkProgram, __glewLinkProgramARB);
        Point(__glewGetUniformLocation, __glewGetUniformLocationARB);
        Point(__glewGetUniformfv, __glewGetUniformfvARB);
        Point(__glewGetUniformiv, __glewGetUniformivARB);
#define VYX_UNIFORM(n)                                                                                                 \
    Point(__glewUniform##n##f, __glewUniform##n##fARB);                                                                \
    Point(__glewUniform##n##fv, __glewUniform##n##fvARB);                                                              \
    Point(__glewUniform##n##i, __glewUniform##n##iARB);                                                                \
    Point(__glewUniform##n##iv, __glewUniform##n##ivARB);
        VYX_UNIFORM(1)
        VYX_UNIFORM(2)
        VYX_UNIFORM(3)
        VYX_UNIFORM(4)
#undef VYX_UNIFORM
        Point(__glewUniformMatrix2fv, __glewUniformMatrix2fvARB);
        Point(__glewUniformMatrix3fv, __glewUniformMatrix3fvARB);
        Point(__glewUniformMatrix4fv, __glewUniformMatrix4fvARB);
    } else {
        PutInfo(u"您的显卡或驱动程序不支持OpenGL 着色语言(OpenGL Shading Language,简称“GLSL”)，这将丧失一些功能并可能"
                u"会降低系统的速度。如果您确认您的显卡支持这一功能，请更新您的显卡驱动程序。");
        return false;
    }
// Redefined as an argument list of four names, so that the four uses below add sixteen uniform
// setters to the check.
#define VYX_UNIFORM(n) glUniform##n##f, glUniform##n##fv, glUniform##n##i, glUniform##n##iv
    bool complete =
        Present(glGetShaderiv, glGetProgramiv, glGetShaderInfoLog, glGetProgramInfoLog, glCreateShader, glCreateProgram,
                glAttachShader, glDetachShader, glDeleteProgram, glUseProgram, glShaderSource, glCompileShader,
                glLinkProgram, glGetUniformLocation, glGetUniformfv, glGetUniformiv, VYX_UNIFORM(1), VYX_UNIFORM(2),
                VYX_UNIFORM(3), VYX_UNIFORM(4), glUniformMatrix2fv, glUniformMatrix3fv, glUniformMatrix4fv);
#undef VYX_UNIFORM
    if (!complete) {
        PutInfo(u"所需的GLSL函数不完整!");
        return false;
    }
    return true;
}

bool CheckFloatTexture() {
    return GLEW_VERSION_3_0 || GLEW_ARB_texture_float || GLEW_APPLE_float_pixels || GLEW_ATI_texture_float;
}

// Stands in for the driver's function, so its signature and GLAPIENTRY must match GLEW's pointer
// type exactly; it is assigned without a cast. Empty and negative counts are skipped: counts {3,
// 0, 4} give two draw calls.
void GLAPIENTRY SoftMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei primcount) {
    for (GLsizei i = 0; i < primcount; ++i)
        if (count[i] > 0) glDrawArrays(mode, first[i], count[i]);
}

// The indexed counterpart, with one call for each non-empty range; type is shared by all ranges,
// while indices has one entry for each.
void GLAPIENTRY SoftMultiDrawElements(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices,
                                      GLsizei primcount) {
    for (GLsizei i = 0; i < primcount; ++i)
        if (count[i] > 0) glDrawElements(mode, count[i], type, indices[i]);
}

// Both pointers are usable whatever the result, since either failure installs the software loops.
// The result only tells whether the driver does the work.
bool CheckMultiDrawArrays() {
    if (GLEW_VERSION_1_4) {
        PutInfo(u"使用OpenGL 1.4版的 multi draw arrays 函数");
    } else if (GLEW_EXT_multi_draw_arrays) {
        PutInfo(u"使用EXT版的 multi draw arrays 函数");
        Point(__glewMultiDrawArrays, __glewMultiDrawArraysEXT);
        Point(__glewMultiDrawElements, __glewMultiDrawElementsEXT);
    } else {
        PutInfo(u"使用软件实现的 multi draw arrays 函数");
        __glewMultiDrawArrays = SoftMultiDrawArrays;
        __glewMultiDrawElements = SoftMultiDrawElements;
        PutInfo(u"您的显卡或驱动程序不支持多批阵队绘制(Multi Draw Arrays)，这将降低系统的运行速度。如果您确认您的显卡"
                u"支持这一功能，请更新您的显卡驱动程序。");
        return false;
    }
    // Both functions are replaced together, even if just one is missing.
    if (!Present(glMultiDrawArrays, glMultiDrawElements)) {
        PutInfo(u"硬件或驱动提供的 multi draw arrays 函数不完整，改使用软件模拟实现!");
        __glewMultiDrawArrays = SoftMultiDrawArrays;
        __glewMultiDrawElements = SoftMultiDrawElements;
        return false;
    }
    return true;
}

bool CheckAnisotropy() {
    if (GLEW_EXT_texture_filter_anisotropic) {
        GLint maximum = 0;
        glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
        // Stored as a whole number. In the other case the limit is 1, which means ordinary
        // filtering, so code can clamp to it without testing for the extension.
        OpenGLCapability.MaxAnisotropy = maximum;
        return true;
    }
    OpenGLCapability.MaxAnisotropy = 1;
    PutInfo(u"您的显卡或驱动程序不支持贴图各向异性过滤(texture filter anisotropic)，这将影响画面的质量。如果您确认您的"
            u"显卡支持这一功能，请更新您的显卡驱动程序。");
    return false;
}

// Each mode gets a constant on every path, falling back to the closest one chosen here, so users
// of the table need no support tests of their own.
void InitWrapModes() {
    WrapModeTable[WrapClamp] = GL_CLAMP;
    if (GLEW_VERSION_1_2 || GLEW_EXT_texture_edge_clamp || GLEW_SGIS_texture_edge_clamp) {
        WrapModeTable[WrapClampToEdge] = GL_CLAMP_TO_EDGE;
    } else {
        WrapModeTable[WrapClampToEdge] = GL_CLAMP;
        PutInfo(u"您的显卡不支持GL_CLAMP_TO_EDGE方式贴图环绕，将设置为GL_CLAMP，以保证程序可以正常运行。");
    }
    if (GLEW_VERSION_1_3 || GLEW_ARB_texture_border_clamp || GLEW_SGIS_texture_border_clamp) {
        WrapModeTable[WrapClampToBorder] = GL_CLAMP_TO_BORDER;
    } else {
        WrapModeTable[WrapClampToBorder] = GL_CLAMP;
        PutInfo(u"您的显卡不支持GL_CLAMP_TO_BORDER方式贴图环绕，将设置为GL_CLAMP，以保证程序可以正常运行。");
    }
    WrapModeTable[WrapRepeat] = GL_REPEAT;
    if (GLEW_EXT_texture_mirror_clamp) {
        WrapModeTable[WrapMirrorClamp] = GL_MIRROR_CLAMP_EXT;
        WrapModeTable[WrapMirrorClampToEdge] = GL_MIRROR_CLAMP_TO_EDGE_EXT;
        WrapModeTable[WrapMirrorClampToBorder] = GL_MIRROR_CLAMP_TO_BORDER_EXT;
    } else if (GLEW_ATI_texture_mirror_once) {
        // The ATI constants have the same values as the EXT ones, so the EXT names serve.
        // ATI_texture_mirror_once has no border variant, hence the edge mode for the third entry.
        WrapModeTable[WrapMirrorClamp] = GL_MIRROR_CLAMP_EXT;
        WrapModeTable[WrapMirrorClampToEdge] = GL_MIRROR_CLAMP_TO_EDGE_EXT;
        WrapModeTable[WrapMirrorClampToBorder] = GL_MIRROR_CLAMP_TO_EDGE_EXT;
        PutInfo(
            u"您的显卡不支持GL_MIRROR_CLAMP_TO_BORDER方式贴图环绕，将设置为GL_MIRROR_CLAMP_TO_EDGE，以保证程序可以正"
            u"常运行。");
    } else {
        WrapModeTable[WrapMirrorClamp] = GL_CLAMP;
        WrapModeTable[WrapMirrorClampToEdge] = GL_CLAMP;
        WrapModeTable[WrapMirrorClampToBorder] = GL_CLAMP;
        PutInfo(u"您的显卡不支持GL_MIRROR_CLAMP、GL_MIRROR_CLAMP_TO_EDGE、GL_MIRROR_CLAMP_TO_BRODER方式贴图环绕，将设置"
                u"为GL_CLAMP，以保证程序可以正常运行。");
    }
    if (GLEW_VERSION_1_4 || GLEW_ARB_texture_mirrored_repeat || GLEW_IBM_texture_mirrored_repeat) {
        WrapModeTable[WrapMirroredRepeat] = GL_MIRRORED_REPEAT;
    } else {
        WrapModeTable[WrapMirroredRepeat] = GL_REPEAT;
        PutInfo(u"您的显卡不支持GL_MIRRORED_REPEAT方式贴图环绕，将设置为GL_REPEAT，以保证程序可以正常运行。");
    }
}

void CheckOpenGLCaps() {
    // An alias of the global, so fields set here and fields set inside the checks end up in the
    // same record.
    OpenGLCapabilityRecord& caps = OpenGLCapability;
    // Must come before the checks: GetMatrixStackDepths, CheckDepthTexture and CheckAnisotropy
    // write to the record themselves, and a later memset would wipe their values. It also requires
    // the record to stay a plain struct without constructors or owning members.
    std::memset(&caps, 0, sizeof caps);
    DetectGpuVendor();
    GetMatrixStackDepths();
    caps.MaxLights = GetMaxLights();
    caps.TextureUnits = CheckMultiTexture();
    caps.FogCoord = CheckFogCoord();
    caps.PointParameters = CheckPointParameters();
    caps.PointSprite = CheckPointSprite();
    caps.DepthTexture = CheckDepthTexture();
    caps.Shadow = CheckShadow();
    caps.TextureRectangle = CheckTextureRectangle();
    caps.TextureNPOT = CheckTextureNPOT();
    caps.CubeMap = CheckCubeMap();
    caps.VertexBufferObject = CheckVertexBufferObject();
    caps.FramebufferObject = CheckFramebufferObject();
    caps.PixelBufferObject = CheckPixelBufferObject();
    caps.FragmentProgram = CheckFragmentProgram();
    caps.VertexProgram = CheckVertexProgram();
    caps.FragmentShader = CheckFragmentShader();
    caps.VertexShader = CheckVertexShader();
    caps.OcclusionQuery = CheckOcclusionQuery();
    caps.GLSL = CheckGLSL();
    caps.FloatTexture = CheckFloatTexture();
    // The result can be dropped because the draw pointers work either way.
    CheckMultiDrawArrays();
    InitWrapModes();
    CheckAnisotropy();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.MaxTextureSize);
    // Asked even without cube maps; a driver that does not know the constant records an error and
    // leaves the field at zero.
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &caps.MaxCubeMapTextureSize);
    caps.MaxRenderbufferSize = 0;
    // The constant belongs to framebuffer objects, so it is queried only when they are usable.
    if (caps.FramebufferObject) glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &caps.MaxRenderbufferSize);
    // Either feature is enough for textures of odd sizes, so the message appears only when both
    // are missing.
    if (!caps.TextureRectangle && !caps.TextureNPOT)
        PutInfo(u"您的显卡或驱动程序不支持矩形贴图(Texture Rectangle)与非2次幂尺寸贴图(Texture non power of two)，这将"
                u"丧失一些功能并可能会降低系统的速度。如果您确认您的显卡支持这一功能，请更新您的显卡驱动程序。");
    LogVideoMemory();
    // Reading the error clears it, so an error recorded by a query above does not show up at a
    // later, unrelated error check.
    glGetError();
    PutInfo(u"显卡OpenGL兼容性检测完毕！");
}

} // namespace vyx
