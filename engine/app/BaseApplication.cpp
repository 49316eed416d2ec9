/*
 * Runs the main loop over a FlowControl: each Frame stores the clock's time, then lets Flow update
 * and process its state, until that state is Exit. The constructor starts the core, publishes the
 * application and Flow as global pointers and binds the change event that keeps the active
 * object's pointer current. The destructor deletes Flow before closing the core.
 */
#include "app/BaseApplication.h"

#include "app/FlowControl.h"
#include "foundation/Clock.h"
#include "foundation/Core.h"

namespace vyx {

BaseApplication::BaseApplication(bool log) {
    if (!InitCore(&SystemInfo, log)) return;
    InitInfo.Bind(this, &BaseApplication::GetInitInfo);
    Time.Bind(this, &BaseApplication::GetTime);
    Active.Bind(this, &BaseApplication::GetActive, &BaseApplication::SetActive);
    SetPointer(GlobalPointerId::Application, this);
    initInfo_ = nullptr;
    Flow = new FlowControl;
    SetPointer(GlobalPointerId::FlowControl, Flow);
    active_ = true;
    OnActive.Clear();
    UpdateTime();
    Flow->OnChange.Bind(this, &BaseApplication::OnFlowChange);
}

BaseApplication::~BaseApplication() {
    delete Flow;
    Flow = nullptr;
    CloseCore();
}

void BaseApplication::SetStart(FlowObject* object) {
    if (Flow) Flow->Start(object);
}

void BaseApplication::Update() {
    if (!Flow) return;
    Flow->Update();
    Flow->ProcState();
}

void BaseApplication::Frame() {
    UpdateTime();
    Update();
}

void BaseApplication::Run() {
    if (!Flow) return;
    // The state is tested after the frame, so at least one frame runs.
    do
        Frame();
    while (Flow->State != FlowObject::FlowObjectState::Exit);
}

void BaseApplication::UpdateTime() {
    time_ = static_cast<double>(GetDoubleTime());
}

void BaseApplication::SystemCheck(bool flag) {
    RunSystemCheck(&SystemInfo, flag);
}

void BaseApplication::SetActive(bool active) {
    // Stored first, so a handler sees the new value.
    active_ = active;
    if (OnActive) OnActive(this, active);
}

void BaseApplication::OnFlowChange(FlowObject* active) {
    SetPointer(GlobalPointerId::ActiveFlowObject, active);
}

} // namespace vyx
