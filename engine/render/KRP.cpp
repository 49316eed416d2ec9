#include "render/KRP.h"

#include <GL/glew.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/MathHelpers.h"
#include "foundation/TDFNode.h"
#include "render/Canvas.h"
#include "render/PictureReader.h"
#include "render/QuadBatch.h"
#include "render/StateCache.h"
#include "render/Texture.h"

namespace vyx {

// --- KRPLayer

KRPLayer::KRPLayer(int pictureWidth, int pictureHeight) : PictureWidth(pictureWidth), PictureHeight(pictureHeight) {
    Type.Bind(this, &KRPLayer::GetType);
    ColorType.Bind(this, &KRPLayer::GetColorType);
    Left.Bind(this, &KRPLayer::GetLeft, &KRPLayer::SetLeft);
    Top.Bind(this, &KRPLayer::GetTop, &KRPLayer::SetTop);
    Width.Bind(this, &KRPLayer::GetWidth);
    Height.Bind(this, &KRPLayer::GetHeight);
}

KRPLayer::~KRPLayer() = default;

void KRPLayer::SetPixels(vyx::ColorType type, uint32_t internalFormat, const void* pixels, bool mipmaps) {
    colorType = type;
    CreateFromPixels(type, internalFormat, pixels, mipmaps);
    InternalFormat = internalFormat;
}

void KRPLayer::LoadFromTDF(const TDFNode* node, uint32_t internalFormat, bool mipmaps) {
    KRPLayerData data;
    ReadKRPLayer(node, internalFormat, data);
    Name = data.Name;
    left = data.Left;
    top = data.Top;
    width = data.Width;
    height = data.Height;
    Visible = data.Visible;
    Color[0] = Color[1] = Color[2] = 1.0f;
    Color[3] = data.Alpha;
    if (!data.HasBlend) return;
    Blend.Set(data.BlendMode);
    Blend.Enabled = data.BlendEnabled;
    if (data.Pixels) SetPixels(vyx::ColorType(data.ColorType), data.InternalFormat, data.Pixels, mipmaps);
}

// --- KRPLayerPOT

KRPLayerPOT::KRPBar::~KRPBar() {
    delete Texture;
}

KRPLayerPOT::KRPLayerPOT(int pictureWidth, int pictureHeight) : KRPLayer(pictureWidth, pictureHeight) {
    type = LayerPOT;
    Filter.SetSetter(Property<unsigned int>::Setter(this, &KRPLayerPOT::SetFilter));
    Anisotropy.SetSetter(Property<unsigned int>::Setter(this, &KRPLayerPOT::SetAnisotropy));
}

KRPLayerPOT::~KRPLayerPOT() {
    KRPLayerPOT::Clear();
}

void KRPLayerPOT::SetFilter(unsigned int filter) {
    KRPBar** bars = Bars.Items;
    for (int i = int(Bars.Count) - 1; i >= 0; --i)
        if (bars[i]->Texture) bars[i]->Texture->Filter = filter;
}

void KRPLayerPOT::SetAnisotropy(unsigned int anisotropy) {
    KRPBar** bars = Bars.Items;
    for (int i = int(Bars.Count) - 1; i >= 0; --i)
        if (bars[i]->Texture) bars[i]->Texture->Anisotropy = int(anisotropy);
}

void KRPLayerPOT::Clear() {
    Bars.Clear();
}

bool KRPLayerPOT::CreateFromPixels(vyx::ColorType ct, uint32_t internalFormat, const void* pixelData, bool mipmaps) {
    Clear();
    // No pieces for an unknown colour type, an empty layer or a size that cannot be held.
    if (!pixelData || PictureBytes(width, height, ct) < 0) return false;
    const int bytes = ColorTypeBytes[ct];
    const auto* pixels = static_cast<const uint8_t*>(pixelData);
    std::vector<int> widths(size_t(width) + 1), heights(size_t(height) + 1);
    const int nx = SplitPowerOfTwo(width, widths.data(), 4);
    const int ny = SplitPowerOfTwo(height, heights.data(), 4);
    if (nx < 1 || ny < 1) return false;
    std::vector<uint8_t> scratch(size_t(widths[0]) * size_t(heights[0]) * size_t(bytes));
    const bool alphaTest = ct == ColorTypeLuminanceAlpha || ct == ColorTypeRGBA;
    int pieceTop = 0;
    for (int j = 0; j < ny; pieceTop += heights[j], ++j) {
        int pieceLeft = 0;
        for (int i = 0; i < nx; pieceLeft += widths[i], ++i) {
            const int pw = widths[i], ph = heights[j];
            auto* bar = new KRPBar;
            bar->Left = pieceLeft;
            bar->Top = pieceTop;
            bar->Width = pw;
            bar->Height = ph;
            if (pieceLeft + pw > width) {
                bar->Width = width - pieceLeft;
                bar->U = double(bar->Width) / pw;
            }
            if (pieceTop + ph > height) {
                bar->Height = height - pieceTop;
                bar->V = double(bar->Height) / ph;
            }
            FillKRPPiece(scratch.data(), pixels, width, bytes, pieceLeft, pieceTop, pw, ph, bar->Width, bar->Height);
            if (alphaTest && KRPPieceTransparent(scratch.data(), pw, bytes, bar->Width, bar->Height)) {
                delete bar;
                continue;
            }
            bar->Texture = new Texture2D(scratch.data(), pw, ph, ColorTypeGLFormat[ct], internalFormat, mipmaps);
            if (!bar->Texture->quad || GLuint(bar->Texture->GLName) == 0) {
                // Texture2D has logged why; a piece without a texture is not kept, so drawing never meets it.
                delete bar;
                continue;
            }
            WriteQuadBatch(bar->Texture->quad, 0, 0, float(bar->U), float(bar->V), float(bar->Left), float(bar->Top),
                           float(bar->Width), float(bar->Height));
            const double coords[4][2] = {{0, 0}, {bar->U, 0}, {bar->U, bar->V}, {0, bar->V}};
            for (int k = 0; k < 4; ++k)
                bar->TexCoords[k][0] = coords[k][0], bar->TexCoords[k][1] = coords[k][1];
            Bars.Add(bar);
        }
    }
    return true;
}

void KRPLayerPOT::ChangePixels(vyx::ColorType ct, const void* pixelData) {
    if (!pixelData || PictureBytes(width, height, ct) < 0) return;
    const int bytes = ColorTypeBytes[ct];
    std::vector<uint8_t> scratch;
    KRPBar** bars = Bars.Items;
    for (int i = int(Bars.Count) - 1; i >= 0; --i) {
        KRPBar* bar = bars[i];
        if (!bar->Texture) continue;
        const int pw = bar->Texture->Width, ph = bar->Texture->Height;
        scratch.resize(size_t(pw) * size_t(ph) * size_t(bytes));
        FillKRPPiece(scratch.data(), static_cast<const uint8_t*>(pixelData), width, bytes, bar->Left, bar->Top, pw, ph,
                     bar->Width, bar->Height);
        bar->Texture->ReplaceImage(scratch.data(), ColorTypeGLFormat[ct], GL_UNSIGNED_BYTE);
    }
}

void KRPLayerPOT::QueryRect(int, int, int, int) {}

void KRPLayerPOT::Draw(double x, double y, double sx, double sy) {
    if (Color[3] == 0.0f) return;
    PushMatrix(GL_MODELVIEW);
    SetBlend(Blend);
    glColor4fv(Color);
    if (x != 0 || y != 0) glTranslated(x, y, 0);
    if (sx != 1 || sy != 1) glScaled(sx, sy, 1);
    if (left != 0 || top != 0) glTranslated(left, top, 0);
    KRPBar** bars = Bars.Items;
    for (int i = int(Bars.Count) - 1; i >= 0; --i) {
        bars[i]->Texture->Bind();
        DrawQuadBatch(bars[i]->Texture->quad);
    }
    PopMatrix(GL_MODELVIEW);
}

bool KRPLayerPOT::DrawQuad(const float q[8]) {
    if (Color[3] == 0.0f) return true;
    PushMatrix(GL_MODELVIEW);
    SetBlend(Blend);
    glColor4fv(Color);
    // Zero-sized pictures map nothing (and must not be divided by).
    const bool mappable = PictureWidth != 0 && PictureHeight != 0;
    KRPBar** bars = Bars.Items;
    for (int i = int(Bars.Count) - 1; mappable && i >= 0; --i) {
        KRPBar* bar = bars[i];
        bar->Texture->Bind();
        const double x0 = left + bar->Left, y0 = top + bar->Top;
        const double corners[4][2] = {
            {x0, y0}, {x0 + bar->Width, y0}, {x0 + bar->Width, y0 + bar->Height}, {x0, y0 + bar->Height}};
        double vertices[8];
        for (int k = 0; k < 4; ++k) {
            const double s = corners[k][0] / PictureWidth, t = corners[k][1] / PictureHeight;
            const double ax = q[0] + (double(q[2]) - q[0]) * s, ay = q[1] + (double(q[3]) - q[1]) * s;
            const double cx = q[6] + (double(q[4]) - q[6]) * s, cy = q[7] + (double(q[5]) - q[7]) * s;
            vertices[2 * k] = ax + (cx - ax) * t;
            vertices[2 * k + 1] = ay + (cy - ay) * t;
        }
        DrawClientArrays(GL_TRIANGLE_FAN, vertices, bar->TexCoords, nullptr, nullptr, DrawVertex2d | DrawTexCoord2d, 4);
    }
    PopMatrix(GL_MODELVIEW);
    return true;
}

// --- KRP

KRP::KRP() {
    Width.Bind(this, &KRP::GetWidth);
    Height.Bind(this, &KRP::GetHeight);
    LayerCount.Bind(this, &KRP::GetLayerCount);
    Filter.SetSetter(Property<unsigned int>::Setter(this, &KRP::SetFilter));
    Anisotropy.SetSetter(Property<unsigned int>::Setter(this, &KRP::SetAnisotropy));
}

KRP::~KRP() {
    KRP::Clear();
}

KRPLayer* KRP::CreateLayer() {
    return new KRPLayerPOT(width, height);
}

void KRP::Clear() {
    for (int i = layerCount - 1; i >= 0; --i)
        delete layers[i];
    std::free(layers);
    layers = nullptr;
    layerCount = 0;
}

bool KRP::LoadFromTDF(const TDFNode* root, unsigned int internalFormat, bool mipmaps) {
    Clear();
    int w = 0, h = 0, n = 0;
    if (!ReadKRPHeader(root, w, h, n)) return false;
    width = w;
    height = h;
    if (n > 0) {
        layers = static_cast<KRPLayer**>(std::calloc(size_t(n), sizeof(KRPLayer*)));
        if (!layers) return false;
    }
    layerCount = n;
    for (int i = n - 1; i >= 0; --i) {
        const std::string digits = std::to_string(i);
        const std::u16string name = u"第" + std::u16string(digits.begin(), digits.end()) + u"层";
        layers[i] = CreateLayer();
        const TDFNode* child = root->FindChild(String(name.c_str()));
        if (child) layers[i]->LoadFromTDF(child, internalFormat, mipmaps);
    }
    return true;
}

bool KRP::LoadFromStream(Stream* stream, unsigned int internalFormat, bool mipmaps) {
    TDFNode root;
    if (!stream || !root.LoadFromStream(stream)) return false;
    return LoadFromTDF(&root, internalFormat, mipmaps);
}

KRPLayer* KRP::GetLayer(int index) const {
    return index >= 0 && index < layerCount ? layers[index] : nullptr;
}

KRPLayer* KRP::FindLayer(const char16_t* name) const {
    for (int i = layerCount - 1; i >= 0; --i)
        if (layers[i]->Name.Compare(name) == 0) return layers[i];
    return nullptr;
}

void KRP::Draw(double x, double y, double sx, double sy) {
    for (int i = 0; i < layerCount; ++i)
        if (layers[i]->Visible) layers[i]->Draw(x, y, sx, sy);
}

bool KRP::DrawQuad(const float quad[8]) {
    for (int i = 0; i < layerCount; ++i)
        if (layers[i]->Visible) layers[i]->DrawQuad(quad);
    return true;
}

void KRP::SetAllVisible(bool visible) {
    for (int i = 0; i < layerCount; ++i)
        layers[i]->Visible = visible;
}

void KRP::SetColor(float r, float g, float b, float a) {
    for (int i = layerCount - 1; i >= 0; --i) {
        KRPLayer* layer = layers[i];
        layer->Color[0] = r, layer->Color[1] = g, layer->Color[2] = b, layer->Color[3] = a;
        ClampColor4(layer->Color);
        const int ct = layer->ColorType;
        if (ct != ColorTypeLuminance && ct != ColorTypeRGB) continue;
        if (a < 1) {
            if (!layer->Blend.Enabled) layer->Blend.Set(1);
        } else if (layer->Blend.Is(1)) {
            layer->Blend.Enabled = false;
        }
    }
}

void KRP::SetFilter(unsigned int filter) {
    for (int i = layerCount - 1; i >= 0; --i)
        layers[i]->Filter = filter;
}

void KRP::SetAnisotropy(unsigned int anisotropy) {
    for (int i = layerCount - 1; i >= 0; --i)
        layers[i]->Anisotropy = anisotropy;
}

} // namespace vyx
