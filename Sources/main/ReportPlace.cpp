#include "main/FrameStatistics.h"

#include <cstdlib>

std::filesystem::path ownFrameReportFile(std::string& unknown)
{
    std::filesystem::path file = frameReportFile(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    if (file.empty())
        unknown = "neither XDG_STATE_HOME nor HOME is set";
    return file;
}
