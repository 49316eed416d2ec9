// The GUI theme: textures loaded once from the theme package, and the drawing
// functions that turn them into frames, shadows and glossy boxes. Main thread
// only, with the OpenGL context current.
#pragma once

#include "foundation/ObjectList.h"

namespace vyx {
class Texture;
class Texture1D;
class Texture2D;
class VAQ;
} // namespace vyx

namespace vyx::gui {

// Every theme texture, in loading order; owned. Emptied by CloseGUI. (Held as the containers' root
// class: the list makes objects of its element class, and a texture is abstract.)
extern ObjectList<_Object> GUIThemeTextures;

// One pointer per theme texture; null while the theme is not loaded.
extern Texture1D* ThemeGradient1; // forms and menu pages
extern Texture1D* ThemeGradient2;
extern Texture2D* ThemeRounded;         // "Rounded.TEX", forms
extern Texture2D* ThemeRoundedBox;      // "RoundedBox.TEX", DrawRoundedBox
extern Texture2D* ThemeRoundedShadow;   // "RoundedShadow.TEX", DrawRoundedShadow
extern Texture2D* ThemeRectangleShadow; // "RectangleShadow.TEX", DrawRectangleShadow
extern Texture2D* ThemeCheckBox;
extern Texture2D* ThemeCheckTrue; // menu items' check mark
extern Texture2D* ThemeRadioButton;
extern Texture2D* ThemeRadioSelect;
extern Texture2D* ThemeEditBox;
extern Texture2D* ThemeSlot;
extern Texture2D* ThemeRilieviPanel;
extern Texture2D* ThemeIntaglioPanel;
extern Texture2D* ThemeScrollSlot;
extern Texture2D* ThemeScrollBall;
extern Texture2D* ThemeTrackBarSlot;
extern Texture2D* ThemeTrackBar;
extern Texture2D* ThemeRightArrow; // menu items' sub-menu arrow
extern Texture2D* ThemeUpDown;

// Opens the theme package (name) in the GUI folder, or the GUI folder itself as
// a mapped folder when name is null or empty, and loads the theme. False, with
// a log line, when it cannot be opened.
bool InitGUI(const char16_t* name);
// Creates the theme textures from an open archive; a member that does not load
// leaves its texture without an image.
void LoadGUITheme(VAQ* archive);
// Deletes every theme texture.
void CloseGUI();

// True for a theme texture that holds an image: the drawing code binds no
// texture without one.
bool ThemeTextureReady(Texture* texture);

// A frame around the rectangle drawn from the texture's four quadrants as
// corners: it reaches a quarter of the texture's size beyond the rectangle and
// as far inside; the middle is not drawn.
void DrawTextureBox(float x, float y, float width, float height, Texture2D* texture);
// DrawTextureBox with "RoundedBox.TEX", "RoundedShadow.TEX" or
// "RectangleShadow.TEX" at the alpha of colour (the texture keeps its own red,
// green and blue).
void DrawRoundedBox(float x, float y, float width, float height, const float colour[4]);
void DrawRoundedShadow(float x, float y, float width, float height, const float colour[4]);
void DrawRectangleShadow(float x, float y, float width, float height, const float colour[4]);
// An untextured box shading from colour towards colour + highlight: the upper
// half from almost the light colour to a third of the way, the lower half from
// the base colour to half way.
void DrawGlossBox(float x, float y, float width, float height, const float colour[4], const float highlight[4]);

} // namespace vyx::gui
