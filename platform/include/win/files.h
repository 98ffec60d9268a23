// Files, directories, searches, temporary files and file mappings.
//
// Paths are Windows paths ("C:\..." is the folder platform::WindowsRoot(), other host folders
// appear as "Z:\..."); names are found without regard to case and both separators are
// accepted. Paths handed back to callers always use backslashes. The A forms take and give
// 8-bit text that is Latin-1 for now.
//
// File handles are kernel handles: CloseHandle ends them. Share modes are enforced between
// the handles of this process (not against other processes). Failures answer FALSE,
// INVALID_HANDLE_VALUE, INVALID_FILE_ATTRIBUTES, INVALID_SET_FILE_POINTER or 0 as documented
// for each call and set the last error.
#pragma once

#include "win/types.h"
#include "win/error.h"

#ifndef ERROR_GEN_FAILURE
#define ERROR_GEN_FAILURE 31L
#endif
#ifndef ERROR_NOT_SAME_DEVICE
#define ERROR_NOT_SAME_DEVICE 17L
#endif
#ifndef ERROR_BUFFER_OVERFLOW
#define ERROR_BUFFER_OVERFLOW 111L
#endif
#ifndef ERROR_NEGATIVE_SEEK
#define ERROR_NEGATIVE_SEEK 131L
#endif
#ifndef ERROR_FILENAME_EXCED_RANGE
#define ERROR_FILENAME_EXCED_RANGE 206L
#endif
#ifndef ERROR_DIRECTORY
#define ERROR_DIRECTORY 267L
#endif
#ifndef ERROR_FILE_INVALID
#define ERROR_FILE_INVALID 1006L
#endif
#ifndef ERROR_MAPPED_ALIGNMENT
#define ERROR_MAPPED_ALIGNMENT 1132L
#endif

// Access rights.
#ifndef DELETE
#define DELETE 0x00010000L
#endif
#ifndef READ_CONTROL
#define READ_CONTROL 0x00020000L
#endif
#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000L
#endif
#ifndef GENERIC_READ
#define GENERIC_READ 0x80000000L
#define GENERIC_WRITE 0x40000000L
#define GENERIC_EXECUTE 0x20000000L
#define GENERIC_ALL 0x10000000L
#endif
#define FILE_READ_DATA 0x0001
#define FILE_LIST_DIRECTORY 0x0001
#define FILE_WRITE_DATA 0x0002
#define FILE_ADD_FILE 0x0002
#define FILE_APPEND_DATA 0x0004
#define FILE_READ_EA 0x0008
#define FILE_WRITE_EA 0x0010
#define FILE_EXECUTE 0x0020
#define FILE_READ_ATTRIBUTES 0x0080
#define FILE_WRITE_ATTRIBUTES 0x0100
#define FILE_ALL_ACCESS 0x001F01FF
#define FILE_GENERIC_READ 0x00120089
#define FILE_GENERIC_WRITE 0x00120116
#define FILE_GENERIC_EXECUTE 0x001200A0

// Share modes.
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004

// Creation dispositions.
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5

// Attributes. READONLY is the owner's write permission; HIDDEN, SYSTEM, ARCHIVE, TEMPORARY
// and NOT_CONTENT_INDEXED are kept in an extended attribute where the file system has them
// (ignored where it has none). A file with no other attribute reports NORMAL.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_NOT_CONTENT_INDEXED 0x00002000
#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)

// Flags. DELETE_ON_CLOSE removes the file when its last handle closes; BACKUP_SEMANTICS
// allows opening a directory (for its times); OPEN_REPARSE_POINT does not follow a final
// name that is a symbolic link (here such a name cannot be opened: ERROR_PATH_NOT_FOUND);
// the others are accepted and ignored.
#define FILE_FLAG_WRITE_THROUGH 0x80000000
#define FILE_FLAG_OVERLAPPED 0x40000000
#define FILE_FLAG_NO_BUFFERING 0x20000000
#define FILE_FLAG_RANDOM_ACCESS 0x10000000
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define FILE_FLAG_DELETE_ON_CLOSE 0x04000000
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000
#define FILE_FLAG_OPEN_REPARSE_POINT 0x00200000

// File pointer moves.
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2
#define INVALID_SET_FILE_POINTER ((DWORD)-1)
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)

// File types.
#define FILE_TYPE_UNKNOWN 0x0000
#define FILE_TYPE_DISK 0x0001
#define FILE_TYPE_CHAR 0x0002
#define FILE_TYPE_PIPE 0x0003

