/* A user's busy desktop on Windows, and what it looks like from inside:
 *   busy_desktop cover   opens a borderless window covering the screen (a
 *                        game, a film), brings it to the front, prints
 *                        "shown" and keeps it until a line (or the end) on
 *                        standard input;
 *   busy_desktop window  the same with an ordinary window (the user typing
 *                        in another program);
 *   busy_desktop state TITLE
 *                        prints the shown window of that title as
 *                        "topmost=0|1 front=0|1 over-cover=0|1": whether it
 *                        is in the top band, whether it is the foreground
 *                        window, and whether it is stacked above the
 *                        covering window (0 when there is none), then the
 *                        foreground window's title;
 *   busy_desktop balloons
 *                        prints how many balloon tips are shown;
 *   busy_desktop facts TITLE
 *                        prints the shown window of that title as the pet's
 *                        busy watch sees it: its facts, gathered by the
 *                        program's own code (busy_desktop_facts.cpp), and
 *                        "fills=0|1", whether it fills its monitor;
 *   busy_desktop session lock|unlock
 *                        tells the pet's busy watch that the session was
 *                        locked or unlocked, as Windows does to a window
 *                        registered for the session's changes (Wine sends
 *                        none); prints how many watches were told;
 *   busy_desktop settings
 *                        sends WM_SETTINGCHANGE to every top-level window, as
 *                        Windows does when presentation settings end.
 * Exits 2 on bad arguments or when the window is not found. */
#include <stdio.h>
#include <windows.h>
#include <wtsapi32.h>

int busy_desktop_print_facts(HWND window);

static const wchar_t kCoverTitle[] = L"Busy Desktop Cover";
static const wchar_t kWindowTitle[] = L"Busy Desktop Window";

static LRESULT CALLBACK cover_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        FillRect(dc, &paint.rcPaint, (HBRUSH)GetStockObject(BLACK_BRUSH));
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

static DWORD WINAPI close_on_input(LPVOID window) {
    char line[16];
    DWORD read = 0;
    ReadFile(GetStdHandle(STD_INPUT_HANDLE), line, sizeof line, &read, NULL);
    PostMessageW((HWND)window, WM_CLOSE, 0, 0);
    return 0;
}

static int open_window(int covering) {
    WNDCLASSW type = {0};
    type.lpfnWndProc = cover_proc;
    type.hInstance = GetModuleHandleW(NULL);
    type.lpszClassName = L"BusyDesktopCover";
    type.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    if (!RegisterClassW(&type)) return 1;
    HWND window =
        covering ? CreateWindowExW(0, type.lpszClassName, kCoverTitle, WS_POPUP, 0, 0,
                                   GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                   NULL, NULL, type.hInstance, NULL)
                 : CreateWindowExW(0, type.lpszClassName, kWindowTitle, WS_OVERLAPPEDWINDOW, 20, 20,
                                   400, 300, NULL, NULL, type.hInstance, NULL);
    if (!window) return 1;
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    UpdateWindow(window);
    printf("shown\n");
    fflush(stdout);
    CloseHandle(CreateThread(NULL, 0, close_on_input, window, 0, NULL));
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

struct search {
    const wchar_t* title;
    int min_size;
    HWND found;
};

static BOOL CALLBACK visit(HWND window, LPARAM data) {
    struct search* search = (struct search*)data;
    wchar_t text[64];
    RECT rect;
    if (IsWindowVisible(window) && GetWindowTextW(window, text, 64) > 0 &&
        lstrcmpW(text, search->title) == 0 && GetWindowRect(window, &rect) &&
        rect.right - rect.left >= search->min_size && rect.bottom - rect.top >= search->min_size) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND shown_window(const wchar_t* title, int min_size) {
    struct search search = {title, min_size, NULL};
    EnumWindows(visit, (LPARAM)&search);
    return search.found;
}

/* Whether `upper` comes before `lower` in the top-level stacking order. */
static int stacked_above(HWND upper, HWND lower) {
    for (HWND window = GetWindow(upper, GW_HWNDNEXT); window;
         window = GetWindow(window, GW_HWNDNEXT))
        if (window == lower) return 1;
    return 0;
}

static DWORD pet_process(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

static int state(const wchar_t* title) {
    /* The program's tray icon and hidden helpers carry its title too, but are small. */
    HWND window = shown_window(title, 200);
    if (!window) return 2;
    HWND cover = shown_window(kCoverTitle, 200);
    const int topmost = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    HWND front = GetForegroundWindow();
    wchar_t front_title[64] = L"", front_type[64] = L"";
    DWORD front_process = 0;
    if (front) {
        GetWindowTextW(front, front_title, 64);
        GetClassNameW(front, front_type, 64);
        GetWindowThreadProcessId(front, &front_process);
    }
    printf(
        "topmost=%d front=%d over-cover=%d (foreground: \"%ls\" %ls of process %lu; the pet's "
        "%lu)\n",
        topmost, front == window, cover ? stacked_above(window, cover) : 0, front_title, front_type,
        front_process, pet_process(window));
    return 0;
}

static BOOL CALLBACK count_balloon(HWND window, LPARAM count) {
    wchar_t type[32];
    if (IsWindowVisible(window) && GetClassNameW(window, type, 32) > 0 &&
        lstrcmpiW(type, L"tooltips_class32") == 0 &&
        (GetWindowLongW(window, GWL_STYLE) & 0x40 /* TTS_BALLOON */))
        ++*(int*)count;
    return TRUE;
}

static int told = 0;

static BOOL CALLBACK tell_session(HWND window, LPARAM event) {
    wchar_t type[32];
    if (GetClassNameW(window, type, 32) > 0 && lstrcmpW(type, L"PomveeBusyWatch") == 0) {
        DWORD session = 0;
        ProcessIdToSessionId(GetCurrentProcessId(), &session);
        SendMessageW(window, WM_WTSSESSION_CHANGE, (WPARAM)event, (LPARAM)session);
        ++told;
    }
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && lstrcmpW(argv[1], L"cover") == 0) return open_window(1);
    if (argc == 2 && lstrcmpW(argv[1], L"window") == 0) return open_window(0);
    if (argc == 3 && lstrcmpW(argv[1], L"state") == 0) return state(argv[2]);
    if (argc == 2 && lstrcmpW(argv[1], L"balloons") == 0) {
        int count = 0;
        EnumWindows(count_balloon, (LPARAM)&count);
        printf("%d\n", count);
        return 0;
    }
    if (argc == 3 && lstrcmpW(argv[1], L"facts") == 0) {
        HWND window = shown_window(argv[2], 200);
        return window ? busy_desktop_print_facts(window) : 2;
    }
    if (argc == 3 && lstrcmpW(argv[1], L"session") == 0) {
        const int lock = lstrcmpW(argv[2], L"lock") == 0;
        if (!lock && lstrcmpW(argv[2], L"unlock") != 0) return 2;
        EnumWindows(tell_session, lock ? WTS_SESSION_LOCK : WTS_SESSION_UNLOCK);
        printf("%d\n", told);
        return told ? 0 : 2;
    }
    if (argc == 2 && lstrcmpW(argv[1], L"settings") == 0) {
        DWORD_PTR result;
        SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, 0, SMTO_ABORTIFHUNG, 5000,
                            &result);
        return 0;
    }
    return 2;
}
