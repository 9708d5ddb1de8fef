#include "Utils/Settings.h"

#include "Utils/InputFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

namespace
{
const char UTF8_BOM[] = "\xEF\xBB\xBF";
// How much of a word a report shows.
constexpr std::size_t SHOWN_BYTES = 40;

// A word of the file and the line it is on (from 1). White space is the C locale's, as for
// stream extraction.
struct Word
{
    std::string text;
    unsigned int line;
};

std::vector<Word> wordsOf(const std::string& contents)
{
    std::vector<Word> words;
    unsigned int line = 1;
    std::size_t at = 0;
    while (at < contents.size())
    {
        if (std::isspace(static_cast<unsigned char>(contents[at])))
        {
            line += contents[at++] == '\n';
            continue;
        }
        const std::size_t begin = at;
        while (at < contents.size() && !std::isspace(static_cast<unsigned char>(contents[at])))
            ++at;
        words.push_back({contents.substr(begin, at - begin), line});
    }
    return words;
}

// The word for a console line: bytes that do not print as \xNN, a long word cut short.
std::string shown(const std::string& word)
{
    std::string text;
    for (std::size_t i = 0; i < word.size() && i < SHOWN_BYTES; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        if (c >= 0x20 && c < 0x7f)
            text += static_cast<char>(c);
        else
        {
            char escaped[5];
            std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            text += escaped;
        }
    }
    return word.size() > SHOWN_BYTES ? text + "..." : text;
}

// The whole word as a number, the way stream extraction reads one; else why it is none.
bool readValue(const std::string& word, double& value, std::string& why)
{
    std::istringstream in(word);
    if (in >> value && in.peek() == std::char_traits<char>::eof())
        return true;
    char* end = nullptr;
    errno = 0;
    std::strtod(word.c_str(), &end);
    const bool tooLarge = errno == ERANGE && end && *end == '\0';
    why = tooLarge ? "its value " + shown(word) + " is out of range"
                   : "a number should follow it, not '" + shown(word) + "'";
    return false;
}

std::string notRead(const std::vector<std::string>& namesRead)
{
    std::string why = "the demo reads only ";
    for (std::size_t i = 0; i < namesRead.size(); ++i)
        why += (i == 0 ? "" : i + 1 == namesRead.size() ? " and " : ", ") + namesRead[i];
    return why + " (ignored)";
}
}

Settings::Settings(const std::string& fileName, const std::vector<std::string>& namesRead)
{
    std::string contents, reason;
    if (!readInputFile(fileName, MAX_FILE_BYTES, contents, reason))
    {
        std::cerr << "Fail to open the setting file" << std::endl;
        return;
    }
    // Editors that save "UTF-8 with BOM" put it before the first name.
    if (contents.compare(0, sizeof(UTF8_BOM) - 1, UTF8_BOM) == 0)
        contents.erase(0, sizeof(UTF8_BOM) - 1);
    readPairs(contents, namesRead);
}

void Settings::readPairs(const std::string& contents, const std::vector<std::string>& namesRead)
{
    const std::vector<Word> words = wordsOf(contents);
    unsigned int lastReported = 0; // names come in line order: one report per line
    const auto report = [&lastReported](const Word& name, const std::string& why) {
        if (name.line == lastReported)
            return;
        lastReported = name.line;
        std::cerr << "Setting '" << shown(name.text) << "' on line " << name.line << " not understood: " << why
                  << std::endl;
    };
    std::size_t at = 0;
    while (at < words.size())
    {
        const Word& name = words[at];
        if (at + 1 == words.size())
        {
            report(name, "no value follows it (ignored)");
            break;
        }
        double value = 0.0;
        std::string why;
        if (!readValue(words[at + 1].text, value, why))
        {
            // Resume at the next line: a value on it becomes the next name.
            report(name, why + " (the rest of the line is skipped)");
            while (at < words.size() && words[at].line == name.line)
                ++at;
            continue;
        }
        settings[name.text] = value;
        if (!namesRead.empty() && std::find(namesRead.begin(), namesRead.end(), name.text) == namesRead.end())
            report(name, notRead(namesRead));
        at += 2;
    }
}

float Settings::getSetting(const std::string& settingName, float defaultValue) const
{
    const auto found = settings.find(settingName);
    if (found == settings.end())
        return defaultValue;
    // Beyond float's range the value becomes an infinity rather than undefined behaviour.
    const double value = found->second;
    if (std::fabs(value) > std::numeric_limits<float>::max())
        return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

namespace
{
// The stored value truncated toward zero if it lies in [low, high]; else the default, said once.
template <typename Integer>
Integer truncatedInRange(const std::map<std::string, double>& settings, const std::string& settingName,
                         Integer defaultValue, double low, double high)
{
    const auto found = settings.find(settingName);
    if (found == settings.end())
        return defaultValue;
    const double value = std::trunc(found->second);
    if (std::isfinite(value) && value >= low && value <= high)
        return static_cast<Integer>(value);
    std::cerr << "Setting '" << settingName << "' out of range (" << found->second << "), using "
              << defaultValue << std::endl;
    return defaultValue;
}
}

unsigned int Settings::getUnsigned(const std::string& settingName, unsigned int defaultValue,
                                   unsigned int minimum) const
{
    return truncatedInRange(settings, settingName, defaultValue, minimum,
                            static_cast<double>(std::numeric_limits<unsigned int>::max()));
}

int Settings::getInteger(const std::string& settingName, int defaultValue) const
{
    return truncatedInRange(settings, settingName, defaultValue,
                            static_cast<double>(std::numeric_limits<int>::min()),
                            static_cast<double>(std::numeric_limits<int>::max()));
}

bool Settings::getFlag(const std::string& settingName, bool defaultValue) const
{
    const auto found = settings.find(settingName);
    return found == settings.end() ? defaultValue : std::trunc(found->second) != 0.0;
}