// MoveFileEx flags. REPLACE_EXISTING replaces atomically (rename); COPY_ALLOWED lets a move
// between file systems copy and delete; DELAY_UNTIL_REBOOT is not supported.
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_COPY_ALLOWED 0x00000002
#define MOVEFILE_DELAY_UNTIL_REBOOT 0x00000004
#define MOVEFILE_WRITE_THROUGH 0x00000008

// File mapping protections and view access.
#define PAGE_READONLY 0x02
#define PAGE_READWRITE 0x04
#define PAGE_WRITECOPY 0x08
#define SEC_COMMIT 0x08000000
#define FILE_MAP_COPY 0x0001
#define FILE_MAP_WRITE 0x0002
#define FILE_MAP_READ 0x0004
#define FILE_MAP_ALL_ACCESS 0x000F001F

typedef struct _OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  union {
    struct {
      DWORD Offset;
      DWORD OffsetHigh;
    } s;
    PVOID Pointer;
  } u;
  HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

typedef struct _BY_HANDLE_FILE_INFORMATION {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD dwVolumeSerialNumber;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD nNumberOfLinks;
  DWORD nFileIndexHigh;
  DWORD nFileIndexLow;
} BY_HANDLE_FILE_INFORMATION, *LPBY_HANDLE_FILE_INFORMATION;

typedef enum _GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel } GET_FILEEX_INFO_LEVELS;

typedef struct _WIN32_FILE_ATTRIBUTE_DATA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
} WIN32_FILE_ATTRIBUTE_DATA, *LPWIN32_FILE_ATTRIBUTE_DATA;

// One search result. cAlternateFileName (the 8.3 name) is always empty here.
typedef struct _WIN32_FIND_DATAW {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  WCHAR cFileName[MAX_PATH];
  WCHAR cAlternateFileName[14];
} WIN32_FIND_DATAW, *PWIN32_FIND_DATAW, *LPWIN32_FIND_DATAW;

typedef struct _WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
} WIN32_FIND_DATAA, *PWIN32_FIND_DATAA, *LPWIN32_FIND_DATAA;

static_assert(sizeof(OVERLAPPED) == 32);
static_assert(sizeof(BY_HANDLE_FILE_INFORMATION) == 52);
static_assert(sizeof(WIN32_FILE_ATTRIBUTE_DATA) == 36);
static_assert(sizeof(WIN32_FIND_DATAW) == 592);
static_assert(sizeof(WIN32_FIND_DATAA) == 320);

extern "C" {

// Opens or creates a file. Answers INVALID_HANDLE_VALUE on failure: ERROR_FILE_EXISTS
// (CREATE_NEW on an existing name), ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED (a directory, or write access to a read-only file),
// ERROR_SHARING_VIOLATION, ERROR_INVALID_NAME (wildcards in the name). On success with
// OPEN_ALWAYS or CREATE_ALWAYS on an existing file the last error is ERROR_ALREADY_EXISTS,
// otherwise ERROR_SUCCESS. A new file is readable and writable by its owner only (read-only
// by its owner with FILE_ATTRIBUTE_READONLY); an existing file keeps its permissions. The
// security attributes and the template are ignored.
PLATAPI HANDLE WINAPI CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
PLATAPI HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                                  DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to toRead bytes at the file pointer (or at the OVERLAPPED offset, when given).
// *read is 0 at the end of the file, which is success.
PLATAPI BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
// Writes all toWrite bytes or fails: ERROR_DISK_FULL when the device is full,
// ERROR_WRITE_FAULT on another write error, ERROR_ACCESS_DENIED on a handle without write
// access. *written holds the bytes that were written, also on failure.
PLATAPI BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
// Moves the file pointer; answers the low 32 bits of the new position (and the high 32 bits
// in *distanceHigh when given) or INVALID_SET_FILE_POINTER with the last error set
// (ERROR_NEGATIVE_SEEK before the start). The last error is ERROR_SUCCESS on success.
PLATAPI DWORD WINAPI SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
PLATAPI BOOL WINAPI SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod);
// Cuts or extends the file at the file pointer.
PLATAPI BOOL WINAPI SetEndOfFile(HANDLE file);
// Answers the low 32 bits of the size (high bits in *sizeHigh) or INVALID_FILE_SIZE.
PLATAPI DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
PLATAPI BOOL WINAPI GetFileSizeEx(HANDLE file, PLARGE_INTEGER size);
PLATAPI BOOL WINAPI FlushFileBuffers(HANDLE file);
// Times as FILETIME, 100-ns units since 1601-01-01 UTC. The creation time is the birth time
// where the file system keeps one, else the last change time. SetFileTime ignores a null
// pointer, a zero time and the creation time (which cannot be set here).
PLATAPI BOOL WINAPI GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite);
PLATAPI BOOL WINAPI SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                                const FILETIME* lastWrite);
PLATAPI DWORD WINAPI GetFileType(HANDLE file);
// Attributes, times, size, link count; the volume serial is the device number and the
// file index the inode number.
PLATAPI BOOL WINAPI GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info);
// The final path of an open file or folder: every link on the way followed, as
// "\\?\C:\..." (VOLUME_NAME_DOS) or without the drive (VOLUME_NAME_NONE). The buffer call
// answers the length without the terminating zero when the text fits, else the size needed
// with it; 0 on failure (ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER for other volume
// forms).
#define FILE_NAME_NORMALIZED 0x0
#define FILE_NAME_OPENED 0x8
#define VOLUME_NAME_DOS 0x0
#define VOLUME_NAME_GUID 0x1
#define VOLUME_NAME_NT 0x2
#define VOLUME_NAME_NONE 0x4
PLATAPI DWORD WINAPI GetFinalPathNameByHandleW(HANDLE file, LPWSTR filePath, DWORD size, DWORD flags);

