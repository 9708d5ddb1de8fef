/* Starts a program as a console's program would (cmd, PowerShell): console_parent.exe PROGRAM
   [ARGUMENTS] runs it with this process's standard handles, on a console of this process's own
   for it to attach to, and exits with its status. A Ctrl-C that reaches this process (wine
   hands it a SIGINT so) is passed to every program on that console, as a Ctrl-C typed in a
   console window would be. For the Windows rows of scripts/windows-test.sh. */
#include <windows.h>

/* The event passed on comes back here too, as to every program on the console: once only. */
static volatile LONG passedOn = 0;

static BOOL WINAPI passOn(DWORD event)
{
    if ((event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) && InterlockedExchange(&passedOn, 1) == 0)
        GenerateConsoleCtrlEvent(event, 0);
    return TRUE;
}

int main(void)
{
    /* The command line after this program's own name. */
    wchar_t* line = GetCommandLineW();
    int quoted = 0;
    while (*line && (quoted || (*line != L' ' && *line != L'\t')))
    {
        if (*line == L'"')
            quoted = !quoted;
        ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;

    STARTUPINFOW start;
    ZeroMemory(&start, sizeof(start));
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    FreeConsole();
    AllocConsole();
    SetConsoleCtrlHandler(passOn, TRUE);

    PROCESS_INFORMATION child;
    if (!CreateProcessW(NULL, line, NULL, NULL, TRUE, 0, NULL, NULL, &start, &child))
        return 2;
    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(child.hProcess, &status);
    return (int)status;
}
