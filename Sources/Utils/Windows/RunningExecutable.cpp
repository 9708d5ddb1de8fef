#include "Utils/DataFolder.h"

#include <windows.h>

#include <string>

std::filesystem::path runningExecutable()
{
    // The path may be longer than MAX_PATH (a long-path folder): grow until it fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;)
    {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size())
        {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
}
