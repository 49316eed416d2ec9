// Runs one active flow object at a time plus a stack of the objects that called others, and moves between
// them when the active object asks through its State. Its own State becomes Exit when the flow ends.
#pragma once

#include "app/FlowObject.h"
#include "foundation/Stack.h"

namespace vyx {

class FlowControl : public FlowObject {
public:
    FlowControl();
    // Deletes the active object and the whole stack.
    ~FlowControl() override;

    // Updates the stacked objects that are enabled (bottom first), then the active one; nothing while the
    // active object is disabled. Without an active object the flow ends.
    void Update() override;
    // Draws the stacked objects that are visible (bottom first), then the active one, while it is visible.
    void Draw() override;

    // Deletes whatever runs, then runs the object (the controller owns it from now on).
    virtual void Start(FlowObject* object);
    // Deletes the active object (telling OnChange) and the stacked ones, top first.
    virtual void Clear();
    // Requests on the active object, processed at the next ProcState; nothing without an active object.
    virtual void RequestChange(FlowObject* next);
    virtual void RequestOverlay(FlowObject* next);
    virtual void RequestExit();
    virtual void RequestCall(FlowObject* next);
    virtual void RequestReturn();
    virtual void RequestClearChange(FlowObject* next);
    // Carries out what the active object asks for.
    virtual void ProcState();

    FlowObject* GetActiveObject() const { return activeObject; }
    int GetCount() const { return stack.GetCount(); }
    // A stacked object, 0 the bottom; null outside the stack.
    FlowObject* GetStacked(int index) {
        FlowObject** entry = index >= 0 && index < stack.GetCount() ? stack.GetItem(index) : nullptr;
        return entry ? *entry : nullptr;
    }

    Property<FlowObject* const> ActiveObject;
    Property<const int> Count;
    // Fired whenever the active object is set or cleared.
    Closure<void(FlowObject* active)> OnChange;

private:
    void ChangeState(FlowObjectState state);
    void SetActiveObject(FlowObject* object);
    // Hands a request's next object to the active one, deleting one it still held.
    void Request(FlowObject* next, FlowObjectState state);
    // The object below the ending one comes back: it hears of the ending one, which is then deleted; with
    // dropNext its own pending next object is dropped after it heard of the return.
    void ReturnTo(FlowObject* previous, FlowObject* ending, bool dropNext);

    FlowObject* activeObject = nullptr;
    vyx::Stack<FlowObject*> stack;
};

} // namespace vyx
