// Xorg with the dummy video driver: an X server that really switches display modes (Xvfb
// cannot), for the rows that check the demo leaves the mode as it found it.
#ifndef VURKEL_TESTS_E2E_XORGDUMMY_H
#define VURKEL_TESTS_E2E_XORGDUMMY_H

#include <filesystem>
#include <optional>
#include <string>

// Xorg with the dummy video driver on a display of its own, killed with this object. Needs root
// and xserver-xorg-video-dummy; without them display() is empty.
class XorgDummy
{
public:
    XorgDummy();
    ~XorgDummy();
    XorgDummy(const XorgDummy&) = delete;
    XorgDummy& operator=(const XorgDummy&) = delete;

    const std::string& display() const { return name; }
    int processId() const { return pid; }

    // The screen's current video mode, "WxH", as XF86VidModeGetModeLine reads it.
    std::optional<std::string> mode() const;

private:
    std::filesystem::path folder;
    std::string name;
    int pid = -1;
};

#endif
