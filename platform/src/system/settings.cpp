#include "platform/settings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

#include "registry/store.h"
#include "strings/text.h"

namespace platform {
namespace {

struct Settings {
  std::mutex lock;
  std::string storePath;
  std::string root;
  std::u16string user;
  bool administrator = true;
  bool userLoaded = false;
};

Settings& S() {
  static Settings s;
  return s;
}

std::string StateDirectory() {
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) return std::string(xdg) + "/zoprint";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    if (passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  return std::string(home ? home : "/tmp") + "/.local/state/zoprint";
}

void LoadUser(Settings& s) {
  if (s.userLoaded) return;
  s.userLoaded = true;
  std::string name;
  if (const char* u = std::getenv("ZO_USER"); u && *u) name = u;
  else if (passwd* pw = getpwuid(getuid())) name = pw->pw_name;
  else name = "User";
  s.user = plat::Utf8ToUtf16(name);
  const char* admin = std::getenv("ZO_ADMIN");
  s.administrator = !(admin && std::string(admin) == "0");
}

}  // namespace

void SetStorePath(const std::string& path) {
  {
    std::lock_guard<std::mutex> g(S().lock);
    S().storePath = path;
  }
  plat::Store::Reset();
}

std::string StorePath() {
  std::lock_guard<std::mutex> g(S().lock);
  if (S().storePath.empty()) {
    const char* env = std::getenv("ZO_STORE");
    S().storePath = (env && *env) ? std::string(env) : StateDirectory() + "/store.db";
  }
  return S().storePath;
}

void SetWindowsRoot(const std::string& path) {
  std::lock_guard<std::mutex> g(S().lock);
  S().root = path;
}

std::string WindowsRoot() {
  std::string store = StorePath();
  std::lock_guard<std::mutex> g(S().lock);
  if (S().root.empty()) {
    const char* env = std::getenv("ZO_ROOT");
    if (env && *env) {
      S().root = env;
    } else {
      auto slash = store.rfind('/');
      S().root = (slash == std::string::npos ? std::string(".") : store.substr(0, slash)) + "/root";
    }
  }
  return S().root;
}

void SetCurrentUser(const std::u16string& name, bool administrator) {
  std::lock_guard<std::mutex> g(S().lock);
  S().userLoaded = true;
  S().user = name;
  S().administrator = administrator;
}

std::u16string CurrentUser() {
  std::lock_guard<std::mutex> g(S().lock);
  LoadUser(S());
  return S().user;
}

bool CurrentUserIsAdministrator() {
  std::lock_guard<std::mutex> g(S().lock);
  LoadUser(S());
  return S().administrator;
}

}  // namespace platform
