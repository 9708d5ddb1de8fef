// Windows keeps a user's files of a program on this machine alone under %LOCALAPPDATA%.
#include "main/FrameStatistics.h"

#include <cstdlib>

std::filesystem::path ownFrameReportFile(std::string& unknown)
{
    const wchar_t* local = _wgetenv(L"LOCALAPPDATA");
    if (!local || !*local || !std::filesystem::path(local).is_absolute())
    {
        unknown = "LOCALAPPDATA is not set";
        return {};
    }
    return std::filesystem::path(local) / L"vurkel" / L"frame-report.txt";
}
