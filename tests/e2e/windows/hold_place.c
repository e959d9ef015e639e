/* Holds the pet's place as a pet started with administrator rights does to
 * a start without them: makes the user's instance mutex with a security
 * descriptor that denies this user every access, prints "held", and keeps it
 * until a line (or the end) on standard input.
 *   hold_place APP-ID
 * Exits 1 when the mutex could not be made, 2 on bad arguments. */
#include <stdio.h>
#include <windows.h>

#include <sddl.h> /* after windows.h, whose types it uses */

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HANDLE token;
    DWORD size = 0;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return 1;
    GetTokenInformation(token, TokenUser, NULL, 0, &size);
    TOKEN_USER* user = (TOKEN_USER*)HeapAlloc(GetProcessHeap(), 0, size);
    wchar_t* sid = NULL;
    if (!user || !GetTokenInformation(token, TokenUser, user, size, &size) ||
        !ConvertSidToStringSidW(user->User.Sid, &sid))
        return 1;
    wchar_t name[256], sddl[256];
    swprintf(name, 256, L"Local\\%ls.%ls", argv[1], sid);
    /* This user may do nothing with it; the system may. */
    swprintf(sddl, 256, L"D:(D;;GA;;;%ls)(A;;GA;;;SY)", sid);
    PSECURITY_DESCRIPTOR descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                              NULL))
        return 1;
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, descriptor, FALSE};
    HANDLE mutex = CreateMutexW(&attributes, FALSE, name);
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 1;
    printf("held\n");
    fflush(stdout);
    char line[16];
    DWORD read = 0;
    ReadFile(GetStdHandle(STD_INPUT_HANDLE), line, sizeof line, &read, NULL);
    CloseHandle(mutex);
    return 0;
}
