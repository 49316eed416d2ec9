// OpenGL textures: the base wraps one texture object with its filters, anisotropy, wrap, mipmap levels,
// and the colour and blend mode applied whenever it is used. Texture2D adds the image size, a
// ready-made quad and the TEX picture loaders; Texture1D is the one-dimensional form (gradients).
// Created and used on the main thread with the context current; binding goes through the state cache.
#pragma once

#include <GL/glew.h>

#include <cstdint>

#include "foundation/Property.h"
#include "foundation/String.h"
#include "object/DataObject.h"
#include "render/BlendMode.h"

namespace vyx {

class DrawArray;
class Stream;
class TDFNode;
class VAQ;

// The filter of every new texture (and of the atlases and the GUI theme).
constexpr GLenum DefaultTextureFilter = GL_LINEAR;
extern const GLenum TextureTargetTable[7];
// Hardware mipmap generation exists (GL_SGIS_generate_mipmap or OpenGL 1.4); decided by the first
// texture made in the process.
extern bool AutoMipmapAvailable;

// An object holding the name of an OpenGL pixel-unpack buffer.
struct PixelBuffer {
    GLuint Name = 0;
};

class Texture : public DataObject {
public:
    Texture();
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    Property<const uint32_t> GLName;
    Property<const uint32_t> Target;
    Property<const int> MipLevels;
    Property<uint32_t> MinFilter;
    Property<uint32_t> MagFilter;
    Property<int> Anisotropy;
    Property<uint32_t> Filter; // write only: both filters
    Property<uint32_t> Wrap;   // write only: SetWrap

    float Color[4] = {1, 1, 1, 1};
    BlendMode Blend;

    virtual void SetMinFilter(uint32_t filter);
    virtual void SetMagFilter(uint32_t filter);
    virtual void SetFilter(uint32_t filter);
    // Only with anisotropic filtering; a value below 0 or above the driver's maximum becomes the maximum.
    virtual void SetAnisotropy(int anisotropy);
    virtual void SetWrap(uint32_t wrap) = 0;
    virtual void Bind();
    // Binds the texture for a draw that puts each texel on one whole pixel (WholePixelMapping, quads with
    // whole corners and texel-aligned coordinates). Each texel is then sampled at its centre, where any
    // filter gives the texel itself, so the texture samples its nearest texel: the same pixels, at a
    // fraction of a software rasteriser's cost for linear filtering. Any other binding through the
    // cache puts the texture's own filters back.
    void BindTexelExact();
    // Bind, then the blend mode and the colour.
    virtual void Use();
    virtual void Delete();

    // A new texture name, bound, with hardware mipmaps asked for when levels is above 1 and they exist.
    void CreateName(int levels);

    uint32_t GetPixelFormat() const { return pixelFormat; }

protected:
    uint32_t glName = 0;
    uint32_t minFilter = DefaultTextureFilter;
    uint32_t magFilter = DefaultTextureFilter;
    int anisotropy = 1;
    uint32_t target = 0;
    uint32_t pixelFormat = 0;
    int mipLevels = 1;

private:
    friend void BindTexture(Texture* texture);
    friend void BindTextureUnit(int unit, Texture* texture);
    // The texture holds nearest filters for BindTexelExact; RestoreFilters gives it its own again.
    bool texelExact = false;
    void RestoreFilters();

    uint32_t GetGLName() const { return glName; }
    uint32_t GetTarget() const { return target; }
    int GetMipLevels() const { return mipLevels; }
    uint32_t GetMinFilter() const { return minFilter; }
    uint32_t GetMagFilter() const { return magFilter; }
    int GetAnisotropy() const { return anisotropy; }
    void PropertySetMinFilter(uint32_t f) { SetMinFilter(f); }
    void PropertySetMagFilter(uint32_t f) { SetMagFilter(f); }
    void PropertySetAnisotropy(int a) { SetAnisotropy(a); }
    void PropertySetFilter(uint32_t f) { SetFilter(f); }
    void PropertySetWrap(uint32_t w) { SetWrap(w); }
};

class Texture2D : public Texture {
public:
    Texture2D();
    Texture2D(Stream* stream, uint32_t format, bool mipmaps);
    Texture2D(VAQ* archive, const String& member, uint32_t format, bool mipmaps);
    Texture2D(const void* pixels, int w, int h, uint32_t pixelFormat, uint32_t internalFormat, bool mipmaps);
    // A blank texture (for atlases).
    Texture2D(int w, int h, uint32_t internalFormat, bool mipmaps);
    ~Texture2D() override;

