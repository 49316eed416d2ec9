// The save file, the local version file and the update notice, as parts of the Game. The bytes and
// their checks are GameSaveFile's; the settings and the answer's polling are GameUpdate's.
#include "Game.h"

#include "GameSaveFile.h"
#include "foundation/Core.h"

#include <string>

namespace {

const char16_t* const SaveFileName = u"Glimmora.Dat";
const char16_t* const VersionFileName = u"GlimmoraInfo.Dat";

} // namespace

bool Game::SaveGame() {
    return SaveGameFile(SaveFileName, Screen, *this, MusicTrack, SoundVolume, MusicVolume);
}

bool Game::LoadSavedGame() {
    return LoadGameFile(SaveFileName, *this, MusicTrack, SoundVolume, MusicVolume, uint32_t(Now()));
}

bool Game::WriteLocalVersionFile() {
    return WriteVersionFile(VersionFileName);
}

void Game::OpenUpdateRequest() {
    // The settings file lies beside the program.
    const char16_t* exe = vyx::GetString(vyx::GlobalStringId::ExePath);
    std::u16string folder = exe ? exe : u"";
    const size_t cut = folder.find_last_of(u"/\\");
    folder.erase(cut == std::u16string::npos ? 0 : cut + 1);
    Settings = GameSettings::Load(folder.c_str());
    UpdateRequestFailed = !::OpenUpdateRequest(UpdateRequest, Settings.UpdateHost);
}

void Game::CheckUpdateNotice() {
    if (PollUpdateAnswer(UpdateRequest, UpdateRequestFailed, UpdateAnswer, UpdateAnswerBytes)) OpenUpgradeWindow();
}
