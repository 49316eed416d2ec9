/*
 * Turns pixels from memory, picture files or pixel buffers into OpenGL textures and draws them as
 * quads. A constructor first fixes the GL target and connects the properties. The loaders decode a
 * picture and hand it to Create, which deletes the old name, makes and binds a new one, uploads,
 * then sets wrap and filters on it while it is still bound. Drawing needs Use first for binding,
 * blend and colour; Draw and DrawQuad leave that to the caller. Bindings go through the state
 * cache, and the texelExact flag tells the next ordinary binding that the texture's own filters
 * must be put back.
 */
#include "render/Texture.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/Stream.h"
#include "foundation/TDFNode.h"
#include "foundation/VAQ.h"
#include "render/ColorType.h"
#include "render/OpenGLCaps.h"
#include "render/PictureReader.h"
#include "render/QuadBatch.h"
#include "render/StateCache.h"

namespace vyx {

const GLenum TextureTargetTable[7] = {GL_TEXTURE_1D,        GL_TEXTURE_2D,       GL_TEXTURE_3D,
                                      GL_TEXTURE_RECTANGLE, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_1D_ARRAY,
                                      GL_TEXTURE_2D_ARRAY};
bool AutoMipmapAvailable = false;

namespace {
// Kept apart from the result, so that an answer of false is also final and not probed again by
// each new texture.
bool autoMipmapDecided = false;
} // namespace

// The state cache's texture forms read the texture's name and target.
void BindTextureUnit(int unit, Texture* texture) {
    if (!texture) {
        BindTextureUnit(unit, GLenum(0), GLuint(0));
        return;
    }
    BindTextureUnit(unit, GLenum(texture->Target), GLuint(texture->GLName));
    // The check stands outside the cached call because the filters may need restoring even when
    // the texture is already bound and the cache skips the bind.
    if (texture->texelExact) {
        // glTexParameteri writes to the texture on the active unit, so this unit has to be the
        // active one before the filters are restored.
        SetActiveTextureUnit(unit);
        texture->RestoreFilters();
    }
}

void BindTexture(Texture* texture) {
    if (!texture) {
        BindTexture(GLenum(0), GLuint(0));
        return;
    }
    BindTexture(GLenum(texture->Target), GLuint(texture->GLName));
    if (texture->texelExact) texture->RestoreFilters();
}

// Reads the matrices and viewport back from OpenGL and works out where object space lands in
// window pixels. With an 800 x 600 viewport and a top-left canvas projection of that size, xx =
// 2/800 * 400 = 1 and yy = -2/600 * 300 = -1, with ox = 0 and oy = 600, so it holds. A further
// translation of half a unit in x gives ox = 0.5, which is no whole number, so it fails.
bool WholePixelMapping() {
    GLdouble m[16], p[16], t[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    glGetDoublev(GL_TEXTURE_MATRIX, t);
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Elements 0, 5, 10 and 15 are the diagonal. The comparison is exact, so even a tiny texture
    // offset or scale counts as a texture matrix.
    for (int i = 0; i < 16; ++i)
        if (t[i] != (i % 5 == 0 ? 1.0 : 0.0)) return false;
    // Projection x modelview (column-major), at a row and column.
    auto at = [&](int row, int column) {
        double sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += p[k * 4 + row] * m[column * 4 + k];
        return sum;
    };
    // The tolerance absorbs the rounding of the matrix products; an exact test would reject
    // ordinary canvas projections.
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-4; };
    // A point (x, y, 0, 1) keeps w = 1 and lands on x' = xx x + xy y + ox, y' = yx x + yy y + oy.
    if (!near(at(3, 0), 0) || !near(at(3, 1), 0) || !near(at(3, 3), 1)) return false;
    // Normalised device coordinates span 2 units across the viewport, so half its size converts
    // them to pixels.
    const double halfWidth = viewport[2] / 2.0, halfHeight = viewport[3] / 2.0;
    const double xx = at(0, 0) * halfWidth, xy = at(0, 1) * halfWidth;
    const double yx = at(1, 0) * halfHeight, yy = at(1, 1) * halfHeight;
    const double ox = (at(0, 3) + 1) * halfWidth + viewport[0], oy = (at(1, 3) + 1) * halfHeight + viewport[1];
    // Only the size of xx and yy counts, so a mirrored axis passes, as the downward y of a
    // top-left canvas needs. The cross terms must vanish, which rules out a quarter turn.
    return near(std::fabs(xx), 1) && near(xy, 0) && near(yx, 0) && near(std::fabs(yy), 1) &&
           near(ox, std::round(ox)) && near(oy, std::round(oy));
}

// Leaves the object's own glName as it was; Texture::Delete is the caller that also clears it, so
// a texture that lives on should be deleted through that.
void DeleteTexture(Texture* texture) {
    if (texture) DeleteTextureName(texture->GLName);
}

// GLEW's flags are filled in by its initialisation, so the first texture must be made after that:
// its answer stays for the whole process. The setters go through small forwarding methods that
// call the virtual ones, so assigning to a property reaches a derived class's override.
Texture::Texture() {
    if (!autoMipmapDecided) {
        autoMipmapDecided = true;
        AutoMipmapAvailable = GLEW_SGIS_generate_mipmap || GLEW_VERSION_1_4;
    }
    GLName.Bind(this, &Texture::GetGLName);
    Target.Bind(this, &Texture::GetTarget);
    MipLevels.Bind(this, &Texture::GetMipLevels);
    MinFilter.Bind(this, &Texture::GetMinFilter, &Texture::PropertySetMinFilter);
    MagFilter.Bind(this, &Texture::GetMagFilter, &Texture::PropertySetMagFilter);
    Anisotropy.Bind(this, &Texture::GetAnisotropy, &Texture::PropertySetAnisotropy);
    Filter.SetSetter(Property<uint32_t>::Setter(this, &Texture::PropertySetFilter));
    Wrap.SetSetter(Property<uint32_t>::Setter(this, &Texture::PropertySetWrap));
}

// When a derived destructor has already deleted the name, glName is 0 and this does nothing.
Texture::~Texture() {
    // The derived parts are gone: only the base's own Delete can run here.
    Texture::Delete();
}

// The value is stored before Bind because Bind may run RestoreFilters, which writes the stored
// filters. Bind also clears texelExact, so the filter set here is not taken for a temporary one
// later.
void Texture::SetMinFilter(uint32_t filter) {
    minFilter = filter;
    Bind();
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(filter));
}

