/*
 * Fills in the start-up defaults that need more than a member initializer, completes missing
 * values and manages the single-instance lock. The record owns the lock through InstanceMutex, so
 * it must live as long as the program is to block other copies.
 */
#include "foundation/SystemInitInfo.h"

#include "foundation/Log.h"
#include "platform/SingleInstance.h"

namespace vyx {

SystemInitInfo::SystemInitInfo() {
    graphics.gui.PackageFile = u"AquaGUI.VAQ";

    // Through the properties, so that change closures fire when set.
    Font& latin = graphics.font.LatinFont;
    latin.Name = u"Tahoma";
    latin.Width = 0;
    latin.Height = 14;
    latin.Bold = true;
    latin.Italic = false;

    Font& cjk = graphics.font.CJKFont;
    cjk.Name = u"黑体";
    cjk.Width = 0;
    cjk.Height = 14;
    cjk.Bold = false;
    cjk.Italic = false;
}

SystemInitInfo::~SystemInitInfo() {
    platform::ReleaseInstanceLock(InstanceMutex);
    InstanceMutex = -1;
}

void SystemInitInfo::Check() {
    // Only a pair of zeros is replaced; 0 x 480 stays as it is.
    if (graphics.Width == 0 && graphics.Height == 0) {
        graphics.Width = 640;
        graphics.Height = 480;
    }
    if (window.Caption.Length == 0) window.Caption = info.ProjectName;
}

bool CheckSingleInstance(SystemInitInfo* record) {
    if (!record || record->MultiInstance) return true;
    // Gives up a lock from an earlier call first, so a repeated check doesn't run into its own.
    platform::ReleaseInstanceLock(record->InstanceMutex);
    record->InstanceMutex = -1;
    // The lock is named by the project name itself, not by the caption.
    platform::InstanceLockResult result =
        platform::AcquireInstanceLock(record->info.ProjectName.Text(), &record->InstanceMutex);
    // Only AlreadyRunning refuses the start; any other result lets the program continue.
    if (result == platform::InstanceLockResult::AlreadyRunning) {
        PutError(u"本程序不允许重复启动,请关闭前一个。");
        return false;
    }
    return true;
}

} // namespace vyx
