/* Prints the display's current mode as WIDTHxHEIGHT, for the Windows rows that check the demo puts
   a full-screen mode back (scripts/windows-test.sh). */
#include <stdio.h>
#include <windows.h>

int main(void)
{
    DEVMODEW mode;
    ZeroMemory(&mode, sizeof(mode));
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsW(NULL, ENUM_CURRENT_SETTINGS, &mode))
        return 1;
    printf("%lux%lu\n", (unsigned long)mode.dmPelsWidth, (unsigned long)mode.dmPelsHeight);
    return 0;
}
