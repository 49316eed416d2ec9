// The root of a running program: it starts the engine core, owns the flow controller, keeps the clock
// reading of the pass and whether the window is active. Subclasses add the window and the main loop.
#pragma once

#include "foundation/Closure.h"
#include "foundation/Property.h"
#include "foundation/String.h"
#include "foundation/SystemInfo.h"
#include "foundation/SystemInitInfo.h"

namespace vyx {

class FlowControl;
class FlowObject;

class BaseApplication {
public:
    // Starts the core (the log opened when log is set), registers itself and a new flow controller in
    // the global pointer table.
    explicit BaseApplication(bool log);
    // Deletes the flow controller, then closes the core (plug-ins, global strings, log).
    virtual ~BaseApplication();
    BaseApplication(const BaseApplication&) = delete;
    BaseApplication& operator=(const BaseApplication&) = delete;

    // The start-up sequence from the record, which must outlive the application's use of it.
    virtual bool Init(SystemInitInfo* info) = 0;
    // Hands the first flow object to the flow controller, which owns it from then on.
    virtual void SetStart(FlowObject* object);
    // The flow controller's Update and state processing.
    virtual void Update();
    // UpdateTime, Update.
    virtual void Frame();
    // Frame until the flow controller's state reads Exit.
    virtual void Run();

    // Time := the engine clock in seconds.
    void UpdateTime();
    // Runs the system-check plug-in on SystemInfo.
    void SystemCheck(bool flag);
    // Stores Active, then fires OnActive.
    void SetActive(bool active);

    SystemInitInfo* GetInitInfo() const { return initInfo_; }
    double GetTime() const { return time_; }
    bool GetActive() const { return active_; }

    Property<SystemInitInfo* const> InitInfo;
    Property<const double> Time;
    Property<bool> Active;
    String ProjectName;
    String ProjectCode;
    vyx::SystemInfo SystemInfo;
    FlowControl* Flow = nullptr;
    Closure<void(BaseApplication* sender, bool active)> OnActive;

protected:
    // The flow controller's change closure: the active flow object becomes global pointer 5.
    void OnFlowChange(FlowObject* active);

    SystemInitInfo* initInfo_ = nullptr;
    double time_ = 0;
    bool active_ = true;
};

} // namespace vyx