    Property<const int> Width;
    Property<const int> Height;
    Property<const int> ColorType;
    Property<uint32_t> WrapS; // write only
    Property<uint32_t> WrapT; // write only

    // The quad of the whole texture; layered pictures rewrite its coordinates to a padded piece's used part.
    DrawArray* quad = nullptr;

    virtual void SetWrapS(uint32_t wrap);
    virtual void SetWrapT(uint32_t wrap);
    void SetWrap(uint32_t wrap) override;
    // Draws the quad at (x, y) scaled by (sx, sy); does not bind (Use the texture first).
    virtual void Draw(float x, float y, float sx, float sy);
    // The whole texture onto four corners (x, y pairs: top-left, top-right, bottom-right, bottom-left).
    virtual bool DrawQuad(const float corners[8]);
    virtual bool LoadFromTDF(TDFNode* node, uint32_t format, bool mipmaps);
    virtual bool LoadFromStream(Stream* stream, uint32_t format, bool mipmaps);
    virtual bool LoadFromFile(const String& file, uint32_t format, bool mipmaps);
    virtual bool LoadFromArchive(VAQ* archive, const String& member, uint32_t format, bool mipmaps);
    virtual bool Create(const void* pixels, int w, int h, uint32_t pixelFormat, uint32_t internalFormat, bool mipmaps);
    virtual void SubImage(const void* pixels, int x, int y, int w, int h, uint32_t format, uint32_t type);
    virtual void ReplaceImage(const void* pixels, uint32_t format, uint32_t type);
    virtual bool CreateFromPixelBuffer(const PixelBuffer* buffer, int w, int h, uint32_t pixelFormat,
                                       uint32_t internalFormat, bool mipmaps);
    virtual void SubImageFromPixelBuffer(const PixelBuffer* buffer, int x, int y, int w, int h, uint32_t format,
                                         uint32_t type);
    virtual void ReplaceImageFromPixelBuffer(const PixelBuffer* buffer, uint32_t format, uint32_t type);
    virtual void UseAndDraw(float x, float y, float sx, float sy);
    virtual bool UseAndDrawQuad(const float corners[8]);
    virtual void DrawRect(float x, float y, float w, float h, int u, int v);
    virtual void DrawPart(float x, float y, float tx, float ty, float tw, float th, float sx, float sy);
    void Delete() override;

protected:
    int width = 0;
    int height = 0;
    int colorType = 0;

private:
    void BindProperties();
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetColorType() const { return colorType; }
    void PropertySetWrapS(uint32_t w) { SetWrapS(w); }
    void PropertySetWrapT(uint32_t w) { SetWrapT(w); }
    bool CreateFromPicture(uint8_t* pixels, int w, int h, int type, uint32_t format, bool mipmaps);
};

class Texture1D : public Texture {
public:
    Texture1D();
    Texture1D(const void* pixels, int length, uint32_t pixelFormat, uint32_t internalFormat, bool mipmaps);

    Property<const int> Length;

    void SetWrap(uint32_t wrap) override;
    virtual bool LoadFromTDF(TDFNode* node, uint32_t format, bool mipmaps);
    virtual bool LoadFromStream(Stream* stream, uint32_t format, bool mipmaps);
    virtual bool LoadFromFile(const String& file, uint32_t format, bool mipmaps);
    virtual bool LoadFromArchive(VAQ* archive, const String& member, uint32_t format, bool mipmaps);
    // False for a length below 1 or without pixels (the old texture is deleted first).
    bool Create(const void* pixels, int length, uint32_t pixelFormat, uint32_t internalFormat, bool mipmaps);

private:
    int length = 0;
    int GetLength() const { return length; }
};

// True when the current matrices and viewport put x and y of object space on window pixels one to one
// (no scale or turn), offset by whole pixels, with no texture matrix.
bool WholePixelMapping();

} // namespace vyx
