// A private folder for files a test writes, under $TMPDIR (else /tmp), removed with its contents
// afterwards.
#ifndef VURKEL_TESTS_TEMPFOLDER_H
#define VURKEL_TESTS_TEMPFOLDER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vurkel-test-XXXXXX";
        const char* made = mkdtemp(pattern.data());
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

// The whole file as bytes (empty when it cannot be read).
inline std::string readBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#endif
