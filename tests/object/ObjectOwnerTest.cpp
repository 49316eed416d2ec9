// The object model's base without the application frame: an object reaches its owner only through the
// owner's notifications, and a dying object leaves only an owner that is a container without bit 0x20.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object/DataObject.h"
#include "object/ObjectOwner.h"

using namespace vyx;

namespace {

using Notes = std::vector<std::string>;

// An owner that acts on nothing: it answers with fixed attributes and writes down each
// notification in order of arrival. A test can then compare the whole list, so an unexpected call
// shows up as well as a missing one.
class RecordingOwner : public ObjectOwner {
public:
    explicit RecordingOwner(uint32_t attributes) : attributes(attributes) {}

    uint32_t GetOwnerAttribute() const override { return attributes; }
    GUIObject* GetOwnerGUIObject() override { return nullptr; }
    // This note includes the new value, unlike the others, which record only that the call came.
    void ChildEnabledChanged(Object*, bool enabled) override { notes.push_back(enabled ? "Enabled 1" : "Enabled 0"); }
    void ChildUpdateChanged(Object*, bool) override { notes.push_back("Update"); }
    void ChildVisibleChanged(Object*, bool) override { notes.push_back("Visible"); }
    void ChildActiveChanged(EventObject*, bool) override { notes.push_back("Active"); }
    void ChildAlignChanged(GUIObject*, VAlign) override { notes.push_back("Align"); }
    void ChildChecked(gui::RadioObject*) override { notes.push_back("Checked"); }
    void ChildDeleteLater(Object*) override { notes.push_back("DeleteLater"); }
    void RequestLayout() override { notes.push_back("Layout"); }
    void MoveToTop(Object*) override { notes.push_back("Top"); }
    void MoveToBottom(Object*) override { notes.push_back("Bottom"); }
    // Reports success although no child list is kept; the test needs only the trace of the call.
    bool Unlink(Object*) override {
        notes.push_back("Unlink");
        return true;
    }

    uint32_t attributes;
    Notes notes;
};

// Runs the same steps against three kinds of owner. The change notes are the same for all of them,
// while the note on destruction depends on the attributes: ObjectContainer alone gets Unlink, but
// adding ObjectUnmanaged or having only ObjectGUI gives none.
TEST(ObjectOwnerTest, AnObjectTellsItsOwnerOfItsChangesAndItsEnd) {
    const struct {
        uint32_t attributes;
        bool unlinks;
    } owners[] = {
        {ObjectContainer, true},
        {ObjectContainer | ObjectUnmanaged, false},
        {ObjectGUI, false},
    };
    for (const auto& o : owners) {
        SCOPED_TRACE(o.attributes);
        // Declared before the object and alive until after its delete, since the destructor may
        // still call the owner.
        RecordingOwner owner(o.attributes);
        auto* picture = new DataObject;
        // Set directly, so the link itself leaves no note.
        picture->SuperObject = &owner;
        // Both actions are done twice, but the expected list has one note for each: repeating the
        // same state does not notify again.
        picture->Enabled = false;
        picture->Enabled = false;
        // This owner only records the request, so the object stays alive and the test deletes it
        // itself below.
        picture->DeleteLater();
        picture->DeleteLater();
        EXPECT_EQ(owner.notes, (Notes{"Enabled 0", "DeleteLater"}));
        // Emptied so that the last comparison sees only what the destructor sends.
        owner.notes.clear();
        delete picture;
        EXPECT_EQ(owner.notes, o.unlinks ? Notes{"Unlink"} : Notes{});
    }
}

} // namespace
