/*
 * Sets a named C-library locale for the length of a test, building it with localedef into a folder
 * of its own when the system lacks it. locale_path tries each name once a process, keeps whether
 * it worked and which LOCPATH folder holds it, and puts back the process's locale and LOCPATH
 * before it returns. DesktopLocale saves both, points LOCPATH at that folder and sets the locale;
 * its destructor restores LOCPATH first and then the locale. CommaLocale also fails the test
 * unless the locale gives a decimal comma.
 */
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
    // Only the single character "," counts as a comma, so any other decimal point is refused.
    return c && std::string(c->decimal_point) == ",";
}

}  // namespace

bool locale_path(const std::string& name, std::string* locpath) {
    struct Made {
        bool made = false;
        std::string path;
    };
    static std::map<std::string, Made> tried;
    // A name is tried once only: a failure stays cached, and later calls give the same answer and
    // path without running localedef again.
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
        // "de_DE.ISO-8859-1@euro": the source de_DE@euro in ISO-8859-1; a
        // name without a character set is made in UTF-8.
        const std::size_t at = name.find('@');
        const std::string modifier = at == std::string::npos ? "" : name.substr(at);
        const std::string base = name.substr(0, at);
        const std::size_t dot = base.find('.');
        // For "de_DE.UTF-8" there is no modifier, so source is "de_DE" and charset is "UTF-8"; for
        // "de_DE" the charset falls back to "UTF-8".
        const std::string source = base.substr(0, dot) + modifier;
        const std::string charset = dot == std::string::npos ? "UTF-8" : base.substr(dot + 1);
        const std::string cmd =
            "localedef -i '" + source + "' -f '" + charset + "' '" + (dir / name).string() + "' >/dev/null 2>&1";
        // std::system gives a wait status, so localedef's exit code 1 comes back as 256.
        const int rc = std::system(cmd.c_str());
        // localedef answers 1 for warnings while still writing the locale.
        if ((rc == 0 || rc == 256) && std::filesystem::exists(dir / name)) {
            m.path = dir.string();
            m.made = true;
        }
    }
    if (set_path) ::setenv("LOCPATH", path_before.c_str(), 1);
    // Probing with setlocale changed the process's locale; restoring it here leaves setting the
    // locale to DesktopLocale.
    std::setlocale(LC_ALL, before.c_str());
    *locpath = m.path;
    return m.made;
}

bool comma_locale_path(std::string* locpath) { return locale_path(comma_name, locpath); }

DesktopLocale::DesktopLocale(const std::string& name) : before_(std::setlocale(LC_ALL, nullptr)) {
    if (const char* p = std::getenv("LOCPATH")) locpath_before_ = p;
    had_locpath_ = std::getenv("LOCPATH") != nullptr;
    std::string locpath;
    if (!locale_path(name, &locpath)) {
        ADD_FAILURE() << "no locale " << name << ": it is not installed and localedef could not make it (package locales)";
        return;
    }
    // An empty path means the system has the locale itself, and LOCPATH is left as it was.
    if (!locpath.empty()) ::setenv("LOCPATH", locpath.c_str(), 1);
    ok_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    if (!ok_) ADD_FAILURE() << "the locale " << name << " was made but cannot be set";
}

DesktopLocale::~DesktopLocale() {
    // The folder the earlier locale was found in comes back first.
    if (had_locpath_)
        ::setenv("LOCPATH", locpath_before_.c_str(), 1);
    else
        ::unsetenv("LOCPATH");
    std::setlocale(LC_ALL, before_.c_str());
}

CommaLocale::CommaLocale() : DesktopLocale(comma_name) {
    // ok_ is checked first, so a locale the base constructor already failed on is not reported
    // twice.
    if (ok_ && !has_comma()) {
        ok_ = false;
        ADD_FAILURE() << "the locale " << comma_name << " was made but gives no decimal comma";
    }
}

}  // namespace drav::test
