/*
 * Keeps a copy of the fixed-function OpenGL state and sends a call to the driver only when a value
 * really changes. The copies are file-level variables, so they describe one context, and GL calls
 * that bypass these functions leave them out of step. InitGLState must run first, once the
 * capabilities are settled, to bring driver and copies to the same start. Texture binds then go
 * through BindUnit, vertex arrays through SetClientState and blending through CurrentBlend, while
 * the Cached functions read the copies without asking the driver.
 */
#include "render/StateCache.h"

#include "foundation/Log.h"
#include "render/Canvas.h"
#include "render/OpenGLCaps.h"

namespace vyx {

BlendMode CurrentBlend;

// Indexed by the client state numbers 1 to 7; entry 0 is a filler that SetClientState refuses.
const GLenum ClientStateTable[8] = {0,
                                    GL_VERTEX_ARRAY,
                                    GL_TEXTURE_COORD_ARRAY,
                                    GL_COLOR_ARRAY,
                                    GL_NORMAL_ARRAY,
                                    GL_SECONDARY_COLOR_ARRAY,
                                    GL_FOG_COORD_ARRAY,
                                    GL_INDEX_ARRAY};

namespace {

// One matrix stack of the driver: pushes counts the pushes not yet popped, and the two texts are
// logged when that count leaves its range.
struct MatrixStack {
    GLenum mode;
    int pushes;
    const char16_t* overflow;
    const char16_t* underflow;
};

// Projection, model-view, texture: the order in which ResetMatrixStacks empties them.
MatrixStack stacks[3] = {
    {GL_PROJECTION, 0, u"Projection Matrix 超出最大深度级别了!", u"Projection Matrix 已空！"},
    {GL_MODELVIEW, 0, u"Model View Matrix 超出最大深度级别了!", u"Model View Matrix 已空！"},
    {GL_TEXTURE, 0, u"Texture Matrix 超出最大深度级别了!", u"Texture Matrix 已空！"},
};

// 0 is no GL matrix mode, so it marks the mode as unknown and makes the next SetMatrixMode reach
// the driver.
GLenum matrixMode = 0;
bool lineStipple = false;
float lineWidth = 1.0f;
int activeUnit = 0;
// A Name other than 0 means that Target is enabled on that unit with this texture bound. Target
// outlives the unbinding and shows UnbindAllTextures which units have been used.
TextureUnitEntry units[CachedTextureUnits] = {};
ScissorState scissor = {false, 0, 0, 0, 0};
bool depthTest = false;
bool cullFace = false;
GLuint arrayBuffer = 0;
bool clientStates[8] = {};

MatrixStack* FindStack(GLenum mode) {
    for (auto& s : stacks)
        if (s.mode == mode) return &s;
    return nullptr;
}

// The default stands for the texture stack: PushMatrix has already turned away modes without a
// stack.
int StackLimit(GLenum mode) {
    switch (mode) {
    case GL_MODELVIEW:
        return OpenGLCapability.MaxModelViewStackDepth;
    case GL_PROJECTION:
        return OpenGLCapability.MaxProjectionStackDepth;
    default:
        return OpenGLCapability.MaxTextureStackDepth;
    }
}

bool MultipleUnits() {
    return OpenGLCapability.TextureUnits > 1;
}

// The units the cache walks: as the driver reports them, but never past the table.
int UnitCount() {
    int n = OpenGLCapability.TextureUnits;
    return n < 1 ? 1 : (n > CachedTextureUnits ? CachedTextureUnits : n);
}

// Disabling GL_TEXTURE_3D on a driver that does not know it would raise GL_INVALID_ENUM.
bool Texture3DAvailable() {
    return GLEW_VERSION_1_2 || GLEW_EXT_texture3D;
}

void DisableTextureTargets() {
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_2D);
    if (Texture3DAvailable()) glDisable(GL_TEXTURE_3D);
    if (OpenGLCapability.TextureRectangle) glDisable(GL_TEXTURE_RECTANGLE);
}

void SendBlendFactors(GLenum source, GLenum destination) {
    CurrentBlend.Source = source;
    CurrentBlend.Destination = destination;
    glBlendFunc(source, destination);
}

void EnableBlending() {
    CurrentBlend.Enabled = true;
    glEnable(GL_BLEND);
}

// The shared body of the texture forms: present is false for a null texture.
void BindUnit(int unit, bool present, GLenum target, GLuint name) {
    if (unit < 0 || unit >= CachedTextureUnits) return;
    TextureUnitEntry& entry = units[unit];
    // Taking a texture off only disables its target. The driver's binding remains, but a disabled
    // target is not sampled.
    if (!present) {
        if (entry.Name) {
            SetActiveTextureUnit(unit);
            glDisable(entry.Target);
            entry.Name = 0;
        }
        return;
    }
    // The target is already enabled here, so a new name needs only the bind, and the same name
    // needs no call at all.
    if (entry.Name && entry.Target == target) {
        if (entry.Name == name) return;
        entry.Name = name;
        SetActiveTextureUnit(unit);
        // Some ATI drivers keep sampling the old texture unless the target is switched off and on.
        if (GpuVendor == GpuATI) {
            glDisable(target);
            glEnable(target);
        }
        glBindTexture(target, name);
        return;
    }
    SetActiveTextureUnit(unit);
    // Fixed-function texturing uses the highest-ranking enabled target. Going from a rectangle
    // texture to a 2-D one without this disable would keep sampling the rectangle.
    if (entry.Name) glDisable(entry.Target);
    entry.Target = target;
    entry.Name = name;
    glEnable(target);
    glBindTexture(target, name);
}

void SetClientState(int index, bool on) {
    if (index < 1 || index > 7) {
        PutInfo(u"未知的OpenGL客户端状态开启<%d>", index);
        return;
    }
    if (clientStates[index] == on) return;
    clientStates[index] = on;
    if (on)
        glEnableClientState(ClientStateTable[index]);
    else
        glDisableClientState(ClientStateTable[index]);
}

} // namespace

