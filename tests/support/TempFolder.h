// A private folder for files a test writes, under $TMPDIR (else /tmp; on Windows the system's
// temporary folder), removed with its contents afterwards.
#ifndef VURKEL_TESTS_TEMPFOLDER_H
#define VURKEL_TESTS_TEMPFOLDER_H

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

class TempFolder
{
public:
    TempFolder()
    {
        // A fresh name made here (create_directory fails on one that exists), as mkdtemp does.
        std::random_device entropy;
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        for (int attempt = 0; attempt < 100 && path.empty(); ++attempt)
        {
            const std::filesystem::path candidate = base / ("vurkel-test-" + std::to_string(entropy()));
            if (std::filesystem::create_directory(candidate, ec))
                path = candidate.string();
        }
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
