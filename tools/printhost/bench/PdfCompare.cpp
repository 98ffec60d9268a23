// printhost_pdf_compare: the cost of printing to PDF through the whole driver, beside
// Ghostscript's pdfwrite and cairo (pdftocairo -pdf) writing the same pages in the same run.
//
// For each page count the print host prints the built-in sample document on the printer, and
// the two peers re-write the PDF the driver made (the same pages and content; they also parse
// it, so they do more work than the driver). Each program runs as a whole process, start-up
// included, a warm-up first and then the runs counted, in turn (host, Ghostscript, cairo, host,
// ...) so that a drift of the machine's speed touches all three alike. Printed per program and
// page count: the median CPU time (user + system) and wall time per page, pages per second of
// CPU time, the output's bytes per page and the peak resident memory; then the driver's CPU
// time per page as a fraction of each peer's.
//
//   printhost_pdf_compare --printhost build/bin/printhost --printer M420DN
//       --output <machine>/root/out/M420DN.pdf [--pages 10,100,1000] [--runs 3] [--work DIR]
//
// The machine is the one the platform settings name (ZO_STORE, ZO_ROOT); scripts/pdf-bench.sh
// makes one and runs this program. Exit codes: 0 measured, 1 a program failed, 2 wrong arguments.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Sample {
  double cpu = 0;   // seconds, user + system
  double wall = 0;  // seconds
  double peakMiB = 0;
};

struct Figures {
  Sample median;
  uint64_t bytes = 0;
};

// Runs argv as a process with its output thrown away; answers its CPU and wall time and peak
// resident memory, or false when it could not run or did not exit 0.
bool RunMeasured(const std::vector<std::string>& argv, Sample* out, std::string* why) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    *why = std::string("fork: ") + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) {
    *why = std::string("wait4: ") + std::strerror(errno);
    return false;
  }
  const auto end = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = argv[0] + (WIFEXITED(status) ? " exited " + std::to_string(WEXITSTATUS(status)) : std::string(" was killed"));
    return false;
  }
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  out->cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  out->wall = std::chrono::duration<double>(end - start).count();
  out->peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
  return true;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

