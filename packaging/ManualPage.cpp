// A manual page made from a program's --help text, so that the page and the program cannot
// disagree: the usage lines become the SYNOPSIS, each option line (two spaces, then a dash) an
// entry of OPTIONS with the lines under it, the paragraph that begins "Exit status:" the EXIT
// STATUS, and the rest the DESCRIPTION, kept line for line (its tables show as in the help).
// FILES, ENVIRONMENT and SEE ALSO come from the page's own text (packaging/man/<program>.txt): a
// heading (one of those three), then an entry per line with its description on the lines under
// it, each begun by a tab.
//
//   vurkel-manual-page PROGRAM SECTION SUMMARY VERSION DATE HELP-FILE PAGE-TEXT > page
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> linesOf(const std::string& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Roff for text: a backslash is \e, a hyphen \- (a minus, so that options copy as typed), and a
// line that begins with a dot or an apostrophe would be a request: \& before it.
std::string roff(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\\' ? std::string("\\e") : c == '-' ? std::string("\\-") : std::string(1, c);
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "--out DIR" as an entry's tag: the options in bold, their values in italics.
std::string tag(const std::string& text)
{
    std::istringstream words(text);
    std::string out;
    for (std::string word; words >> word;)
        out += (out.empty() ? "" : " ") + std::string(word[0] == '-' ? "\\fB" : "\\fI") + roff(word) + "\\fR";
    return out;
}

bool isOption(const std::string& line)
{
    return line.rfind("  -", 0) == 0;
}

struct Page
{
    std::vector<std::string> synopsis, description, exitStatus;
    std::vector<std::pair<std::string, std::vector<std::string>>> options;
};

Page split(const std::vector<std::string>& help, const std::string& program)
{
    Page page;
    bool inExit = false;
    for (std::size_t k = 0; k < help.size(); ++k)
    {
        const std::string& line = help[k];
        if (line.rfind("Usage: ", 0) == 0)
        {
            page.synopsis.push_back(trimmed(line.substr(7)));
            while (k + 1 < help.size() && trimmed(help[k + 1]).rfind(program + " ", 0) == 0 && help[k + 1][0] == ' ')
                page.synopsis.push_back(trimmed(help[++k]));
            continue;
        }
        if (line.rfind("Exit status:", 0) == 0)
            inExit = true;
        if (inExit)
        {
            if (trimmed(line).empty())
                inExit = false;
            else
                page.exitStatus.push_back(trimmed(line.rfind("Exit status:", 0) == 0 ? line.substr(12) : line));
            continue;
        }
        if (isOption(line))
        {
            // The tag ends where two spaces part it from its description.
            const std::size_t gap = line.find("  ", 2);
            std::vector<std::string> text;
            if (gap != std::string::npos && !trimmed(line.substr(gap)).empty())
                text.push_back(trimmed(line.substr(gap)));
            while (k + 1 < help.size() && help[k + 1].rfind("    ", 0) == 0 && !isOption(help[k + 1]))
                text.push_back(trimmed(help[++k]));
            page.options.emplace_back(trimmed(line.substr(0, gap)), text);
            continue;
        }
        if (!(trimmed(line).empty() && (page.description.empty() || page.description.back().empty())))
            page.description.push_back(line);
    }
    while (!page.description.empty() && trimmed(page.description.back()).empty())
        page.description.pop_back();
    return page;
}

void writeText(std::ostream& out, const std::vector<std::string>& text)
{
    for (const std::string& line : text)
        out << roff(line) << "\n";
}

// The page's own sections: "FILES", then entries ("data/settings.ini") with their tab-indented
// descriptions; SEE ALSO's lines as they are.
void writeOwnSections(std::ostream& out, const std::vector<std::string>& text)
{
    std::string section;
    for (const std::string& line : text)
    {
        if (trimmed(line).empty())
            continue;
        if (line == "FILES" || line == "ENVIRONMENT" || line == "SEE ALSO")
        {
            section = line;
            out << ".SH " << section << "\n";
        }
        else if (line[0] == '\t')
            out << roff(trimmed(line)) << "\n";
        else if (section == "SEE ALSO")
            out << roff(line) << "\n";
        else
            out << ".TP\n" << tag(line) << "\n";
    }
}
}

int main(int argc, char** argv)
{
    if (argc != 8)
    {
        std::cerr << "Usage: vurkel-manual-page PROGRAM SECTION SUMMARY VERSION DATE HELP-FILE PAGE-TEXT" << std::endl;
        return 2;
    }
    const std::string program = argv[1], section = argv[2], summary = argv[3], version = argv[4], date = argv[5];
    const std::vector<std::string> help = linesOf(argv[6]), own = linesOf(argv[7]);
    if (help.empty() || own.empty())
    {
        std::cerr << "vurkel-manual-page: no help text or no page text for " << program << std::endl;
        return 1;
    }
    const Page page = split(help, program);
    std::string title;
    for (char c : program)
        title += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::ostream& out = std::cout;
    out << ".TH " << roff(title) << " " << section << " \"" << date << "\" \"Vurkel " << version << "\" \""
        << (section == "6" ? "Games Manual" : "User Commands") << "\"\n";
    out << ".nh\n.ad l\n.SH NAME\n" << roff(program) << " \\- " << roff(summary) << "\n";
    out << ".SH SYNOPSIS\n.nf\n";
    for (const std::string& usage : page.synopsis)
    {
        const std::size_t space = usage.find(' ');
        out << "\\fB" << roff(usage.substr(0, space)) << "\\fR"
            << (space == std::string::npos ? "" : roff(usage.substr(space))) << "\n";
    }
    out << ".fi\n.SH DESCRIPTION\n.nf\n";
    writeText(out, page.description);
    out << ".fi\n.SH OPTIONS\n";
    for (const auto& [name, text] : page.options)
    {
        out << ".TP\n" << tag(name) << "\n";
        writeText(out, text);
    }
    std::vector<std::string> before, after;
    bool seeAlso = false;
    for (const std::string& line : own)
    {
        seeAlso = seeAlso || line == "SEE ALSO";
        (seeAlso ? after : before).push_back(line);
    }
    writeOwnSections(out, before);
    out << ".SH EXIT STATUS\n";
    writeText(out, page.exitStatus);
    writeOwnSections(out, after);
    return 0;
}
