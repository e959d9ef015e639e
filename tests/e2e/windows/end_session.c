/* Ends the Windows session for one program as Windows does at sign-out: the
 * query, then the end, sent to its shown top-level window of the given title.
 * Exits 0 when the program agreed to end, 1 when it refused, 2 when no such
 * window was found. */
#include <windows.h>

static HWND found;

static BOOL CALLBACK visit(HWND window, LPARAM title) {
    wchar_t text[64];
    if (IsWindowVisible(window) && GetWindowTextW(window, text, 64) > 0 &&
        lstrcmpW(text, (const wchar_t *)title) == 0) {
        found = window;
        return FALSE;
    }
    return TRUE;
}

int wmain(int argc, wchar_t **argv) {
    if (argc != 2) return 2;
    EnumWindows(visit, (LPARAM)argv[1]);
    if (!found) return 2;
    const LRESULT agreed = SendMessageW(found, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SendMessageW(found, WM_ENDSESSION, agreed ? TRUE : FALSE, ENDSESSION_LOGOFF);
    return agreed ? 0 : 1;
}