void Texture::SetMagFilter(uint32_t filter) {
    magFilter = filter;
    Bind();
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(filter));
}

void Texture::SetFilter(uint32_t filter) {
    minFilter = magFilter = filter;
    Bind();
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(filter));
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(filter));
}

// With a maximum of 16, both -1 and 32 become 16, while 4 stays 4. Without the extension the
// stored value does not change either.
void Texture::SetAnisotropy(int a) {
    if (!GLEW_EXT_texture_filter_anisotropic) return;
    if (a < 0 || a > OpenGLCapability.MaxAnisotropy) a = OpenGLCapability.MaxAnisotropy;
    anisotropy = a;
    Bind();
    glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, a);
}

void Texture::Bind() {
    BindTexture(this);
}

void Texture::BindTexelExact() {
    // Uses the (target, name) form on purpose: Bind would restore the texture's own filters, and
    // repeated exact draws would then switch them back and forth.
    BindTexture(GLenum(target), GLuint(glName));
    // Filters already at nearest need no second call, and name 0 is no texture of this object, so
    // its parameters are left alone.
    if (texelExact || glName == 0) return;
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    texelExact = true;
}

// Writes to whatever is bound on the active unit, so this texture must be bound there first, as
// both callers ensure. minFilter and magFilter still hold the wanted values because BindTexelExact
// does not touch them.
void Texture::RestoreFilters() {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GLint(minFilter));
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GLint(magFilter));
    texelExact = false;
}

void Texture::Use() {
    Bind();
    SetBlend(Blend);
    glColor4fv(Color);
}

// Safe to repeat: the name is cleared after deletion, and a zero name returns at once. The
// clearing must come last, since DeleteTexture reads the name through the GLName property.
void Texture::Delete() {
    if (glName == 0) return;
    DeleteTexture(this);
    glName = 0;
}

// Overwrites glName without freeing it, so callers run Delete first. A failure to get a name is
// only logged, and the work continues with name 0.
void Texture::CreateName(int levels) {
    glGenTextures(1, &glName);
    if (glName == 0) PutInfo(u"glGenTextures Error=%X", unsigned(glGetError()));
    // The first bind of a name fixes its kind in OpenGL, so target must already be set. The
    // parameters below also need the texture bound.
    Bind();
    if (levels > 1 && AutoMipmapAvailable) {
        glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, levels);
        mipLevels = levels;
        glTexParameteri(target, GL_GENERATE_MIPMAP, 1);
    } else {
        mipLevels = 1;
        if (AutoMipmapAvailable) glTexParameteri(target, GL_GENERATE_MIPMAP, 0);
    }
}

// --- Texture2D

