/* Another program's window under the pet on Windows:
 *   click_catcher X Y WIDTH HEIGHT
 * opens a borderless window over that rectangle of the screen, puts it at the
 * bottom of the stacking order, never takes activation when clicked (so it
 * stays under the pet), prints "ready", then one line for each press it gets,
 * with the pointer's place on the screen: "press left|right|wheel X Y". It
 * closes on a line (or the end) on standard input. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static void report(const char* what, POINT at) {
    printf("press %s %ld %ld\n", what, at.x, at.y);
    fflush(stdout);
}

static POINT client_point(HWND window, LPARAM l) {
    POINT at = {(short)LOWORD(l), (short)HIWORD(l)};
    ClientToScreen(window, &at);
    return at;
}

static LRESULT CALLBACK catcher_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_LBUTTONDOWN:
            report("left", client_point(window, l));
            return 0;
        case WM_RBUTTONDOWN:
            report("right", client_point(window, l));
            return 0;
        case WM_MOUSEWHEEL: {
            const POINT at = {(short)LOWORD(l), (short)HIWORD(l)}; /* already on the screen */
            report("wheel", at);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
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

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: click_catcher X Y WIDTH HEIGHT\n");
        return 2;
    }
    WNDCLASSW type = {0};
    type.lpfnWndProc = catcher_proc;
    type.hInstance = GetModuleHandleW(NULL);
    type.lpszClassName = L"ClickCatcher";
    type.hCursor = LoadCursorW(NULL, (LPCWSTR)IDC_ARROW);
    type.hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
    if (!RegisterClassW(&type)) return 1;
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE, type.lpszClassName, L"Click Catcher", WS_POPUP,
                                  atoi(argv[1]), atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), NULL,
                                  NULL, type.hInstance, NULL);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNOACTIVATE);
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(window);
    printf("ready\n");
    fflush(stdout);
    CloseHandle(CreateThread(NULL, 0, close_on_input, window, 0, NULL));
    MSG message;
    while (GetMessageW(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
