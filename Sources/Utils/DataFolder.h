// Where the demo's data/ folder is. Every file is opened, and named on the console, by a path
// relative to the folder that holds data/ ("data/shaders/pulse.vs"). So once that folder is found
// the process enters it, and the console reads the same wherever the demo was started from: the
// working folder of a shell, the home folder of a file manager's double click, or / for a launcher.
#ifndef VURKEL_UTILS_DATAFOLDER_H
#define VURKEL_UTILS_DATAFOLDER_H

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A folder that may hold data/, with what it is to the user ("the working folder").
struct DataPlace
{
    std::filesystem::path folder;
    std::string role;
};

// The places in the order they are tried: the working folder (as always), the executable's own
// folder (an unpacked release archive), then the installed data folder, share/vurkel beside the
// executable's bin/ (a `cmake --install` tree, under whichever prefix it was installed to).
// Without a known executable, only the working folder.
std::vector<DataPlace> dataPlaces(const std::filesystem::path& workingFolder,
                                  const std::filesystem::path& executable);

// Whether `folder` holds the demo's data/: a folder named data with the folders the demo reads
// from, shaders/ and music/ (their files may still be missing or broken: each is then said as it
// is opened). An unrelated data/, such as a home folder's own, does not count, nor a file.
bool holdsDemoData(const std::filesystem::path& folder);

// The first place that holds the demo's data/.
std::optional<std::filesystem::path> findDataFolder(const std::vector<DataPlace>& places);

// One line naming every place searched, for when none holds data/.
std::string noDataFolderMessage(const std::vector<DataPlace>& places);

// The running program's file, from /proc/self/exe (symbolic links resolved) on Linux, from
// GetModuleFileNameW on Windows; empty if unknown.
std::filesystem::path runningExecutable();

// The places for this process: its working folder and its executable.
std::vector<DataPlace> ownDataPlaces();

// Enters the first of ownDataPlaces() that holds data/. False when none does or it cannot be
// entered: then `failure` holds the line to show and the working folder is left as it was, so
// that every file fails to open as it would have without the search.
bool enterDataFolder(std::string& failure);

#endif
