// Component names (identifiers, unique per owner without regard to case, a
// caption that follows the name) and ownership (owners destroy what they
// own; a component destroyed by hand leaves its owner).
#include "vcl/components.h"
#include "vcl/forms.h"
#include "vcl/images.h"
#include "vcl/labels.h"
#include "vcl/panels.h"

#include "expect_error.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records every name change and its own destruction.
class Probe : public TComponent {
public:
    // The probe only borrows the log, so the log has to outlive it. Tests that pass one declare it
    // ahead of the owner. With null, only renames are recorded.
    explicit Probe(TComponent *owner, std::vector<String> *log = nullptr) : TComponent(owner), log_(log) {}
    // This body runs before the base class destructor, so the name can still be read and an owner
    // writes its line before the components it owns write theirs.
    ~Probe() override
    {
        if (log_)
            log_->push_back("destroyed " + Name());
    }

    // One entry per change, as "old -> new". An unnamed probe has nothing on the left, so its
    // first name PC1 is recorded as " -> PC1".
    std::vector<String> renames;

protected:
    // Relies on being called once the new name is stored: the old one comes in as the argument,
    // the new one is read back from Name().
    void NameChanged(const String &OldName) override { renames.push_back(OldName + " -> " + Name()); }

private:
    std::vector<String> *log_;
};

// The full text expected from a refused name, with two single quotes on each side: PC 1 gives ''PC
// 1'' is not a valid component name.
String InvalidName(const String &name)
{
    return "''" + name + "'' is not a valid component name";
}

// Takes the name as it was typed in the refused call, not as the holder spells it: pC1 refused
// because of PC1 is reported as pC1.
String NameTaken(const String &name)
{
    return "A component named " + name + " already exists";
}

TEST(ValidIdent, AcceptsAsciiIdentifiersOnly)
{
    for (const char *ok : {"a", "Z", "_", "_1", "PC1", "pc_1", "Button6", "ALabel", "x9y8z7", "__init__"})
        EXPECT_TRUE(IsValidIdent(ok)) << ok;
    // A digit is refused only in front: 1PC fails here while PC1 passes above. Bytes outside ASCII
    // are refused alone and after valid letters alike.
    for (const char *bad : {"", "1PC", "9", "PC 1", " PC", "PC ", "a-b", "a.b", "a$", "\xC3\xA9", "caf\xC3\xA9",
                            "\xE9\x9B\xBB\xE8\x85\xA6", "PC\xE9\x9B\xBB", "a\tb"})
        EXPECT_FALSE(IsValidIdent(bad)) << bad;
}

// Two unnamed siblings under one owner, the least needed for a clash. The owner destroys both, so
// tests must not delete them without taking them out of its list.
class ComponentNames : public ::testing::Test {
protected:
    TComponent owner{nullptr};
    Probe *first = new Probe(&owner);
    Probe *second = new Probe(&owner);
};

TEST_F(ComponentNames, ValidNamesAreTakenAsTyped)
{
    // The same component is renamed on each round, so the lookup has to follow every change and
    // not just the first name.
    for (const char *name : {"PC1", "pc_2", "_x", "Label", "A", "ALabel"}) {
        first->SetName(name);
        EXPECT_EQ(first->Name(), name);
        EXPECT_EQ(owner.FindComponent(name), first);
    }
}

TEST_F(ComponentNames, InvalidNamesAreRefusedAndTheOldNameStays)
{
    first->SetName("Old");
    for (const char *bad : {"PC 1", "1PC", "\xE9\x9B\xBB\xE8\x85\xA6", "a-b", "\xC3\xA9", "PC1 ", " PC1"}) {
        EXPECT_EQ(MessageOf<EComponentError>([&] { first->SetName(bad); }), InvalidName(bad)) << bad;
        EXPECT_EQ(first->Name(), "Old");
        EXPECT_EQ(owner.FindComponent("Old"), first);
    }
    // Only the one accepted change is recorded: a refused name must throw before NameChanged is
    // reached.
    EXPECT_EQ(first->renames, std::vector<String>{" -> Old"});
}

TEST_F(ComponentNames, ValidityIsCheckedWithoutAnOwnerToo)
{
    // Without an owner there are no siblings to clash with, which leaves the identifier check as
    // the only reason to refuse.
    TComponent lone(nullptr);
    EXPECT_EQ(MessageOf<EComponentError>([&] { lone.SetName("PC 1"); }), InvalidName("PC 1"));
    lone.SetName("PC1");
    EXPECT_EQ(lone.Name(), "PC1");
}

TEST_F(ComponentNames, NameTakenInAnyLetterCaseIsRefused)
{
    first->SetName("PC1");
    second->SetName("Old");
    for (const char *clash : {"PC1", "pc1", "Pc1", "pC1"}) {
        EXPECT_EQ(MessageOf<EComponentError>([&] { second->SetName(clash); }), NameTaken(clash)) << clash;
        EXPECT_EQ(second->Name(), "Old");
    }
    EXPECT_EQ(owner.FindComponent("pc1"), first);
}