void SetMatrixMode(GLenum mode) {
    if (mode == matrixMode) return;
    if (!FindStack(mode)) {
        PutError(u"设置Matrix模式不正确！");
        return;
    }
    matrixMode = mode;
    glMatrixMode(mode);
}

void PushMatrix(GLenum mode) {
    MatrixStack* stack = FindStack(mode);
    if (!stack) {
        PutError(u"设置Matrix模式不正确！");
        return;
    }
    // The driver's depth counts the matrix that is there from the start. With a limit of 32, 31
    // pushes fit and the 32nd is reported.
    if (++stack->pushes >= StackLimit(mode)) PutError(stack->overflow);
    SetMatrixMode(mode);
    glPushMatrix();
}

void PopMatrix(GLenum mode) {
    MatrixStack* stack = FindStack(mode);
    if (!stack) {
        PutError(u"设置Matrix模式不正确！");
        return;
    }
    if (--stack->pushes < 0) PutError(stack->underflow);
    SetMatrixMode(mode);
    glPopMatrix();
}

void LoadIdentityMatrix(GLenum mode) {
    SetMatrixMode(mode);
    glLoadIdentity();
}

void ResetMatrixStacks() {
    // The loop calls glMatrixMode directly, so the cached mode is forgotten and the next
    // SetMatrixMode is sent whatever it asks for.
    matrixMode = 0;
    for (auto& s : stacks) {
        glMatrixMode(s.mode);
        // Pops what is still pushed, which leaves the bottom matrix for the identity load.
        for (int i = 0; i < s.pushes; ++i)
            glPopMatrix();
        s.pushes = 0;
        glLoadIdentity();
    }
}

void TranslateMatrix(float x, float y, float z) {
    glTranslatef(x, y, z);
}

void DisableLineSmooth() {
    glDisable(GL_LINE_SMOOTH);
}

void SetLineWidth(float width) {
    if (width == lineWidth) return;
    lineWidth = width;
    glLineWidth(width);
}

void DisableLineStipple() {
    if (!lineStipple) return;
    lineStipple = false;
    glDisable(GL_LINE_STIPPLE);
}

