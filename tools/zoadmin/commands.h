// The subcommands of zoadmin. Each takes its arguments (after the subcommand's name),
// prints its result on standard output and its errors on standard error, and answers the
// process exit code: 0 on success, 1 when the operation failed, 2 for wrong arguments.
#pragma once

#include <string>
#include <vector>

namespace zoadmin {

using Args = std::vector<std::string>;

int InstallDriver(const Args& args);
int AddPort(const Args& args);
int DeletePort(const Args& args);
int SetPortTimeout(const Args& args);
int AddPrinter(const Args& args);
int DeletePrinter(const Args& args);
int ListPrinters(const Args& args);
int ListPorts(const Args& args);
int ListDrivers(const Args& args);
int GetData(const Args& args);
int SetData(const Args& args);
int InitializePrinter(const Args& args);
int InstallModule(const Args& args);
int AddModuleRecord(const Args& args);
int ListModules(const Args& args);
int GetSetup(const Args& args);
int SetSetup(const Args& args);
int GetOptions(const Args& args);
int SetOption(const Args& args);
// check-option and check-pdf-password: whether set-option and set-pdf-password would take a
// value, without a printer and without changing anything (exit 0, else 2 and why).
int CheckOption(const Args& args);
int CheckPdfPassword(const Args& args);
int SetPdfPassword(const Args& args);
// The print queue (job_commands.cpp): list-jobs <printer>; cancel-job, delete-job and
// restart-job <printer> <job id>.
int ListJobs(const Args& args);
int CancelJob(const Args& args);
int DeleteJob(const Args& args);
int RestartJob(const Args& args);

}  // namespace zoadmin
