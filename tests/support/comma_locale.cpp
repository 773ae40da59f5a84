#include "tests/support/comma_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace drav::test {

namespace {

constexpr const char* comma_name = "de_DE.UTF-8";

bool has_comma() {
    const std::lconv* c = std::localeconv();
    return c && std::string(c->decimal_point) == ",";
}

}  // namespace

bool locale_path(const std::string& name, std::string* locpath) {
    struct Made {
        bool made = false;
        std::string path;
    };
    static std::map<std::string, Made> tried;
    if (auto it = tried.find(name); it != tried.end()) {
        *locpath = it->second.path;
        return it->second.made;
    }
    Made& m = tried[name];
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The system's own locales first.
    const char* set_path = std::getenv("LOCPATH");
    const std::string path_before = set_path ? set_path : "";
    ::unsetenv("LOCPATH");
    if (std::setlocale(LC_ALL, name.c_str())) {
        m.made = true;
    } else {
        // The test process's runtime folder lasts as long as the process;
        // its HOME is emptied after every test, while the locale is made
        // once.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        const char* home = std::getenv("HOME");
        const char* keep = runtime ? runtime : home;
        const std::filesystem::path dir =
            std::filesystem::path(keep ? keep : std::filesystem::temp_directory_path().string()) / "locales";
        std::filesystem::create_directories(dir);
        const std::string language = name.substr(0, name.find('.'));
        const std::string cmd =
            "localedef -i '" + language + "' -f UTF-8 '" + (dir / name).string() + "' >/dev/null 2>&1";
        const int rc = std::system(cmd.c_str());
        // localedef answers 1 for warnings while still writing the locale.
        if ((rc == 0 || rc == 256) && std::filesystem::exists(dir / name)) {
            m.path = dir.string();
            m.made = true;
        }
    }
    if (set_path) ::setenv("LOCPATH", path_before.c_str(), 1);
    std::setlocale(LC_ALL, before.c_str());
    *locpath = m.path;
    return m.made;
}

bool comma_locale_path(std::string* locpath) { return locale_path(comma_name, locpath); }

DesktopLocale::DesktopLocale(const std::string& name) : before_(std::setlocale(LC_ALL, nullptr)) {
    std::string locpath;
    if (!locale_path(name, &locpath)) {
        ADD_FAILURE() << "no locale " << name << ": it is not installed and localedef could not make it (package locales)";
        return;
    }
    if (!locpath.empty()) ::setenv("LOCPATH", locpath.c_str(), 1);
    ok_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    if (!ok_) ADD_FAILURE() << "the locale " << name << " was made but cannot be set";
}

DesktopLocale::~DesktopLocale() {
    std::setlocale(LC_ALL, before_.c_str());
    ::unsetenv("LOCPATH");
}

CommaLocale::CommaLocale() : DesktopLocale(comma_name) {
    if (ok_ && !has_comma()) {
        ok_ = false;
        ADD_FAILURE() << "the locale " << comma_name << " was made but gives no decimal comma";
    }
}

}  // namespace drav::test
