// Add: the three prompts, names, positions, the marker bitmap, and what a
// failed Add leaves behind: nothing half-built, and a complete marker whose
// label cannot be named.

#include "main_window_fixture.h"

#include "case_name.h"
#include "integer_texts.h"

#include "controls/controls_p.h"

#include <QImage>
#include <QWidget>

#include <climits>
#include <ostream>

namespace {

// The trailing spaces are part of the prompts, which are compared exactly.
const std::string kNamePrompt = "輸入電腦名稱    ";
const std::string kXPrompt = "輸入電腦image X座標    ";
const std::string kYPrompt = "輸入電腦image Y座標    ";

} // namespace

namespace {

// A marker that Add finished: on the window at its place, 32 x 32, with the
// bitmap and the three drag handlers.
void ExpectCompleteMarker(TImage *marker, const std::string &name, int x, int y)
{
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Name(), name);
    // A new marker sits directly on the component that owns it. During a drag this would not hold,
    // since the frame is then its parent.
    EXPECT_EQ(marker->Parent(), marker->Owner());
    EXPECT_TRUE(marker->Visible());
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces. Comparing arrays shows all four numbers in one failure.
    EXPECT_EQ((std::array{marker->Left(), marker->Top(), marker->Width(), marker->Height()}),
              (std::array{x, y, 32, 32}));
    EXPECT_TRUE(marker->Stretch());
    EXPECT_FALSE(marker->Picture().Empty());
    EXPECT_TRUE(marker->OnMouseDown && marker->OnMouseMove && marker->OnMouseUp);
}

} // namespace