void Texture2D::BindProperties() {
    target = GL_TEXTURE_2D;
    Width.Bind(this, &Texture2D::GetWidth);
    Height.Bind(this, &Texture2D::GetHeight);
    ColorType.Bind(this, &Texture2D::GetColorType);
    WrapS.SetSetter(Property<uint32_t>::Setter(this, &Texture2D::PropertySetWrapS));
    WrapT.SetSetter(Property<uint32_t>::Setter(this, &Texture2D::PropertySetWrapT));
}

Texture2D::Texture2D() {
    BindProperties();
}

Texture2D::Texture2D(Stream* stream, uint32_t format, bool mipmaps) {
    BindProperties();
    LoadFromStream(stream, format, mipmaps);
}

Texture2D::Texture2D(VAQ* archive, const String& member, uint32_t format, bool mipmaps) {
    BindProperties();
    LoadFromArchive(archive, member, format, mipmaps);
}

Texture2D::Texture2D(const void* pixels, int w, int h, uint32_t pixelFormat, uint32_t internalFormat, bool mipmaps) {
    BindProperties();
    Create(pixels, w, h, pixelFormat, internalFormat, mipmaps);
}

Texture2D::Texture2D(int w, int h, uint32_t internalFormat, bool mipmaps) {
    BindProperties();
    Create(nullptr, w, h, GL_RGB, internalFormat, mipmaps);
}

Texture2D::~Texture2D() {
    Texture2D::Delete();
}

void Texture2D::SetWrapS(uint32_t wrap) {
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(wrap));
}

void Texture2D::SetWrapT(uint32_t wrap) {
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GLint(wrap));
}

void Texture2D::SetWrap(uint32_t wrap) {
    SetWrapS(wrap);
    SetWrapT(wrap);
}

// Also frees the quad, so Draw does nothing until the next successful Create.
void Texture2D::Delete() {
    Texture::Delete();
    DeleteQuadBatch(quad);
    quad = nullptr;
}

