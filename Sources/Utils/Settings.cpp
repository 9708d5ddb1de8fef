#include "Utils/Settings.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>

Settings::Settings(const std::string& fileName)
{
    std::ifstream file(fileName.c_str());
    if (!file.is_open())
    {
        std::cerr << "Fail to open the setting file" << std::endl;
        return;
    }
    std::string name;
    float value = 0.0f;
    while (file >> name >> value)
        settings[name] = value;
}

float Settings::getSetting(const std::string& settingName, float defaultValue) const
{
    const auto found = settings.find(settingName);
    return found == settings.end() ? defaultValue : found->second;
}

namespace
{
// The stored value truncated toward zero if it lies in [low, high]; else the default, said once.
template <typename Integer>
Integer truncatedInRange(const std::map<std::string, float>& settings, const std::string& settingName,
                         Integer defaultValue, double low, double high)
{
    const auto found = settings.find(settingName);
    if (found == settings.end())
        return defaultValue;
    const double value = std::trunc(static_cast<double>(found->second));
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
