#include "Utils/Settings.h"

#include "Utils/InputFile.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <sstream>

namespace
{
const char UTF8_BOM[] = "\xEF\xBB\xBF";
}

Settings::Settings(const std::string& fileName)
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
    std::istringstream file(contents);
    std::string name;
    double value = 0.0;
    while (file >> name >> value)
        settings[name] = value;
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