void SetActiveTextureUnit(int unit) {
    // With a single unit glActiveTexture is never called, as such a driver may not have the
    // function.
    if (!MultipleUnits() || unit == activeUnit || unit < 0 || unit >= CachedTextureUnits) return;
    activeUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void BindTextureUnit(int unit, GLenum target, GLuint name) {
    BindUnit(unit, name != 0, target, name);
}

void BindTexture(GLenum target, GLuint name) {
    // The texture goes to the unit last made active, so callers that work on several units must
    // select theirs first.
    BindTextureUnit(MultipleUnits() ? activeUnit : 0, target, name);
}

void DeleteTextureName(GLuint name) {
    if (!name) return;
    int count = MultipleUnits() ? UnitCount() : 1;
    // The search goes on after a hit, since one texture can be bound on several units. The entries
    // must be emptied because glGenTextures may hand out the name again, and BindUnit would then
    // take the new texture for one already bound.
    for (int unit = 0; unit < count; ++unit) {
        TextureUnitEntry& entry = units[unit];
        if (entry.Name != name) continue;
        SetActiveTextureUnit(unit);
        glDisable(entry.Target);
        entry.Name = 0;
    }
    glDeleteTextures(1, &name);
}

void UnbindAllTextures() {
    if (MultipleUnits()) {
        // Units that never had a texture have Target 0 and are passed over. The others have their
        // targets disabled and their last one bound to 0, which also releases a binding that
        // BindUnit left in the driver.
        for (int unit = UnitCount() - 1; unit >= 0; --unit) {
            TextureUnitEntry& entry = units[unit];
            if (!entry.Target) continue;
            SetActiveTextureUnit(unit);
            DisableTextureTargets();
            glBindTexture(entry.Target, 0);
            entry.Name = 0;
        }
        SetActiveTextureUnit(0);
        return;
    }
    TextureUnitEntry& entry = units[0];
    if (!entry.Target) return;
    glDisable(entry.Target);
    glBindTexture(entry.Target, 0);
    entry.Name = 0;
}

void SetBlend(const BlendMode& mode) {
    if (!mode.Enabled) {
        // Source and Destination keep their last values while blending is off.
        if (!CurrentBlend.Enabled) return;
        CurrentBlend.Enabled = false;
        glDisable(GL_BLEND);
        return;
    }
    // On switching on, the factors are sent without a comparison: InitGLState resets only Enabled,
    // so the stored factors need not be those of the driver.
    if (!CurrentBlend.Enabled) {
        EnableBlending();
        SendBlendFactors(mode.Source, mode.Destination);
        return;
    }
    if (CurrentBlend.Source != mode.Source || CurrentBlend.Destination != mode.Destination)
        SendBlendFactors(mode.Source, mode.Destination);
}

// Asking for factors implies blending, so this also switches it on; only SetBlend with Enabled
// false switches it off.
void SetBlendFunc(GLenum source, GLenum destination) {
    if (!CurrentBlend.Enabled) {
        EnableBlending();
        SendBlendFactors(source, destination);
        return;
    }
    if (CurrentBlend.Source != source || CurrentBlend.Destination != destination) SendBlendFactors(source, destination);
}

void SetScissor(int left, int top, int width, int height) {
    // The stored rectangle counts only while the test is enabled. After InitGLState the first call
    // always sends its rectangle, even if it equals the old one.
    if (!scissor.Enabled) {
        glEnable(GL_SCISSOR_TEST);
        scissor.Enabled = true;
    } else if (scissor.Left == left && scissor.Top == top && scissor.Width == width && scissor.Height == height) {
        return;
    }
    scissor.Left = left;
    scissor.Top = top;
    scissor.Width = width;
    scissor.Height = height;
    // Callers measure from the top of the canvas, OpenGL from the bottom. On a canvas 600 high,
    // top 100 and height 50 give 600 - 150 = 450.
    glScissor(left, GetCanvasHeight() - (top + height), width, height);
}

void SetScissorRect(const int rect[4]) {
    SetScissor(rect[0], rect[1], rect[2], rect[3]);
}

void DisableDepthTest() {
    if (!depthTest) return;
    depthTest = false;
    glDisable(GL_DEPTH_TEST);
}

void DisableCullFace() {
    if (!cullFace) return;
    cullFace = false;
    glDisable(GL_CULL_FACE);
}

// Returns true when the binding changed. The function pointer is null on drivers without buffer
// objects, hence the test before the call.
bool BindArrayBuffer(GLuint buffer) {
    if (buffer == arrayBuffer) return false;
    arrayBuffer = buffer;
    if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, buffer);
    return true;
}

