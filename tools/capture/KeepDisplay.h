// A connection of our own to the X display for as long as this object lives. Xvfb resets when
// its last client leaves and refuses connections meanwhile; holding one lets a new window open
// right after the previous one closed. Does nothing without a display.
#ifndef VURKEL_CAPTURE_KEEPDISPLAY_H
#define VURKEL_CAPTURE_KEEPDISPLAY_H

class KeepDisplay
{
public:
    KeepDisplay();
    ~KeepDisplay();
    KeepDisplay(const KeepDisplay&) = delete;
    KeepDisplay& operator=(const KeepDisplay&) = delete;

    // The default screen's size in pixels; 0 x 0 without a display.
    struct ScreenSize
    {
        int width = 0, height = 0;
    };
    ScreenSize screenSize() const;

private:
    void* display; // X11's Display, kept out of this header: its Window clashes with ours
};

#endif
