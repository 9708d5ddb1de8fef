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

unsigned int Settings::getUnsigned(const std::string& settingName, unsigned int defaultValue,
                                   unsigned int minimum) const
{
    const auto found = settings.find(settingName);
    if (found == settings.end())
        return defaultValue;
    const double value = std::trunc(static_cast<double>(found->second));
    if (std::isfinite(value) && value >= minimum &&
        value <= static_cast<double>(std::numeric_limits<unsigned int>::max()))
        return static_cast<unsigned int>(value);
    std::cerr << "Setting '" << settingName << "' out of range (" << found->second << "), using "
              << defaultValue << std::endl;
    return defaultValue;
}
