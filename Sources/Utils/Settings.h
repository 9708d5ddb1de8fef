// Named numbers read once from a small text file: whitespace-separated name/value pairs (a pair
// may span lines, a line may hold several), the last value of a name wins, names are
// case-sensitive. A missing file is not an error: every lookup then gets its default. Values are
// held in double precision, so that every int (a seed) is kept exactly.
//
// A line not understood costs that line, not the file: one line on stderr names its first name
// that failed and its line number, and reading goes on. A name whose value is not a number (or is
// beyond a double) skips the rest of the name's line and reading resumes at the next line; a name
// left without a value at the end is dropped; a name the caller does not read is stored as any
// other, and said. Each line of the file is reported once at most.
#ifndef VURKEL_UTILS_SETTINGS_H
#define VURKEL_UTILS_SETTINGS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Settings
{
public:
    // A settings file is a few lines: anything larger is not one.
    static constexpr std::uintmax_t MAX_FILE_BYTES = 64 * 1024;

    // "Fail to open the setting file" on stderr when the path is not a readable regular file of
    // at most MAX_FILE_BYTES. A leading UTF-8 byte-order mark is skipped. `namesRead`: the names
    // the caller reads; any other is reported (none when the list is empty).
    explicit Settings(const std::string& fileName, const std::vector<std::string>& namesRead = {});

    // The file's value for the name, or defaultValue. Never adds to the map.
    float getSetting(const std::string& settingName, float defaultValue) const;
    // The value truncated toward zero, when it is a number from minimum to the largest unsigned
    // int; otherwise one line on stderr and defaultValue (a negative, NaN or huge value cannot
    // become a size or a seed).
    unsigned int getUnsigned(const std::string& settingName, unsigned int defaultValue,
                             unsigned int minimum = 0) const;

    // The value truncated toward zero when it fits an int; otherwise one line on stderr and
    // defaultValue.
    int getInteger(const std::string& settingName, int defaultValue) const;

    // A switch: on when the value truncated toward zero is not 0 (so 0.5 is off).
    bool getFlag(const std::string& settingName, bool defaultValue) const;

    const std::map<std::string, double>& getAll() const { return settings; }

private:
    void readPairs(const std::string& contents, const std::vector<std::string>& namesRead);

    std::map<std::string, double> settings;
};

#endif