// Fails with ERROR_ACCESS_DENIED on a directory or a read-only file, ERROR_SHARING_VIOLATION
// while a handle without FILE_SHARE_DELETE is open.
PLATAPI BOOL WINAPI DeleteFileW(LPCWSTR fileName);
PLATAPI BOOL WINAPI DeleteFileA(LPCSTR fileName);
// Copies contents, attributes and the last write time. With failIfExists an existing target
// fails with ERROR_FILE_EXISTS; a read-only target fails with ERROR_ACCESS_DENIED.
PLATAPI BOOL WINAPI CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);
PLATAPI BOOL WINAPI CopyFileA(LPCSTR existingFileName, LPCSTR newFileName, BOOL failIfExists);
// Renames a file or directory; an existing target fails with ERROR_ALREADY_EXISTS unless
// MOVEFILE_REPLACE_EXISTING is given (files only; the replacement is atomic). MoveFile
// copies across file systems.
PLATAPI BOOL WINAPI MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName);
PLATAPI BOOL WINAPI MoveFileA(LPCSTR existingFileName, LPCSTR newFileName);
PLATAPI BOOL WINAPI MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
PLATAPI BOOL WINAPI MoveFileExA(LPCSTR existingFileName, LPCSTR newFileName, DWORD flags);
// Puts the replacement file in the replaced file's place by one rename, keeping the replaced
// file's permissions (its access control, as on Windows); a replaced name that is a symbolic
// link is replaced as a link, and the replacement keeps its own permissions. Fails with
// ERROR_FILE_NOT_FOUND when the replaced file does not exist (nothing changes), with
// ERROR_ACCESS_DENIED for a directory or a read-only replaced file. A backup file, the
// flags and the reserved arguments are not supported (ERROR_NOT_SUPPORTED unless null/0).
PLATAPI BOOL WINAPI ReplaceFileW(LPCWSTR replacedFileName, LPCWSTR replacementFileName, LPCWSTR backupFileName,
                                 DWORD replaceFlags, LPVOID exclude, LPVOID reserved);
// ERROR_ALREADY_EXISTS when the name exists, ERROR_PATH_NOT_FOUND when the parent is missing.
PLATAPI BOOL WINAPI CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
PLATAPI BOOL WINAPI CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES security);
// ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY (not a directory), ERROR_FILE_NOT_FOUND.
PLATAPI BOOL WINAPI RemoveDirectoryW(LPCWSTR pathName);
PLATAPI BOOL WINAPI RemoveDirectoryA(LPCSTR pathName);

PLATAPI DWORD WINAPI GetFileAttributesW(LPCWSTR fileName);
PLATAPI DWORD WINAPI GetFileAttributesA(LPCSTR fileName);
PLATAPI BOOL WINAPI GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID info);
PLATAPI BOOL WINAPI GetFileAttributesExA(LPCSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID info);
// READONLY clears or restores write permission (files only); DIRECTORY is ignored; the
// other attributes are kept as described above.
PLATAPI BOOL WINAPI SetFileAttributesW(LPCWSTR fileName, DWORD attributes);
PLATAPI BOOL WINAPI SetFileAttributesA(LPCSTR fileName, DWORD attributes);
// Shell path helper: TRUE when the file or directory exists.
PLATAPI BOOL WINAPI PathFileExistsW(LPCWSTR path);
PLATAPI BOOL WINAPI PathFileExistsA(LPCSTR path);

