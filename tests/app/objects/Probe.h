// Small objects for the object-model tests: each writes what reaches it into one shared event log and
// answers the events it is told to take.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "app/FlowObject.h"
#include "app/ObjectControl.h"
#include "app/RadioObject.h"

namespace objects_test {

// Makes the object model observable: Probe turns each event into a line of the shared log and
// answers from its takes set, while ProbeControl notes what its children report and then passes
// the call on to ObjectControl, so real behaviour is kept. Destructors add names to a second list.
// Both lists are statics inside inline functions, one instance for the whole program, so a fixture
// must clear them before each test.
inline std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// Narrows each UTF-16 unit to one char, so names in tests have to be ASCII.
inline std::string Utf8(const vyx::String& name) {
    std::string out;
    for (int i = 0; i < name.Length; ++i)
        out += char(name.Text()[i]);
    return out;
}

// Widens the name unit by unit, the reverse of Utf8. The local text keeps the pointer valid during
// the assignment.
inline void SetName(vyx::Object& object, const char* name) {
    std::u16string text(name, name + std::char_traits<char>::length(name));
    object.Name = text.c_str();
}

// Counts destructions by name, to show what was deleted and that nothing is deleted twice.
inline std::vector<std::string>& Destroyed() {
    static std::vector<std::string> destroyed;
    return destroyed;
}

// A GUI object that records every event as "name:Event" (with the key or button for those events) and
// answers true for the events named in takes.
class Probe : public vyx::GUIObject {
public:
    // Writes the fields directly and not through the properties, so no setter runs during
    // construction. The screen position equals the given one, which lets pointer tests work
    // without a layout pass.
    Probe(const char* name, float x = 0, float y = 0, float w = 10, float h = 10) {
        SetName(*this, name);
        left = x;
        top = y;
        width = w;
        height = h;
        screenX = x;
        screenY = y;
    }
    // Name belongs to a base class and still exists while this body runs.
    ~Probe() override { Destroyed().push_back(Utf8(Name)); }

    void MakeNavigable() { AddAttributes(vyx::ObjectNavigable); }

    // The text after the colon is also the key looked up in takes: with "JoystickDown6" in the set
    // of a probe p, button 6 logs "p:JoystickDown6" and returns true, while button 7 returns
    // false.
    bool Record(const std::string& event) {
        Log().push_back(Utf8(Name) + ":" + event);
        return takes.count(event) > 0;
    }

    // The base call keeps pointer tracking and its enter and leave events working. Its result is
    // dropped, because takes alone decides the answer.
    bool MouseMove(int x, int y, vyx::MouseFlags flags) override {
        vyx::GUIObject::MouseMove(x, y, flags);
        return Record("MouseMove");
    }
    bool MouseWheel(int, int, int) override { return Record("MouseWheel"); }
    bool LeftDown(int, int, vyx::MouseFlags) override { return Record("LeftDown"); }
    bool LeftUp(int, int, vyx::MouseFlags) override { return Record("LeftUp"); }
    bool RightDown(int, int, vyx::MouseFlags) override { return Record("RightDown"); }
    bool JoystickDown(int button) override { return Record("JoystickDown" + std::to_string(button)); }
    bool JoystickUp(int button) override { return Record("JoystickUp" + std::to_string(button)); }
    bool KeyDown(vyx::EngineKeyCode key) override { return Record("KeyDown" + std::to_string(int(key))); }
    bool KeyPress(vyx::EngineKeyCode key) override { return Record("KeyPress" + std::to_string(int(key))); }
    bool KeyUp(vyx::EngineKeyCode key) override { return Record("KeyUp" + std::to_string(int(key))); }
    bool Char(char16_t unit) override { return Record("Char" + std::to_string(int(unit))); }
    // Runs the base handler first for its effects, then answers from takes as the other events do.
    bool UserEvent(int a, int b) override {
        vyx::GUIObject::UserEvent(a, b);
        return Record("UserEvent");
    }

    // Does not call the base version, which would take the object out of the update list after one
    // frame.
    void Update() override { Log().push_back(Utf8(Name) + ":Update"); }
    // Leaves out the base version as well, since that one hides the object after its first
    // drawing.
    void Draw() override { Log().push_back(Utf8(Name) + ":Draw"); }

    // Holds event names without the object's name. Empty by default, so a probe refuses every
    // event until a test fills it.
    std::set<std::string> takes;
};

// A control that records the notifications its children send and where its own events are routed.
class ProbeControl : public vyx::ObjectControl {
public:
    // The size matters to tests that centre or align children in the control.
    explicit ProbeControl(const char* name = "control", float w = 200, float h = 100) {
        SetName(*this, name);
        width = w;
        height = h;
    }
    ~ProbeControl() override { Destroyed().push_back(Utf8(Name)); }

    void MakeNavigable() { AddAttributes(vyx::ObjectNavigable); }

    // Like the overrides below, it notes the call before passing it on, so notifications caused by
    // the base call come later in notes. Without the base call the class lists would not change.
    void ChildEnabledChanged(vyx::Object* child, bool value) override {
        Note("Enabled", child, value);
        ObjectControl::ChildEnabledChanged(child, value);
    }
    void ChildVisibleChanged(vyx::Object* child, bool value) override {
        Note("Visible", child, value);
        ObjectControl::ChildVisibleChanged(child, value);
    }
    void ChildActiveChanged(vyx::EventObject* child, bool value) override {
        Note("Active", child, value);
        ObjectControl::ChildActiveChanged(child, value);
    }
    // There is no value to pass on, so the note always ends in 1.
    void ChildChecked(vyx::gui::RadioObject* child) override {
        Note("Checked", child, true);
        ObjectControl::ChildChecked(child);
    }
    void ChildDeleteLater(vyx::Object* child) override {
        Note("DeleteLater", child, true);
        ObjectControl::ChildDeleteLater(child);
    }
    // Counted and not noted, so comparisons of notes are not disturbed by layout requests.
    void RequestLayout() override {
        ++layoutRequests;
        ObjectControl::RequestLayout();
    }
    void MoveToTop(vyx::Object* child) override {
        Note("MoveToTop", child, true);
        ObjectControl::MoveToTop(child);
    }
    void MoveToBottom(vyx::Object* child) override {
        Note("MoveToBottom", child, true);
        ObjectControl::MoveToBottom(child);
    }

    // The names in one class list, in index order.
    std::vector<std::string> Names(vyx::ObjectClass index) const {
        std::vector<std::string> names;
        // A reference to the control's own list, so the names show its state at the moment of the
        // call.
        vyx::List<vyx::Object*>& list = Children(index);
        for (int i = 0; i < list.GetCount(); ++i)
            names.push_back(Utf8(list.GetItems()[i]->Name));
        return names;
    }

    int layoutRequests = 0;
    // Grows until a test clears it, so setup calls are included unless it is emptied first.
    std::vector<std::string> notes;

private:
    // Gives lines such as "Enabled(p,0)"; a null child is written as "null" so that the note
    // itself never reads through it.
    void Note(const char* what, vyx::Object* child, bool value) {
        notes.push_back(std::string(what) + "(" + (child ? Utf8(child->Name) : "null") + "," + (value ? "1" : "0") +
                        ")");
    }
};

} // namespace objects_test