TEST_F(ComponentNames, InvalidityIsReportedBeforeAClash)
{
    first->SetName("PC1");
    EXPECT_EQ(MessageOf<EComponentError>([&] { second->SetName("pc1 "); }), InvalidName("pc1 "));
}

TEST_F(ComponentNames, OwnNameInOtherCaseIsAllowed)
{
    first->SetName("PC1");
    // The search for a clash has to leave out the component itself, since its own PC1 equals pc1
    // when case is ignored. It still counts as a change and is recorded.
    first->SetName("pc1");
    EXPECT_EQ(first->Name(), "pc1");
    EXPECT_EQ(owner.FindComponent("PC1"), first);
    EXPECT_EQ(first->renames, (std::vector<String>{" -> PC1", "PC1 -> pc1"}));
}

TEST_F(ComponentNames, SameNameAgainChangesNothing)
{
    first->SetName("PC1");
    first->SetName("PC1");
    // An identical name stops before NameChanged, unlike a change of case alone, so there is one
    // entry and not two.
    EXPECT_EQ(first->renames, std::vector<String>{" -> PC1"});
}

TEST_F(ComponentNames, EmptyNameNeverClashes)
{
    // Both get real names first, so that clearing them is a true change and the second one meets a
    // sibling that is already unnamed.
    first->SetName("A");
    second->SetName("B");
    first->SetName("");
    second->SetName("");
    EXPECT_EQ(first->Name(), "");
    EXPECT_EQ(second->Name(), "");
    // Unnamed components cannot be looked up, even though two of them are in the list now.
    EXPECT_EQ(owner.FindComponent(""), nullptr);
    // A local is destroyed before the fixture's owner and leaves its list then, so the owner never
    // tries to delete an object on the stack.
    Probe third(&owner);
    third.SetName("");
    EXPECT_TRUE(third.renames.empty());
}

TEST_F(ComponentNames, AGivenUpNameIsFreeAgain)
{
    first->SetName("PC1");
    first->SetName("PC2");
    second->SetName("pc1");
    EXPECT_EQ(owner.FindComponent("PC1"), second);
    EXPECT_EQ(owner.FindComponent("pc2"), first);
}

TEST_F(ComponentNames, NamesAreUniquePerOwnerOnly)
{
    TComponent otherOwner(nullptr);
    otherOwner.SetName("PC1");
    // Must be declared after its owner: locals go in reverse order, so the probe has left the list
    // by the time the owner destroys what remains.
    Probe elsewhere(&otherOwner);
    first->SetName("PC1");
    elsewhere.SetName("pc1");
    // The owner is not one of its own components.
    Probe child(first);
    child.SetName("pc1");
    EXPECT_EQ(otherOwner.FindComponent("PC1"), &elsewhere);
    EXPECT_EQ(owner.FindComponent("PC1"), first);
    EXPECT_EQ(first->FindComponent("PC1"), &child);
}

TEST_F(ComponentNames, FindComponentComparesAsciiCaseOnly)
{
    first->SetName("Image1");
    EXPECT_EQ(owner.FindComponent("IMAGE1"), first);
    EXPECT_EQ(owner.FindComponent("image1"), first);
    // Lengths have to match as well: neither a shorter beginning of Image1 nor a longer name that
    // starts with it is found.
    EXPECT_EQ(owner.FindComponent("Image"), nullptr);
    EXPECT_EQ(owner.FindComponent("Image12"), nullptr);
}

// Caption follows name ---------------------------------------------------

TEST(CaptionFollowsName, FreshControlTakesItsFirstNameAsCaption)
{
    TLabel label(nullptr);
    ASSERT_EQ(label.Caption(), "");
    label.SetName("PC1Label");
    EXPECT_EQ(label.Caption(), "PC1Label");
    // The caption still equals the old name, PC1Label, so it follows a second time. It is not only
    // the first name that is carried over.
    label.SetName("Renamed");
    EXPECT_EQ(label.Caption(), "Renamed");
}

TEST(CaptionFollowsName, CaptionThatDiffersFromTheNameStays)
{
    TLabel label(nullptr);
    label.SetName("PC1Label");
    label.SetCaption("PC1");
    // The caption PC1 is compared with the old name PC1Label, not with the new one. They differ,
    // so it counts as the user's own text.
    label.SetName("Other");
    EXPECT_EQ(label.Caption(), "PC1");
}

TEST(CaptionFollowsName, CaptionMustEqualTheNameInLetterCase)
{
    TLabel label(nullptr);
    label.SetName("abc");
    // Ignoring case, this equals the name abc. The caption is compared exactly, unlike names in a
    // clash, so it no longer follows.
    label.SetCaption("ABC");
    label.SetName("xyz");
    EXPECT_EQ(label.Caption(), "ABC");
}

TEST(CaptionFollowsName, CaseOnlyRenameCarriesTheCaption)
{
    TLabel label(nullptr);
    label.SetName("abc");
    label.SetName("ABC");
    EXPECT_EQ(label.Caption(), "ABC");
}

