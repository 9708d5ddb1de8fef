// A private folder under /tmp for files a test writes, removed with its contents afterwards.
#ifndef VURKEL_TESTS_GL_TEMPFOLDER_H
#define VURKEL_TESTS_GL_TEMPFOLDER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/vurkel-gl-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "";
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes the bytes as they are and returns the file's full path.
    std::string write(const std::string& name, const std::string& contents) const
    {
        const std::string file = path + "/" + name;
        std::ofstream(file, std::ios::binary) << contents;
        return file;
    }
    std::string file(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

#endif
