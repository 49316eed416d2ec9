/*
 * Loads the theme's textures and draws stretchable boxes with them. InitGUI opens the package and
 * hands it to LoadGUITheme, which creates each texture, registers it in the owning list and
 * publishes it through a global pointer; CloseGUI empties the list and resets those pointers. A
 * texture whose image did not load keeps a non-null pointer, so drawing code asks
 * ThemeTextureReady instead of testing for null. The box functions shift the current matrix for
 * their drawing and shift it back afterwards.
 */
#include "gui/GUITheme.h"

#include <GL/glew.h>

#include <cstdlib>

#include "foundation/Core.h"
#include "foundation/FileSystem.h"
#include "foundation/Log.h"
#include "foundation/MathHelpers.h"
#include "foundation/Memory.h"
#include "foundation/VAQ.h"
#include "render/OpenGLCaps.h"
#include "render/StateCache.h"
#include "render/Texture.h"

namespace vyx::gui {

ObjectList<_Object> GUIThemeTextures;

Texture1D* ThemeGradient1 = nullptr;
Texture1D* ThemeGradient2 = nullptr;
Texture2D* ThemeRounded = nullptr;
Texture2D* ThemeRoundedBox = nullptr;
Texture2D* ThemeRoundedShadow = nullptr;
Texture2D* ThemeRectangleShadow = nullptr;
Texture2D* ThemeCheckBox = nullptr;
Texture2D* ThemeCheckTrue = nullptr;
Texture2D* ThemeRadioButton = nullptr;
Texture2D* ThemeRadioSelect = nullptr;
Texture2D* ThemeEditBox = nullptr;
Texture2D* ThemeSlot = nullptr;
Texture2D* ThemeRilieviPanel = nullptr;
Texture2D* ThemeIntaglioPanel = nullptr;
Texture2D* ThemeScrollSlot = nullptr;
Texture2D* ThemeScrollBall = nullptr;
Texture2D* ThemeTrackBarSlot = nullptr;
Texture2D* ThemeTrackBar = nullptr;
Texture2D* ThemeRightArrow = nullptr;
Texture2D* ThemeUpDown = nullptr;

namespace {

// Holds the addresses of the pointers so that CloseGUI can reset them in a loop. A new Texture2D
// pointer belongs here too, or it would dangle after shut-down; the two gradients have another
// type and are reset by name.
Texture2D** const packageTextures[] = {&ThemeRounded,    &ThemeRoundedBox, &ThemeRoundedShadow, &ThemeRectangleShadow,
                                       &ThemeCheckBox,   &ThemeCheckTrue,  &ThemeRadioButton,   &ThemeRadioSelect,
                                       &ThemeEditBox,    &ThemeSlot,       &ThemeRilieviPanel,  &ThemeIntaglioPanel,
                                       &ThemeScrollSlot, &ThemeScrollBall, &ThemeTrackBarSlot,  &ThemeTrackBar,
                                       &ThemeRightArrow, &ThemeUpDown};

void SetColor(Texture* texture, float r, float g, float b, float a) {
    texture->Color[0] = r;
    texture->Color[1] = g;
    texture->Color[2] = b;
    texture->Color[3] = a;
}

// The list owns the texture from here on; callers keep a pointer they must not delete.
Texture1D* LoadGradient(const uint8_t texels[4]) {
    Texture1D* texture = new Texture1D(texels, 4, GL_LUMINANCE, GL_LUMINANCE8, false);
    GUIThemeTextures.Add(texture);
    return texture;
}

// Registers and returns the texture whether or not its image loaded, so the result can be
// configured without a null check.
Texture2D* LoadMember(VAQ* archive, const char16_t* member, uint32_t format = 0) {
    Texture2D* texture = new Texture2D(archive, String(member), format, false);
    GUIThemeTextures.Add(texture);
    // Wrap modes go to the bound texture: bind this one first, so that a member
    // that did not load does not change the texture loaded before it.
    texture->Bind();
    return texture;
}

// The quad strips and quads of DrawTextureBox: two floats of texture
// coordinate, two of position.
void DrawTexturedVertices(GLenum mode, const float (*texVertex)[4], int count) {
    // Room for eight vertices, which is the largest count that may be passed.
    float tex[16], pos[16];
    for (int i = 0; i < count; ++i) {
        tex[i * 2] = texVertex[i][0];
        tex[i * 2 + 1] = texVertex[i][1];
        pos[i * 2] = texVertex[i][2];
        pos[i * 2 + 1] = texVertex[i][3];
    }
    DrawClientArrays(mode, pos, tex, nullptr, nullptr, 0x204, count);
}

void DrawBoxWith(Texture2D* texture, float x, float y, float w, float h, const float colour[4]) {
    if (!ThemeTextureReady(texture)) return;
    // Written into the shared texture before DrawTextureBox applies it with Use, and it stays
    // there until the next box drawn with that texture. The other three components of colour are
    // ignored.
    texture->Color[3] = colour[3];
    DrawTextureBox(x, y, w, h, texture);
}

} // namespace

// OpenGL reserves the name 0 for no texture, so a zero name marks an object without an image.
bool ThemeTextureReady(Texture* texture) {
    return texture && texture->GLName != 0;
}

bool InitGUI(const char16_t* name) {
    const char16_t* folder = GetString(GlobalStringId::GUIPath);
    VAQ* archive = nullptr;
    // Without a GUI folder there is nothing to open: an empty folder joined with
    // the name would be looked for in the start folder, and an empty folder alone
    // would map the start folder.
    if (folder && folder[0]) {
        if (name && name[0]) {
            char16_t* path = MergeFilename(folder, name);
            archive = OpenVaq(path);
            // The merged path is a heap string owned by the caller, needed just until the archive
            // has been opened.
            std::free(path);
        } else {
            archive = OpenVaq(folder);
        }
    }
    if (!archive) {
        PutInfo(u"初始化GUI失败！");
        return false;
    }
    LoadGUITheme(archive);
    // The archive serves only the loading and is gone afterwards, so a texture created later needs
    // one of its own. The result true means that the package opened, not that every member in it
    // loaded.
    delete archive;
    PutInfo(u"初始化GUI完成！");
    return true;
}

// Expects the pointers to be unset or already closed: it overwrites them without deleting earlier
// textures, which stay in the list until CloseGUI.
void LoadGUITheme(VAQ* archive) {
    static const uint8_t gradient1[4] = {0xF5, 0xFF, 0xF8, 0xFF};
    static const uint8_t gradient2[4] = {0xFF, 0xFB, 0xF7, 0xF3};

    ThemeGradient1 = LoadGradient(gradient1);
    ThemeGradient1->Wrap = WrapModeTable[3];
    ThemeGradient1->Blend.Set(1);
    SetColor(ThemeGradient1, 1, 1, 1, 0.75f);

    ThemeGradient2 = LoadGradient(gradient2);
    ThemeGradient2->Wrap = WrapModeTable[7];
    ThemeGradient2->Filter = DefaultTextureFilter;

    // The settings of a member directly follow its own load. As wrap modes go to the bound
    // texture, moving such a line below the next LoadMember would change the wrong texture.
    ThemeRounded = LoadMember(archive, u"Rounded.TEX");
    ThemeRounded->WrapS = WrapModeTable[1];
    ThemeRounded->WrapT = WrapModeTable[0];
    SetColor(ThemeRounded, 1, 1, 1, 0.75f);

    ThemeRoundedBox = LoadMember(archive, u"RoundedBox.TEX");
    ThemeRoundedBox->WrapS = WrapModeTable[1];
    ThemeRoundedBox->WrapT = WrapModeTable[0];
    ThemeRoundedBox->Blend.Set(1);
    // The grey stays for every rounded box, while the alpha of 1 is replaced on each
    // DrawRoundedBox call.
    SetColor(ThemeRoundedBox, 0.5f, 0.5f, 0.5f, 1);

    ThemeRoundedShadow = LoadMember(archive, u"RoundedShadow.TEX");
    ThemeRoundedShadow->Wrap = WrapModeTable[0];

    ThemeRectangleShadow = LoadMember(archive, u"RectangleShadow.TEX");
    ThemeRectangleShadow->Wrap = WrapModeTable[0];

    ThemeCheckBox = LoadMember(archive, u"CheckBox.TEX");
    ThemeCheckBox->Filter = DefaultTextureFilter;
    ThemeCheckBox->Anisotropy = -1;

    ThemeCheckTrue = LoadMember(archive, u"CheckTrue.TEX");
    ThemeCheckTrue->Filter = DefaultTextureFilter;
    ThemeCheckTrue->Anisotropy = -1;

    ThemeRadioButton = LoadMember(archive, u"RadioButton.TEX");
    ThemeRadioSelect = LoadMember(archive, u"RadioSelect.TEX");

    ThemeEditBox = LoadMember(archive, u"EditBox.TEX");
    ThemeEditBox->Blend.Set(1);

    ThemeSlot = LoadMember(archive, u"Slot.TEX");
    ThemeRilieviPanel = LoadMember(archive, u"RilieviPanel.TEX");
    ThemeIntaglioPanel = LoadMember(archive, u"IntaglioPanel.TEX");

    // The one member loaded with an explicit format; the others pass the default of 0.
    ThemeScrollSlot = LoadMember(archive, u"ScrollSlot.TEX", GL_LUMINANCE8);
    ThemeScrollSlot->Wrap = WrapModeTable[1];

    ThemeScrollBall = LoadMember(archive, u"ScrollBall.TEX");
    ThemeTrackBarSlot = LoadMember(archive, u"TrackBarSlot.TEX");
    ThemeTrackBar = LoadMember(archive, u"TrackBar.TEX");

    ThemeRightArrow = LoadMember(archive, u"RightArrow.TEX");
    SetColor(ThemeRightArrow, 0.5f, 0.5f, 0.5f, 1);

    ThemeUpDown = LoadMember(archive, u"UpDown.TEX");
}

// A second call finds an empty list and null pointers and changes nothing.
void CloseGUI() {
    GUIThemeTextures.Clear();
    // The pointers are cleared too, so that nothing draws with a deleted texture
    // after shut-down.
    ThemeGradient1 = nullptr;
    ThemeGradient2 = nullptr;
    for (Texture2D** texture : packageTextures)
        *texture = nullptr;
}

void DrawTextureBox(float x, float y, float w, float h, Texture2D* texture) {
    if (!texture) return;
    // Half the texture is one corner. A texture 32 wide and a box at x 100 of width 200 give
    // corners of 16, a total width of 216 and a start at 92, so the frame covers 92 to 308, 8
    // beyond the box on each side. The box should be at least one corner wide and high, or the
    // corners overlap.
    const float cw = texture->Width * 0.5f, ch = texture->Height * 0.5f;
    const float W = w + cw, H = h + ch;
    const float dx = x - cw * 0.5f, dy = y - ch * 0.5f;
    TranslateMatrix(dx, dy, 0);
    texture->Use();
    // Four columns of vertices; the two inner ones share texture coordinate 0.5, so the edge
    // between the corners stretches the texture's centre line while the corners keep their size.
    const float top[8][4] = {{0, 0.5f, 0, ch},         {0, 0, 0, 0},         {0.5f, 0.5f, cw, ch}, {0.5f, 0, cw, 0},
                             {0.5f, 0.5f, W - cw, ch}, {0.5f, 0, W - cw, 0}, {1, 0.5f, W, ch},     {1, 0, W, 0}};
    DrawTexturedVertices(GL_QUAD_STRIP, top, 8);
    const float bottom[8][4] = {
        {0, 1, 0, H},         {0, 0.5f, 0, H - ch},         {0.5f, 1, cw, H}, {0.5f, 0.5f, cw, H - ch},
        {0.5f, 1, W - cw, H}, {0.5f, 0.5f, W - cw, H - ch}, {1, 1, W, H},     {1, 0.5f, W, H - ch}};
    DrawTexturedVertices(GL_QUAD_STRIP, bottom, 8);
    // The left and right edges between the corner rows, stretched vertically in the same way. No
    // quad spans the space between them.
    const float sides[8][4] = {
        {0, 0.5f, 0, ch}, {0.5f, 0.5f, cw, ch},     {0.5f, 0.5f, cw, H - ch},     {0, 0.5f, 0, H - ch},
        {1, 0.5f, W, ch}, {0.5f, 0.5f, W - cw, ch}, {0.5f, 0.5f, W - cw, H - ch}, {1, 0.5f, W, H - ch}};
    DrawTexturedVertices(GL_QUADS, sides, 8);
    // Undoes the shift above, so the two must stay in step and no return may come between them.
    TranslateMatrix(-dx, -dy, 0);
}

void DrawRoundedBox(float x, float y, float w, float h, const float colour[4]) {
    DrawBoxWith(ThemeRoundedBox, x, y, w, h, colour);
}

void DrawRoundedShadow(float x, float y, float w, float h, const float colour[4]) {
    DrawBoxWith(ThemeRoundedShadow, x, y, w, h, colour);
}

void DrawRectangleShadow(float x, float y, float w, float h, const float colour[4]) {
    DrawBoxWith(ThemeRectangleShadow, x, y, w, h, colour);
}

void DrawGlossBox(float x, float y, float w, float h, const float colour[4], const float highlight[4]) {
    float light[4];
    // The sum can exceed 1 and is clamped before mixing. Its alpha is not used: toward mixes red,
    // green and blue and keeps the alpha of colour.
    for (int i = 0; i < 4; ++i)
        light[i] = colour[i] + highlight[i];
    ClampColor4(light);
    auto toward = [&](float t, float out[4]) {
        for (int i = 0; i < 4; ++i)
            out[i] = colour[i];
        LerpColor3(out, light[0], light[1], light[2], t);
    };
    float c95[4], c33[4], c50[4];
    // With a component of 0.4 and a highlight of 0.4 the light value is 0.8, and the three mixes
    // give 0.78, 0.532 and 0.6.
    toward(0.95f, c95);
    toward(0.33f, c33);
    toward(0.5f, c50);

    // The box passes no texture coordinates, so a texture left bound would tint it.
    UnbindAllTextures();
    SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const bool moved = x != 0 || y != 0;
    if (moved) TranslateMatrix(x, y, 0);
    // One pair per row from top to bottom. The middle row occurs twice at the same height, with
    // the one-third mix and then the base colour, which makes the sharp line across the gloss.
    const float* colours[8] = {c95, c95, c33, c33, colour, colour, c50, c50};
    const float half = h * 0.5f;
    const float pos[16] = {0, 0, w, 0, 0, half, w, half, 0, half, w, half, 0, h, w, h};
    float col[32];
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 4; ++k)
            col[i * 4 + k] = colours[i][k];
    DrawClientArrays(GL_QUAD_STRIP, pos, nullptr, col, nullptr, 0x6, 8);
    if (moved) TranslateMatrix(-x, -y, 0);
}

} // namespace vyx::gui
