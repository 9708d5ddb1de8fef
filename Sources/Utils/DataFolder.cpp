#include "Utils/DataFolder.h"

#include <system_error>

namespace fs = std::filesystem;

// The installed data folder seen from the installed bin/ folder; the build passes the one its
// install rules use.
#ifndef VURKEL_INSTALLED_DATA_FROM_BIN
#define VURKEL_INSTALLED_DATA_FROM_BIN "../share/vurkel"
#endif

std::vector<DataPlace> dataPlaces(const fs::path& workingFolder, const fs::path& executable)
{
    std::vector<DataPlace> places{{workingFolder, "the working folder"}};
    if (executable.empty())
        return places;
    const fs::path bin = executable.parent_path();
    places.push_back({bin, "beside the executable"});
    // Normalised on the text alone: with the default value, /opt/demo/bin gives
    // /opt/demo/share/vurkel.
    places.push_back({(bin / VURKEL_INSTALLED_DATA_FROM_BIN).lexically_normal(), "the installed data folder"});
    return places;
}

bool holdsDemoData(const fs::path& folder)
{
    std::error_code ec;
    return fs::is_directory(folder / "data" / "shaders", ec) && fs::is_directory(folder / "data" / "music", ec);
}

std::optional<fs::path> findDataFolder(const std::vector<DataPlace>& places)
{
    for (const DataPlace& place : places)
        if (holdsDemoData(place.folder))
            return place.folder;
    return std::nullopt;
}

std::string noDataFolderMessage(const std::vector<DataPlace>& places)
{
    std::string message = "Fail to find the data folder: no data/ in";
    for (std::size_t i = 0; i < places.size(); ++i)
    {
        // Three places read as "in A, B or C": a space before the first, "or" before the last and
        // a comma between the others.
        message += i == 0 ? " " : i + 1 == places.size() ? " or " : ", ";
        message += "'" + places[i].folder.string() + "' (" + places[i].role + ")";
    }
    return message;
}

std::vector<DataPlace> ownDataPlaces()
{
    std::error_code ec;
    const fs::path working = fs::current_path(ec);
    // An unknown working folder becomes ".", so the list always has a first entry, which
    // enterDataFolder relies on when it calls front().
    return dataPlaces(ec ? fs::path(".") : working, runningExecutable());
}

bool enterDataFolder(std::string& failure)
{
    const std::vector<DataPlace> places = ownDataPlaces();
    const std::optional<fs::path> found = findDataFolder(places);
    if (!found)
    {
        failure = noDataFolderMessage(places);
        return false;
    }
    if (*found == places.front().folder)
        return true; // already there, as before the search existed
    std::error_code ec;
    // Relative paths opened after this resolve against the folder found, for the whole process.
    fs::current_path(*found, ec);
    if (ec)
    {
        failure = "Fail to enter the data folder '" + found->string() + "': " + ec.message();
        return false;
    }
    return true;
}
