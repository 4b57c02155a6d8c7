// How the platform layer's files include each other, read from the sources themselves: the
// include folders of the build keep one layer from reaching past the one below, but not a file
// from reaching a neighbour that reaches back, nor a file from talking to the X server beside
// the X11 back end.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path SourceRoot = ZIVO_SOURCE_DIR;

struct Include {
    std::string name; // as written between the quotes or angle brackets
    bool quoted = false;
};

std::vector<Include> includesOf(const fs::path& file) {
    static const std::regex line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> found;
    std::ifstream in(file);
    std::string text;
    std::smatch match;
    while (std::getline(in, text))
        if (std::regex_search(text, match, line))
            found.push_back({match[2].str(), match[1].str() == "\""});
    return found;
}

std::vector<fs::path> sourcesUnder(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(SourceRoot / folder)) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".h" || extension == ".cpp"))
            files.push_back(fs::relative(entry.path(), SourceRoot));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A unit is a header and its source ("platform/forms/Form"): a cycle through a .cpp file is a
// cycle all the same, as the two cannot be understood or tested apart.
std::string unitOf(const fs::path& file) {
    fs::path unit = file;
    unit.replace_extension();
    return unit.generic_string();
}

using Graph = std::map<std::string, std::set<std::string>>;

Graph platformUnits() {
    Graph graph;
    for (const fs::path& file : sourcesUnder("platform")) {
        const std::string unit = unitOf(file);
        std::set<std::string>& uses = graph[unit];
        for (const Include& include : includesOf(SourceRoot / file))
            if (include.quoted && include.name.starts_with("platform/") &&
                unitOf(include.name) != unit)
                uses.insert(unitOf(include.name));
    }
    return graph;
}

// The first cycle met, as the units along it with the first repeated at the end; empty when
// there is none.
std::vector<std::string> firstCycle(const Graph& graph) {
    enum class Mark { New, Open, Done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::vector<std::string> cycle;
    const auto visit = [&](const auto& self, const std::string& unit) -> bool {
        marks[unit] = Mark::Open;
        path.push_back(unit);
        const auto uses = graph.find(unit);
        if (uses != graph.end())
            for (const std::string& used : uses->second) {
                if (marks[used] == Mark::Open) {
                    cycle.assign(std::find(path.begin(), path.end(), used), path.end());
                    cycle.push_back(used);
                    return true;
                }
                if (marks[used] == Mark::New && self(self, used))
                    return true;
            }
        path.pop_back();
        marks[unit] = Mark::Done;
        return false;
    };
    for (const auto& [unit, uses] : graph)
        if (marks[unit] == Mark::New && visit(visit, unit))
            break;
    return cycle;
}

std::string joined(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : separator) + name;
    return text;
}

TEST(IncludeGraph, FindsACycleWhereThereIsOne) {
    const Graph graph = {{"a", {"b"}}, {"b", {"c"}}, {"c", {"a", "d"}}, {"d", {}}};
    EXPECT_EQ(joined(firstCycle(graph), " -> "), "a -> b -> c -> a");
    EXPECT_TRUE(firstCycle({{"a", {"b", "c"}}, {"b", {"c"}}, {"c", {}}}).empty());
}

TEST(IncludeGraph, ThePlatformLayersUnitsIncludeEachOtherWithoutACycle) {
    const Graph graph = platformUnits();
    ASSERT_GT(graph.size(), 20u);
    EXPECT_EQ(joined(firstCycle(graph), " -> "), "");
}

// The settings code is the bottom of the layer and the Win32 stand-ins sit on Qt alone: neither
// reaches up into the toolkit, nor into each other.
TEST(IncludeGraph, TheSettingsAndTheWin32CallsIncludeOnlyTheirOwnFolder) {
    std::vector<std::string> reaching;
    for (const char* folder : {"platform/settings/", "platform/win32/"})
        for (const fs::path& file : sourcesUnder(folder))
            for (const Include& include : includesOf(SourceRoot / file))
                if (include.quoted && include.name.starts_with("platform/") &&
                    !include.name.starts_with(folder))
                    reaching.push_back(file.generic_string() + " includes " + include.name);
    EXPECT_EQ(joined(reaching, "\n"), "");
}

// The X11 protocol is spoken in one room; everything else sees the toolkit's interfaces.
TEST(IncludeGraph, OnlyTheX11BackEndIncludesAnX11Header) {
    static const std::regex x11Header(R"(^(xcb/|X11/|xcb\.h$|Xlib|qpa/|QtGui/qguiapplication_platform))");
    std::vector<std::string> outside;
    std::vector<fs::path> files;
    for (const char* folder : {"platform", "rgn", "game", "pictures", "tools"})
        for (const fs::path& file : sourcesUnder(folder))
            files.push_back(file);
    files.push_back("main.cpp");
    std::size_t inside = 0;
    for (const fs::path& file : files)
        for (const Include& include : includesOf(SourceRoot / file)) {
            if (include.quoted || !std::regex_search(include.name, x11Header))
                continue;
            if (file.generic_string().starts_with("platform/forms/x11/"))
                ++inside;
            else
                outside.push_back(file.generic_string() + " includes <" + include.name + ">");
        }
    EXPECT_EQ(joined(outside, "\n"), "");
    EXPECT_GT(inside, 0u) << "the X11 back end was not found where it should be";
}

} // namespace
