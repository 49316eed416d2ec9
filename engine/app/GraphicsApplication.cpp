/*
 * Ties one window, the default font, the GUI and the frame rate to the flow controller of an
 * application. Window events arrive as method calls and go to whichever flow object is active at
 * that moment, and its bool answer is handed back to the caller. A frame advances the time,
 * updates and then draws, and drawing also runs the flow controller's state processing. The font
 * and the GUI are set up by a separate call that reads the init record, and the destructor takes
 * them down before the window.
 */
#include "app/GraphicsApplication.h"

#include "app/FlowControl.h"
#include "app/Messages.h"
#include "app/Window.h"
#include "foundation/Core.h"
#include "foundation/Font.h"
#include "foundation/Log.h"
#include "gui/GUITheme.h"
#include "render/FontUnit.h"
#include "render/TileFont.h"

namespace vyx {

GraphicsApplication::GraphicsApplication(bool log) : BaseApplication(log) {
    // Assigning to FPS runs SetFPS, so FrameInterval follows the new rate without a second call.
    FPS.Bind(this, &GraphicsApplication::GetFPS, &GraphicsApplication::SetFPS);
    Window = nullptr;
    DefaultFont = nullptr;
    OnResize.Clear();
}

GraphicsApplication::~GraphicsApplication() {
    gui::CloseGUI();
    delete DefaultFont;
    DefaultFont = nullptr;
    ClearFontUnits();
    FreeDefaultFont();
    delete Window;
    Window = nullptr;
    // Nothing can reach the handlers any more.
    ResetMessageHandlers();
}

// Update comes before Draw so that the picture shows the state of this tick and not of the last
// one.
void GraphicsApplication::Frame() {
    UpdateTime();
    Update();
    Draw();
}

void GraphicsApplication::Run() {
    BaseApplication::Run();
}

// Expands to a declaration and a return, so it has to be the whole body of a method. The active
// object is looked up anew for each event: a handler that switches objects affects the next event,
// not the one in progress.
#define ORVEX_FORWARD(call)                                                                                            \
    FlowObject* active = Flow ? Flow->ActiveObject.Get() : nullptr;                                                    \
    return active ? active->call : false

bool GraphicsApplication::MouseMove(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(MouseMove(x, y, flags));
}
bool GraphicsApplication::MouseWheel(int x, int y, int delta) {
    ORVEX_FORWARD(MouseWheel(x, y, delta));
}
bool GraphicsApplication::LeftDown(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(LeftDown(x, y, flags));
}
bool GraphicsApplication::LeftUp(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(LeftUp(x, y, flags));
}
bool GraphicsApplication::LeftDoubleClick(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(LeftDoubleClick(x, y, flags));
}
bool GraphicsApplication::MiddleDown(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(MiddleDown(x, y, flags));
}
bool GraphicsApplication::MiddleUp(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(MiddleUp(x, y, flags));
}
bool GraphicsApplication::MiddleDoubleClick(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(MiddleDoubleClick(x, y, flags));
}
bool GraphicsApplication::RightDown(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(RightDown(x, y, flags));
}
bool GraphicsApplication::RightUp(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(RightUp(x, y, flags));
}
bool GraphicsApplication::RightDoubleClick(int x, int y, MouseFlags flags) {
    ORVEX_FORWARD(RightDoubleClick(x, y, flags));
}
bool GraphicsApplication::JoystickDown(int button) {
    ORVEX_FORWARD(JoystickDown(button));
}
bool GraphicsApplication::JoystickPress(int button) {
    ORVEX_FORWARD(JoystickPress(button));
}
bool GraphicsApplication::JoystickUp(int button) {
    ORVEX_FORWARD(JoystickUp(button));
}
bool GraphicsApplication::KeyDown(EngineKeyCode key) {
    ORVEX_FORWARD(KeyDown(key));
}
bool GraphicsApplication::KeyPress(EngineKeyCode key) {
    ORVEX_FORWARD(KeyPress(key));
}
bool GraphicsApplication::KeyUp(EngineKeyCode key) {
    ORVEX_FORWARD(KeyUp(key));
}
bool GraphicsApplication::Char(char16_t unit) {
    ORVEX_FORWARD(Char(unit));
}
bool GraphicsApplication::UserEvent(int a, int b) {
    ORVEX_FORWARD(UserEvent(a, b));
}

#undef ORVEX_FORWARD

void GraphicsApplication::Resize(int width, int height) {
    FlowObject* active = Flow ? Flow->ActiveObject.Get() : nullptr;
    if (!active) return;
    active->Control.Width = static_cast<float>(width);
    active->Control.Height = static_cast<float>(height);
    active->Control.RequestLayout();
    if (OnResize) OnResize(this, width, height);
}

void GraphicsApplication::Draw() {
    // A minimised window has a client size of 0 by 0. ProcState is then skipped along with the
    // drawing, so this method processes no flow state until the window has a size again.
    if (!Flow || !Window || Window->Width == 0 || Window->Height == 0) return;
    Flow->Draw();
    Flow->ProcState();
}

bool GraphicsApplication::MinimizeWindow() {
    return Window ? Window->Minimize() : false;
}

bool GraphicsApplication::MaximizeWindow() {
    return Window ? Window->Maximize() : false;
}

// An equal value leaves the interval untouched. A rate of 50 gives an interval of 0.02.
void GraphicsApplication::SetFPS(unsigned int value) {
    if (value == fps_) return;
    fps_ = value;
    FrameInterval = 1.0 / static_cast<double>(value);
}

void GraphicsApplication::InitDefaultFontAndGUI() {
    SystemInitInfo* record = GetInitInfo();
    if (!record) return;
    SystemInitInfo::Graphics& graphics = record->graphics;
    SetDefaultFont(graphics.font.CJKFont);
    // Asking for the GUI alone is enough to create the tile font, so InitGUI below does not run
    // without this step before it.
    if (graphics.font.CreateDefault || graphics.gui.Use) {
        DefaultFont = CreateTileFont(graphics.font.CJKFont, graphics.font.LatinFont, graphics.font.TileCount);
        SetPointer(GlobalPointerId::DefaultTileFont, DefaultFont);
    } else {
        PutInfo(u"不创建缺省字体！");
    }
    if (graphics.gui.Use) {
        const String& package = graphics.gui.PackageFile;
        gui::InitGUI(package.Length > 0 ? package.Text() : nullptr); // a theme that does not load is only logged
    } else {
        PutInfo(u"不使用GUI系统！");
    }
}

} // namespace vyx