TEST(CaptionFollowsName, FailedRenameLeavesTheCaption)
{
    TForm form(nullptr);
    auto *taken = new TLabel(&form);
    taken->SetName("Label");
    auto *label = new TLabel(&form);
    // An empty caption on an unnamed label would follow any accepted name, so a caption changed
    // ahead of the checks would show up here.
    EXPECT_EQ(MessageOf<EComponentError>([&] { label->SetName("Label"); }), NameTaken("Label"));
    EXPECT_EQ(label->Name(), "");
    EXPECT_EQ(label->Caption(), "");
    EXPECT_EQ(MessageOf<EComponentError>([&] { label->SetName("a b"); }), InvalidName("a b"));
    EXPECT_EQ(label->Caption(), "");
}

TEST(CaptionFollowsName, FreshLabelResizesToTheCaptionItGetsFromItsName)
{
    TLabel label(nullptr);
    // Automatic sizing is never switched on here; the test rests on a fresh label having it, and
    // on a caption set through the name resizing it too.
    const int emptyWidth = label.Width();
    label.SetName("SomeFairlyLongName");
    EXPECT_GT(label.Width(), emptyWidth);
}

// Ownership -------------------------------------------------------------

TEST(Ownership, OwnerDestroysWhatItOwnsLastToFirst)
{
    std::vector<String> log;
    auto owner = std::make_unique<Probe>(nullptr, &log);
    owner->SetName("Owner");
    auto *a = new Probe(owner.get(), &log);
    a->SetName("A");
    auto *b = new Probe(owner.get(), &log);
    b->SetName("B");
    auto *grandchild = new Probe(a, &log);
    grandchild->SetName("A1");
    // Only direct components count: A1 belongs to A and is not in this list.
    EXPECT_EQ(owner->ComponentCount(), 2);
    EXPECT_EQ(owner->Components(0), a);
    EXPECT_EQ(owner->Components(1), b);
    EXPECT_EQ(a->Owner(), owner.get());
    // Each logs before what it owns goes.
    owner.reset();
    // B goes before A because the last one added goes first. A1 comes after A, whose own line is
    // written before its base destructor reaches A1.
    EXPECT_EQ(log, (std::vector<String>{"destroyed Owner", "destroyed B", "destroyed A", "destroyed A1"}));
}

TEST(Ownership, ComponentDeletedByHandLeavesItsOwner)
{
    TComponent owner(nullptr);
    auto *a = new Probe(&owner);
    a->SetName("PC1");
    auto *b = new Probe(&owner);
    b->SetName("PC2");
    // The deleted probe has to take itself off the list, or the owner would delete it again at the
    // end of the test.
    delete a;
    EXPECT_EQ(owner.ComponentCount(), 1);
    // Later components move down to close the gap: b goes from index 1 to 0.
    EXPECT_EQ(owner.Components(0), b);
    EXPECT_EQ(owner.FindComponent("PC1"), nullptr);
    Probe again(&owner);
    again.SetName("pc1");
    EXPECT_EQ(owner.FindComponent("PC1"), &again);
}

TEST(Ownership, ControlsDestroyedWithTheirParentLeaveTheirOwner)
{
    // The form owns both, the panel is the picture's parent: deleting the
    // panel takes the picture with it, and neither stays in the form's list.
    TForm form(nullptr);
    auto *panel = new TPanel(&form);
    panel->SetParent(&form);
    auto *image = new TImage(&form);
    image->SetName("PC1");
    image->SetParent(panel);
    auto *label = new TLabel(&form);
    label->SetParent(&form);
    ASSERT_EQ(form.ComponentCount(), 3);
    delete panel;
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), label);
    EXPECT_EQ(form.FindComponent("PC1"), nullptr);
    // The form had two direct children, the panel and the label; the picture was the panel's.
    EXPECT_EQ(form.ControlCount(), 1);
    EXPECT_EQ(form.Controls(0), label);
}

TEST(Ownership, FormDestroysOwnedControlsWhateverTheirParent)
{
    std::vector<String> log;
    auto form = std::make_unique<TForm>(nullptr);
    auto *panel = new TPanel(form.get());
    panel->SetParent(form.get());
    auto *image = new TImage(form.get());
    image->SetParent(panel);
    // Owned by the form but shown on nothing, and a plain component.
    new TLabel(form.get());
    new Probe(form.get(), &log);
    // Owned by nobody, shown on the panel: its parent destroys it.
    auto *stray = new TLabel(nullptr);
    stray->SetParent(panel);
    form.reset();
    // Only the probe writes to the log, and exactly once. It was never named, so nothing follows
    // the blank.
    EXPECT_EQ(log, std::vector<String>{"destroyed "});
}

TEST(Ownership, DeletedControlLeavesItsParentsOrder)
{
    TPanel panel(nullptr);
    auto *a = new TImage(&panel);
    a->SetParent(&panel);
    auto *b = new TImage(&panel);
    b->SetParent(&panel);
    delete a;
    EXPECT_EQ(panel.ControlCount(), 1);
    EXPECT_EQ(panel.Controls(0), b);
    // Both pictures kept their default place and size and covered this point, so the lookup must
    // no longer know the deleted one.
    EXPECT_EQ(panel.ControlAtPos(1, 1), b);
}

} // namespace
