// The render-state cache: every OpenGL state change of the engine goes through these functions, which
// remember the last value they gave OpenGL and skip the call when nothing changes. The cache is only
// right while nobody changes the same state behind its back. Main thread only.
#pragma once

#include <GL/glew.h>

#include <cstdint>

#include "render/BlendMode.h"
#include "render/DrawArrayFormat.h"

namespace vyx {

class Texture;

// The blend state last given to OpenGL.
extern BlendMode CurrentBlend;

// Client-state index (1..7) to the GL array: vertex, texture coordinate, colour, normal, secondary
// colour, fog coordinate, index. Entry 0 is unused.
extern const GLenum ClientStateTable[8];
constexpr int ClientVertex = 1;
constexpr int ClientTexCoord = 2;
constexpr int ClientColor = 3;
constexpr int ClientNormal = 4;
constexpr int ClientSecondaryColor = 5;
constexpr int ClientFogCoord = 6;
constexpr int ClientIndex = 7;

// Texture units the cache keeps: as many as OpenGL has names for.
constexpr int CachedTextureUnits = 32;

// Matrices. The three stacks are GL_MODELVIEW, GL_PROJECTION and GL_TEXTURE; pushes and pops are counted
// against the limits of the capability record (an overflow or underflow is logged, and still sent).
void SetMatrixMode(GLenum mode);
void PushMatrix(GLenum mode);
void PopMatrix(GLenum mode);
void LoadIdentityMatrix(GLenum mode);
// Pops every stack back to its bottom and loads identities; leaves the cached mode unset.
void ResetMatrixStacks();
void TranslateMatrix(float x, float y, float z);

// Lines.
void DisableLineSmooth();
void SetLineWidth(float width);
void DisableLineStipple();

// Texture units and bound textures. The (target, name) forms hold the cache's logic; the texture
// forms pass the texture's GLName and Target properties to them (a null texture unbinds) and are
// defined beside the texture class, which this layer does not include.
void SetActiveTextureUnit(int unit);
void BindTextureUnit(int unit, Texture* texture);
void BindTextureUnit(int unit, GLenum target, GLuint name); // name 0 unbinds, as a null texture
void BindTexture(Texture* texture);
void BindTexture(GLenum target, GLuint name);
// Unbinds the texture from every unit that holds it, then deletes its name.
void DeleteTexture(Texture* texture);
void DeleteTextureName(GLuint name);
void UnbindAllTextures();

// Blending.
void SetBlend(const BlendMode& mode);
void SetBlendFunc(GLenum source, GLenum destination);

// Scissor (top-left canvas coordinates, flipped with the canvas height), depth test, face culling.
void SetScissor(int left, int top, int width, int height);
void SetScissorRect(const int rect[4]);
void DisableDepthTest();
void DisableCullFace();

// The bound array buffer and the enabled client arrays.
bool BindArrayBuffer(GLuint buffer); // true when it changed the binding
void UnbindArrayBuffer();
void DeleteArrayBuffer(GLuint buffer);
void EnableClientState(int index);
void DisableClientState(int index);

// An immediate draw from client memory; the layout of the arrays is given by format.
void DrawClientArrays(GLenum mode, const void* vertices, const void* texCoords, const void* colours,
                      const void* normals, DrawArrayFormat format, int count);

// Puts OpenGL and the cache into one known state (after the capability probe).
void InitGLState();

// What the cache holds, for tests and diagnostics.
struct TextureUnitEntry {
    GLenum Target;
    GLuint Name;
};
struct ScissorState {
    bool Enabled;
    int Left, Top, Width, Height;
};
GLenum CachedMatrixMode();
int CachedMatrixDepth(GLenum mode); // the push counter of the stack; 0 for another mode
int CachedActiveTextureUnit();
TextureUnitEntry CachedTextureUnit(int unit);
ScissorState CachedScissor();
bool CachedDepthTest();
bool CachedCullFace();
float CachedLineWidth();
bool CachedLineStipple();
GLuint CachedArrayBuffer();
bool CachedClientState(int index);

} // namespace vyx
