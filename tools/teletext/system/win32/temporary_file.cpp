// The C runtime's tmpfile makes its file in the root of the current drive,
// where a user may not write: the file is made in the user's temporary
// folder instead, and the system deletes it when its handle closes.
#include "tools/teletext/system/temporary_file.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace ttx::tool {
namespace {

std::string LastError(const char* what) {
    return std::string("cannot make a temporary file: ") + what + " failed with error " +
           std::to_string(GetLastError());
}

}  // namespace

TemporaryFile OpenTemporaryFile(std::string& error) {
    wchar_t folder[MAX_PATH + 1];
    wchar_t path[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) {
        error = LastError("GetTempPath");
        return nullptr;
    }
    // Makes the file with a name of its own; it is opened again below to
    // be deleted on close.
    if (GetTempFileNameW(folder, L"ttx", 0, path) == 0) {
        error = LastError("GetTempFileName");
        return nullptr;
    }
    const HANDLE handle =
        CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastError("CreateFile");
        DeleteFileW(path);
        return nullptr;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (descriptor == -1) {
        CloseHandle(handle);
        error = "cannot make a temporary file: no descriptor for its handle";
        return nullptr;
    }
    TemporaryFile file(_fdopen(descriptor, "w+b"));
    if (!file) {
        _close(descriptor);
        error = "cannot make a temporary file: no stream for its descriptor";
    }
    return file;
}

}  // namespace ttx::tool