TEST_F(MainWindowTest, AddAsksThreeQuestionsAndPlacesMarkerWithLabelUnderIt)
{
    StartMainWindow();
    AddAt("PC1", 100, 60);
    ASSERT_EQ(prompts_.size(), 3u);
    EXPECT_EQ(prompts_[0].title, "新增");
    EXPECT_EQ(prompts_[0].text, kNamePrompt);
    EXPECT_EQ(prompts_[0].initial, "");
    EXPECT_EQ(prompts_[1].title, "X");
    EXPECT_EQ(prompts_[1].text, kXPrompt);
    EXPECT_EQ(prompts_[1].initial, "1");
    EXPECT_EQ(prompts_[2].title, "Y");
    EXPECT_EQ(prompts_[2].text, kYPrompt);
    EXPECT_EQ(prompts_[2].initial, "1");

    TImage *marker = Marker("PC1");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Owner(), &Form());
    EXPECT_EQ(marker->Parent(), &Form());
    // Only the position comes from the answers. The size is 32 x 32 whatever is typed.
    EXPECT_EQ((std::array{marker->Left(), marker->Top(), marker->Width(), marker->Height()}),
              (std::array{100, 60, 32, 32}));
    EXPECT_TRUE(marker->Stretch());
    EXPECT_FALSE(marker->Proportional());
    EXPECT_FALSE(marker->Transparent());
    EXPECT_FALSE(marker->Picture().Empty());
    EXPECT_TRUE(marker->OnMouseDown && marker->OnMouseMove && marker->OnMouseUp);

    auto *label = dynamic_cast<TLabel *>(Form().FindComponent("PC1Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), "PC1");
    EXPECT_EQ(label->Left(), 100);
    // The marker's top plus its height: 60 + 32 = 92.
    EXPECT_EQ(label->Top(), 92);
    EXPECT_TRUE(label->AutoSize());
    EXPECT_FALSE(label->Transparent());
    // The width follows from the caption and the font, so no exact number is expected.
    EXPECT_GT(label->Width(), 0);
    // Only the marker carries the drag handlers; the label has none of its own.
    EXPECT_FALSE(label->OnMouseDown || label->OnMouseUp || label->OnMouseMove);
    EXPECT_TRUE(boxes_.empty());

    // Controls are listed from bottom to top, so the last one lies over the others. The marker has
    // to come directly before its label.
    const int count = Form().ControlCount();
    EXPECT_EQ(Form().Controls(count - 2), marker);
    EXPECT_EQ(Form().Controls(count - 1), label) << "the label lies over its marker";
}

TEST_F(MainWindowTest, CancelAtEveryPromptAddsAnUnnamedMarkerAtOneOne)
{
    StartMainWindow();
    // A cancelled prompt counts as its initial text: an empty name, then 1 for X and 1 for Y.
    // Cancelling therefore does not stop the Add.
    Add({std::nullopt, std::nullopt, std::nullopt});
    ASSERT_EQ(Markers().size(), 1u);
    TImage *marker = Markers()[0];
    EXPECT_EQ(marker->Name(), "");
    EXPECT_EQ(marker->Left(), 1);
    EXPECT_EQ(marker->Top(), 1);
    // The label's name is the marker's name followed by "Label", so an empty name leaves just
    // "Label".
    auto *label = dynamic_cast<TLabel *>(Form().FindComponent("Label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption(), "");
    EXPECT_EQ(label->Left(), 1);
    EXPECT_EQ(label->Top(), 33);
    EXPECT_TRUE(boxes_.empty());

    // A second Add of the kind clashes on the label's name: its marker is
    // complete and stays, its nameless label goes.
    const int components = Form().ComponentCount();
    // Two markers may both be nameless, but both labels want the name "Label". The error therefore
    // comes only after the marker is finished.
    Add({std::nullopt, std::nullopt, std::nullopt});
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "A component named Label already exists.");
    EXPECT_EQ(boxes_[0].title, "roomplan");
    ASSERT_EQ(Markers().size(), 2u);
    ExpectCompleteMarker(Markers()[1], "", 1, 1);
    EXPECT_EQ(Labels().size(), 1u);
    // One component more, not two: the second marker without a label.
    EXPECT_EQ(Form().ComponentCount(), components + 1);
}

struct NameCase {
    const char *earlier; // added first, or null
    const char *name;
    const char *message; // null when the Add succeeds
};

// How ctest shows a case, after its name.
void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << ::testing::PrintToString(std::string(c.name));
    if (c.earlier)
        *out << " after " << ::testing::PrintToString(std::string(c.earlier));
}

// Runs each name against a fresh window, optionally after an earlier Add that takes a name first.
class AddNameTest : public MainWindowTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(AddNameTest, NameIsCheckedBeforeThePositionIsAsked)
{
    const NameCase &c = GetParam();
    StartMainWindow();
    if (c.earlier)
        AddAt(c.earlier, 5, 5);
    // Counted after the earlier Add, so its marker and label are not mistaken for leftovers of the
    // refused one.
    const int components = Form().ComponentCount();
    // Drops the prompts of the earlier Add; otherwise its three would count towards the single
    // prompt expected below.
    prompts_.clear();
    // A refused name needs one answer only, because X and Y must not be asked for.
    if (c.message)
        Add({c.name});
    else
        AddAt(c.name, 7, 9);
    if (!c.message) {
        EXPECT_TRUE(boxes_.empty());
        ASSERT_NE(Marker(c.name), nullptr);
        EXPECT_EQ(Marker(c.name)->Left(), 7);
        return;
    }
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, c.message);
    EXPECT_EQ(prompts_.size(), 1u) << "no position is asked after a bad name";
    EXPECT_EQ(Form().ComponentCount(), components) << "nothing of the failed Add is left";
}

// The refusals come in two kinds. Names already taken are compared without regard to case: pc1
// clashes with PC1, while Button1 and image1 clash with components the window has from the start.
// "ALabel" is taken by the label of the marker "A". The other kind is names that are no
// identifiers, through a space, a leading digit or characters outside ASCII. The doubled
// apostrophes belong to the message.
INSTANTIATE_TEST_SUITE_P(
    Names, AddNameTest,
    ::testing::Values(NameCase{nullptr, "PC1", nullptr}, NameCase{nullptr, "_pc_2", nullptr},
                      NameCase{"PC1", "pc1", "A component named pc1 already exists."},
                      NameCase{nullptr, "Button1", "A component named Button1 already exists."},
                      NameCase{nullptr, "image1", "A component named image1 already exists."},
                      NameCase{nullptr, "PC 1", "''PC 1'' is not a valid component name."},
                      NameCase{nullptr, "1PC", "''1PC'' is not a valid component name."},
                      NameCase{nullptr, "電腦", "''電腦'' is not a valid component name."},
                      NameCase{"A", "ALabel", "A component named ALabel already exists."}),
    [](const ::testing::TestParamInfo<NameCase> &info) {
        // Test names may hold only letters, digits and underscores and must be unique, so the raw
        // text cannot serve. The earlier name goes in front, which keeps a case apart from one
        // that adds the same name first.
        const std::string name = CaseName(info.param.name);
        return info.param.earlier ? CaseName(info.param.earlier) + "_then_" + name : name;
    });

