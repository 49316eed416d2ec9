// Layered pictures: a stack of named, positioned image layers read from a tree data file. Each layer
// cuts its pixels into power-of-two pieces (fully transparent pieces are dropped) and draws them with its
// blend mode and colour, either translated and scaled or mapped onto a quadrilateral. Without mipmaps
// every piece has a texture of its own; a picture loaded with mipmaps keeps its pieces on shared pages
// instead (see KRPPages in KRP.cpp). Main thread only, with the OpenGL context current.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/ObjectList.h"
#include "foundation/Property.h"
#include "foundation/String.h"
#include "foundation/_Object.h"
#include "object/DataObject.h"
#include "render/BlendMode.h"
#include "render/ColorType.h"

namespace vyx {

class DrawArray;
class KRPPages;
class Stream;
class TDFNode;
class Texture2D;

class KRPLayer {
public:
    enum LayerType : int32_t { LayerNone = 0, LayerPOT = 3 };

    KRPLayer(int pictureWidth, int pictureHeight);
    virtual ~KRPLayer();
    KRPLayer(const KRPLayer&) = delete;
    KRPLayer& operator=(const KRPLayer&) = delete;

    uint32_t InternalFormat = 0;
    Property<const LayerType> Type;
    Property<const vyx::ColorType> ColorType;
    Property<int> Left;
    Property<int> Top;
    Property<const int> Width;
    Property<const int> Height;
    int32_t PictureWidth, PictureHeight;
    String Name;
    bool Visible = false;
    BlendMode Blend;
    float Color[4] = {1, 1, 1, 1};
    Property<unsigned int> Filter;     // write only
    Property<unsigned int> Anisotropy; // write only

    virtual void SetFilter(unsigned int filter) = 0;
    virtual void SetAnisotropy(unsigned int anisotropy) = 0;
    virtual bool CreateFromPixels(vyx::ColorType type, uint32_t internalFormat, const void* pixels, bool mipmaps) = 0;
    virtual void Clear() = 0;
    virtual void ChangePixels(vyx::ColorType type, const void* pixels) = 0;
    virtual void QueryRect(int x, int y, int width, int height) = 0;
    virtual void Draw(double x, double y, double sx, double sy) = 0;
    virtual bool DrawQuad(const float quad[8]) = 0;

    // Reads the layer's keys and builds its pieces; a damaged layer keeps what it read and has no pieces.
    // budget: what is left of the pixel bytes the layers of one picture may take (see ReadKRPLayer).
    void LoadFromTDF(const TDFNode* node, uint32_t internalFormat, bool mipmaps, int64_t* budget = nullptr);
    void SetPixels(vyx::ColorType type, uint32_t internalFormat, const void* pixels, bool mipmaps);

protected:
    LayerType type = LayerNone;
    vyx::ColorType colorType = ColorTypeNone;
    int left = 0, top = 0, width = 0, height = 0;

private:
    LayerType GetType() const { return type; }
    vyx::ColorType GetColorType() const { return colorType; }
    int GetLeft() const { return left; }
    int GetTop() const { return top; }
    void SetLeft(int v) { left = v; }
    void SetTop(int v) { top = v; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
};

class KRPLayerPOT : public KRPLayer {
public:
    // One power-of-two piece of a layer.
    class KRPBar : public _Object {
    public:
        KRPBar() = default;
        ~KRPBar() override;
        KRPBar(const KRPBar&) = delete;
        KRPBar& operator=(const KRPBar&) = delete;

        int32_t Left = 0, Top = 0;     // inside the layer
        int32_t Width = 0, Height = 0; // the part of the layer it really covers
        double U = 1.0, V = 1.0;       // used width / piece width, used height / piece height
        double TexCoords[4][2] = {};
        // Owned and of the full piece size; or, with SharedTexture, a page of the picture (owned by the
        // picture) that holds the used part at (PageLeft, PageTop) inside a border of one texel.
        Texture2D* Texture = nullptr;
        bool SharedTexture = false;
        int32_t PageLeft = 0, PageTop = 0;
    };

    KRPLayerPOT(int pictureWidth, int pictureHeight);
    ~KRPLayerPOT() override;

    ObjectList<KRPBar> Bars;

    void SetFilter(unsigned int filter) override;
    void SetAnisotropy(unsigned int anisotropy) override;
    bool CreateFromPixels(vyx::ColorType type, uint32_t internalFormat, const void* pixels, bool mipmaps) override;
    void Clear() override;
    void ChangePixels(vyx::ColorType type, const void* pixels) override;
    void QueryRect(int x, int y, int width, int height) override;
    void Draw(double x, double y, double sx, double sy) override;
    bool DrawQuad(const float quad[8]) override;

private:
    friend class KRP;
    friend class KRPPages;
    // The picture's pages while it loads; the pieces' quads in the picture's batch once it has loaded:
    // runs of quads on one texture, for the whole pieces (0) and for the parts that a blend can change
    // (1 where the alpha is not zero, 2 where the colour is not black, 3 where neither is).
    struct PageRun {
        Texture2D* Texture;
        int First, Count;
    };
    KRPPages* pages = nullptr;
    DrawArray* pageQuads = nullptr;
    std::vector<PageRun> pageRuns[4];
    bool trimmed = false; // the parts still match the pixels
    int RunsFor() const;
};

class KRP : public DataObject {
public:
    KRP();
    ~KRP() override;
    KRP(const KRP&) = delete;
    KRP& operator=(const KRP&) = delete;

    Property<const int> Width;
    Property<const int> Height;
    Property<const int> LayerCount;
    Property<unsigned int> Filter;     // write only
    Property<unsigned int> Anisotropy; // write only

    virtual KRPLayer* CreateLayer();
    // Clears, then reads the picture; false (and no layers) when "宽", "高" or "层次" is missing. All its
    // layers together take at most MaxPictureBytes of pixels, as one layer may.
    virtual bool LoadFromTDF(const TDFNode* root, unsigned int internalFormat, bool mipmaps);
    virtual void Clear();

    // Reads the tree first: a stream that does not hold one leaves the picture as it was.
    bool LoadFromStream(Stream* stream, unsigned int internalFormat, bool mipmaps);
    KRPLayer* GetLayer(int index) const;
    // The last layer (highest index) whose name equals name.
    KRPLayer* FindLayer(const char16_t* name) const;
    void Draw(double x, double y, double sx, double sy);
    bool DrawQuad(const float quad[8]);
    void SetAllVisible(bool visible);
    void SetColor(float r, float g, float b, float a);
    void SetFilter(unsigned int filter);
    void SetAnisotropy(unsigned int anisotropy);

private:
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    int GetLayerCount() const { return layerCount; }

    int width = 0, height = 0, layerCount = 0;
    KRPLayer** layers = nullptr;
    KRPPages* pages = nullptr;
};

} // namespace vyx
