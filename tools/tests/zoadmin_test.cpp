/*
 * Runs administration commands against a test machine and checks their exit codes, what they print
 * and what they leave behind. The fixture gives every test a new machine and a folder of small
 * driver files; Zo runs one command on that machine. State passes from one command to the next
 * through the machine's directory, so order matters: the driver, then the port, then the printer
 * that names both. One test also opens the same machine through the spooler calls and prints to a
 * file port.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fcntl.h>

#include <fstream>

#include "platform/settings.h"
#include "winspool.h"
#include "zotest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using zotest::Result;

// Administrator rights are the default, since most commands here change the machine; pass false to
// check what an ordinary user is refused.
Result Zo(const std::string& dir, std::vector<std::string> args, bool admin = true) {
  return zotest::RunZoadmin(dir, std::move(args), admin);
}

class Zoadmin : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zotest::FreshMachine();
    built_ = dir_ + "/built";
    fs::create_directories(built_);
    // Each file holds its own name, so a test that reads an installed copy can tell which source
    // it came from.
    for (const char* f : {"VZUCQX64.dll", "VZUUQX64.dll", "VZFSQX64.dll", "office.mdl"})
      std::ofstream(built_ + "/" + f) << "contents of " << f;
  }
  // Looks at the machine through the library, as the driver would.
  void UseMachine() {
    platform::SetStorePath(dir_ + "/store.db");
    platform::SetWindowsRoot(dir_ + "/root");
  }
  // dir_ is the machine's directory, passed to every command; built_ lies inside it and stands for
  // the folder a driver is installed from.
  std::string dir_, built_;
};

TEST_F(Zoadmin, InstallsADriverAndAPrinterThatPrints) {
  Result r = Zo(dir_, {"install-driver", built_, "--name", "ZO Office", "--data-file", "office.mdl"});
  // ASSERT rather than EXPECT wherever later steps build on this one: without the driver, every
  // following failure would only be noise.
  ASSERT_EQ(r.code, 0) << r.err;
  std::string out = dir_ + "/job.prn";
  ASSERT_EQ(Zo(dir_, {"add-port", "OutFile", "file", out}).code, 0);
  ASSERT_EQ(Zo(dir_, {"add-port", "Net", "tcp", "192.0.2.1"}).code, 0);
  ASSERT_EQ(Zo(dir_, {"set-port-timeout", "Net", "45"}).code, 0);
  r = Zo(dir_, {"add-printer", "Office", "--driver", "ZO Office", "--port", "OutFile"});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(Zo(dir_, {"set-data", "Office", "Copies", "dword", "0x2A"}).code, 0);
  // Eight bytes as digit pairs: 51 56 50 5F 46 4C 41 47 are the ASCII codes of "QVP_FLAG", which
  // is read back below through the library.
  ASSERT_EQ(Zo(dir_, {"set-data", "Office", "Flag", "binary-hex", "5156505F464C4147"}).code, 0);
  ASSERT_EQ(Zo(dir_, {"set-data", "Office", "Bins", "multi", "Tray 1", "Tray 2"}).code, 0);

  r = Zo(dir_, {"get-data", "Office", "Copies"});
  // The type comes first on its own line, then the value in decimal and as eight hexadecimal
  // digits: 0x2A was given, 42 comes back.
  EXPECT_EQ(r.out, "dword\n42 (0x0000002A)\n");
  r = Zo(dir_, {"get-data", "Office", "Bins"});
  EXPECT_EQ(r.out, "multi\nTray 1\nTray 2\n");
  r = Zo(dir_, {"list-printers"});
  EXPECT_EQ(r.out, "Office\tdriver=ZO Office\tport=OutFile\tjobs=0\n");
  r = Zo(dir_, {"list-ports"});
  // FILE: is listed although no command here added it, and Net precedes OutFile although it was
  // added second, so the list is not in order of creation.
  EXPECT_EQ(r.out, "FILE:\tLocal Port\nNet\tStandard TCP/IP Port\nOutFile\tLocal Port\n");

  UseMachine();
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Office"), &h, nullptr));
  BYTE flag[8];
  DWORD type = 0, needed = 0;
  EXPECT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(u"Flag"), &type, flag, 8, &needed), DWORD(ERROR_SUCCESS));
  // The value has no terminating NUL and fills the buffer exactly, hence the explicit length of 8.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(flag), 8), "QVP_FLAG");
  std::vector<BYTE> buf(4096);
  ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 3, buf.data(), 4096, &needed));
  // The strings of DRIVER_INFO_3W lie in the same buffer as the structure, so buf must outlive
  // every use of d.
  auto* d = reinterpret_cast<DRIVER_INFO_3W*>(buf.data());
  EXPECT_EQ(std::u16string(d->pDataFile), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\office.mdl");
  // pDependentFiles is a list of NUL-terminated strings; building a u16string from it stops at the
  // first NUL, so this compares the first entry alone.
  EXPECT_EQ(std::u16string(d->pDependentFiles), u"C:\\Windows\\System32\\spool\\drivers\\x64\\3\\VZFSQX64.dll");
  EXPECT_EQ(zotest::ReadHostFile(dir_ + "/root/Windows/System32/spool/drivers/x64/3/VZUCQX64.dll"),
            "contents of VZUCQX64.dll");
  // No output file is named in the document, so the bytes go to the file of the printer's port,
  // OutFile.
  DOC_INFO_1W doc{const_cast<LPWSTR>(u"doc"), nullptr, nullptr};
  ASSERT_NE(StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc)), 0u);
  DWORD written = 0;
  ASSERT_TRUE(WritePrinter(h, const_cast<char*>("printed"), 7, &written));
  ASSERT_TRUE(EndDocPrinter(h));
  EXPECT_EQ(zotest::ReadHostFile(out), "printed");
  ClosePrinter(h);

  EXPECT_EQ(Zo(dir_, {"delete-printer", "Office"}).code, 0);
  EXPECT_EQ(Zo(dir_, {"list-printers"}).out, "");
}

TEST_F(Zoadmin, PrinterWithItsOwnDataFile) {
  // Without --name the driver is installed under the default name that add-printer uses below.
  ASSERT_EQ(Zo(dir_, {"install-driver", built_}).code, 0);
  std::string model = dir_ + "/other.mdl";
  std::ofstream(model) << "other model";
  ASSERT_EQ(Zo(dir_, {"add-port", "P", "file", dir_ + "/p.prn"}).code, 0);
  Result r = Zo(dir_, {"add-printer", "Other", "--driver", "Zembria Orlo Printer Driver", "--port", "P",
                        "--data-file", model});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "added printer Other (driver \"Zembria Orlo Printer Driver\" with data file other.mdl, port P)\n")
      << "the driver named as it was given";
  EXPECT_NE(Zo(dir_, {"list-drivers"}).out.find("Zembria Orlo Printer Driver (other.mdl)\t"), std::string::npos);
  EXPECT_EQ(zotest::ReadHostFile(dir_ + "/root/Windows/System32/spool/drivers/x64/3/other.mdl"), "other model");
}

// A machine without printers or drivers lists nothing, successfully.
TEST_F(Zoadmin, EmptyMachineListsNothing) {
  for (const char* command : {"list-printers", "list-drivers"}) {
    Result r = Zo(dir_, {command});
    EXPECT_EQ(r.code, 0) << command << ": " << r.err;
    EXPECT_EQ(r.out, "") << command;
    EXPECT_EQ(r.err, "") << command;
  }
}

// Hexadecimal bytes are digit pairs only: a sign or a prefix that strtoul would take is refused.
TEST_F(Zoadmin, SetDataRefusesWhatIsNotHexadecimalBytes) {
  // "-1" and "0x" have an even length, so counting digits would not catch them; "AB-1" goes wrong
  // only after a valid pair.
  for (const char* bytes : {"-1", "+1", "0x", "1", "zz", "AB-1", " -F"}) {
    Result r = Zo(dir_, {"set-data", "Nobody", "x", "binary-hex", bytes});
    // Code 2 although no printer Nobody exists: the bytes are checked before the printer is looked
    // up, which would give 1.
    EXPECT_EQ(r.code, 2) << bytes;
    EXPECT_NE(r.err.find("not hexadecimal bytes"), std::string::npos) << bytes << ": " << r.err;
  }
}

// Value names longer than the registry takes are refused through the printer data too.
TEST_F(Zoadmin, SetDataRefusesValueNamesTheRegistryRefuses) {
  ASSERT_EQ(Zo(dir_, {"install-driver", built_}).code, 0);
  ASSERT_EQ(Zo(dir_, {"add-printer", "Office", "--driver", "Zembria Orlo Printer Driver", "--port", "FILE:"}).code, 0);
  Result r = Zo(dir_, {"set-data", "Office", std::string(100000, 'n'), "dword", "1"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("writing"), std::string::npos) << r.err;
  // 16383 characters is the longest value name the registry takes, so this one must succeed.
  EXPECT_EQ(Zo(dir_, {"set-data", "Office", std::string(16383, 'n'), "dword", "1"}).code, 0);
}

TEST_F(Zoadmin, ErrorsAreReportedWithNonZeroExit) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* message;
  };
  // Code 2 stands for a command line that is wrong in itself, such as port 70000, above the limit
  // of 65535; code 1 for a well-formed command that the machine cannot carry out. "12z" for the
  // missing printer Nobody gives 2, as the value is parsed first.
  std::vector<Case> cases = {
      {{"frobnicate"}, 2, "unknown command"},
      {{"add-port", "X", "serial", "COM1"}, 2, "usage"},
      {{"add-port", "X", "tcp", "host", "70000"}, 2, "invalid TCP port"},
      {{"install-driver", "/nonexistent/folder"}, 1, "folder not found"},
      {{"add-printer", "Office", "--driver", "None", "--port", "FILE:"}, 1, "no such driver"},
      {{"get-data", "Nobody", "x"}, 1, "no such printer"},
      {{"set-data", "Nobody", "x", "dword", "12z"}, 2, "not a 32-bit number"},
      {{"delete-port", "Nothing"}, 1, "no such port"},
      {{"set-port-timeout", "Nothing", "30"}, 1, "no such port"},
      {{"set-port-timeout", "FILE:", "half"}, 2, "invalid time limit"},
  };
  for (const auto& c : cases) {
    Result r = Zo(dir_, c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // A user without administrator rights may read but not change the machine.
  ASSERT_EQ(Zo(dir_, {"install-driver", built_}).code, 0);
  Result r = Zo(dir_, {"add-port", "Y", "file", "/tmp/y"}, false);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("access denied"), std::string::npos);
  EXPECT_EQ(Zo(dir_, {"list-ports"}, false).code, 0);
}

// What a command finds is said in words with its exit code: a port a printer prints to stays,
// naming the printer; an empty queue says so; an option given twice is refused, not the last
// one taken.
TEST_F(Zoadmin, WhatACommandFindsIsSaidInWords) {
  ASSERT_EQ(Zo(dir_, {"install-driver", built_}).code, 0);
  ASSERT_EQ(Zo(dir_, {"add-port", "Shared", "file", dir_ + "/shared.prn"}).code, 0);
  for (const char* printer : {"Office", "Hall"})
    ASSERT_EQ(Zo(dir_, {"add-printer", printer, "--driver", "Zembria Orlo Printer Driver", "--port", "Shared"}).code, 0);
  // The port is typed "shared" but was added as "Shared": names match regardless of case, and the
  // message repeats what was typed. The printers appear as Hall, Office, though Office was added
  // first.
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* out;
    const char* err;
  } cases[] = {
      {{"delete-port", "shared"}, 1, "",
       "zoadmin: deleting port shared: the port is in use by printer Hall, Office (delete the printer or give it "
       "another port first)\n"},
      {{"list-jobs", "Office"}, 0, "no jobs in the queue of Office\n", ""},
      {{"add-printer", "Desk", "--driver", "Zembria Orlo Printer Driver", "--port", "Shared", "--port", "FILE:"}, 2, "",
       "zoadmin: --port is given twice: give it once\n"},
  };
  for (const Case& c : cases) {
    Result r = Zo(dir_, c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    // Cuts off any usage text after the message; when there is none, find returns npos and substr
    // keeps the whole string.
    EXPECT_EQ(r.err.substr(0, r.err.find("usage:")), c.err) << c.args[0];
  }
  EXPECT_NE(Zo(dir_, {"list-ports"}).out.find("Shared\t"), std::string::npos) << "the port in use stays";
  // The refused add-printer must leave no printer behind, not even one on the first port given.
  EXPECT_EQ(Zo(dir_, {"list-printers"}).out.find("Desk"), std::string::npos);
  ASSERT_EQ(Zo(dir_, {"delete-printer", "Office"}).code, 0);
  ASSERT_EQ(Zo(dir_, {"delete-printer", "Hall"}).code, 0);
  // The same deletion that was refused above succeeds once both printers are gone.
  EXPECT_EQ(Zo(dir_, {"delete-port", "Shared"}).code, 0);
}

}  // namespace
