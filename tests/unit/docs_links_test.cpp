// The README is the door to docs/: every page there is linked from it, and every relative link of
// the README and the pages reaches a file of the tree and, with a #fragment, a heading of that
// page. A page renamed or a heading reworded would otherwise leave a link that goes nowhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
const fs::path SOURCE_DIR = VURKEL_SOURCE_DIR;

std::string textOf(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The fragment a heading gets on the forge: lower case, spaces to '-', other punctuation and
// symbols (backticks, brackets, dots, slashes, "×") left out.
std::string anchorOf(const std::string& heading)
{
    std::string anchor;
    for (const unsigned char c : heading)
        if (std::isalnum(c) && c < 0x80)
            anchor += static_cast<char>(std::tolower(c));
        else if (c == ' ' || c == '-' || c == '_')
            anchor += c == ' ' ? '-' : static_cast<char>(c);
    return anchor;
}

std::set<std::string> anchorsOf(const std::string& page)
{
    std::set<std::string> anchors;
    std::istringstream lines(page);
    bool inCode = false;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("```", 0) == 0)
            inCode = !inCode;
        else if (!inCode && line.rfind('#', 0) == 0)
        {
            const auto text = line.find_first_not_of('#');
            if (text != std::string::npos && line[text] == ' ')
                anchors.insert(anchorOf(line.substr(text + 1)));
        }
    }
    return anchors;
}

// Each link target as written (path, path#fragment or #fragment), but those with a scheme.
std::vector<std::string> relativeLinksOf(const std::string& page)
{
    std::vector<std::string> links;
    const std::regex link(R"(\]\(([^)\s]+)\))");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), link); it != std::sregex_iterator(); ++it)
    {
        const std::string target = (*it)[1];
        if (!std::regex_search(target, std::regex("^[a-z]+:")))
            links.push_back(target);
    }
    return links;
}

// What is wrong with `link` of the page `from`, or "" when it reaches its file and heading.
std::string brokenLink(const fs::path& from, const std::string& link)
{
    const auto hash = link.find('#');
    const std::string path = link.substr(0, hash);
    const fs::path target = path.empty() ? from : (from.parent_path() / path).lexically_normal();
    if (!fs::exists(target))
        return from.filename().string() + ": '" + link + "' names no file";
    if (hash == std::string::npos || target.extension() != ".md")
        return "";
    if (anchorsOf(textOf(target)).count(link.substr(hash + 1)) == 0)
        return from.filename().string() + ": '" + link + "' names no heading of " + target.filename().string();
    return "";
}

std::vector<fs::path> docsPages()
{
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(SOURCE_DIR / "docs"))
        if (entry.path().extension() == ".md")
            pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    return pages;
}
}

TEST(DocsLinks, HeadingsGiveTheForgesFragments)
{
    const struct
    {
        const char* heading;
        const char* anchor;
    } cases[] = {
        {"Figures now", "figures-now"},
        {"Install (release archive, Debian package)", "install-release-archive-debian-package"},
        {"Tests (`scripts/windows-test.sh`, the windows part of `test.sh`)",
         "tests-scriptswindows-testsh-the-windows-part-of-testsh"},
        {"What the browser lacks: Tarnis/Host", "what-the-browser-lacks-tarnishost"},
        {"1920 × 1080", "1920--1080"},
        {"snake_case and-dashes", "snake_case-and-dashes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(anchorOf(c.heading), c.anchor) << c.heading;
}

TEST(DocsLinks, AFragmentOrAPathThatIsNotThereIsNamed)
{
    const fs::path readme = SOURCE_DIR / "README.md";
    const struct
    {
        const char* link;
        bool broken;
    } cases[] = {
        {"docs/frame-cost.md", false},
        {"docs/frame-cost.md#figures-now", false},
        {"docs/frame-cost.md#figures-then", true},
        {"docs/no-such-page.md", true},
        {"LICENSE", false},
        {"#no-such-heading-here", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!brokenLink(readme, c.link).empty(), c.broken) << c.link;
}

TEST(DocsLinks, EveryRelativeLinkOfTheReadmeAndThePagesReachesItsFileAndHeading)
{
    std::vector<fs::path> pages = docsPages();
    pages.push_back(SOURCE_DIR / "README.md");
    int links = 0;
    for (const auto& page : pages)
        for (const std::string& link : relativeLinksOf(textOf(page)))
        {
            ++links;
            EXPECT_EQ(brokenLink(page, link), "");
        }
    EXPECT_GT(links, 0) << "no link read: the pattern no longer matches the pages' links";
}

TEST(DocsLinks, TheReadmeLinksEveryPageOfDocs)
{
    std::set<std::string> linked;
    for (const std::string& link : relativeLinksOf(textOf(SOURCE_DIR / "README.md")))
        linked.insert(fs::path(link.substr(0, link.find('#'))).lexically_normal().generic_string());
    const auto pages = docsPages();
    ASSERT_FALSE(pages.empty());
    for (const auto& page : pages)
        EXPECT_EQ(linked.count("docs/" + page.filename().string()), 1u)
            << page.filename() << " is not linked from the README";
}