// Replaces any previous image, and resets wrap and filters to the defaults, so a caller's own
// choice has to be made afterwards. Null pixels allocate storage without contents, or read from a
// bound pixel-unpack buffer. On failure the new name stays until the next Delete, and quad stays
// null.
bool Texture2D::Create(const void* pixels, int w, int h, uint32_t pixelFormat, uint32_t internalFormat, bool mipmaps) {
    Delete();
    CreateName(mipmaps ? 1 : 0);
    // Discards an error left by an earlier call, which would otherwise be reported below as a
    // failure of this upload.
    glGetError();
    // GL_BGR and GL_BGRA are pixel formats only: the texture holds them as RGB and RGBA.
    const GLint internal = GLint(UsableInternalFormat(internalFormat));
    GLint mipmapError = 0; // GLU reports what it refuses itself, without a GL error
    // GLU builds the mipmap chain on the CPU and needs real pixels, so a null pointer never takes
    // this path.
    if (pixels && (mipmaps || !AutoMipmapAvailable)) {
        mipmapError = gluBuild2DMipmaps(target, internal, w, h, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    } else if (!pixels && GpuVendor == GpuSciTech && w > 0 && h > 0) {
        // This driver does not take a null pointer: any block of the right size will do.
        void* blank = std::calloc(size_t(w) * size_t(h), 1);
        glTexImage2D(target, 0, internal, w, h, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, blank);
        std::free(blank);
    } else {
        glTexImage2D(target, 0, internal, w, h, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    }
    GLenum error = glGetError();
    if (error == GL_NO_ERROR) error = GLenum(mipmapError);
    if (error != GL_NO_ERROR) {
        PutError(u"创建贴图出错,GL_ERROR=0x%04X", unsigned(error));
        return false;
    }
    width = w;
    height = h;
    SetWrap(WrapModeTable[WrapClampToEdge]);
    // Needed even for plain textures: OpenGL's initial minification filter expects mipmaps, and a
    // texture holding only level 0 would count as incomplete and not be sampled.
    SetFilter(DefaultTextureFilter);
    this->pixelFormat = pixelFormat;
    quad = NewQuadBatch();
    WriteQuadBatch(quad, 0, 0, 1, 1, 0, 0, float(width), float(height));
    return true;
}

// A format of 0 stands for the pixel format given to Create. The rectangle has to lie inside the
// existing image, as this call cannot enlarge it.
void Texture2D::SubImage(const void* pixels, int x, int y, int w, int h, uint32_t format, uint32_t type) {
    if (!pixels) return;
    Bind();
    glTexSubImage2D(target, 0, x, y, w, h, format ? format : pixelFormat, type, pixels);
}

void Texture2D::ReplaceImage(const void* pixels, uint32_t format, uint32_t type) {
    SubImage(pixels, 0, 0, width, height, format, type);
}

bool Texture2D::CreateFromPixelBuffer(const PixelBuffer* buffer, int w, int h, uint32_t pixelFormat,
                                      uint32_t internalFormat, bool mipmaps) {
    if (!OpenGLCapability.PixelBufferObject || !buffer) return false;
    // While a buffer is bound here, OpenGL reads the pixel pointer as an offset into it, so the
    // null that Create receives means the buffer's start. Null also keeps Create off the GLU path,
    // so no mipmaps are built from a buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer->Name);
    const bool result = Create(nullptr, w, h, pixelFormat, internalFormat, mipmaps);
    // Unbound on success and failure alike; a buffer left bound would make later uploads treat
    // their memory pointers as offsets.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    return result;
}

void Texture2D::SubImageFromPixelBuffer(const PixelBuffer* buffer, int x, int y, int w, int h, uint32_t format,
                                        uint32_t type) {
    if (!OpenGLCapability.PixelBufferObject || !buffer) return;
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer->Name);
    Bind();
    // Calls OpenGL directly because SubImage returns on a null pointer, which here is offset 0 in
    // the buffer.
    glTexSubImage2D(target, 0, x, y, w, h, format ? format : pixelFormat, type, nullptr);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

void Texture2D::ReplaceImageFromPixelBuffer(const PixelBuffer* buffer, uint32_t format, uint32_t type) {
    SubImageFromPixelBuffer(buffer, 0, 0, width, height, format, type);
}

void Texture2D::Draw(float x, float y, float sx, float sy) {
    if (!quad) return;
    if (x == 0 && y == 0 && sx == 1 && sy == 1) {
        DrawQuadBatch(quad);
        return;
    }
    // glTranslatef and glScalef change the current matrix, so the modelview stack has to be the
    // selected one. Scaling is issued last and therefore applies to the vertices first: a 64 x 32
    // texture at (10, 20) with scale 2 ends at (10 + 128, 20 + 64) = (138, 84).
    PushMatrix(GL_MODELVIEW);
    if (x != 0 || y != 0) glTranslatef(x, y, 0);
    if (sx != 1 || sy != 1) glScalef(sx, sy, 1);
    DrawQuadBatch(quad);
    PopMatrix(GL_MODELVIEW);
}

// The coordinates follow the same corner order as the input, and the fan splits the quad into
// corners 0-1-2 and 0-2-3. Corners in another order would twist the image.
bool Texture2D::DrawQuad(const float corners[8]) {
    static const float coords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    DrawClientArrays(GL_TRIANGLE_FAN, corners, coords, nullptr, nullptr, DrawTexturedQuad, 4);
    return true;
}

void Texture2D::UseAndDraw(float x, float y, float sx, float sy) {
    // A zero scale covers no area; returning before Use leaves binding, blend and colour as they
    // were.
    if (sx == 0 || sy == 0) return;
    Use();
    Draw(x, y, sx, sy);
}

bool Texture2D::UseAndDrawQuad(const float corners[8]) {
    Use();
    return DrawQuad(corners);
}

// u and v count repeats across the rectangle: 3 and 2 give three tiles across and two down. This
// needs a repeating wrap mode, since Create sets clamping to the edge, which would stretch the
// border texels instead.
void Texture2D::DrawRect(float x, float y, float w, float h, int u, int v) {
    Use();
    const float vertices[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
    const float coords[8] = {0, 0, float(u), 0, float(u), float(v), 0, float(v)};
    DrawClientArrays(GL_TRIANGLE_FAN, vertices, coords, nullptr, nullptr, DrawTexturedQuad, 4);
}

// The part is given in fractions of the texture, and its drawn size follows from the texture's
// size: with width 256, tw = 0.25 and sx = 2 it is 256 * 0.25 * 2 = 128 units wide.
void Texture2D::DrawPart(float x, float y, float tx, float ty, float tw, float th, float sx, float sy) {
    if (sx == 0 || sy == 0) return;
    Use();
    const float coords[8] = {tx, ty, tx + tw, ty, tx + tw, ty + th, tx, ty + th};
    const float right = x + float(width) * tw * sx, bottom = y + float(height) * th * sy;
    const float vertices[8] = {x, y, right, y, right, bottom, x, bottom};
    DrawClientArrays(GL_TRIANGLE_FAN, vertices, coords, nullptr, nullptr, DrawTexturedQuad, 4);
}

// Takes ownership of pixels, which must come from malloc's family, and frees them once Create has
// uploaded them. type indexes both colour tables, so it must be a valid entry there.
bool Texture2D::CreateFromPicture(uint8_t* pixels, int w, int h, int type, uint32_t format, bool mipmaps) {
    colorType = type;
    Create(pixels, w, h, ColorTypeGLFormat[type], format, mipmaps);
    Blend.Set(1);
    // Written after Set so that the picture's alpha has the last word: a picture without alpha is
    // drawn with blending off.
    Blend.Enabled = ColorTypeHasAlpha[type];
    std::free(pixels);
    return true;
}

// Decodes before anything is deleted, so a picture that cannot be read leaves the current texture
// in place.
bool Texture2D::LoadFromTDF(TDFNode* node, uint32_t format, bool mipmaps) {
    int w = 0, h = 0, type = 0;
    uint8_t* pixels = LoadTDFPicture(node, format, w, h, type);
    if (!pixels) return false;
    return CreateFromPicture(pixels, w, h, type, format, mipmaps);
}

bool Texture2D::LoadFromStream(Stream* stream, uint32_t format, bool mipmaps) {
    TDFNode root;
    if (!stream || !root.LoadFromStream(stream)) return false;
    return LoadFromTDF(&root, format, mipmaps);
}

bool Texture2D::LoadFromFile(const String& file, uint32_t format, bool mipmaps) {
    // The name is taken before loading, so it changes even when the load fails.
    Name = file;
    int w = 0, h = 0, type = 0;
    uint8_t* pixels = LoadTDFPictureFromFile(file.Text(), format, w, h, type);
    if (!pixels) return false;
    return CreateFromPicture(pixels, w, h, type, format, mipmaps);
}

bool Texture2D::LoadFromArchive(VAQ* archive, const String& member, uint32_t format, bool mipmaps) {
    if (!archive) return false;
    Stream* stream = archive->LoadFile(member.Text(), false);
    Name = member;
    if (!stream) return false;
    const bool result = LoadFromStream(stream, format, mipmaps);
    // The stream from the archive belongs to this method, and decoding has finished with it by
    // now.
    delete stream;
    return result;
}

// --- Texture1D

Texture1D::Texture1D() {
    target = GL_TEXTURE_1D;
    Length.Bind(this, &Texture1D::GetLength);
}

Texture1D::Texture1D(const void* pixels, int n, uint32_t pixelFormat, uint32_t internalFormat, bool mipmaps)
    : Texture1D() {
    Create(pixels, n, pixelFormat, internalFormat, mipmaps);
}

// A one-dimensional texture has only the S coordinate to wrap.
void Texture1D::SetWrap(uint32_t wrap) {
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GLint(wrap));
}

// The pixels remain the caller's and may be freed on return, as OpenGL copies them during the
// upload. GLU is used when mipmaps are wanted, or when hardware generation does not exist.
bool Texture1D::Create(const void* pixels, int n, uint32_t pixelFormat, uint32_t internalFormat, bool mipmaps) {
    Delete();
    if (n < 1 || !pixels) return false;
    CreateName(mipmaps ? 1 : 0);
    const GLint internal = GLint(UsableInternalFormat(internalFormat));
    if (!mipmaps && AutoMipmapAvailable)
        glTexImage1D(target, 0, internal, n, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    else
        gluBuild1DMipmaps(target, internal, n, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    SetWrap(WrapModeTable[WrapClampToEdge]);
    SetFilter(DefaultTextureFilter);
    length = n;
    this->pixelFormat = pixelFormat;
    return true;
}

bool Texture1D::LoadFromTDF(TDFNode* node, uint32_t format, bool mipmaps) {
    int n = 0, type = 0;
    uint8_t* pixels = LoadTDFPicture1D(node, format, n, type);
    if (!pixels) return false;
    const bool result = Create(pixels, n, ColorTypeGLFormat[type], format, mipmaps);
    // Create only borrows the pixels, so they are freed here whether it succeeded or not.
    std::free(pixels);
    return result;
}

bool Texture1D::LoadFromStream(Stream* stream, uint32_t format, bool mipmaps) {
    TDFNode root;
    if (!stream || !root.LoadFromStream(stream)) return false;
    return LoadFromTDF(&root, format, mipmaps);
}

bool Texture1D::LoadFromFile(const String& file, uint32_t format, bool mipmaps) {
    Name = file;
    TDFNode root;
    if (!root.LoadFromFile(file.Text())) return false;
    return LoadFromTDF(&root, format, mipmaps);
}

bool Texture1D::LoadFromArchive(VAQ* archive, const String& member, uint32_t format, bool mipmaps) {
    TDFNode root;
    Name = member;
    if (!root.LoadFromArchive(archive, member.Text())) return false;
    return LoadFromTDF(&root, format, mipmaps);
}

} // namespace vyx
