// The start-up settings record: how a program configures the engine. The program constructs it (which
// sets the engine defaults), overwrites what it wants and hands it to the application's Init.
#pragma once

#include "foundation/Font.h"
#include "foundation/String.h"

namespace vyx {

class SystemInitInfo {
public:
    struct Info {
        String ProjectName; // display name, name of the single-instance lock, caption when that is empty
        String ProjectCode;
        String Version;
        String Company;
    };

    struct Graphics {
        struct GUI {
            bool Use = false;
            String PackageFile; // "AquaGUI.VAQ"; empty means the GUI folder itself
        };
        struct FontSetup {
            bool CreateDefault = false;
            Font LatinFont; // code units below U+0100
            Font CJKFont;   // every other code unit; also the process default font
            int TileCount = 1000;
        };

        bool FullScreen = false;
        int Width = 640;
        int Height = 480;
        int ColorBits = 32;
        int Refresh = 75;
        int FPS = 60;
        int WindowWidth = 640;
        int WindowHeight = 480;
        int AlphaBits = 0;
        int DepthBits = 32;
        int StencilBits = 0;
        int AccumBits = 0;
        int MultiSample = 0;
        bool TextureCompression = true;
        bool TextureRectangle = true;
        bool TextureNPOT = true;
        bool VBO = true;
        bool PBO = true;
        bool FBO = true;
        bool GLSL = true;
        bool MultiTexture = true;
        GUI gui;
        FontSetup font;
    };

    struct Audio {
        bool ListDevices = false;
        String DeviceName; // empty: the default device
    };

    struct WindowSetup {
        String Caption; // Check replaces an empty one by the project name
        String IconFile;
        String CursorFile; // empty: the standard arrow
        bool TitleBar = true;
        bool SysMenu = true;
        bool RightAligned = false;
        bool Resizable = false;
        bool MinimizeBox = true;
        bool MaximizeBox = false;
        bool TopMost = false;
    };

    SystemInitInfo();
    virtual ~SystemInitInfo();
    SystemInitInfo(const SystemInitInfo&) = delete;
    SystemInitInfo& operator=(const SystemInitInfo&) = delete;

    // Completes the record: 0 x 0 becomes 640 x 480, an empty caption becomes the project name.
    virtual void Check();

    // The single-instance lock file taken by CheckSingleInstance, -1 when none; released by the destructor.
    int InstanceMutex = -1;
    Info info;
    int WaitMode = 2; // main-loop frame step: 1 interval-gated, 3 unlimited, other values sleep-limited
    bool SystemCheck = true;
    bool MultiInstance = true;
    bool WaitWhenInactive = false;
    bool SkipDrawWhenInactive = true;
    bool DisableScreenSaver = true;
    bool UseJoystick = false;
    Graphics graphics;
    Audio audio;
    WindowSetup window;
};

// The single-instance test: true when several copies are allowed or this is the only one; false, with an
// error line, when another running copy holds the lock named by the project name.
bool CheckSingleInstance(SystemInitInfo* record);

} // namespace vyx
