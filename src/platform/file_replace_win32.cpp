// Replacing a file on Windows: the C runtime's rename() never replaces, so
// MoveFileExW does, writing through to the disk; the new file is flushed
// before it. Windows files have no POSIX mode to keep (a read-only file
// refuses to be replaced, with EACCES).
#include "platform/file_replace.h"

#include <windows.h>

#include <cerrno>
#include <string>

// The runtime's fopen made the part from a name in the ANSI code page (the
// OEM one when the process chose that): the same code page gives the same
// file here.
static std::wstring quobWidePath(const char* path)
{
    UINT page = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    int length = MultiByteToWideChar(page, 0, path, -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    if (length > 0)
        MultiByteToWideChar(page, 0, path, -1, &wide[0], length);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

static int quobErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: case ERROR_INVALID_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED: case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_ALREADY_EXISTS: case ERROR_FILE_EXISTS: return EEXIST;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    case ERROR_WRITE_PROTECT: return EROFS;
    default: return EIO;
    }
}

int quobRenameOver(const char* part, const char* target, const char* modeOf)
{
    std::wstring from = quobWidePath(part), to = quobWidePath(target);
    HANDLE file = CreateFileW(from.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return quobErrnoOf(GetLastError());
    BOOL flushed = FlushFileBuffers(file);
    DWORD error = flushed ? 0 : GetLastError();
    CloseHandle(file);
    if (!flushed)
        return quobErrnoOf(error);
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return quobErrnoOf(GetLastError());
    return 0;
}
