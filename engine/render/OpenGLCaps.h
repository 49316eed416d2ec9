// What the OpenGL driver can do, probed once at renderer start into one global record. A feature the
// driver offers only as an ARB, EXT or vendor extension is reached through the core entry-point
// names: its probe points the extension loader's core-named pointers at the extension's functions.
#pragma once

#include <GL/glew.h>

#include <cstdint>

namespace vyx {

struct OpenGLCapabilityRecord {
    int32_t MaxModelViewStackDepth;
    int32_t MaxProjectionStackDepth;
    int32_t MaxTextureStackDepth;
    int32_t MaxLights;
    int32_t MaxTextureSize; // largest power-of-two piece, atlas size limit
    int32_t MaxCubeMapTextureSize;
    int32_t DepthBits;
    uint32_t DepthTextureFormat; // GL_DEPTH_COMPONENT16/24/32 for DepthBits; 0 when unusable
    int32_t TextureUnits;        // 1 without multitexturing
    bool CubeMap;
    bool FogCoord;
    bool PointParameters;
    bool DepthTexture;
    bool Shadow;
    bool VertexBufferObject;
    bool OcclusionQuery;
    bool PointSprite;
    bool VertexShader;
    bool FragmentShader;
    bool GLSL;
    bool PixelBufferObject;
    bool FramebufferObject;
    int32_t MaxRenderbufferSize;
    int32_t MaxAnisotropy; // 1 without anisotropic filtering
    bool TextureRectangle;
    bool TextureNPOT;
    bool VertexProgram;
    bool FragmentProgram;
    bool FloatTexture;
};

// Zero-filled until CheckOpenGLCaps; read-only afterwards except for the start-up switches.
extern OpenGLCapabilityRecord OpenGLCapability;

// The vendor class of the driver, 0 (unknown) until DetectGpuVendor finds one.
enum GpuVendorClass : int {
    GpuUnknown = 0,
    GpuATI = 1,
    GpuNVIDIA = 2,
    GpuIntel = 3,
    Gpu3Dlabs = 4,
    GpuPowerVR = 5,
    GpuSiS = 6,
    GpuS3 = 7,
    GpuMatrox = 8,
    GpuXGI = 9,
    GpuMesa = 10,
    GpuQuakeWrapper = 11,
    GpuDirect3DWrapper = 12,
    GpuGlide = 13,
    GpuMicrosoft = 14,
    GpuSciTech = 15,
};
extern int GpuVendor;

// Texture wrap modes, indices of WrapModeTable.
enum WrapMode : int {
    WrapClamp = 0,
    WrapClampToEdge = 1,
    WrapClampToBorder = 2,
    WrapRepeat = 3,
    WrapMirrorClamp = 4,
    WrapMirrorClampToEdge = 5,
    WrapMirrorClampToBorder = 6,
    WrapMirroredRepeat = 7,
};
// The GL wrap value of each mode, or the nearest one the driver has; filled by InitWrapModes.
extern GLenum WrapModeTable[8];

// Clears and fills OpenGLCapability (and GpuVendor, WrapModeTable); never fails.
void CheckOpenGLCaps();

void DetectGpuVendor();
void GetMatrixStackDepths();
int GetMaxLights();
int CheckMultiTexture();
bool CheckFogCoord();
bool CheckPointParameters();
bool CheckPointSprite();
bool CheckDepthTexture();
bool CheckShadow();
bool CheckTextureRectangle();
bool CheckTextureNPOT();
bool CheckCubeMap();
bool CheckVertexBufferObject();
bool CheckFramebufferObject();
bool CheckPixelBufferObject();
bool CheckFragmentProgram();
bool CheckVertexProgram();
bool CheckFragmentShader();
bool CheckVertexShader();
bool CheckOcclusionQuery();
bool CheckGLSL();
bool CheckFloatTexture();
bool CheckMultiDrawArrays();
bool CheckAnisotropy();
void InitWrapModes();

// Stand-ins for glMultiDrawArrays / glMultiDrawElements with their exact signatures; entries whose
// count is 0 or below are skipped.
void GLAPIENTRY SoftMultiDrawArrays(GLenum mode, const GLint* first, const GLsizei* count, GLsizei primcount);
void GLAPIENTRY SoftMultiDrawElements(GLenum mode, const GLsizei* count, GLenum type, const void* const* indices,
                                      GLsizei primcount);

} // namespace vyx
