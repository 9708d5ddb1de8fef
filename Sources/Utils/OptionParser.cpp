#include "Utils/OptionParser.h"

#include <getopt.h>

#include <cstring>

namespace
{
// The long options whose names `written` (after its dashes, before any '=') begins.
std::vector<const KnownOption*> matching(const std::string& written, const std::vector<KnownOption>& known)
{
    const std::string name = written.substr(0, written.find('='));
    std::vector<const KnownOption*> found;
    for (const KnownOption& option : known)
    {
        if (name == option.name)
            return {&option};
        if (std::strncmp(option.name, name.c_str(), name.size()) == 0)
            found.push_back(&option);
    }
    return found;
}

// Why getopt_long refused the argument `written`.
std::string refusal(const std::string& written, int letter, const std::vector<KnownOption>& known)
{
    if (written.rfind("--", 0) != 0)
        return "unknown option '-" + std::string(1, static_cast<char>(letter ? letter : '?')) + "'";
    const std::vector<const KnownOption*> found = matching(written.substr(2), known);
    if (found.empty())
        return "unknown option '" + written.substr(0, written.find('=')) + "'";
    if (found.size() > 1)
    {
        std::string names;
        for (const KnownOption* option : found)
            names += std::string(names.empty() ? "" : ", ") + "--" + option->name;
        return "ambiguous option '" + written.substr(0, written.find('=')) + "': " + names;
    }
    return "--" + std::string(found.front()->name) + " takes no value";
}
}

bool parseOptions(const std::vector<std::string>& args, const std::vector<KnownOption>& known,
                  std::vector<ParsedOption>& parsed, std::string& error)
{
    parsed.clear();
    // '-': arguments that are not options come back in their place; ':': a missing value is
    // told apart from an unknown option.
    std::string letters = "-:";
    std::vector<option> longOptions;
    for (std::size_t k = 0; k < known.size(); ++k)
    {
        longOptions.push_back({known[k].name, known[k].takesValue ? required_argument : no_argument, nullptr,
                               static_cast<int>(256 + k)});
        if (known[k].letter)
            letters += std::string(1, known[k].letter) + (known[k].takesValue ? ":" : "");
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});

    std::vector<std::string> storage = args;
    std::vector<char*> argv;
    static char programName[] = "program";
    argv.push_back(programName);
    for (std::string& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size()) - 1;

    opterr = 0;
    optind = 0; // glibc: start afresh, also after an earlier parse
    for (;;)
    {
        const int previous = optind == 0 ? 1 : optind;
        const int code = getopt_long(argc, argv.data(), letters.c_str(), longOptions.data(), nullptr);
        if (code == -1)
            break;
        // The argument getopt_long was reading: where it stood (it may have gone past a value).
        const std::string written = previous < argc ? argv[previous] : "";
        if (code == 1)
            parsed.push_back({"", optarg});
        else if (code >= 256)
        {
            const KnownOption& option = known[static_cast<std::size_t>(code - 256)];
            parsed.push_back({option.name, optarg ? optarg : ""});
        }
        else if (code == ':' && written.rfind("--", 0) == 0 && written.find('=') != std::string::npos)
        {
            // A flag given a value: mingw-w64's getopt_long says ':' for it where glibc says '?'.
            error = refusal(written, optopt, known) + " (see --help)";
            return false;
        }
        else if (code == ':')
        {
            std::string name = written.substr(0, written.find('='));
            for (const KnownOption& option : known)
                if (optopt != 0 && option.letter == optopt)
                    name = "-" + std::string(1, option.letter);
            if (name.rfind("--", 0) == 0 && matching(name.substr(2), known).size() == 1)
                name = "--" + std::string(matching(name.substr(2), known).front()->name);
            error = name + " needs a value (see --help)";
            return false;
        }
        else if (code == '?')
        {
            error = refusal(written, optopt, known) + " (see --help)";
            return false;
        }
        else
        {
            for (const KnownOption& option : known)
                if (option.letter == code)
                    parsed.push_back({option.name, optarg ? optarg : ""});
        }
    }
    // After "--" getopt_long leaves the rest to the caller.
    for (int k = optind; k < argc; ++k)
        parsed.push_back({"", argv[k]});
    return true;
}
