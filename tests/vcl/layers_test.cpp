// The toolkit's layers (vcl/README.md): each unit includes headers of its own
// layer and of the layers below it, never of one above. A lower layer that
// must tell a higher one something does it through an interface that the
// higher one installs, which the lower layer declares.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One row of the table below. A row's index is its rank, so the order of the rows is itself the
// rule that the test enforces.
struct Layer {
    const char *folder; // under vcl/src
    // The public headers (vcl/include/vcl) that belong to it.
    std::vector<std::string> publicHeaders;
    // Whether its units may include Qt's headers.
    bool qt;
};

// Bottom to top.
const Layer kLayers[] = {
    {"base", {"sysutils.h", "components.h", "inifiles.h"}, false},
    {"platform", {"resources.h"}, true},
    {"painting", {"graphics.h"}, true},
    {"controls", {"controls.h", "labels.h", "images.h", "buttons.h", "panels.h", "mouse_capture.h"}, true},
    {"forms", {"forms.h", "form_description.h", "dialogs.h"}, true},
    {"application", {"application.h"}, true},
};

// VCL_SOURCE_DIR has to be defined by the build as the toolkit's root, the folder that holds
// include/vcl and src.
const fs::path kToolkit = VCL_SOURCE_DIR;

// Gives the rank, from 0 for "base" to 5 for "application". Callers test the optional and not the
// number, since rank 0 is a valid layer.
std::optional<int> LayerOfFolder(const std::string &folder)
{
    for (int i = 0; i < int(std::size(kLayers)); ++i)
        if (folder == kLayers[i].folder)
            return i;
    return std::nullopt;
}

std::optional<int> LayerOfPublicHeader(const std::string &name)
{
    for (int i = 0; i < int(std::size(kLayers)); ++i)
        if (std::count(kLayers[i].publicHeaders.begin(), kLayers[i].publicHeaders.end(), name))
            return i;
    return std::nullopt;
}

struct Unit {
    fs::path path;
    int layer;
    bool isPublic;
};

// Lists the files to check. One that fits no layer goes into `problems` instead, and its own
// includes are then not examined. A missing folder makes the iterator throw, which fails the test.
std::vector<Unit> Units(std::vector<std::string> &problems)
{
    std::vector<Unit> units;
    // Not recursive: a subfolder here would itself be reported as an entry without a layer.
    for (const auto &entry : fs::directory_iterator(kToolkit / "include" / "vcl")) {
        const std::string name = entry.path().filename().string();
        if (const auto layer = LayerOfPublicHeader(name))
            units.push_back({entry.path(), *layer, true});
        else
            problems.push_back("include/vcl/" + name + " is in no layer of the table");
    }
    for (const auto &folder : fs::directory_iterator(kToolkit / "src")) {
        const auto layer = LayerOfFolder(folder.path().filename().string());
        if (!layer) {
            problems.push_back("src/" + folder.path().filename().string() + " is no layer of the table");
            continue;
        }
        // Takes files at any depth and of any extension; they all share the layer of the top
        // folder.
        for (const auto &entry : fs::recursive_directory_iterator(folder.path()))
            if (entry.is_regular_file())
                units.push_back({entry.path(), *layer, false});
    }
    return units;
}

// What a line `#include "..."` or `#include <...>` names.
struct Include {
    int line;
    std::string name;
    bool quoted;
};

std::vector<Include> IncludesOf(const fs::path &path)
{
    // Group 1 is the opening quote or bracket and group 2 the name. The match is made on text
    // alone, so an include inside an inactive #if counts too, while one behind // does not.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(path);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch match;
        if (std::regex_search(text, match, include))
            found.push_back({line, match[2].str(), match[1].str() == "\""});
    }
    return found;
}

TEST(ToolkitLayers, NoUnitIncludesAHeaderOfALayerAboveItsOwn)
{
    std::vector<std::string> problems;
    const std::vector<Unit> units = Units(problems);
    // A wrong root with empty folders would otherwise pass, as there would be nothing to check.
    ASSERT_FALSE(units.empty()) << "no toolkit sources under " << kToolkit;
    for (const Unit &unit : units) {
        const std::string where = fs::relative(unit.path, kToolkit).string();
        for (const Include &include : IncludesOf(unit.path)) {
            const std::string at = where + ":" + std::to_string(include.line) + " includes " + include.name;
            if (!include.quoted) {
                // rfind with position 0 matches only at the start of the name, so QString counts
                // as Qt's. Other bracketed headers are free to every layer.
                const bool qtHeader = include.name.rfind('Q', 0) == 0 || include.name.rfind("qt", 0) == 0;
                if (qtHeader && !kLayers[unit.layer].qt)
                    problems.push_back(at + ": the " + kLayers[unit.layer].folder + " layer uses no Qt");
                continue;
            }
            // "vcl/forms.h" splits into "vcl" and "forms.h". Without a slash the whole name
            // becomes the folder, which matches no layer and is reported.
            const auto slash = include.name.find('/');
            const std::string folder = include.name.substr(0, slash);
            const std::string rest = slash == std::string::npos ? "" : include.name.substr(slash + 1);
            if (folder == "layout")
                continue; // the layout-file rules lie below the whole toolkit
            std::optional<int> layer;
            if (folder == "vcl") {
                layer = LayerOfPublicHeader(rest);
            } else {
                layer = LayerOfFolder(folder);
                // Reported whatever the ranks are, so one include can give two problems: private,
                // and from a layer above.
                if (layer && unit.isPublic)
                    problems.push_back(at + ": a public header includes a private one");
            }
            // An equal rank passes. A painting unit (2) that includes "vcl/forms.h" (4) is
            // reported; a forms unit that includes a painting header is not.
            if (!layer)
                problems.push_back(at + ": a header of no layer");
            else if (*layer > unit.layer)
                problems.push_back(at + ": the " + kLayers[*layer].folder + " layer lies above the "
                                   + kLayers[unit.layer].folder + " layer");
        }
    }
    // Problems are gathered and listed together, so that one run shows every breach.
    std::string listed;
    for (const std::string &problem : problems)
        listed += "\n  " + problem;
    EXPECT_TRUE(problems.empty()) << problems.size() << " includes break the layers:" << listed;
}

} // namespace
