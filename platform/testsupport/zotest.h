// Test support: every test program runs on a machine of its own, a fresh store and
// Windows root in a temporary folder that is removed when the program ends.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zotest {

struct Result {
  int code = -1;
  std::string out, err;
};

// The program's temporary folder (host path).
const std::string& TempDir();
// Switches to a new, empty store and Windows root (for tests that need a clean machine).
// Answers the folder that holds them.
std::string FreshMachine();
// A fresh machine made from a template machine: build makes the machine the first time (it
// starts from FreshMachine() or another template and answers the folder it made), a copy of
// that folder is kept in the build's folder of template machines, and later calls, in this
// process or another process of the same test program (CTest runs each test in a process of
// its own), copy the kept folder into a fresh machine instead of building it again. The kept
// machine is named by the program, name (which names what else build depends on, e.g. a
// printer name) and the inputs' paths, and carries a fingerprint of every file that can
// change what build makes (the program and the platform library, the administration
// tool, the build's driver directory and inputs, e.g. model files): a rebuilt file makes a new
// one. Nothing is kept when build reported a test failure. Answers the machine's folder.
std::string MachineFromTemplate(const std::string& name, const std::vector<std::string>& inputs,
                                const std::function<std::string()>& build);
// As MachineFromTemplate, for a build that runs no code of the calling program (the test
// machines' own steps and the administration tool, over the inputs): the kept machine serves
// every test program of the build. It is named by name and the inputs' paths, and its
// fingerprint takes the test-machine library in place of the program, and the environment the
// administration tool runs in.
std::string SharedMachineFromTemplate(const std::string& name, const std::vector<std::string>& inputs,
                                      const std::function<std::string()>& build);
// The build's driver directory, where the deliverables and test modules are.
std::string DriverBuildDir();
// The driver directory of the machine of folder dir (host path).
std::string DriverDirectory(const std::string& dir);
// Installs the driver driverName from the files (host paths) on the machine of folder dir with
// the administration tool, as an administrator does, from the machine's folder driverfiles/
// (which later installs may use too), and answers the tool's result. That folder and the
// machine's driver directory hold links to one read-only copy of each file, made once for the
// build's files (kept beside the template machines, which the test command removes when its
// tests have run) and shared by every test process, not copies of their own (copies where a link cannot be made, e.g. when the temporary
// folder is on another file system than the build). A read-only file of a template machine is
// linked into its copies likewise; the platform refuses to write a read-only file, as Windows
// does. A small file (at most 4 KiB, e.g. a placeholder a test writes) is told from others by
// its contents, a larger one by its path and state.
Result InstallDriver(const std::string& dir, const std::vector<std::string>& files, const std::string& driverName);
// Puts each of the files into folder (that of an installed driver) as a link to its shared
// read-only copy (as InstallDriver does), replacing a file of that name.
void PlaceSharedCopies(const std::vector<std::string>& files, const std::string& folder);
// Puts a copy of the host file from at to, in place of a file there: the old name is removed
// first, so a file that is a link to a shared copy is never written through (the tests run
// as root, whom a read-only mode does not stop). Every test that puts a file into a
// machine's folders uses it instead of copy_file(..., overwrite_existing).
void ReplaceWithCopy(const std::string& from, const std::string& to);
// Reads a whole host file; empty when it cannot be read.
std::string ReadHostFile(const std::string& path);
// The bytes as lower-case hexadecimal digits, two a byte.
std::string Hex(const void* bytes, size_t size);

// What a person sees compared with a checked-in reference picture: the window (with its
// children) is painted and saved as <TempDir>/<file name of reference>, then compared with
// the reference PNG pixel by pixel, each colour channel within the tolerance. Answers an
// empty text on a match, else what differs (sizes, or the number of differing pixels and the
// first one) with both paths. With ZO_UPDATE_REFERENCES=1 in the environment the reference
// is written afresh from the window instead (look at it before committing it) and the
// answer is empty.
std::string CompareWithReference(void* window, const std::string& reference, int tolerance = 8);

// Runs the administration tool as its own process on the machine of folder dir (its
// store.db and root), as user "operator", an administrator unless admin is false.
Result RunZoadmin(const std::string& dir, std::vector<std::string> args, bool admin = true);
// The same with input as the program's standard input.
Result RunZoadminWithInput(const std::string& dir, std::vector<std::string> args, const std::string& input);

}  // namespace zotest
