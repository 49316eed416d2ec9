/*
 * Passes each input event to the children first, through the ObjectControl version of the handler,
 * and offers what is left to the form's own closures, with Modal deciding whether an event nobody
 * took is still claimed. A left press the children leave starts a drag on a movable form; the drag
 * state then ties LeftDown, MouseMove and LeftUp together, and the moves and the release in
 * between bypass the children. Drawing goes through OnDraw, bound at construction to the default
 * drawing, which picks a shadow and a frame by FrameStyle. The frames are built from theme
 * textures in the form's own coordinates, with (0, 0) at its top left.
 */
#include "gui/Form.h"

#include <GL/glew.h>

#include "foundation/Core.h"
#include "foundation/MathHelpers.h"
#include "gui/GUITheme.h"
#include "gui/MenuItem.h"
#include "render/StateCache.h"
#include "render/Texture.h"
#include "render/TileFont.h"

namespace vyx::gui {

namespace {

// A theme texture for a frame, or none: without a loaded theme the frame is drawn untextured.
Texture* FrameTexture(Texture* texture) {
    // Covers both a null pointer and a texture object whose image did not load.
    return ThemeTextureReady(texture) ? texture : nullptr;
}

// The colour is stored in the font itself and outlasts the call, so whoever draws next with a
// shared font has to set its own.
void SetFontColor(TileFont* font, const float colour[4]) {
    for (int i = 0; i < 4; ++i)
        font->Color[i] = colour[i];
}

// Sets no colour: the caller follows with glColor4fv or passes a colour array.
void SetFrameTexture(Texture* texture, const BlendMode& blend) {
    BindTexture(FrameTexture(texture));
    SetBlend(blend);
}

} // namespace

Form::Form(float left, float top, float width, float height, const char16_t* caption) {
    Caption = caption;
    // Built once from the caption, so a later change of Caption leaves Name as it was.
    Name = String(u"Form:") + Caption;
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    Init();
}

void Form::Init() {
    AddAttributes(ObjectNavigable);
    Modal = false;
    FrameStyle = RoundedFrame;
    Shadow = true;
    SetColor(1, 1, 1, 0.75f);
    Blend.Set(1);
    Movable = true;
    PopupMenu = nullptr;
    // A handler bound to OnDraw later replaces the whole frame and shadow; it can still call
    // DefaultDraw with this form to get them underneath its own drawing.
    OnDraw.Bind(this, &Form::DefaultDraw);
    OnAttach.Bind(this, &Form::ActivateOnAttach);
    OnMove.Clear();
    OnDestroy.Clear();
    // These ten share one closure type and can be cleared in a loop; the closures below have other
    // signatures.
    for (PointerClosure* c : {&OnMouseMove, &OnLeftDown, &OnLeftUp, &OnLeftDoubleClick, &OnMiddleDown, &OnMiddleUp,
                              &OnMiddleDoubleClick, &OnRightDown, &OnRightUp, &OnRightDoubleClick})
        c->Clear();
    OnMouseWheel.Clear();
    OnJoystickDown.Clear();
    OnJoystickPress.Clear();
    OnJoystickUp.Clear();
    OnKeyDown.Clear();
    OnKeyPress.Clear();
    OnKeyUp.Clear();
    OnChar.Clear();
    OnUserEvent.Clear();
    dragging = false;
}

Form::~Form() {
    // Runs first, while the popup menu, the caption and the children still exist for the handler
    // to use.
    if (OnDestroy) OnDestroy(this);
    delete PopupMenu;
    PopupMenu = nullptr;
}

void Form::ActivateOnAttach(GUIObject*, Object*) {
    Active = true;
}

void Form::SetColor(float r, float g, float b, float a) {
    Color[0] = r;
    Color[1] = g;
    Color[2] = b;
    Color[3] = a;
    ClampColor4(Color);
}

void Form::Draw() {
    if (OnDraw) OnDraw(this);
}

bool Form::MouseMove(int x, int y, MouseFlags flags) {
    // During a drag neither the children nor OnMouseMove see the move, and it is claimed even when
    // the pointer has left the form.
    if (dragging) {
        if (Movable) {
            // The alignment is dropped before the new position is worked out, and this happens
            // even on a move of zero distance.
            Align = VAlign::None;
            // Each step is measured from the previous one, not from the press: a press at x 100
            // followed by moves to 103 and 101 gives steps of 3 and -2, so the form ends 1 to the
            // right. Without the update of dragX and dragY below, earlier steps would be added
            // again.
            const float dx = float(x) - dragX, dy = float(y) - dragY;
            if (dx != 0) Left = GetLeft() + dx;
            if (dy != 0) Top = GetTop() + dy;
            dragX = float(x);
            dragY = float(y);
            if ((dx != 0 || dy != 0) && OnMove) OnMove(this);
        }
        return true;
    }
    // The flag as it stood before this move: the move that enters does not reach OnMouseMove, the move
    // that leaves does.
    const bool wasInside = GetMouseInside();
    const bool handled = ObjectControl::MouseMove(x, y, flags);
    // The children's answer is not consulted here: OnMouseMove runs even for a move that a child
    // has handled.
    if (wasInside) {
        if (OnMouseMove) OnMouseMove(LocalX(x), LocalY(y), flags);
        return true;
    }
    return Modal || handled;
}

bool Form::LeftDown(int x, int y, MouseFlags flags) {
    // A press taken by a child still activates the form, but starts no drag and does not reach
    // OnLeftDown.
    if (ObjectControl::LeftDown(x, y, flags)) {
        Active = true;
        return true;
    }
    if (GetMouseInside()) {
        Active = true;
        if (OnLeftDown) OnLeftDown(LocalX(x), LocalY(y), flags);
        // Tested after OnLeftDown has run, so a handler can prevent the drag by clearing Movable.
        // The position is kept in the event's coordinates, because relative ones would shift as
        // the form moves.
        if (Movable) {
            dragging = true;
            dragX = float(x);
            dragY = float(y);
        }
        return true;
    }
    // A press outside a modal form is swallowed and the form stays active; any other form gives up
    // its focus and lets the press travel on.
    if (Modal) return true;
    if (GetActive()) Active = false;
    return false;
}

// The callers run the ObjectControl handler while building the arguments, so the children have had
// the event before the inside test is made. For a modal form the closure also gets events from
// outside, with coordinates that can be negative: a form at screen x 200 reports a click at 150 as
// -50. The event is claimed whether or not a closure is bound.
bool Form::PointerEvent(bool handled, int x, int y, MouseFlags flags, const PointerClosure& closure) {
    if (handled) return true;
    if (GetMouseInside() || Modal) {
        if (closure) closure(LocalX(x), LocalY(y), flags);
        return true;
    }
    return false;
}

bool Form::LeftUp(int x, int y, MouseFlags flags) {
    // The release that ends a drag goes to neither the children nor OnLeftUp, just as the children
    // did not take the press that began it. This holds even if the pointer did not move in
    // between.
    if (dragging) {
        dragging = false;
        return GetMouseInside();
    }
    return PointerEvent(ObjectControl::LeftUp(x, y, flags), x, y, flags, OnLeftUp);
}

bool Form::LeftDoubleClick(int x, int y, MouseFlags flags) {
    return PointerEvent(ObjectControl::LeftDoubleClick(x, y, flags), x, y, flags, OnLeftDoubleClick);
}

bool Form::MiddleDown(int x, int y, MouseFlags flags) {
    return PointerEvent(ObjectControl::MiddleDown(x, y, flags), x, y, flags, OnMiddleDown);
}

bool Form::MiddleUp(int x, int y, MouseFlags flags) {
    return PointerEvent(ObjectControl::MiddleUp(x, y, flags), x, y, flags, OnMiddleUp);
}

bool Form::MiddleDoubleClick(int x, int y, MouseFlags flags) {
    return PointerEvent(ObjectControl::MiddleDoubleClick(x, y, flags), x, y, flags, OnMiddleDoubleClick);
}

bool Form::RightDown(int x, int y, MouseFlags flags) {
    if (ObjectControl::RightDown(x, y, flags)) return true;
    if (GetMouseInside()) {
        // A popup menu takes precedence over OnRightDown inside the form. It gets the event's own
        // coordinates, while the closure gets relative ones.
        if (PopupMenu)
            PopupMenu->OpenSubPage(this, float(x), float(y));
        else if (OnRightDown)
            OnRightDown(LocalX(x), LocalY(y), flags);
        return true;
    }
    // Reached with the pointer outside, so this has an effect just for a modal form.
    return PointerEvent(false, x, y, flags, OnRightDown);
}

bool Form::RightUp(int x, int y, MouseFlags flags) {
    return PointerEvent(ObjectControl::RightUp(x, y, flags), x, y, flags, OnRightUp);
}

bool Form::RightDoubleClick(int x, int y, MouseFlags flags) {
    return PointerEvent(ObjectControl::RightDoubleClick(x, y, flags), x, y, flags, OnRightDoubleClick);
}

bool Form::MouseWheel(int x, int y, int delta) {
    if (ObjectControl::MouseWheel(x, y, delta)) return true;
    if (!GetMouseInside()) return false; // also for a modal form
    if (OnMouseWheel) OnMouseWheel(LocalX(x), LocalY(y), delta);
    return true;
}

// The pattern for joystick, keyboard, character and user events: no inside or focus test is made
// here, and since the closures return nothing, a handler cannot claim the event. Once the children
// have declined it, the result is Modal alone.
bool Form::JoystickDown(int button) {
    if (ObjectControl::JoystickDown(button)) return true;
    if (OnJoystickDown) OnJoystickDown(button);
    return Modal;
}

bool Form::JoystickPress(int button) {
    if (ObjectControl::JoystickPress(button)) return true;
    if (OnJoystickPress) OnJoystickPress(button);
    return Modal;
}

bool Form::JoystickUp(int button) {
    if (ObjectControl::JoystickUp(button)) return true;
    if (OnJoystickUp) OnJoystickUp(button);
    return Modal;
}

bool Form::KeyDown(EngineKeyCode key) {
    if (ObjectControl::KeyDown(key)) return true;
    if (OnKeyDown) OnKeyDown(key);
    return Modal;
}

bool Form::KeyPress(EngineKeyCode key) {
    if (ObjectControl::KeyPress(key)) return true;
    if (OnKeyPress) OnKeyPress(key);
    return Modal;
}

bool Form::KeyUp(EngineKeyCode key) {
    if (ObjectControl::KeyUp(key)) return true;
    if (OnKeyUp) OnKeyUp(key);
    return Modal;
}

bool Form::Char(char16_t unit) {
    if (ObjectControl::Char(unit)) return true;
    if (OnChar) OnChar(unit);
    return Modal;
}

bool Form::UserEvent(int a, int b) {
    if (ObjectControl::UserEvent(a, b)) return true;
    if (OnUserEvent) OnUserEvent(a, b);
    return Modal;
}

void Form::DefaultDraw(GUIObject* sender) {
    // The closure may be called with another object; the frame drawn would still be this form's,
    // so such calls are ignored.
    if (sender != this) return;
    // The shadow fades with the focus; the frame looks the same either way.
    float shadow[4] = {Color[0], Color[1], Color[2], Color[3] * (GetActive() ? 1.0f : 0.25f)};
    // Color can be written directly, past the clamping in SetColor. With the default alpha of 0.75
    // an inactive form's shadow gets 0.1875.
    ClampColor4(shadow);
    const float w = GetWidth(), h = GetHeight();
    switch (FrameStyle) {
    case RoundedFrame:
        if (Shadow) DrawRoundedShadow(0, 0, w, h, shadow);
        DrawRoundedFrame();
        break;
    case CaptionFrame:
        DrawCaptionFrame();
        break;
    case RectangleFrame:
        if (Shadow) DrawRectangleShadow(0, 0, w, h, shadow);
        DrawRectangleFrame();
        break;
    default:
        break;
    }
}

// Draws an 8-unit strip along the top and bottom, the two right corners separately, and the body
// between. The outer edge lies at texture coordinate 0 throughout, so the bottom pieces are
// flipped vertically and the right corners run from 1 back to 0, mirroring the left ones. The
// pieces fit together for a width and height of at least 16.
void Form::DrawRoundedFrame() {
    const float W = GetWidth(), H = GetHeight();
    SetFrameTexture(ThemeRounded, Blend);
    glColor4fv(Color);
    const float topPos[12] = {0, 8, 0, 0, 8, 8, 8, 0, W - 8, 8, W - 8, 0};
    const float topTex[12] = {0, 1, 0, 0, 1, 1, 1, 0, 2, 1, 2, 0};
    DrawClientArrays(GL_TRIANGLE_STRIP, topPos, topTex, nullptr, nullptr, 0x204, 6);
    const float bottomPos[12] = {0, H, 0, H - 8, 8, H, 8, H - 8, W - 8, H, W - 8, H - 8};
    const float bottomTex[12] = {0, 0, 0, 1, 1, 0, 1, 1, 2, 0, 2, 1};
    DrawClientArrays(GL_TRIANGLE_STRIP, bottomPos, bottomTex, nullptr, nullptr, 0x204, 6);
    const float topRightPos[8] = {W - 8, 0, W, 0, W, 8, W - 8, 8};
    const float topRightTex[8] = {1, 0, 0, 0, 0, 1, 1, 1};
    DrawClientArrays(GL_TRIANGLE_FAN, topRightPos, topRightTex, nullptr, nullptr, 0x204, 4);
    const float bottomRightPos[8] = {W - 8, H - 8, W, H - 8, W, H, W - 8, H};
    const float bottomRightTex[8] = {1, 1, 0, 1, 0, 0, 1, 0};
    DrawClientArrays(GL_TRIANGLE_FAN, bottomRightPos, bottomRightTex, nullptr, nullptr, 0x204, 4);

    SetFrameTexture(ThemeGradient1, Blend);
    glColor4fv(Color);
    // A quarter per unit of height puts one of the gradient's four texels on each unit, whatever
    // the form's size.
    const float t = (H - 16) * 0.25f;
    const float bodyPos[8] = {0, 8, W, 8, W, H - 8, 0, H - 8};
    const float bodyTex[4] = {0, 0, t, t};
    DrawClientArrays(GL_TRIANGLE_FAN, bodyPos, bodyTex, nullptr, nullptr, 0x104, 4);
}

void Form::DrawCaptionFrame() {
    const float W = GetWidth(), H = GetHeight();
    SetFrameTexture(ThemeRounded, Blend);
    // The form's own font wins over the global default. A character height of 16 gives a bar 24
    // high.
    TileFont* font = Font ? Font : static_cast<TileFont*>(GetPointer(GlobalPointerId::DefaultTileFont));
    // Without any font the bar is as high as its corners and no caption is drawn.
    const int T = font ? int(font->CharHeight.Get() * 1.5) : 8;

    float light[4], dark[4], mid[4];
    for (int i = 0; i < 4; ++i) {
        light[i] = Color[i] * 1.25f;
        dark[i] = Color[i] * 0.75f;
    }
    ClampColor4(light);
    ClampColor4(dark);
    for (int i = 0; i < 4; ++i)
        mid[i] = light[i];
    // The bar shades from light at the top to dark at its lower edge, and mid is the shade reached
    // 8 units down, where the corner pieces meet the body. For a bar of 24 that is a third of the
    // way; without it a seam would show at that height.
    LerpColor3(mid, dark[0], dark[1], dark[2], T > 0 ? 8.0f / float(T) : 1.0f);
    light[3] = dark[3] = Color[3];

    auto put = [](float* out, const float* c) {
        for (int i = 0; i < 4; ++i)
            out[i] = c[i];
    };
    float col[24];
    // Follows the vertex order of topPos, which alternates between y 8 and y 0.
    const float* topColours[6] = {mid, light, mid, light, mid, light};
    for (int i = 0; i < 6; ++i)
        put(col + i * 4, topColours[i]);
    const float topPos[12] = {0, 8, 0, 0, 8, 8, 8, 0, W - 8, 8, W - 8, 0};
    const float topTex[12] = {0, 1, 0, 0, 1, 1, 1, 0, 2, 1, 2, 0};
    DrawClientArrays(GL_TRIANGLE_STRIP, topPos, topTex, col, nullptr, 0x206, 6);

    const float* cornerColours[4] = {light, light, mid, mid};
    for (int i = 0; i < 4; ++i)
        put(col + i * 4, cornerColours[i]);
    const float cornerPos[8] = {W - 8, 0, W, 0, W, 8, W - 8, 8};
    const float cornerTex[8] = {1, 0, 0, 0, 0, 1, 1, 1};
    DrawClientArrays(GL_TRIANGLE_FAN, cornerPos, cornerTex, col, nullptr, 0x206, 4);

    SetFrameTexture(ThemeGradient1, Blend);
    const float fT = float(T), barEnd = (fT - 8) * 0.25f;
    // Two colours per row for the rows at 8, T, T and H. The row at T appears twice, once dark and
    // once in the form's colour, which gives a sharp edge under the bar instead of a blend.
    const float* bodyColours[6] = {mid, mid, dark, dark, Color, Color};
    float bodyCol[32];
    for (int i = 0; i < 6; ++i)
        put(bodyCol + i * 4, bodyColours[i]);
    put(bodyCol + 24, Color);
    put(bodyCol + 28, Color);
    const float bodyPos[16] = {0, 8, W, 8, 0, fT, W, fT, 0, fT, W, fT, 0, H, W, H};
    const float bodyTex[8] = {0, 0, barEnd, barEnd, barEnd, barEnd, (H - 8) * 0.25f, (H - 8) * 0.25f};
    DrawClientArrays(GL_TRIANGLE_STRIP, bodyPos, bodyTex, bodyCol, nullptr, 0x106, 8);

    if (!font) return;
    const int length = Caption.Length;
    const int width = int(font->GetStringWidth(Caption.Text(), length));
    if (width <= 0) return;
    // Centres the text and truncates to whole units: a width of 200 and a text of 61 give x 69. A
    // quarter of the character height above the text leaves about the same below it.
    const int x = int((W - float(width)) * 0.5f), y = font->CharHeight.Get() / 4;
    const float white[4] = {1, 1, 1, 1}, black[4] = {0, 0, 0, 1};
    // The white copy, one unit right and down, must come first so that the black text lies on top
    // of it.
    SetFontColor(font, white);
    font->DrawString(float(x + 1), float(y + 1), Caption.Text(), length);
    SetFontColor(font, black);
    font->DrawString(float(x), float(y), Caption.Text(), length);
}

void Form::DrawRectangleFrame() {
    const float W = GetWidth(), H = GetHeight();
    BindTexture(FrameTexture(ThemeGradient1));
    // This style uses plain alpha blending and does not consult the form's Blend.
    SetBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4fv(Color);
    const float pos[8] = {0, 0, W, 0, W, H, 0, H};
    const float tex[4] = {0, 0, H * 0.25f, H * 0.25f};
    DrawClientArrays(GL_TRIANGLE_FAN, pos, tex, nullptr, nullptr, 0x104, 4);
}

} // namespace vyx::gui