void UnbindArrayBuffer() {
    if (!arrayBuffer) return;
    arrayBuffer = 0;
    if (glBindBuffer) glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void DeleteArrayBuffer(GLuint buffer) {
    // OpenGL drops the binding of a deleted buffer by itself, and the copy must follow: a later
    // buffer given the same name would otherwise count as bound and never be sent.
    if (buffer == arrayBuffer) UnbindArrayBuffer();
    if (glDeleteBuffers) glDeleteBuffers(1, &buffer);
}

void EnableClientState(int index) {
    SetClientState(index, true);
}

void DisableClientState(int index) {
    SetClientState(index, false);
}

// Draws from the caller's memory, with tightly packed arrays whose layouts come from format. Null
// texCoords, colours or normals leave that array out; null vertices draw nothing.
void DrawClientArrays(GLenum mode, const void* vertices, const void* texCoords, const void* colours,
                      const void* normals, DrawArrayFormat format, int count) {
    if (!vertices) return;
    // While a buffer is bound, the gl...Pointer calls take their address as an offset into it, so
    // it has to be released first.
    UnbindArrayBuffer();
    // An array left enabled from an earlier draw would be read through its old pointer.
    DisableClientState(ClientSecondaryColor);
    DisableClientState(ClientFogCoord);
    DisableClientState(ClientIndex);

    EnableClientState(ClientVertex);
    if (DrawArrayLayout v = VertexLayout(format)) glVertexPointer(v.Components, v.Type, 0, vertices);
    if (texCoords) {
        EnableClientState(ClientTexCoord);
        if (DrawArrayLayout t = TexCoordLayout(format)) glTexCoordPointer(t.Components, t.Type, 0, texCoords);
    } else {
        DisableClientState(ClientTexCoord);
    }
    if (colours) {
        EnableClientState(ClientColor);
        if (DrawArrayLayout c = ColorLayout(format)) glColorPointer(c.Components, c.Type, 0, colours);
    } else {
        DisableClientState(ClientColor);
    }
    if (normals) {
        EnableClientState(ClientNormal);
        if (DrawArrayLayout n = NormalLayout(format)) glNormalPointer(n.Type, 0, normals);
    } else {
        DisableClientState(ClientNormal);
    }
    glDrawArrays(mode, 0, count);
    // Switched off again so that no later draw reads the caller's arrays, which may be gone by
    // then.
    if (normals) DisableClientState(ClientNormal);
    if (colours) DisableClientState(ClientColor);
    if (texCoords) DisableClientState(ClientTexCoord);
    DisableClientState(ClientVertex);
}

// Calls OpenGL directly instead of the functions above, because those would skip a call whenever
// the copy already holds the wanted value, while the driver's real state is still unknown.
void InitGLState() {
    // Pixel rows are packed without padding. A row of 3 RGB pixels has 9 bytes, where the default
    // alignment of 4 would step 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ResetMatrixStacks();
    lineStipple = false;
    lineWidth = 1.0f;
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);
    glDisable(GL_LINE_STIPPLE);
    glDisable(GL_COLOR_MATERIAL);

    activeUnit = 0;
    if (MultipleUnits()) {
        // Each unit has its own enabled targets, so each must be visited. Unit 0 is selected again
        // afterwards to match activeUnit.
        for (int unit = 0; unit < UnitCount(); ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            DisableTextureTargets();
            units[unit].Name = 0;
        }
        glActiveTexture(GL_TEXTURE0);
    } else {
        units[0].Name = 0;
    }
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);

    CurrentBlend.Enabled = false;
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    depthTest = false;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    cullFace = false;
    glDisable(GL_CULL_FACE);
    scissor.Enabled = false;
    glDisable(GL_SCISSOR_TEST);

    arrayBuffer = 0;
    for (bool& on : clientStates)
        on = false;
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    glDisableClientState(GL_FOG_COORD_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    // Without the capability the function pointer may be null; the same goes for glUseProgram.
    if (OpenGLCapability.VertexBufferObject) glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (OpenGLCapability.GLSL) glUseProgram(0);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

// Gives 0 after ResetMatrixStacks until a mode is set again.
GLenum CachedMatrixMode() {
    return matrixMode;
}

// A mode without a stack gives 0, the same as an empty stack.
int CachedMatrixDepth(GLenum mode) {
    MatrixStack* stack = FindStack(mode);
    return stack ? stack->pushes : 0;
}

int CachedActiveTextureUnit() {
    return activeUnit;
}

TextureUnitEntry CachedTextureUnit(int unit) {
    // A unit outside the table reads as one without a texture.
    return unit >= 0 && unit < CachedTextureUnits ? units[unit] : TextureUnitEntry{0, 0};
}

ScissorState CachedScissor() {
    return scissor;
}

bool CachedDepthTest() {
    return depthTest;
}

bool CachedCullFace() {
    return cullFace;
}

float CachedLineWidth() {
    return lineWidth;
}

bool CachedLineStipple() {
    return lineStipple;
}

GLuint CachedArrayBuffer() {
    return arrayBuffer;
}

bool CachedClientState(int index) {
    // The range test comes first, so a bad index gives false and never reaches the array.
    return index >= 1 && index <= 7 && clientStates[index];
}

} // namespace vyx
