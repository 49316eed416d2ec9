// The few picture operations the game's drawing uses, in one place: show a layer, blend a layer, draw
// at a place and scale, draw one layer into a quad. A picture that failed to load has no layers and
// draws nothing; a layer number the picture lacks is skipped.
#pragma once

#include "render/KRP.h"
#include "render/Texture.h"

namespace gamepictures {

inline int PictureLayers(const vyx::KRP* p) {
    return p ? int(p->LayerCount) : 0;
}
inline int PictureWidth(const vyx::KRP* p) {
    return p ? int(p->Width) : 0;
}
inline int PictureHeight(const vyx::KRP* p) {
    return p ? int(p->Height) : 0;
}
inline vyx::KRPLayer* Layer(vyx::KRP* p, int n) {
    return p ? p->GetLayer(n) : nullptr;
}
// Hides every layer, then shows layer n.
inline void ShowLayer(vyx::KRP* p, int n) {
    if (!p) return;
    p->SetAllVisible(false);
    if (vyx::KRPLayer* layer = Layer(p, n)) layer->Visible = true;
}
// Shows layer n as well.
inline void AlsoShowLayer(vyx::KRP* p, int n) {
    if (vyx::KRPLayer* layer = Layer(p, n)) layer->Visible = true;
}
inline void HideAll(vyx::KRP* p) {
    if (p) p->SetAllVisible(false);
}
inline void BlendLayer(vyx::KRP* p, int n) {
    if (vyx::KRPLayer* layer = Layer(p, n)) layer->Blend.Enabled = true;
}
inline void SetPictureColor(vyx::KRP* p, float r, float g, float b, float a) {
    if (p) p->SetColor(r, g, b, a);
}
inline void DrawPicture(vyx::KRP* p, double x, double y, double sx = 1, double sy = 1) {
    if (p) p->Draw(x, y, sx, sy);
}
inline void DrawPictureQuad(vyx::KRP* p, const float* corners) {
    if (p) p->DrawQuad(corners);
}
inline int PictureWidth(const vyx::Texture2D* t) {
    return t ? int(t->Width) : 0;
}
inline int PictureHeight(const vyx::Texture2D* t) {
    return t ? int(t->Height) : 0;
}

} // namespace gamepictures
