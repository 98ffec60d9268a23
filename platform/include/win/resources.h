// Resources of libraries: typed, named blocks of data compiled into a library's ".rsrc"
// section by the resource compiler (format: platform/resformat.h). They are read from the
// library's file, so a library loaded as a data module (LoadLibraryEx with
// LOAD_LIBRARY_AS_DATAFILE) serves them as well as a loaded one; a null module means the
// program itself.
//
// Types and names are numbers (MAKEINTRESOURCE, below 0x10000, or "#123") or texts compared
// without case. A resource may exist in several languages; the one chosen for a language L
// is, in this order: L itself, one of the same primary language, the neutral one (0), an
// English one, the first one. FindResource asks for the thread's user-interface language
// (the platform's UI language setting).
//
// Pointers into resource data (LoadResource, LockResource, LoadString with a zero-sized
// buffer) stay valid for the life of the process, also after the module is freed; the data
// is read-only.
#pragma once

#include "win/error.h"
#include "win/gdi.h"
#include "win/types.h"

#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEW

// Resource types (the W forms; cast with MAKEINTRESOURCEA for the A calls).
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_HTML MAKEINTRESOURCE(23)
#define RT_MANIFEST MAKEINTRESOURCE(24)

// LoadImage kinds and flags.
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1
#define IMAGE_CURSOR 2
#define LR_DEFAULTCOLOR 0x00000000
#define LR_MONOCHROME 0x00000001
#define LR_LOADFROMFILE 0x00000010
#define LR_LOADTRANSPARENT 0x00000020
#define LR_DEFAULTSIZE 0x00000040
#define LR_VGACOLOR 0x00000080
#define LR_LOADMAP3DCOLORS 0x00001000
#define LR_CREATEDIBSECTION 0x00002000
#define LR_SHARED 0x00008000

typedef BOOL(CALLBACK* ENUMRESNAMEPROCW)(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param);
typedef BOOL(CALLBACK* ENUMRESNAMEPROCA)(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);

extern "C" {
// The resource of type and name; null when there is none (ERROR_RESOURCE_TYPE_NOT_FOUND,
// ERROR_RESOURCE_NAME_NOT_FOUND), the module is unknown (ERROR_MOD_NOT_FOUND) or carries no
// resources. Note the order of the arguments: name before type, but type before name in
// FindResourceEx. FindResourceEx with language 0 asks for the UI language.
PLATAPI HRSRC WINAPI FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
PLATAPI HRSRC WINAPI FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
PLATAPI HRSRC WINAPI FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language);
PLATAPI HRSRC WINAPI FindResourceExA(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
// The resource's data: LoadResource answers a handle that LockResource turns into the
// address of the first byte (they are the same value); null for an unknown HRSRC
// (ERROR_RESOURCE_DATA_NOT_FOUND). SizeofResource answers the size in bytes, 0 on failure.
// FreeResource does nothing and answers FALSE, as on Windows.
PLATAPI HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
PLATAPI LPVOID WINAPI LockResource(HGLOBAL data);
PLATAPI DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
PLATAPI BOOL WINAPI FreeResource(HGLOBAL data);
// Calls proc with the name of every resource of type (a number as MAKEINTRESOURCE, a text
// in upper case, valid during the call only) until it answers FALSE. FALSE when the type
// has no resource (ERROR_RESOURCE_TYPE_NOT_FOUND) or proc stopped the enumeration.
PLATAPI BOOL WINAPI EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW proc, LONG_PTR param);
PLATAPI BOOL WINAPI EnumResourceNamesA(HMODULE module, LPCSTR type, ENUMRESNAMEPROCA proc, LONG_PTR param);

// A string of the module's STRINGTABLE: string id lives in the RT_STRING block id / 16 + 1
// of the UI language (with the fallback above). Copies at most bufferMax - 1 characters and
// a terminator, answers the characters copied; 0 when the string is missing or empty (the
// buffer then holds an empty text). LoadStringW with bufferMax 0 stores in *(LPWSTR*)buffer
// the address of the text inside the resource (read-only, not terminated) and answers its
// length. LoadStringA converts with the ANSI code page and needs a buffer.
PLATAPI int WINAPI LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int bufferMax);
PLATAPI int WINAPI LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int bufferMax);

// A bitmap resource (RT_BITMAP) as a new bitmap the caller deletes with DeleteObject.
// LR_CREATEDIBSECTION gives a DIB section of the resource's own format; otherwise a
// device-dependent bitmap: monochrome for a 1-bit resource or with LR_MONOCHROME, else
// compatible with the screen. cx and cy 0 (or LR_DEFAULTSIZE) keep the natural size; other
// sizes stretch. Only IMAGE_BITMAP from a module is served: other kinds and LR_LOADFROMFILE
// answer null (ERROR_INVALID_PARAMETER); LR_SHARED is accepted and ignored.
PLATAPI HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
PLATAPI HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
PLATAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name);
PLATAPI HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name);
}
