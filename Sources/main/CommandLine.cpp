#include "main/CommandLine.h"

#include "Utils/DataFolder.h"

#include <cstring>

std::string helpText(const std::string& version, const std::vector<std::string>& dataPlaces)
{
    std::string text = "Vurkel " + version +
                       ", a real-time audiovisual demo: six wireframe scenes in step\n"
                       "with its own music, about 103 seconds in full screen, then it exits by itself.\n"
                       "\n"
                       "Usage: vurkel [--help | --version]   (other arguments are ignored)\n"
                       "\n"
                       "It plays from the first of these folders that holds data/:\n";
    for (const std::string& place : dataPlaces)
        text += "  " + place + "\n";
    text += "Settings, data/settings.ini: pairs of a name and a number (the defaults here)\n"
            "  seed 42         the random seed: the same seed, the same picture\n"
            "  hres 640        window width and height in pixels\n"
            "  vres 480\n"
            "  fullscreen 1    1 full screen, 0 a window\n"
            "  stats 0         1: frame timing statistics printed at the end\n"
            "Keys: hold Escape to leave early.\n"
            "\n"
            "Exit status: 0 normal end (also when the graphics driver is too old),\n"
            "  252 other failures (no display...), 253 shaders or OpenGL error,\n"
            "  254 the engine could not start, 130/143 stopped by SIGINT/SIGTERM,\n"
            "  128 + N ended by another signal N (137 killed), the display mode put back.\n";
    return text;
}

std::optional<int> answerCommandLine(int argc, const char* const* argv, const std::string& version,
                                     std::ostream& out)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--version") == 0)
        {
            out << "vurkel " << version << std::endl;
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::vector<std::string> places;
            for (const DataPlace& place : ownDataPlaces())
                places.push_back(place.folder.string() + " (" + place.role + ")");
            out << helpText(version, places) << std::flush;
            return 0;
        }
    }
    return std::nullopt;
}