TEST_F(MainWindowTest, LabelNameClashKeepsTheCompleteMarker)
{
    StartMainWindow();
    // This marker takes the very name that the label of a later marker "A" will want. Its own
    // label is called "ALabelLabel".
    AddAt("ALabel", 5, 5);
    const int components = Form().ComponentCount();
    AddAt("A", 50, 50);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "A component named ALabel already exists.");
    ExpectCompleteMarker(Marker("A"), "A", 50, 50);
    // The one label left belongs to the first marker.
    EXPECT_EQ(Labels().size(), 1u) << "the label without a name goes";
    EXPECT_EQ(Form().ComponentCount(), components + 1);
    // With its label gone, the new marker is itself the last control.
    EXPECT_EQ(Form().Controls(Form().ControlCount() - 1), Marker("A")) << "the marker lies on top";

    // It can be dragged, and its name stays taken.
    Drag({60, 60}, {90, 70});
    // The pointer moves by 30 and 10, and the marker ends 2 short of that each way: 50 + 30 - 2 =
    // 78 and 50 + 10 - 2 = 58.
    EXPECT_EQ((std::array{Marker("A")->Left(), Marker("A")->Top()}), (std::array{78, 58}));
    boxes_.clear();
    // The lower-case name is refused because names are compared without case, so the marker still
    // holds its name although its label failed.
    Add({"a"});
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "A component named a already exists.");
}

void PrintTo(const IntegerText &c, std::ostream *out)
{
    *out << ::testing::PrintToString(c.text);
}

namespace {

// Keeps the texts marked as typed. The StrToInt test runs through the whole table, the unmarked
// ones included.
std::vector<IntegerText> TypedIntegerTexts()
{
    std::vector<IntegerText> typed;
    for (const IntegerText &c : IntegerTexts())
        if (c.typed)
            typed.push_back(c);
    return typed;
}

} // namespace

class AddPositionTest : public MainWindowTest, public ::testing::WithParamInterface<IntegerText> {};

TEST_P(AddPositionTest, XIsReadByTheIntegerTextRule)
{
    const IntegerText &c = GetParam();
    StartMainWindow();
    const int components = Form().ComponentCount();
    if (c.value) {
        // Y is a fixed, valid 3, so the outcome depends on the text for X alone.
        Add({"PC", c.text, "3"});
        ASSERT_TRUE(boxes_.empty()) << boxes_[0].text;
        EXPECT_EQ(Marker("PC")->Left(), *c.value);
        EXPECT_EQ(Marker("PC")->Top(), 3);
        return;
    }
    Add({"PC", c.text});
    ASSERT_EQ(boxes_.size(), 1u);
    // The box shows the conversion error with a full stop added; the exception's own text has
    // none.
    EXPECT_EQ(boxes_[0].text, "'" + c.text + "' is not a valid integer value.");
    EXPECT_EQ(prompts_.size(), 2u) << "Y is not asked after a bad X";
    EXPECT_EQ(Form().ComponentCount(), components);
    // The name was accepted before X was asked for, so a failure at X must also give it up.
    EXPECT_EQ(Marker("PC"), nullptr) << "the name is free again";
}

INSTANTIATE_TEST_SUITE_P(Answers, AddPositionTest, ::testing::ValuesIn(TypedIntegerTexts()),
                         [](const ::testing::TestParamInfo<IntegerText> &info) { return CaseName(info.param.text); });

TEST_F(MainWindowTest, BadYLeavesNothingBehind)
{
    StartMainWindow();
    const int components = Form().ComponentCount();
    // The name and X are good, so the Add fails at its last prompt, the latest point at which an
    // answer can end it.
    Add({"PC", "10", "twelve"});
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "'twelve' is not a valid integer value.");
    EXPECT_EQ(Form().ComponentCount(), components);
}