uint64_t FileBytes(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

bool CopyFile(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = std::fopen(to.c_str(), "wb");
  bool ok = out != nullptr;
  char buffer[65536];
  size_t n;
  while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
  std::fclose(in);
  if (out && std::fclose(out) != 0) ok = false;
  return ok;
}

std::vector<size_t> ParseCounts(const char* text) {
  std::vector<size_t> counts;
  std::string s = text;
  size_t at = 0;
  while (at <= s.size()) {
    const size_t comma = s.find(',', at);
    const std::string item = s.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    char* end = nullptr;
    const unsigned long n = std::strtoul(item.c_str(), &end, 10);
    if (item.empty() || *end || n == 0 || n > 100000) return {};
    counts.push_back(n);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return counts;
}

void Usage() {
  std::fprintf(stderr,
               "usage: printhost_pdf_compare --printhost <program> --printer <name> --output <port file>\n"
               "                             [--pages 10,100,1000] [--runs 3] [--work <folder>]\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string printhost, printer, output, work = "/tmp";
  std::vector<size_t> counts = {10, 100, 1000};
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      Usage();
      return 2;
    }
    const char* value = argv[++i];
    if (arg == "--printhost") printhost = value;
    else if (arg == "--printer") printer = value;
    else if (arg == "--output") output = value;
    else if (arg == "--work") work = value;
    else if (arg == "--pages") counts = ParseCounts(value);
    else if (arg == "--runs") runs = std::atoi(value);
    else {
      Usage();
      return 2;
    }
  }
  if (printhost.empty() || printer.empty() || output.empty() || counts.empty() || runs < 1 || runs > 50) {
    Usage();
    return 2;
  }

  std::printf("%-6s %-11s %10s %10s %10s %12s %10s\n", "pages", "program", "pages/s", "cpu ms/pg", "wall ms/pg",
              "bytes/page", "peak MiB");
  struct Row {
    size_t pages;
    Figures driver, gs, cairo;
  };
  std::vector<Row> rows;
  for (const size_t pages : counts) {
    const std::string n = std::to_string(pages);
    const std::string input = work + "/driver-" + n + ".pdf";
    const std::string gsOut = work + "/gs-" + n + ".pdf";
    const std::string cairoOut = work + "/cairo-" + n + ".pdf";
    const std::vector<std::string> driverCmd = {printhost, "--quiet", "--pages", n, printer};
    const std::vector<std::string> gsCmd = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite",
                                            "-sOutputFile=" + gsOut, input};
    const std::vector<std::string> cairoCmd = {"pdftocairo", "-pdf", input, cairoOut};
    std::vector<double> cpu[3], wall[3], peak[3];
    std::string why;
    // The warm-up run of the driver also makes the peers' input.
    Sample s;
    if (!RunMeasured(driverCmd, &s, &why) || !CopyFile(output, input)) {
      std::fprintf(stderr, "printhost_pdf_compare: the print host failed at %zu pages: %s\n", pages, why.c_str());
      return 1;
    }
    for (int run = -1; run < runs; ++run) {
      const std::vector<std::string>* commands[3] = {&driverCmd, &gsCmd, &cairoCmd};
      for (int c = 0; c < 3; ++c) {
        if (run < 0 && c == 0) continue;  // the driver's warm-up ran above
        if (!RunMeasured(*commands[c], &s, &why)) {
          std::fprintf(stderr, "printhost_pdf_compare: %s failed at %zu pages: %s\n", (*commands[c])[0].c_str(), pages,
                       why.c_str());
          return 1;
        }
        if (run < 0) continue;
        cpu[c].push_back(s.cpu);
        wall[c].push_back(s.wall);
        peak[c].push_back(s.peakMiB);
      }
    }
    Row row{pages, {}, {}, {}};
    Figures* figures[3] = {&row.driver, &row.gs, &row.cairo};
    const uint64_t bytes[3] = {FileBytes(output), FileBytes(gsOut), FileBytes(cairoOut)};
    const char* names[3] = {"driver", "gs pdfwrite", "pdftocairo"};
    for (int c = 0; c < 3; ++c) {
      figures[c]->median = Sample{Median(cpu[c]), Median(wall[c]), Median(peak[c])};
      figures[c]->bytes = bytes[c];
      const double p = static_cast<double>(pages);
      std::printf("%-6zu %-11s %10.1f %10.2f %10.2f %12.0f %10.1f\n", pages, names[c],
                  figures[c]->median.cpu > 0 ? p / figures[c]->median.cpu : 0.0, 1000 * figures[c]->median.cpu / p,
                  1000 * figures[c]->median.wall / p, static_cast<double>(figures[c]->bytes) / p,
                  figures[c]->median.peakMiB);
    }
    std::fflush(stdout);
    rows.push_back(row);
  }
  std::printf("\ndriver against its peers (CPU time per page, bytes per page, peak memory; below 1 = driver less)\n");
  std::printf("%-6s %12s %12s %12s %12s %12s\n", "pages", "time/cairo", "time/gs", "bytes/gs", "bytes/cairo",
              "peak/first");
  for (const Row& row : rows) {
    const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    std::printf("%-6zu %12.3f %12.3f %12.3f %12.3f %12.3f\n", row.pages, ratio(row.driver.median.cpu, row.cairo.median.cpu),
                ratio(row.driver.median.cpu, row.gs.median.cpu),
                ratio(static_cast<double>(row.driver.bytes), static_cast<double>(row.gs.bytes)),
                ratio(static_cast<double>(row.driver.bytes), static_cast<double>(row.cairo.bytes)),
                ratio(row.driver.median.peakMiB, rows.front().driver.median.peakMiB));
  }
  return 0;
}
