#include "ErrorText.h"

namespace errortext {
namespace {

struct Row {
  DWORD code;
  const char* words;
  // Null when the code says the same on the way to the port.
  const char* delivery;
};

constexpr Row kRows[] = {
    {ERROR_FILE_NOT_FOUND, "not found", nullptr},
    {ERROR_PATH_NOT_FOUND, "folder not found", "the folder of the port's file or of the output file does not exist"},
    {ERROR_ACCESS_DENIED, "access denied (administrator rights needed)", nullptr},
    {ERROR_INVALID_HANDLE, "the handle is not open", nullptr},
    {ERROR_NOT_ENOUGH_MEMORY, "out of memory", nullptr},
    {ERROR_OUTOFMEMORY, "out of memory", nullptr},
    {ERROR_INVALID_DATA, "invalid data", nullptr},
    {ERROR_WRITE_FAULT, "write failed", nullptr},
    {ERROR_SHARING_VIOLATION, "the file is in use by another process", nullptr},
    {ERROR_NOT_SUPPORTED, "not supported", nullptr},
    {ERROR_PRINT_CANCELLED, "the job was cancelled", nullptr},
    {ERROR_NETNAME_DELETED, "the printer or the port's reader left before the end of the job", nullptr},
    {ERROR_INVALID_PARAMETER, "invalid parameter", nullptr},
    {ERROR_DISK_FULL, "the disk is full", nullptr},
    {ERROR_INSUFFICIENT_BUFFER, "the answer did not fit its buffer", nullptr},
    {ERROR_MOD_NOT_FOUND, "the library cannot be loaded", nullptr},
    {ERROR_PROC_NOT_FOUND, "the library lacks the entry", nullptr},
    {ERROR_ALREADY_EXISTS, "already exists", nullptr},
    {ERROR_CANTOPEN, "the store cannot be opened", nullptr},
    {ERROR_CANTWRITE, "the store cannot be written", nullptr},
    {ERROR_DLL_INIT_FAILED, "the library's start-up failed", nullptr},
    {ERROR_NOT_FOUND, "not found", "the printer's host name is not known"},
    {ERROR_CANCELLED, "cancelled by the user", nullptr},
    {ERROR_CONNECTION_REFUSED, "the printer's port refused the connection", nullptr},
    {ERROR_GRACEFUL_DISCONNECT, "the printer closed the connection before the end of the job", nullptr},
    {ERROR_TIMEOUT, "the port did not take the job within its time limit", nullptr},
    {ERROR_UNKNOWN_PORT, "no such port", nullptr},
    {ERROR_UNKNOWN_PRINTER_DRIVER, "no such driver", nullptr},
    {ERROR_INVALID_PRINTER_NAME, "no such printer, or an invalid printer name", nullptr},
    {ERROR_PRINTER_ALREADY_EXISTS, "the printer already exists", nullptr},
    {ERROR_INVALID_ENVIRONMENT, "invalid environment", nullptr},
    {ERROR_INVALID_PRINTER_STATE, "the job has no complete spool file to deliver", nullptr},
    {ERROR_PRINTER_DRIVER_IN_USE, "the driver is in use", nullptr},
};

}  // namespace

const char* Words(DWORD error, Context context) {
  for (const Row& row : kRows)
    if (row.code == error) return context == Context::Delivery && row.delivery ? row.delivery : row.words;
  return nullptr;
}

std::string Said(DWORD error, Context context, const char* label) {
  const std::string code = std::string(label) + " " + std::to_string(error);
  const char* words = Words(error, context);
  return words ? std::string(words) + " (" + code + ")" : code;
}

}  // namespace errortext