// Searches a folder with a pattern in the last path component: '*' any run of characters,
// '?' one character, matched without case ("*.*" and "*" match every name, "*." the names
// without a dot). A folder other than the drive root lists "." and ".." first; the other
// entries follow in order of their names without case. ERROR_FILE_NOT_FOUND when nothing
// matches, ERROR_PATH_NOT_FOUND when the folder is missing, ERROR_NO_MORE_FILES at the end.
// The handle is ended by FindClose.
PLATAPI HANDLE WINAPI FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
PLATAPI HANDLE WINAPI FindFirstFileA(LPCSTR fileName, LPWIN32_FIND_DATAA findData);
PLATAPI BOOL WINAPI FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW findData);
PLATAPI BOOL WINAPI FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA findData);
PLATAPI BOOL WINAPI FindClose(HANDLE find);

// Folders. The buffer calls answer the length without the terminating zero when the text
// fits in size characters, else the size needed including it (nothing is written); 0 on
// failure.
//
// The temporary folder: $ZO_TEMP (a Windows or host path) when set, else
// C:\Users\<user>\AppData\Local\Temp\ of the current user; created on demand; always ends
// with a backslash.
PLATAPI DWORD WINAPI GetTempPathW(DWORD size, LPWSTR buffer);
PLATAPI DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer);
// Builds "<path>\<first 3 characters of prefix><hex>.tmp" into tempFileName (MAX_PATH
// characters). With unique 0 it picks a number whose file does not exist and creates the
// file exclusively (never opening an existing one); with a non-zero unique it only builds
// the name from its low 16 bits. Answers the number used, 0 on failure (ERROR_DIRECTORY
// when path is not a folder, ERROR_BUFFER_OVERFLOW when the name would not fit,
// ERROR_FILE_EXISTS when every number is taken).
PLATAPI UINT WINAPI GetTempFileNameW(LPCWSTR path, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);
PLATAPI UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName);
PLATAPI UINT WINAPI GetWindowsDirectoryW(LPWSTR buffer, UINT size);
PLATAPI UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size);
PLATAPI UINT WINAPI GetSystemDirectoryW(LPWSTR buffer, UINT size);
PLATAPI UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size);
PLATAPI UINT WINAPI GetSystemWindowsDirectoryW(LPWSTR buffer, UINT size);
// The current directory is the process's host working directory.
PLATAPI DWORD WINAPI GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
PLATAPI DWORD WINAPI GetCurrentDirectoryA(DWORD size, LPSTR buffer);
PLATAPI BOOL WINAPI SetCurrentDirectoryW(LPCWSTR pathName);
PLATAPI BOOL WINAPI SetCurrentDirectoryA(LPCSTR pathName);
// Makes a path absolute on its text alone (the file need not exist): relative paths join the
// current directory, "." and ".." are folded, '/' becomes '\'. *filePart, when given, points
// at the last component in buffer (null when the path ends with a separator).
PLATAPI DWORD WINAPI GetFullPathNameW(LPCWSTR fileName, DWORD size, LPWSTR buffer, LPWSTR* filePart);
PLATAPI DWORD WINAPI GetFullPathNameA(LPCSTR fileName, DWORD size, LPSTR buffer, LPSTR* filePart);
// Looks for fileName (with extension appended when it has none) in the folders of path
// (separated by ';'), or when path is null in the current, system and Windows directories.
PLATAPI DWORD WINAPI SearchPathW(LPCWSTR path, LPCWSTR fileName, LPCWSTR extension, DWORD size, LPWSTR buffer,
                                 LPWSTR* filePart);

// A mapping of an open file (an INVALID_HANDLE_VALUE file is not supported; the name is
// ignored). Answers null on failure. A zero maximum size maps the whole file; an empty file fails with
// ERROR_FILE_INVALID. PAGE_READWRITE extends a shorter file to the maximum size.
PLATAPI HANDLE WINAPI CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                                         DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCWSTR name);
PLATAPI HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES security, DWORD protect,
                                         DWORD maximumSizeHigh, DWORD maximumSizeLow, LPCSTR name);
// A view of bytes bytes (0: to the end of the mapping) from a 64 KB aligned offset
// (ERROR_MAPPED_ALIGNMENT otherwise). The view stays valid after the mapping handle is
// closed, until UnmapViewOfFile.
PLATAPI LPVOID WINAPI MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow,
                                    SIZE_T bytes);
PLATAPI BOOL WINAPI UnmapViewOfFile(LPCVOID baseAddress);
}
