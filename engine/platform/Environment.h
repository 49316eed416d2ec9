// The process's surroundings as the engine core asks for them: the user's environment values (in place of
// the per-user environment key), the executable, the current folder and the well-known folders.
#pragma once

namespace vyx::platform {

// The well-known folders of the engine's folder table.
enum class SpecialFolder {
    Windows,   // "/"
    System,    // the system library folder, e.g. /usr/lib/x86_64-linux-gnu
    Fonts,     // /usr/share/fonts
    AppData,   // $XDG_DATA_HOME, default ~/.local/share
    Documents, // XDG user folders (user-dirs.dirs, else defaults under $HOME)
    Pictures,
    Music,
    Videos,
    StartMenu, // $XDG_DATA_HOME/applications, default ~/.local/share/applications
    Desktop,
};

// Every function below writes a zero-terminated UTF-16 text of at most maxUnits units (terminator included)
// into out. When the value is missing or does not fit, out becomes empty (when maxUnits > 0) and the
// result is false.

// The user's environment value named name (ASCII), exactly as stored: no references are expanded.
bool GetUserEnvironmentValue(const char* name, char16_t* out, int maxUnits);

// Copies text into out with every %NAME% replaced by the environment value NAME. A reference to a value that
// does not exist, and a lone '%', stay as they are.
bool ExpandEnvironmentText(const char16_t* text, char16_t* out, int maxUnits);

// The full path of the running program (/proc/self/exe).
bool GetExecutablePath(char16_t* out, int maxUnits);

// The current working folder, without a trailing separator (except for "/").
bool GetCurrentFolder(char16_t* out, int maxUnits);

// The path of a well-known folder; false when it cannot be given (no home folder, say).
bool GetSpecialFolder(SpecialFolder folder, char16_t* out, int maxUnits);

} // namespace vyx::platform
