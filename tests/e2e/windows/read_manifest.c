/* Prints the manifest a Windows program carries for its process (resource 1
 * of type RT_MANIFEST), after a line "manifests=N" with how many manifest
 * resources it holds in all.
 *   read_manifest PROGRAM.EXE
 * Exits 1 when the program has no process manifest, 2 on bad arguments. */
#include <stdio.h>
#include <windows.h>

static int count;

static BOOL CALLBACK one(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR unused) {
    (void)module, (void)type, (void)name, (void)unused;
    ++count;
    return TRUE;
}

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) return 2;
    HMODULE module =
        LoadLibraryExW(argv[1], NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return 1;
    EnumResourceNamesW(module, RT_MANIFEST, one, 0);
    printf("manifests=%d\n", count);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
    if (!found) return 1;
    const char* text = (const char*)LockResource(LoadResource(module, found));
    fwrite(text, 1, SizeofResource(module, found), stdout);
    return 0;
}
