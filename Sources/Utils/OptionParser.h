// Command lines in the GNU manner, through the C library's getopt_long: `--name value` and
// `--name=value`, an unambiguous abbreviation of a name, `--` ending the options, and the
// arguments that are not options kept in their order. Each mistake is one readable sentence,
// which the program writes after its own name and leaves with status 2.
#ifndef VURKEL_UTILS_OPTIONPARSER_H
#define VURKEL_UTILS_OPTIONPARSER_H

#include <string>
#include <vector>

struct KnownOption
{
    const char* name;    // without the dashes: "size"
    bool takesValue;
    char letter = '\0';  // a short form (-h), or none
};

struct ParsedOption
{
    std::string name;  // as its KnownOption names it; empty for an argument that is not an option
    std::string value; // the option's value, or the argument itself
};

// `args` without the program's name. False with `error` set ("unknown option '--foo'",
// "--size needs a value", "--help takes no value", "ambiguous option '--s': --seed, --size")
// on the first mistake; every error ends with " (see --help)".
bool parseOptions(const std::vector<std::string>& args, const std::vector<KnownOption>& known,
                  std::vector<ParsedOption>& parsed, std::string& error);

#endif
