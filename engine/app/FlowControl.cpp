/*
 * Moves a program between flow objects by requests that are recorded first and carried out later.
 * A request writes the wanted state and the next object into the active one; ProcState then reads
 * that state and ChangeState performs the switch. Objects waiting for a return sit on the stack,
 * and the controller deletes each object as it ends. Update and ProcState both set the
 * controller's own state to Exit when nothing is active.
 */
#include "app/FlowControl.h"

namespace vyx {

FlowControl::FlowControl() {
    AddAttributes(ObjectContainer);
    ActiveObject.Bind(this, &FlowControl::GetActiveObject);
    Count.Bind(this, &FlowControl::GetCount);
}

FlowControl::~FlowControl() {
    Clear();
}

void FlowControl::SetActiveObject(FlowObject* object) {
    activeObject = object;
    if (OnChange) OnChange(object);
}

void FlowControl::Start(FlowObject* object) {
    Clear();
    SetActiveObject(object);
}

void FlowControl::Clear() {
    if (activeObject) {
        delete activeObject;
        activeObject = nullptr;
        if (OnChange) OnChange(nullptr);
    }
    FlowObject* stacked = nullptr;
    while (stack.Pop(stacked))
        delete stacked;
}

void FlowControl::Request(FlowObject* next, FlowObjectState value) {
    if (!activeObject) return;
    // Asking again with the same object must keep it, while a different one replaces the pending
    // object, which would otherwise leak.
    if (activeObject->Next != next) delete activeObject->Next;
    activeObject->Next = next;
    activeObject->state = value;
}

void FlowControl::RequestChange(FlowObject* next) {
    Request(next, FlowObjectState::Change);
}

void FlowControl::RequestOverlay(FlowObject* next) {
    Request(next, FlowObjectState::Overlay);
}

void FlowControl::RequestCall(FlowObject* next) {
    Request(next, FlowObjectState::Call);
}

void FlowControl::RequestClearChange(FlowObject* next) {
    Request(next, FlowObjectState::ClearChange);
}

void FlowControl::RequestReturn() {
    if (activeObject) activeObject->state = FlowObjectState::Return;
}

void FlowControl::RequestExit() {
    if (activeObject) activeObject->state = FlowObjectState::Exit;
}

void FlowControl::Update() {
    if (!activeObject) {
        state = FlowObjectState::Exit;
        return;
    }
    if (!activeObject->GetEnabled()) return;
    for (int i = 0; i < stack.GetCount(); ++i) {
        FlowObject* stacked = GetStacked(i);
        // Call disabled the object it pushed, so it is skipped here; Overlay left the flags alone,
        // so its object keeps updating if it was enabled.
        if (stacked && stacked->GetEnabled()) stacked->FrameUpdate();
    }
    activeObject->FrameUpdate();
}

void FlowControl::Draw() {
    if (!activeObject || !activeObject->GetVisible()) return;
    for (int i = 0; i < stack.GetCount(); ++i) {
        FlowObject* stacked = GetStacked(i);
        if (stacked && stacked->GetVisible()) stacked->DrawObject();
    }
    activeObject->DrawObject();
}

void FlowControl::ProcState() {
    if (!activeObject) {
        state = FlowObjectState::Exit;
        return;
    }
    // A disabled object freezes the flow, but a request to quit still ends it.
    if (!activeObject->GetEnabled() && activeObject->GetState() != FlowObjectState::Exit) return;
    ChangeState(activeObject->State);
}

void FlowControl::ReturnTo(FlowObject* previous, FlowObject* ending, bool dropNext) {
    // The ending object is still alive here, so a handler can read its results; it is deleted
    // further down.
    previous->ProcReturn(ending);
    if (dropNext) {
        // What the object below set as its next while it waited, or while it heard of the return, is
        // not run: it is deleted instead of being forgotten.
        FlowObject* stale = previous->GetNext();
        // A handler may have queued the ending object itself as next; the test prevents deleting
        // it twice.
        if (stale != ending) delete stale;
    }
    delete ending;
    previous->Visible = true;
    previous->Enabled = true;
    // While it waited, its state still read Call or Overlay; without this reset the next ProcState
    // would carry out that request again.
    previous->state = FlowObjectState::Run;
    SetActiveObject(previous);
}

void FlowControl::ChangeState(FlowObjectState value) {
    FlowObject* current = activeObject;
    FlowObject* previous = nullptr;
    switch (value) {
    case FlowObjectState::Call:
        current->Enabled = false;
        current->Visible = false;
        stack.Push(current);
        // GetNext also clears Next, so the waiting object no longer owns the one now active.
        SetActiveObject(current->GetNext());
        break;
    case FlowObjectState::Overlay:
        stack.Push(current);
        SetActiveObject(current->GetNext());
        break;
    case FlowObjectState::Return:
        if (!stack.Pop(previous)) {
            delete current;
            SetActiveObject(nullptr);
            break;
        }
        ReturnTo(previous, current, true);
        break;
    case FlowObjectState::Change: {
        // Next is taken before the delete, since the destructor would delete it along with the
        // current object.
        if (FlowObject* next = current->GetNext()) {
            delete current;
            SetActiveObject(next);
            break;
        }
        if (!stack.Pop(previous)) {
            delete current;
            SetActiveObject(nullptr);
        } else {
            ReturnTo(previous, current, false);
        }
        state = FlowObjectState::Exit;
        break;
    }
    case FlowObjectState::ClearChange: {
        // Clear deletes the current object as well as the stack, so the pointer has to be taken
        // out first.
        FlowObject* next = current->GetNext();
        Clear();
        if (next) {
            SetActiveObject(next);
        } else {
            activeObject = nullptr;
            state = FlowObjectState::Exit;
        }
        break;
    }
    case FlowObjectState::Exit:
        Clear();
        state = FlowObjectState::Exit;
        break;
    default:
        break;
    }
}

} // namespace vyx