TEST_F(MainWindowTest, LabelUnderAMarkerAtTheBottomOfTheRangeWrapsAround)
{
    StartMainWindow();
    AddAt("Low", 0, INT_MAX);
    auto *label = dynamic_cast<TLabel *>(Form().FindComponent("LowLabel"));
    ASSERT_NE(label, nullptr);
    // The label's top is INT_MAX + 32. The first step past INT_MAX gives INT_MIN and the other 31
    // count up from there.
    EXPECT_EQ(label->Top(), INT_MIN + 31);
}

TEST_F(MainWindowTest, MissingBitmapNamesItsFullPathAndLeavesNothing)
{
    StartMainWindow();
    // The file is removed only after the window has started, so the error shows that Add itself
    // opens the bitmap.
    ASSERT_EQ(std::remove(BitmapFile().c_str()), 0);
    const int components = Form().ComponentCount();
    AddAt("PC", 10, 10);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Cannot open file " + BitmapFile() + ".");
    EXPECT_EQ(Form().ComponentCount(), components);
}

TEST_F(MainWindowTest, BrokenBitmapsEndAddWithTheirMessages)
{
    StartMainWindow();
    // The first file has the right signature but ends right after it, so reading runs out of data.
    // The second is 62 bytes long, more than the 54 bytes of a BMP's usual two headers, so its
    // wrong signature is what gets it refused.
    const std::pair<std::string, std::string> cases[] = {
        {"BM", "Stream read error."},
        {std::string("XX") + std::string(60, '\0'), "Bitmap image is not valid."},
    };
    const int components = Form().ComponentCount();
    for (const auto &[bytes, message] : cases) {
        boxes_.clear();
        WriteFile(BitmapFile(), bytes);
        AddAt("PC", 10, 10);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, message);
        // Checked after each case, so anything the first failure left behind cannot hide behind
        // the second.
        EXPECT_EQ(Form().ComponentCount(), components);
    }
}

TEST_F(MainWindowTest, EmptyBitmapGivesACompleteMarkerThatShowsNothing)
{
    StartMainWindow();
    // A file of no bytes is not an error, unlike the two-byte file above: the picture just stays
    // empty, and the label is still made.
    WriteFile(BitmapFile(), "");
    AddAt("PC", 10, 10);
    EXPECT_TRUE(boxes_.empty());
    ASSERT_NE(Marker("PC"), nullptr);
    EXPECT_TRUE(Marker("PC")->Picture().Empty());
    EXPECT_NE(Form().FindComponent("PCLabel"), nullptr);
}

TEST_F(MainWindowTest, LaterMarkerAtTheSamePlaceLiesOnTopAndTakesThePress)
{
    StartMainWindow();
    AddAt("First", 100, 100);
    AddAt("Second", 100, 100);
    EXPECT_EQ(Form().ControlAtPos(110, 110), Marker("Second"));
    Press({110, 110});
    // The press puts the marker it hits into the frame, so the parents tell which of the two took
    // it. The lower one must stay on the window.
    EXPECT_EQ(Marker("Second")->Parent(), &Frame());
    EXPECT_EQ(Marker("First")->Parent(), &Form());
    Release({110, 110});
}

TEST_F(MainWindowTest, MarkerIsDrawnFromTheBitmapAtItsPlace)
{
    StartMainWindow();
    AddAt("PC", 40, 30);
    // grab renders the widget into an image itself, so nothing needs to be read back from a
    // screen.
    const QImage shot = NativeOf(Form()).widget()->grab().toImage();
    const QImage bitmap(QString::fromStdString(BitmapFile()));
    ASSERT_FALSE(bitmap.isNull());
    // The bitmap is 32 x 32, so stretching leaves it pixel for pixel.
    EXPECT_EQ(shot.pixelColor(40 + 16, 30 + 16), bitmap.pixelColor(16, 16));
    // The corner pixel would show a shift of the picture that the middle pixel alone might miss.
    EXPECT_EQ(shot.pixelColor(40, 30), bitmap.pixelColor(0, 0));
}
