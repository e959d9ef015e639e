/* Ends the Windows session for one program as Windows does at sign-out: the
 * query, then the end, sent to its shown top-level window of the given title.
 *   end_session TITLE          a real round: exits 0 when the program agreed
 *                              to end, 1 when it refused;
 *   end_session TITLE cancel   a round another program cancelled: the query,
 *                              then the end with "the session goes on"; exits
 *                              0 when the program had agreed, 1 when not.
 * Exits 2 when no such window was found or on bad arguments. */
#include <windows.h>

static HWND found;

static BOOL CALLBACK visit(HWND window, LPARAM title) {
    wchar_t text[64];
    if (IsWindowVisible(window) && GetWindowTextW(window, text, 64) > 0 &&
        lstrcmpW(text, (const wchar_t*)title) == 0) {
        found = window;
        return FALSE;
    }
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && !(argc == 3 && lstrcmpW(argv[2], L"cancel") == 0)) return 2;
    const int cancelled = argc == 3;
    EnumWindows(visit, (LPARAM)argv[1]);
    if (!found) return 2;
    const LRESULT agreed = SendMessageW(found, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
    SendMessageW(found, WM_ENDSESSION, agreed && !cancelled ? TRUE : FALSE, ENDSESSION_LOGOFF);
    return agreed ? 0 : 1;
}
