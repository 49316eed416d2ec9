// Pictures (layered pictures, textures) as children of a control: owned by it, kept out of its update,
// draw and event lists, and deleted with it or by DeleteLater.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Probe.h"
#include "render/KRP.h"
#include "render/Texture.h"

using namespace objects_test;
using namespace vyx;

namespace {

template <typename Picture> class Counted : public Picture {
public:
    explicit Counted(const char* name) { SetName(*this, name); }
    ~Counted() override { Destroyed().push_back(Utf8(this->Name)); }
};

struct Removal {
    const char* name;
    // Ends the picture's life in the control; the control itself is destroyed afterwards in every case.
    std::function<void(ObjectControl& control, Object* picture)> remove;
    bool deletes; // before the control goes
};

const Removal removals[] = {
    {"with the control", [](ObjectControl&, Object*) {}, false},
    {"cleared", [](ObjectControl& control, Object*) { control.Clear(); }, true},
    {"DeleteLater",
     [](ObjectControl& control, Object* picture) {
         picture->DeleteLater();
         EXPECT_TRUE(Destroyed().empty()); // usable until the owner's next update
         control.Update();
     },
     true},
};

TEST(DataObjectTest, PicturesAddedToAControlAreOwnedByIt) {
    const std::function<Object*()> makers[] = {[] { return new Counted<KRP>("krp"); },
                                               [] { return new Counted<Texture2D>("texture"); }};
    for (const auto& make : makers) {
        for (const Removal& removal : removals) {
            Destroyed().clear();
            Object* picture = make();
            const std::string name = Utf8(picture->Name);
            SCOPED_TRACE(name + " " + removal.name);
            {
                ProbeControl control;
                control.AddObject(picture);
                EXPECT_EQ(picture->GetSuperObject(), &control);
                EXPECT_TRUE(control.Contains(picture));
                EXPECT_EQ(control.Children(ObjectClassNamed).Find(picture), 0);
                for (ObjectClass list : {ObjectClassUpdate, ObjectClassDraw, ObjectClassEvent, ObjectClassGUI})
                    EXPECT_LT(control.Children(list).Find(picture), 0) << "list " << int(list);
                removal.remove(control, picture);
                EXPECT_EQ(Destroyed().size(), removal.deletes ? 1u : 0u);
                if (removal.deletes) {
                    EXPECT_FALSE(control.Contains(picture));
                }
            }
            EXPECT_EQ(std::count(Destroyed().begin(), Destroyed().end(), name), 1); // once, never twice
        }
    }
}

} // namespace
